/*
 * Runs matches on a small level set written into the test and checks the flow from wave to wave,
 * the saved result, and how fighters, weapons and map pieces are chosen. SetUp puts the config and
 * the game data into the persistent scene, and Load then picks a level and loads the match that
 * reads them. A test that needs other data or another hero must therefore set it before Load.
 * Later tests call the match's spawner directly and compare what comes out with tables of cases.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "ai/StickmanAI.h"
#include "fighter/FighterLooks.h"
#include "fighter/Stickman.h"
#include "fighter/StickmanHolder.h"
#include "fighter/StickmanMovement.h"
#include "fighter/StickmanPart.h"
#include "levels/Map.h"
#include "levels/MapPrefab.h"
#include "match/GameplayController.h"
#include "menus/ShopPlayer.h"
#include "platform/core/Log.h"
#include "platform/render/Sprite.h"
#include "progress/GameConfig.h"
#include "progress/GameData.h"
#include "progress/Session.h"
#include "support/GameFixture.h"
#include "support/ShippedContent.h"
#include "weapons/Weapon.h"

using namespace rb;

namespace {

// Two levels on piece 0: the first has a wave of two bots at the start of the fight (order 1)
// and a wave of one (order 2) after it.
const char* kLevels = R"([[
  {"prefab": "0", "time": 60,
   "star": [{"sid": 0, "number": 0}, {"sid": 1, "number": 0}, {"sid": 2, "number": 50}],
   "players": [{"color": "96AF96", "costume": -1, "weapon": -1, "positionid": 0, "hp": 100}],
   "boss": [
     {"status": 1, "order": 1, "color": "808080", "costume": -1, "weapon": -1, "positionid": 0, "hp": 40, "difficult": 0, "money": 10},
     {"status": 1, "order": 1, "color": "808080", "costume": -1, "weapon": -1, "positionid": 1, "hp": 40, "difficult": 0, "money": 10},
     {"status": 1, "order": 2, "color": "808080", "costume": -1, "weapon": -1, "positionid": 2, "hp": 60, "difficult": 0, "money": 25}],
   "weapons": []},
  {"prefab": "1", "time": 60,
   "star": [{"sid": 0, "number": 0}, {"sid": 1, "number": 0}, {"sid": 2, "number": 50}],
   "players": [{"color": "96AF96", "costume": -1, "weapon": -1, "positionid": -1, "hp": 100}],
   "boss": [{"status": 1, "order": 0, "color": "808080", "costume": -1, "weapon": -1, "positionid": -1, "hp": 40, "difficult": 0, "money": 5}],
   "weapons": []}
]])";

// The config and the data live in the persistent scene, so they stay when the gameplay scene is
// loaded again, while gc belongs to one match and must be fetched anew after each load.
class MatchTest : public test::GameTest {
  public:
    GameplayController* gc = nullptr;
    GameData* gd = nullptr;
    GameConfig* cfg = nullptr;
    void SetUp() override {
        GameTest::SetUp();
        cfg = engine->persistentScene().CreateObject("GameConfig")->AddComponent<GameConfig>();
        gd = engine->persistentScene().CreateObject("GameData")->AddComponent<GameData>();
        gd->LoadGameData(kLevels, test::ShippedContent("ShopData.json"));
        // The session is shared by the tests of one run, so a start weapon or a hero on trial left
        // by another test is cleared here.
        Session::Current().request.startWeapon = -1;
        Session::Current().request.startWeaponPaid = false;
        Session::Current().request.tryingHero = false;
    }
    // The selection is written before the scene loads, because the match builds its level while
    // loading.
    void Load(int world = 0, int level = 0) {
        cfg->selectingMode = 0;
        cfg->selectingWorld = world;
        cfg->selectingLevel = level;
        LoadGameplay();
        gc = GameplayController::Instance();
        ASSERT_NE(gc, nullptr);
    }
    // The bots that still exist at this moment; a beaten one drops out once its object is
    // destroyed, so take the list again after each wave.
    std::vector<Stickman*> Bots() {
        std::vector<Stickman*> out;
        for (auto& p : gc->players)
            if (p && p->isBot) out.push_back(p.get());
        return out;
    }
    void Run(double s) { engine->RunFor(s, 1 / 60.f); }
};

TEST_F(MatchTest, WavesFollowEachOtherCoinsArePaidAndTheWinIsSaved) {
    Load();
    EXPECT_TRUE(Bots().empty());  // no order-0 bots: nobody stands in the arena before the fight
    gc->StartGame();
    Run(3.1);
    auto wave1 = Bots();
    ASSERT_EQ(wave1.size(), 2u);  // order 1 comes in when the countdown ends
    EXPECT_EQ(gc->mapController->wave, 1);

    // 999 is far above the bot's 40 health, and the player is named as the attacker so that the
    // kill is the player's.
    wave1[0]->TakeDamage(gc->playerFighter.get(), 999, nullptr);
    Run(1.0);
    EXPECT_EQ(Bots().size(), 1u);
    EXPECT_EQ(gc->mapController->wave, 1);  // one of wave 1 is still standing
    EXPECT_EQ(gd->Coin(), 10);

    wave1[1]->TakeDamage(gc->playerFighter.get(), 999, nullptr);
    // Paid at the blow itself, before any frame: 10 for each of the two bots.
    EXPECT_EQ(gd->Coin(), 20);
    EXPECT_EQ(gc->mapController->wave, 2);  // the transition began
    // The next wave's bot arrives between 0.7 and 0.9 seconds after the last one fell.
    Run(0.7);
    EXPECT_TRUE(Bots().empty());
    Run(0.2);
    auto wave2 = Bots();
    ASSERT_EQ(wave2.size(), 1u);
    // Only the order 2 entry has 60 health, so this shows which entry the bot was made from.
    EXPECT_EQ(wave2[0]->maxHealth, 60);
    EXPECT_EQ(Events("wave").size(), 1u);
    Run(3.1);  // a new countdown
    EXPECT_EQ(gc->State(), GameplayState::PLAYING);

    double killedAt = Time::time();
    wave2[0]->TakeDamage(gc->playerFighter.get(), 999, nullptr);
    // 10 + 10 + 25, the money of the three entries.
    EXPECT_EQ(gd->Coin(), 45);
    // The win, the stars and the next level are settled and saved at the last kill, though the
    // state stays PLAYING for two seconds more.
    EXPECT_TRUE(gc->results.lastWin);
    EXPECT_EQ(gc->results.stars, 3);
    EXPECT_EQ(gd->GetLevelStar(0, 0), 3);
    EXPECT_TRUE(gd->CheckHasLevel(0, 1));
    EXPECT_EQ(GameConfig::CurrentHighestLevel(), 1);
    // 1.95 and then 0.1 seconds stand on either side of the two-second wait.
    Run(1.95);
    EXPECT_EQ(gc->State(), GameplayState::PLAYING);
    Run(0.1);
    EXPECT_EQ(gc->State(), GameplayState::POSTGAME);
    // The state can only change on a frame, so the time may be off by one frame of 1/60, about
    // 0.017; the tolerance is a little wider than that.
    EXPECT_NEAR(Events("state").back()["t"].get<double>() - killedAt, 2.0, 0.021);
    // Two kills in the first wave and one in the second, carried over the change of wave.
    EXPECT_EQ(gc->results.playerSnapshot.killCount, 3);
}

TEST_F(MatchTest, ThePlayersDeathLosesAndSavesNothing) {
    Load();
    gc->StartGame();
    Run(3.2);
    // No attacker is given: the player's death loses the match whoever caused it.
    gc->playerFighter->TakeDamage(nullptr, 9999, nullptr);
    EXPECT_FALSE(gc->results.lastWin);
    Run(2.1);
    EXPECT_EQ(gc->State(), GameplayState::POSTGAME);
    EXPECT_EQ(gd->GetLevelStar(0, 0), 0);
    EXPECT_FALSE(gd->CheckHasLevel(0, 1));
    // The fighter is gone; the result still reads what it needs.
    EXPECT_FALSE(gc->playerFighter);
    EXPECT_FALSE(gc->results.playerSnapshot.alive);
}

TEST_F(MatchTest, NextLevelSelectsTheFollowingLevelAndReloads) {
    Load();
    gc->results.NextLevel();
    EXPECT_EQ(cfg->selectingLevel, 1);
    Run(1.2);  // the fade out, the load, the fade in
    // The reload made a new match, so the old pointer must not be used any more.
    gc = GameplayController::Instance();
    ASSERT_NE(gc, nullptr);
    MapPrefab* piece = gc->spawner.CurrentPiece();
    ASSERT_NE(piece, nullptr);
    // The second level names prefab "1", so the piece shows that the new selection was really
    // loaded.
    EXPECT_EQ(piece->prefabID, 1);
}

// Spawns fighters straight from requests and checks that each request ends up in the right looks,
// health, side and name. The costume decides the colour where it is known; for an unknown one the
// colour in the request is used.
TEST_F(MatchTest, SpawnTables) {
    Load();
    struct Case {
        const char* name;
        bool bot;
        int costume;
        // The colour in the request, against body, the colour the fighter should end up with. The
        // odd 1, 2, 3 matches no expected colour, so it shows at once if it is used where it
        // should not be.
        Color passed;
        Color body;
        bool headHittable;
    };
    auto rgb = [](int r, int g, int b) { return Color(r / 255.f, g / 255.f, b / 255.f, 1); };
    const std::vector<Case> cases = {
        {"plain player", false, -1, rgb(1, 2, 3), rgb(150, 175, 150), true},
        {"plain bot", true, -1, rgb(1, 2, 3), Color(0.5f, 0.5f, 0.5f, 1), true},
        {"costume 2, player", false, 2, rgb(1, 2, 3), rgb(60, 109, 125), true},
        {"costume 2, bot", true, 2, rgb(1, 2, 3), rgb(56, 107, 124), true},
        {"costume 11 protects the head", false, 11, rgb(1, 2, 3), rgb(218, 133, 59), false},
        {"an unknown costume keeps the entry's colour", true, 15, rgb(10, 20, 30), rgb(10, 20, 30), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stickman* s = gc->spawner.SpawnFighter({.position = {0, 5},
                                                .bot = c.bot,
                                                .costume = c.costume,
                                                .color = c.passed,
                                                .health = 80,
                                                .frozen = true,
                                                .bounty = 7});
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->looks->handColor, c.body);
        EXPECT_EQ(s->maxHealth, 80);
        EXPECT_EQ(s->isBot, c.bot);
        // The player's side is 0 and the bots' is 1.
        EXPECT_EQ(s->allyFlag, c.bot ? 1 : 0);
        EXPECT_EQ(s->gameObject()->name, c.bot ? "Bot" : "Player");
        if (c.bot) {
            ASSERT_TRUE(s->brain);
            // The bounty is kept by the bot's brain, which is why it is checked only for bots.
            EXPECT_EQ(s->brain->moneyKill, 7);
        }
        EXPECT_EQ(s->head->GetComponent<StickmanPart>()->canGetHit, c.headHittable);
    }
    // Heroes: the table's health and damage grow with the health upgrade level.
    gd->SetHeroUnlocks({HeroData{2, 3, 0}});
    Stickman* hulk = gc->spawner.SpawnFighter({.position = {0, 5}, .hero = 2, .scale = 1.2f, .frozen = true});
    EXPECT_EQ(hulk->maxHealth, 230);
    EXPECT_EQ(hulk->unarmedAttackDamage, 21);
    EXPECT_EQ(hulk->heroId, 2);
    EXPECT_NEAR(hulk->gameObject()->transform().localScale.x, 1.2f, 1e-6);
    Stickman* wolverine = gc->spawner.SpawnFighter({.position = {0, 5}, .hero = 6, .frozen = true});
    EXPECT_EQ(wolverine->maxHealth, 160);
    // Like costume 11 above, this hero's head takes no hits.
    EXPECT_FALSE(wolverine->head->GetComponent<StickmanPart>()->canGetHit);
}

TEST_F(MatchTest, HeroTwoPlaysAtScale1Point2) {
    // Chosen before Load, as the player's fighter is made while the match loads. The scale is not
    // passed by the test here, so the match has to supply the 1.2 itself.
    GameConfig::SetUsingHero(2);
    Load();
    ASSERT_TRUE(gc->playerFighter);
    EXPECT_NEAR(gc->playerFighter->gameObject()->transform().localScale.x, 1.2f, 1e-6);
    EXPECT_EQ(gc->playerFighter->heroId, 2);
}

// The match never charges for the start weapon: it hands it out when the fighter select paid for
// it for this level (or it cost nothing), and drops it from the loadout otherwise.
TEST_F(MatchTest, TheStartWeaponIsHandedOutOnlyWithItsPassAndNeverCharged) {
    using Kind = StartWeaponPass::Kind;
    // One spawn of a player under a given pass. handedBefore is the session's mark that the weapon
    // was already given, and selectionAfter is the chosen weapon left in the session, with -1 for
    // none.
    struct Case {
        const char* name;
        Kind kind;
        int levelOffset;  // the pass's level, from this match's
        bool handedBefore;
        bool armed;
        int selectionAfter;
    };
    Load();
    GameConfig* cfg = GameConfig::Instance();
    ASSERT_NE(cfg, nullptr);
    // A paid pass holds for its own level, restarts included. A free one holds for any level, here
    // one further on. A try holds until its weapon has been handed out once, and without a pass
    // nothing is given.
    const std::vector<Case> cases = {
        {"paid for this level: first match", Kind::Paid, 0, false, true, 0},
        {"paid for this level: a restart", Kind::Paid, 0, true, true, 0},
        {"paid for another level", Kind::Paid, 1, true, false, -1},
        {"free with the fighter: any level", Kind::Free, 1, true, true, 0},
        {"a try: its match", Kind::Try, 0, false, true, 0},
        {"a try: after its match", Kind::Try, 0, true, false, -1},
        {"no pass: not from the fighter select", Kind::None, 0, false, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gd->SetCoin(1000);
        // 0 is a place in the spawner's startWeaponIds and not a weapon id, so the check below
        // looks the id up there.
        Session::Current().request.startWeapon = 0;
        Session::Current().request.startWeaponPaid = c.handedBefore;
        Session::Current().startWeaponPass = {
            c.kind, 0, -1, cfg->selectingMode, cfg->selectingWorld, cfg->selectingLevel + c.levelOffset};
        // Spawning a player is what checks the pass and hands out the weapon or clears the choice.
        Stickman* s = gc->spawner.SpawnFighter({.position = {0, 5}, .color = Color::White(), .frozen = true});
        EXPECT_EQ(s->HasWeapon(), c.armed);
        EXPECT_EQ(gd->Coin(), 1000);
        EXPECT_EQ(Session::Current().request.startWeapon, c.selectionAfter);
        if (c.armed) {
            EXPECT_EQ(s->holder->currentWeapon->id, gc->spawner.startWeaponIds[0]);
            // Handing the weapon out sets the mark, and that same mark is what ends a try in the
            // case after its match.
            EXPECT_TRUE(Session::Current().request.startWeaponPaid);
        }
    }
}

TEST_F(MatchTest, OccupiedSpawnPointsAreAvoided) {
    Load();
    Stickman* p = gc->playerFighter.get();
    ASSERT_NE(p, nullptr);
    Vec2 at = p->torso->transform().position();
    // The distances from the player are 2, 30 and about 3.2, so only the second marker is far
    // enough away.
    std::vector<Vec2> markers = {at + Vec2{2, 0}, at + Vec2{30, 0}, at + Vec2{-3, 1}};
    // Asked ten times, so that a pick which was right only by luck would be found out.
    for (int i = 0; i < 10; ++i) {
        auto m = gc->spawner.FreeMarker(markers, false);
        ASSERT_TRUE(m);
        EXPECT_GT(Vec2::Distance(*m, at), 8);
    }
    std::vector<Vec2> crowded = {at + Vec2{1, 0}, at + Vec2{-2, 0}};
    EXPECT_FALSE(gc->spawner.FreeMarker(crowded, false));
    EXPECT_TRUE(gc->spawner.FreeMarker(crowded, true));  // "empty" takes any marker
    std::vector<Vec2> none;
    // With no markers at all there is nothing to give, even when occupied ones are allowed.
    EXPECT_FALSE(gc->spawner.FreeMarker(none, true));
}

TEST_F(MatchTest, IdmapDrawsEveryPieceOnceBeforeRepeating) {
    Load();
    // An empty bag is filled at the next draw, so the count below starts from a whole one.
    gc->spawner.pieceBag.clear();
    int n = static_cast<int>(gc->spawner.mapPoolPrefab.size());
    ASSERT_GE(n, 4);
    std::vector<int> seen;
    for (int i = 0; i < n; ++i) seen.push_back(gc->spawner.NextPieceFromBag());
    // The order of the draws is free; once sorted, n draws must be exactly 0 to n - 1, which
    // leaves no room for a repeat or a gap.
    std::sort(seen.begin(), seen.end());
    for (int i = 0; i < n; ++i) EXPECT_EQ(seen[i], i);
}

// The piece bag and the missing-weapon log belong to one game: a new game in the same match
// starts with a full bag and logs a missing weapon again.
TEST_F(MatchTest, ANewGameRefillsThePieceBagAndLogsMissingWeaponsAgain) {
    Load();
    int n = static_cast<int>(gc->spawner.mapPoolPrefab.size());
    ASSERT_GE(n, 2);
    gc->spawner.pieceBag.clear();
    gc->spawner.NextPieceFromBag();
    // One draw from a whole bag leaves n - 1, so the game to be replaced really has a used bag.
    ASSERT_EQ(static_cast<int>(gc->spawner.pieceBag.size()), n - 1);
    // No weapon has the id 99: the spawn gives null and the spawner remembers the id as missing.
    EXPECT_EQ(gc->spawner.SpawnWeaponById(99, {}), nullptr);
    ASSERT_TRUE(gc->spawner.WeaponMissing(99));
    gc->PrepareNewGame();
    EXPECT_FALSE(gc->spawner.WeaponMissing(99));
    EXPECT_TRUE(gc->spawner.pieceBag.empty());  // filled whole at the next draw
    std::vector<int> seen;
    for (int i = 0; i < n; ++i) seen.push_back(gc->spawner.NextPieceFromBag());
    std::sort(seen.begin(), seen.end());
    for (int i = 0; i < n; ++i) EXPECT_EQ(seen[i], i);
}

TEST_F(MatchTest, ABotEntryNamingAMissingMarkerIsLoggedAndPlaced) {
    // Each id here leads nowhere: piece 77, player marker 9 and bot marker 42. The match must name
    // them in the log and still put both fighters in.
    const char* levels = R"([[{"prefab": "77", "time": 60,
       "star": [{"sid": 0, "number": 0}, {"sid": 1, "number": 0}, {"sid": 2, "number": 50}],
       "players": [{"color": "96AF96", "costume": -1, "weapon": -1, "positionid": 9, "hp": 100}],
       "boss": [{"status": 1, "order": 0, "color": "808080", "costume": -1, "weapon": -1, "positionid": 42, "hp": 40, "difficult": 0, "money": 10}],
       "weapons": [{"wid": 99, "positionid": 0}]}]])";
    gd->LoadGameData(levels, "{}");
    // Captures only while the match loads, starting from an empty buffer, so the text searched
    // below comes from this load alone.
    rb::log::SetCapture(true);
    rb::log::ClearCaptured();
    Load();
    rb::log::SetCapture(false);
    std::string logged = rb::log::Captured();
    EXPECT_NE(logged.find("no map piece with id 77"), std::string::npos) << logged;
    EXPECT_NE(logged.find("marker 42"), std::string::npos) << logged;
    EXPECT_NE(logged.find("player marker 9"), std::string::npos) << logged;
    // The bad marker does not cost the level its bot; a missing bot would leave the match with
    // nobody to fight.
    EXPECT_EQ(Bots().size(), 1u);
    EXPECT_TRUE(gc->playerFighter);
}

}  // namespace
