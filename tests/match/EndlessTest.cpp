/*
 * Plays endless matches in simulated time to check how a run starts, clears stages, offers a
 * continue and ends. SetUp places config and save data in the persistent scene; Load then brings
 * up the gameplay scene and fetches its controller and continue panel, so it must run before a
 * test touches either. From there tests push the run along with direct damage and fixed waits. A
 * cleared stage leads to a transition and a new countdown; the first lethal hit on the player
 * leads to the offer, then to a fresh fighter or to POSTGAME.
 */
#include <gtest/gtest.h>

#include "ai/StickmanAI.h"
#include "fighter/Stickman.h"
#include "fighter/StickmanHolder.h"
#include "fighter/StickmanMovement.h"
#include "levels/MapPrefab.h"
#include "match/EndlessContinuePanel.h"
#include "match/GameplayController.h"
#include "menus/ShopPlayer.h"
#include "platform/core/Log.h"
#include "platform/store/KeyValueStore.h"
#include "progress/GameConfig.h"
#include "progress/GameData.h"
#include "progress/Session.h"
#include "support/GameFixture.h"
#include "weapons/Weapon.h"

using namespace rb;

namespace {

// An endless match on the shipped pieces; bot brains are off so that only the test hurts anyone.
class EndlessTest : public test::GameTest {
  public:
    // Borrowed pointers. The controller and panel are fetched again by each Load, so a test that
    // loads several times must not keep old copies of them.
    GameplayController* gc = nullptr;
    GameData* gd = nullptr;
    GameConfig* cfg = nullptr;
    EndlessContinuePanel* panel = nullptr;

    void SetUp() override {
        GameTest::SetUp();
        cfg = engine->persistentScene().CreateObject("GameConfig")->AddComponent<GameConfig>();
        cfg->selectingMode = static_cast<int>(GameMode::ENDLESS);
        gd = engine->persistentScene().CreateObject("GameData")->AddComponent<GameData>();
        // The session and the hero selection are global, so they are put back to "nothing chosen"
        // before a match can read them.
        Session::Current().request.startWeapon = -1;
        Session::Current().request.startWeaponPaid = false;
        Session::Current().request.tryingHero = false;
        GameConfig::SetUsingHero(-1);
        EndlessContinuePanel::rewardedVideo = nullptr;
    }
    void TearDown() override {
        // The hook is static and may hold a lambda that refers to a test's local variables, so it
        // must not outlive that test.
        EndlessContinuePanel::rewardedVideo = nullptr;
        GameTest::TearDown();
    }
    // A failed ASSERT in here leaves only this helper; the calling test carries on with its next
    // line.
    void Load() {
        LoadGameplay();
        gc = GameplayController::Instance();
        ASSERT_NE(gc, nullptr);
        gc->spawner.enableAI = false;
        // Bots spawned while the scene was loading are switched off one by one.
        for (Stickman* b : Bots()) b->brain->SetEnabled(false);
        panel = gc->endless.continuePanel.get();
        ASSERT_NE(panel, nullptr);
    }
    // Load, let the run start by itself and the countdown end.
    void LoadAndFight() {
        // The run starts by itself between 1.6 and 1.7 s after loading; the other 3.1 s cover the
        // 3 s countdown. The piece turning solid is the sign that the countdown is over.
        Load();
        Run(1.7 + 3.1);
        ASSERT_TRUE(gc->spawner.CurrentPiece() && gc->spawner.CurrentPiece()->solid);
    }
    // Builds a new list on each call and skips empty entries in players. Callers can deal damage
    // while looping, because they walk this copy and not the live list.
    std::vector<Stickman*> Bots() {
        std::vector<Stickman*> out;
        for (auto& p : gc->players)
            if (p && p->isBot) out.push_back(p.get());
        return out;
    }
    void KillAllBots() {
        // 999 is far above the 50 health of a first-stage bot. Naming the player as attacker is
        // what credits the kill and its coins.
        for (Stickman* b : Bots()) b->TakeDamage(gc->playerFighter.get(), 999, nullptr);
    }
    // The stage transition (3 s) and the next countdown (3 s).
    void NextStage() {
        // The extra 0.05 s steps just past the transition, so the new bots exist and their brains
        // can be switched off before the countdown lets them go.
        Run(3.05);
        for (Stickman* b : Bots())
            if (b->brain) b->brain->SetEnabled(false);
        Run(3.1);
    }
    void LethalHitOnPlayer() {
        Stickman* p = gc->playerFighter.get();
        ASSERT_NE(p, nullptr);
        // Shield charges are removed first so that the hit is sure to be lethal. The null attacker
        // means that no fighter is credited.
        p->shieldCharges = 0;
        p->TakeDamage(nullptr, 9999, nullptr);
    }
    // A counter that was not written yet reads as 0.
    int Daily(const char* key) { return KeyValueStore::instance().GetInt(key, 0); }
    void Run(double s) { engine->RunFor(s, 1 / 60.f); }
};

TEST_F(EndlessTest, TheRunStartsByItselfWithOneEasyBot) {
    Load();
    ASSERT_TRUE(gc->endless.data);
    EXPECT_EQ(gc->endless.data->mapStage, 0);
    EXPECT_EQ(gc->endless.data->botStage, 1);
    EXPECT_TRUE(gc->killGroupVisible);
    auto bots = Bots();
    ASSERT_EQ(bots.size(), 1u);
    EXPECT_EQ(bots[0]->maxHealth, 50);
    EXPECT_EQ(bots[0]->brain->difficulty, 1);
    EXPECT_EQ(gc->playerFighter->maxHealth, 100);
    EXPECT_EQ(gc->endless.data->botCount, 1);
    // The two checks bracket the automatic start: still PREGAME at 1.6 s, PLAYING by 1.7 s.
    Run(1.6);
    EXPECT_EQ(gc->State(), GameplayState::PREGAME);
    Run(0.1);
    EXPECT_EQ(gc->State(), GameplayState::PLAYING);   // no start button in an endless run
    EXPECT_FALSE(gc->spawner.CurrentPiece()->solid);  // the countdown runs first
    Run(3.1);
    EXPECT_TRUE(gc->spawner.CurrentPiece()->solid);
    EXPECT_FALSE(gc->players.empty());
}

// Clearing a stage pays by tier, carries the fighter to a new piece, heals it and brings the
// next stage's bots with a new countdown.
TEST_F(EndlessTest, ANewGameInTheSameMatchStartsTheRunAfresh) {
    // One cleared stage and one death move the stage, the best-score flag and the offer flag away
    // from their starting values; without that, the checks after PrepareNewGame would pass even if
    // it reset nothing.
    LoadAndFight();
    KillAllBots();
    NextStage();
    LethalHitOnPlayer();
    ASSERT_EQ(gc->endless.data->botStage, 2);
    ASSERT_TRUE(gc->endless.newBest);
    ASSERT_TRUE(gc->endless.continueOffered);
    gc->PrepareNewGame();
    ASSERT_TRUE(gc->endless.data);
    EXPECT_EQ(gc->endless.data->mapStage, 0);
    EXPECT_EQ(gc->endless.data->botStage, 1);
    EXPECT_FALSE(gc->endless.newBest);
    EXPECT_FALSE(gc->endless.continueOffered);
    EXPECT_EQ(Bots().size(), 1u);
}

TEST_F(EndlessTest, ClearedStagesMoveOnByTier) {
    struct Case {
        const char* name;
        int mapStage, botStage;
        int coins;
        int nextMap, nextBots, nextDifficulty;
    };
    // A kill pays 5 * (mapStage + 1), so map stages 0, 1 and 3 give 5, 10 and 20. Bot stage 3 is
    // the last of a tier: {1, 3} moves on to {2, 1}, while {3, 3} goes to 4 and keeps three bots.
    const std::vector<Case> cases = {
        {"first stage", 0, 1, 5, 0, 2, 1},
        {"into tier 2", 1, 3, 10, 2, 1, 2},
        {"past the last tier", 3, 3, 20, 4, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        LoadAndFight();
        // The stage is changed after loading, so the arena still holds the single bot of the first
        // stage. One kill therefore clears the stage in each case, and killCount is 1.
        gc->endless.data->mapStage = c.mapStage;
        gc->endless.data->botStage = c.botStage;
        Stickman* player = gc->playerFighter.get();
        // The player is hurt first, 100 - 40 = 60, so that the healing by the transition can be
        // seen.
        player->TakeDamage(nullptr, 40, nullptr);
        ASSERT_EQ(player->currentHealth, 60);
        // A Ref reads as empty once its object is destroyed, which is how the removal of the old
        // piece is checked further down.
        Ref<GameObject> oldPiece = gc->spawner.CurrentPiece()->gameObject();
        int coins = gd->Coin();
        KillAllBots();
        EXPECT_EQ(gd->Coin(), coins + c.coins);
        EXPECT_EQ(player->killCount, 1);
        Run(0.1);
        // Only the weapon in the player's hand survives the clear.
        Weapon* held = player->holder ? player->holder->currentWeapon.get() : nullptr;
        for (auto& w : gc->weapons)
            if (w) {
                EXPECT_EQ(w.get(), held);
            }
        // Together with the 0.1 s above this passes the 3 s transition but stays at the very start
        // of the new countdown, so the label still shows 3 and the bots are frozen.
        Run(3.0);
        EXPECT_FALSE(oldPiece);
        MapPrefab* piece = gc->spawner.CurrentPiece();
        ASSERT_NE(piece, nullptr);
        EXPECT_EQ(gc->endless.data->mapStage, c.nextMap);
        auto bots = Bots();
        ASSERT_EQ(static_cast<int>(bots.size()), c.nextBots);
        for (Stickman* b : bots) {
            EXPECT_EQ(b->brain->difficulty, c.nextDifficulty);
            EXPECT_TRUE(b->movement->freeze);
        }
        EXPECT_EQ(player->currentHealth, player->maxHealth);
        // Carried onto one of the new piece's player markers.
        float nearest = 1e9f;
        for (Vec2 m : piece->playerSpawnPosition)
            nearest = std::min(nearest, Vec2::Distance(m, player->hip->transform().position()));
        EXPECT_LT(nearest, 3.0f);
        EXPECT_EQ(gc->lbTimeCount.text, "3");
        Run(3.1);
        EXPECT_FALSE(player->movement->freeze);
        EXPECT_TRUE(piece->solid);
        for (Stickman* b : Bots()) {
            Stickman* killer = gc->playerFighter.get();
            b->TakeDamage(killer, 999, nullptr);
            // One kill is enough to see the pay of the new tier, so the loop stops after the first
            // bot. In the last case the total gain is 20 + 5 * 4 + 5 = 45.
            EXPECT_EQ(gd->Coin(), coins + c.coins + 5 * c.nextMap + 5);
            break;
        }
    }
}

TEST_F(EndlessTest, TheOfferRunsOutAndTheRunEnds) {
    LoadAndFight();
    gd->SetCoin(50);
    // Counted before the hit, because the check is that the lethal hit adds no event while the
    // offer is pending.
    int deaths = static_cast<int>(Events("death").size());
    LethalHitOnPlayer();
    Stickman* fallen = gc->playerFighter.get();
    EXPECT_EQ(fallen->currentHealth, 0);
    EXPECT_TRUE(fallen->Disjointed());
    EXPECT_EQ(static_cast<int>(Events("death").size()), deaths);  // no death event yet
    // IsOpen is true from the moment of the hit, while panel->panel appears only about 2 s later.
    // The waits of 1.9 and 0.15 s bracket that moment.
    EXPECT_TRUE(panel->IsOpen());
    for (Stickman* b : Bots()) EXPECT_TRUE(b->movement->freeze);
    int clock = gc->gameTimeRun;
    Run(1.9);
    EXPECT_FALSE(panel->panel);  // the fall plays out first
    EXPECT_EQ(gc->gameTimeRun, clock);
    Run(0.15);
    EXPECT_TRUE(panel->panel);
    EXPECT_TRUE(panel->btVideo);  // 50 coins cannot pay 200
    EXPECT_FALSE(panel->btCoin);
    EXPECT_FALSE(panel->btnoThank);
    EXPECT_EQ(panel->lbTime, "5");
    EXPECT_EQ(panel->best, "Best: 0");
    // The offer opened 2 s after the hit and it is now 4.25 s, so 2.75 of its 5 s are left. The
    // label rounds that up to 3, and the ring shows 2.75 / 5 = 0.55.
    Run(2.2);
    EXPECT_TRUE(panel->btnoThank);
    EXPECT_EQ(panel->lbTime, "3");
    EXPECT_NEAR(panel->vongShow, 0.55f, 0.03f);
    // This brings the offer to 5.15 s, just past its end, so it closes without an answer.
    Run(2.9);
    EXPECT_FALSE(panel->panel);
    EXPECT_EQ(panel->timesoundSound, -1);  // beeps at 4, 3, 2, 1 and 0
    EXPECT_FALSE(gc->results.lastWin);
    EXPECT_EQ(gd->Coin(), 50);
    // POSTGAME follows the decided end by 2 s, so the wait is slightly longer.
    Run(2.1);
    EXPECT_EQ(gc->State(), GameplayState::POSTGAME);
    EXPECT_EQ(gc->lbResult.text, "GAME OVER");
    EXPECT_EQ(Daily("PLAY_ENDLESS"), 1);
    // The ended run's clock stays stopped.
    EXPECT_EQ(gc->gameTimeRun, clock);
    EXPECT_EQ(panel->respawns, 0);
}

TEST_F(EndlessTest, AContinueForCoinsKeepsTheScoreAndTheNextDeathEndsTheRun) {
    LoadAndFight();
    gd->SetCoin(250);
    KillAllBots();
    NextStage();
    ASSERT_EQ(Bots().size(), 2u);
    LethalHitOnPlayer();
    // Held as a Ref because the fallen fighter is destroyed after the continue; a raw pointer
    // would dangle by the time it is checked again.
    Ref<Stickman> fallen = gc->playerFighter;
    Run(2.05);
    ASSERT_TRUE(panel->panel);
    EXPECT_TRUE(panel->btCoin);
    EXPECT_FALSE(panel->btVideo);
    EXPECT_EQ(panel->killsText, "Kills: 1");
    panel->RespawnWithCoin();
    panel->RespawnWithCoin();  // a second tap pays nothing and brings nobody
    // 250 at the start, 5 for the first-stage kill and one price of 200 leave 55. A second charge
    // would show here.
    EXPECT_EQ(gd->Coin(), 250 + 5 - 200);
    EXPECT_FALSE(panel->panel);
    int clock = gc->gameTimeRun;
    Run(0.1);
    Stickman* fresh = gc->playerFighter.get();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, fallen.get());
    EXPECT_EQ(fresh->killCount, 1);
    EXPECT_EQ(fresh->currentHealth, 100);
    EXPECT_GT(fresh->shieldCharges, 0);
    EXPECT_EQ(gc->lbGameKill.text, "Kills: 1");
    // The fallen fighter must have left the list, or two non-bot entries would be counted.
    int playersSeen = 0;
    for (auto& p : gc->players)
        if (p && !p->isBot) ++playersSeen;
    EXPECT_EQ(playersSeen, 1);
    // Bots were aiming at the fallen fighter, so their target has to be replaced by the new one.
    for (Stickman* b : Bots()) {
        ASSERT_FALSE(b->brain->targets.empty());
        EXPECT_EQ(b->brain->targets[0].get(), fresh);
    }
    Run(1.0);
    EXPECT_FALSE(fallen);
    EXPECT_GT(gc->gameTimeRun, clock);     // the clock runs on at once
    EXPECT_TRUE(fresh->movement->freeze);  // the fighter waits for the countdown
    Run(3.0);
    EXPECT_FALSE(fresh->movement->freeze);
    for (Stickman* b : Bots()) EXPECT_FALSE(b->movement->freeze);
    // The score shown after the continue counts the kills before it.
    Bots()[0]->TakeDamage(fresh, 999, nullptr);
    // The new fighter took over one kill from the fallen one, and this kill makes two.
    EXPECT_EQ(fresh->killCount, 2);
    EXPECT_EQ(gc->lbGameKill.text, "Kills: 2");
    // The offer came once; this death ends the run.
    fresh->shieldCharges = 0;
    fresh->TakeDamage(nullptr, 9999, nullptr);
    // An offer would already be open right after the hit, so no wait is needed to see that none
    // was made.
    EXPECT_FALSE(panel->IsOpen());
    Run(2.1);
    EXPECT_EQ(gc->State(), GameplayState::POSTGAME);
    EXPECT_EQ(gc->results.playerSnapshot.killCount, 2);
    EXPECT_EQ(panel->respawns, 1);
}

// The rewarded-video way back: the countdown holds while the video plays.
TEST_F(EndlessTest, TheRewardedVideoPath) {
    enum class Video { None, Refused, Rewards, ClosesEarly, AnsweredAfterDecline };
    struct Case {
        const char* name;
        Video video;
        bool respawned;
    };
    const std::vector<Case> cases = {
        {"no video available", Video::None, false},
        {"the video cannot start", Video::Refused, false},
        {"the video rewards", Video::Rewards, true},
        {"closed without a reward", Video::ClosesEarly, false},
        {"reward after the player declined", Video::AnsweredAfterDecline, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Stays empty unless the hook accepts the request, and is new for each case so that no
        // callback from an earlier match is left in it.
        std::function<void(bool)> done;
        if (c.video == Video::None)
            EndlessContinuePanel::rewardedVideo = nullptr;
        else
            EndlessContinuePanel::rewardedVideo = [&, c](std::function<void(bool)> d) {
                // Returning false says that no video started; the callback is dropped and the
                // offer keeps running.
                if (c.video == Video::Refused) return false;
                // The callback is kept so that the test, and not the hook, decides when and how
                // the video ends.
                done = std::move(d);
                return true;
            };
        LoadAndFight();
        gd->SetCoin(0);
        LethalHitOnPlayer();
        Ref<Stickman> fallen = gc->playerFighter;
        Run(2.05);
        ASSERT_TRUE(panel->panel);
        // Capture covers only this call, so the text searched below comes from the attempt to
        // start the video.
        log::SetCapture(true);
        log::ClearCaptured();
        panel->RespawnWithVideo();
        log::SetCapture(false);
        if (c.video == Video::None || c.video == Video::Refused) {
            EXPECT_NE(log::Captured().find("rewarded video"), std::string::npos);
            EXPECT_FALSE(panel->watchingVideo);
            Run(5.1);  // the offer runs out as usual
        } else {
            ASSERT_TRUE(done);
            EXPECT_TRUE(panel->watchingVideo);
            Run(6.0);  // longer than the offer: it waits for the video
            EXPECT_TRUE(panel->panel);
            if (c.video == Video::Rewards) {
                done(true);
            } else if (c.video == Video::ClosesEarly) {
                // The tap came about 0.05 s into the offer, and the 6 s of video did not count.
                // Some 4.95 s are left here, 2.95 after the next wait, and the 3.2 s then run it
                // out.
                done(false);
                Run(2.0);
                EXPECT_TRUE(panel->panel);  // about three seconds were left
                Run(3.2);
            } else {
                // Declining settles the offer first, so the reward that arrives afterwards must
                // bring nobody back.
                panel->NoThanks();
                done(true);
            }
        }
        Run(0.2);
        EXPECT_EQ(panel->respawns, c.respawned ? 1 : 0);
        EXPECT_EQ(gc->playerFighter.get() != fallen.get(), c.respawned);
        EXPECT_FALSE(panel->panel);
        // An ended run has reached POSTGAME by now, while a continued one is still being played.
        Run(2.1);
        EXPECT_EQ(gc->State() == GameplayState::POSTGAME, !c.respawned);
    }
}

TEST_F(EndlessTest, TheBestScoreIsKeptAtOnceAndCountedOnce) {
    struct Case {
        const char* name;
        int bestBefore;
        int bestAfter;
        int highscoreMissions;
    };
    const std::vector<Case> cases = {
        {"a first run sets the best", 0, 1, 1},
        {"a short run keeps the old best", 5, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The store outlives a match, so the count left by the previous case has to be cleared.
        KeyValueStore::instance().SetInt("GET_ENDLESS_HIGHSCORE", 0);
        gd->SetEndlessBest(c.bestBefore);
        LoadAndFight();
        // The single bot makes the score 1, which beats a best of 0 but not one of 5.
        KillAllBots();
        EXPECT_EQ(gd->EndlessBest(), c.bestAfter);  // stored before the run ends
        EXPECT_EQ(gc->endless.newBest, c.highscoreMissions > 0);
        NextStage();
        LethalHitOnPlayer();
        Run(2.05);
        EXPECT_EQ(panel->best, "Best: " + std::to_string(c.bestAfter));
        panel->NoThanks();
        Run(2.1);
        EXPECT_EQ(gc->State(), GameplayState::POSTGAME);
        EXPECT_EQ(gd->EndlessBest(), c.bestAfter);
        // Read after the run has ended: counting the new best at the kill and again at the end
        // would give 2.
        EXPECT_EQ(Daily("GET_ENDLESS_HIGHSCORE"), c.highscoreMissions);
    }
}

// The fighter comes back as it fell: a hero tried for this match stays, and the start weapon
// paid for this match is not charged again.
TEST_F(EndlessTest, ContinueKeepsTheFighterAndChargesNoWeaponAgain) {
    struct Case {
        const char* name;
        int hero;
        bool tried;
        int startWeapon;
    };
    const std::vector<Case> cases = {
        {"a hero tried for one match", 3, true, -1},
        {"a bought start weapon", -1, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // These selections must be set before LoadAndFight, because the match takes its fighter
        // and weapon from them.
        GameConfig::SetUsingHero(c.hero);
        Session::Current().request.tryingHero = c.tried;
        Session::Current().request.startWeapon = c.startWeapon;
        Session::Current().request.startWeaponPaid = true;
        // Paid for on the fighter select: the match hands it out and charges nothing.
        Session::Current().startWeaponPass = {
            StartWeaponPass::Kind::Paid, c.startWeapon,       c.hero,
            cfg->selectingMode,          cfg->selectingWorld, cfg->selectingLevel};
        gd->SetCoin(1000);
        LoadAndFight();
        // The pass is already paid, so the match itself costs nothing and the continue is the only
        // charge: 1000 - 0 - 200 = 800.
        const int price = 0;
        EXPECT_EQ(gd->Coin(), 1000 - price);
        if (c.startWeapon >= 0) {
            ASSERT_TRUE(gc->playerFighter && gc->playerFighter->HasWeapon());
        }
        EXPECT_EQ(gc->playerFighter->heroId, c.hero);
        if (c.tried) {  // a tried hero lasts one match
            EXPECT_EQ(GameConfig::UsingHero(), -1);
        }
        LethalHitOnPlayer();
        Run(2.05);
        panel->RespawnWithCoin();
        Run(0.1);
        ASSERT_TRUE(gc->playerFighter);
        // For the tried hero the global selection is already -1, so a continue that read it again
        // would lose hero 3; the id has to come from the fallen fighter.
        EXPECT_EQ(gc->playerFighter->heroId, c.hero);
        EXPECT_EQ(gd->Coin(), 1000 - price - panel->respawnPrice);
        EXPECT_EQ(Session::Current().request.startWeapon,
                  c.startWeapon);  // the selection holds for the next match
    }
}

TEST_F(EndlessTest, AStageClearedWhileTheOfferIsOpenMovesOnAfterTheContinue) {
    LoadAndFight();
    gd->SetCoin(300);
    // The order matters: the player falls first, so the stage is cleared while the offer is
    // pending. The kill still pays its 5 coins.
    LethalHitOnPlayer();
    KillAllBots();
    EXPECT_EQ(gd->Coin(), 305);
    Run(2.05);
    EXPECT_EQ(gc->endless.data->botStage, 1);  // nothing to carry while the fighter lies there
    panel->RespawnWithCoin();
    // The stage moves on only after the continue, so 0.7 s are left for the fighter's return
    // before the 3 s transition.
    Run(0.7 + 3.05);
    EXPECT_EQ(gc->endless.data->botStage, 2);
    EXPECT_EQ(Bots().size(), 2u);
    EXPECT_TRUE(gc->playerFighter && gc->playerFighter->IsAlive());
}

}  // namespace
