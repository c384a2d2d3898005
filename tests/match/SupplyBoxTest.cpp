/*
 * Drops supply crates into a running match and checks who can break them, what they give and when
 * the match sends them. A crate can be opened by the player's hits, by a tap, or by calling Reward
 * directly, and the tests use whichever path they are about. Weapon crates arm the player, while
 * booster crates go through the static showFreeBoosterShop hook and fall back to a weapon when it
 * is empty. Destroyed crates leave after a frame has run, so the tests hold them in a Ref and run
 * a frame before checking that they are gone.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "fighter/Stickman.h"
#include "fighter/StickmanHolder.h"
#include "fighter/StickmanMovement.h"
#include "levels/MapPrefab.h"
#include "match/GameplayController.h"
#include "match/IngameUIController.h"
#include "match/PlayOverlay.h"
#include "match/SupplyBox.h"
#include "platform/core/Input.h"
#include "platform/core/Screen.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera2D.h"
#include "platform/render/Sprite.h"
#include "platform/render/View.h"
#include "progress/GameData.h"
#include "progress/Localization.h"
#include "support/GameFixture.h"
#include "weapons/Bullet.h"
#include "weapons/Weapon.h"
#include "weapons/WeaponNames.h"

using namespace rb;

namespace {

// A released match with everyone awake, and crates dropped by hand.
class SupplyBoxTest : public test::GameTest {
  public:
    GameplayController* gc = nullptr;
    void SetUp() override {
        GameTest::SetUp();
        Input::Reset();
        // The hook is static and outlives a test, so it is emptied before the scene loads and
        // installs its own.
        SupplyBox::showFreeBoosterShop = nullptr;
        LoadGameplay();
        gc = GameplayController::Instance();
        ASSERT_TRUE(gc && gc->playerFighter);
        gc->StartGame();
        // Runs just past the three-second countdown; the half second after the release lets the
        // fighters settle.
        engine->RunFor(3.1, 1 / 60.f);
        gc->DefreezeAndPlay();
        engine->RunFor(0.5, 1 / 60.f);
    }
    // A test's hook may capture its local variables by reference, so it must not be left behind
    // when the test ends.
    void TearDown() override {
        SupplyBox::showFreeBoosterShop = nullptr;
        Input::Reset();
        GameTest::TearDown();
    }
    Stickman* me() { return gc->playerFighter.get(); }
    // The first bot that still exists, or null when there is none; destroyed fighters leave empty
    // entries in the list, which are skipped.
    Stickman* bot() {
        for (auto& p : gc->players)
            if (p && p->isBot) return p.get();
        return nullptr;
    }
    // Beside the player, on the ground after a short fall.
    SupplyBox* Beside(SupplyType t, float dx) {
        Vec2 hip = me()->hip->transform().position();
        SupplyBox* b = SupplyBox::DropOn(hip + Vec2{dx, 0.5f}, t);
        // A function that returns a value cannot use the ASSERT macros, so a failed drop is
        // reported here and the null is passed on.
        EXPECT_NE(b, nullptr);
        return b;
    }
    void Unarm(Stickman* s) {
        if (s->HasWeapon()) s->holder->ThrowWeapon();
    }
    // Takes the bots out of the match's list as well as out of the scene, and then runs a frame so
    // the destruction is done before the test goes on. Entries that are not bots, empty ones
    // included, are kept in order.
    void RemoveBots() {
        std::vector<Ref<Stickman>> keep;
        for (auto& p : gc->players)
            if (p && p->isBot)
                Destroy(p->gameObject());
            else
                keep.push_back(p);
        gc->players = keep;
        engine->Frame(1 / 60.f);
    }
    // Counts the hits in the event trace by the name of the one who struck, which still works
    // after the crate itself is gone.
    int HitsBy(const std::string& name) {
        int n = 0;
        for (auto& e : Events("supplyHit"))
            if (e["by"] == name) ++n;
        return n;
    }
};

TEST_F(SupplyBoxTest, FourHitsOfThePlayerBreakTheCrateAndBotsNeverDo) {
    Unarm(me());
    // The two crates stand on opposite sides of the player and are held by Ref, because one of
    // them is destroyed during the test.
    Ref<SupplyBox> byPlayer = Beside(SupplyType::WEAPON, 6);
    Ref<SupplyBox> byBot = Beside(SupplyType::WEAPON, -6);
    ASSERT_NE(bot(), nullptr);
    for (int hit = 1; hit <= 4; ++hit) {
        SCOPED_TRACE(testing::Message() << "hit " << hit);
        ASSERT_TRUE(byPlayer);
        EXPECT_FALSE(byPlayer->Used());
        byPlayer->TakeDamage(me());
        byBot->TakeDamage(bot());
        // Health goes 3, 2, 1, 0. It is read before the frame below, since after the fourth hit
        // the crate is still there with 0 until that frame removes it.
        EXPECT_EQ(byPlayer->health, 4 - hit);
        EXPECT_EQ(byBot->health, 4);
        engine->Frame(1 / 60.f);
    }
    EXPECT_FALSE(byPlayer);  // broken and gone
    EXPECT_TRUE(byBot);
    EXPECT_TRUE(me()->HasWeapon());
    EXPECT_FALSE(me()->boosted);  // a crate is not a booster
}

TEST_F(SupplyBoxTest, BarShowsTwiceTheHitsLeftAndHidesAfterTwoSeconds) {
    SupplyBox* box = Beside(SupplyType::WEAPON, 6);
    ASSERT_TRUE(box->healthSprite);
    GameObject* bar = box->healthSprite->gameObject();
    EXPECT_FALSE(bar->activeSelf());
    box->TakeDamage(me());
    EXPECT_TRUE(bar->activeSelf());
    // The bar's scale is twice the hits left: 3 left gives 6, and 2 left gives 4 below.
    EXPECT_FLOAT_EQ(bar->transform().localScale.x, 6);
    engine->RunFor(1.5, 1 / 60.f);
    box->TakeDamage(me());  // a new hit keeps the bar up for another two seconds
    EXPECT_FLOAT_EQ(bar->transform().localScale.x, 4);
    // Now 3 seconds after the first hit but 1.5 after the second. A timer that was not restarted
    // would have hidden the bar at 2 seconds. The 0.6 below brings it to 2.1 after the second hit.
    engine->RunFor(1.5, 1 / 60.f);
    EXPECT_TRUE(bar->activeSelf());
    engine->RunFor(0.6, 1 / 60.f);
    EXPECT_FALSE(bar->activeSelf());
}

TEST_F(SupplyBoxTest, AWeaponCrateArmsTheBreakerEvenWhenItsHandIsFull) {
    gc->spawner.GiveWeapon(me(), 0);
    // Kept in a Ref to show that the old weapon is let go and stays in the scene, not destroyed.
    Ref<Weapon> old = me()->holder->currentWeapon;
    ASSERT_TRUE(old);
    SupplyBox* box = Beside(SupplyType::WEAPON, 6);
    // Four hits use up the full health. No frame runs in between, so the plain pointer stays good
    // for the whole loop.
    for (int i = 0; i < 4; ++i) box->TakeDamage(me());
    ASSERT_TRUE(me()->HasWeapon());
    EXPECT_NE(me()->holder->currentWeapon.get(), old.get());
    ASSERT_TRUE(old);
    EXPECT_FALSE(old->HasOwner());
    // The crate names what it gave, in the player's language.
    IngameUIController* hud = IngameUIController::Instance();
    ASSERT_NE(hud, nullptr);
    const std::string name = Text(WeaponNameKey(me()->holder->currentWeapon->id));
    EXPECT_FALSE(name.empty());
    EXPECT_EQ(hud->overlay->lastFlyingText, "[b]" + TextFormat("gotweapon", name));
}

TEST_F(SupplyBoxTest, ABoosterCrateOpensTheFreeShopStopsTheClockAndFreezesEveryone) {
    int opened = 0;
    SupplyBox::showFreeBoosterShop = [&] {
        ++opened;
        // True tells the crate that a shop was opened, so it gives no weapon instead.
        return true;
    };
    Unarm(me());
    // The clock has to be running first, or finding it stopped afterwards would prove nothing.
    ASSERT_TRUE(gc->IsInvoking("CountGameTime"));
    EXPECT_TRUE(Beside(SupplyType::BOOSTER, 6)->Reward(me()));
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(gc->IsInvoking("CountGameTime"));
    for (auto& p : gc->players)
        if (p) {
            EXPECT_TRUE(p->movement->freeze) << p->gameObject()->name;
        }
    EXPECT_FALSE(me()->HasWeapon());
}

TEST_F(SupplyBoxTest, TheSleepingBotHintDoesNotLetTheFightersGoUnderTheFreeShop) {
    SupplyBox::showFreeBoosterShop = [] { return true; };
    IngameUIController* hud = IngameUIController::Instance();
    // A release of the fighters must be pending here, as that is what could undo the crate's
    // freeze.
    ASSERT_TRUE(hud && hud->overlay->ReleasePending());  // the level's sleeping bot was hinted
    EXPECT_TRUE(Beside(SupplyType::BOOSTER, 6)->Reward(me()));
    // Leaves time for the pending release to come due while the free shop is up.
    engine->RunFor(2.5, 1 / 60.f);
    for (auto& p : gc->players)
        if (p) {
            EXPECT_TRUE(p->movement->freeze) << p->gameObject()->name;
        }
}

TEST_F(SupplyBoxTest, WithoutAFreeShopABoosterCrateGivesAWeaponAndTheMatchRunsOn) {
    auto shop = SupplyBox::showFreeBoosterShop;  // the shop windows install one in every scene
    SupplyBox::showFreeBoosterShop = nullptr;
    Unarm(me());
    EXPECT_TRUE(Beside(SupplyType::BOOSTER, 6)->Reward(me()));
    EXPECT_TRUE(me()->HasWeapon());
    // The clock and the fighters are left alone here, unlike when a shop opens.
    EXPECT_TRUE(gc->IsInvoking("CountGameTime"));
    EXPECT_FALSE(me()->movement->freeze);
    SupplyBox::showFreeBoosterShop = shop;
}

TEST_F(SupplyBoxTest, NoRewardOutsidePlayOrForADeadFighter) {
    Unarm(me());
    SupplyBox* box = Beside(SupplyType::WEAPON, 6);
    gc->PauseGame();
    EXPECT_FALSE(box->Reward(me()));
    // Play goes on before the next try, so that the missing fighter is the only cause of the
    // refusal.
    gc->ResumeGame();
    EXPECT_FALSE(box->Reward(nullptr));
    // No frame runs after the killing blow, so me() still finds the fighter, dead but not yet
    // removed.
    me()->TakeDamage(nullptr, 100000, nullptr);
    ASSERT_FALSE(me()->IsAlive());
    EXPECT_FALSE(box->Reward(me()));
    EXPECT_FALSE(me()->HasWeapon());
}

TEST_F(SupplyBoxTest, ThePlayersPunchesHitTheCrateAndMerelyTouchingItDoesNot) {
    // With the bots gone, nobody else can push the crate, strike it or disturb the player.
    RemoveBots();
    Unarm(me());
    float look = static_cast<float>(me()->movement->look);
    // look is the way the player faces, used as a sign, so the crate lands in front of the player
    // on either side.
    Ref<SupplyBox> box = Beside(SupplyType::WEAPON, 2.2f * look);
    engine->RunFor(1.0, 1 / 60.f);  // the crate lands
    ASSERT_TRUE(box);
    // Walking into it is no hit.
    for (int i = 0; i < 60; ++i) {
        if (look > 0)
            me()->movement->MoveRight(1);
        else
            me()->movement->MoveLeft(1);
        engine->Frame(1 / 60.f);
    }
    EXPECT_EQ(HitsBy(me()->gameObject()->name), 0);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->health, 4);
    // Punching it is, and enough punches break it for a weapon.
    int frames = 0;
    // Gives up after 600 frames, which is 10 seconds; the loop ends sooner once the crate is gone
    // and the Ref is empty.
    for (; frames < 600 && box; ++frames) {
        // Aims at where the crate is now, since the blows may have moved it.
        me()->movement->TouchAttack(box->transform().position());
        engine->Frame(1 / 60.f);
    }
    EXPECT_FALSE(box);
    // One hit for each point of health, so a punch that goes on touching the crate is not counted
    // again.
    EXPECT_EQ(HitsBy(me()->gameObject()->name), 4);
    EXPECT_TRUE(me()->HasWeapon());
}

TEST_F(SupplyBoxTest, ShotsHitTheCrateOnlyWhenThePlayerFiredThem) {
    struct Case {
        const char* who;
        Stickman* shooter;
        int healthAfter;
    };
    ASSERT_NE(bot(), nullptr);
    for (Case c : {Case{"player", me(), 3}, Case{"bot", bot(), 4}, Case{"nobody", nullptr, 4}}) {
        SCOPED_TRACE(c.who);
        // High above the arena, where no fighter gets in the way. Without gravity the crate stays
        // level with the bullet, which starts 4 units to its left.
        Ref<SupplyBox> box = SupplyBox::DropOn({0, 60}, SupplyType::WEAPON);
        box->GetComponent<Rigidbody>()->SetUseGravity(false);
        Ref<GameObject> shot = Instantiate(Template::FromContent("bullets/pistol.json"), {-4, 60}, 0);
        ASSERT_TRUE(shot);
        Bullet* b = shot->GetComponent<Bullet>();
        // The shooter is set before the bullet starts to move, so it is known by the time of the
        // impact.
        b->shooter = c.shooter;
        b->SetVelocity();
        Steps(30);
        ASSERT_TRUE(box);
        // The bullet is used up in all three cases, even where the crate loses no health.
        EXPECT_FALSE(shot);  // it struck the crate
        EXPECT_EQ(box->health, c.healthAfter);
        // The next case drops its crate at the same spot, so this one must go first; a frame of
        // zero length removes it without moving time on.
        Destroy(box->gameObject());
        engine->Frame(0);
    }
}

TEST_F(SupplyBoxTest, OnlyAWeaponInHandHitsTheCrate) {
    gc->spawner.GiveWeapon(me(), 0);
    Weapon* held = me()->holder->currentWeapon.get();
    Weapon* loose = gc->spawner.SpawnWeaponById(0, {30, 40});
    ASSERT_TRUE(held && loose);
    SupplyBox* box = Beside(SupplyType::WEAPON, 6);
    // A contact made by hand and passed to both weapons, so that being held is the only difference
    // between them.
    Collision touch;
    touch.gameObject = box->gameObject();
    loose->OnCollisionEnter(touch);
    EXPECT_EQ(box->health, 4);
    held->OnCollisionEnter(touch);
    EXPECT_EQ(box->health, 3);
}

TEST_F(SupplyBoxTest, DroppedCratesAlternateStartingWithABoosterOnAWeaponMarker) {
    MapPrefab* piece = gc->spawner.CurrentPiece();
    ASSERT_TRUE(piece && !piece->weaponsSpawnPosition.empty());
    // Type 0 is the weapon crate, so with it recorded as the last drop the next must be a booster,
    // 1.
    gc->lastDropType = 0;
    std::vector<int> kinds;
    for (int i = 0; i < 3; ++i) {
        SupplyBox* box = SupplyBox::SpawnSupplyBox(*gc);
        ASSERT_NE(box, nullptr);
        kinds.push_back(box->type);
        Vec2 at = box->transform().position();
        // No frame has run since the drop, so the crate has not started to fall and must be
        // exactly on a marker.
        EXPECT_TRUE(std::any_of(piece->weaponsSpawnPosition.begin(), piece->weaponsSpawnPosition.end(),
                                [&](Vec2 m) { return Vec2::Distance(m, at) < 1e-3f; }));
        EXPECT_EQ(gc->lastDropType, box->type);
    }
    EXPECT_EQ(kinds, (std::vector<int>{1, 0, 1}));
    ASSERT_TRUE(scene().FindObjectOfType<SupplyBox>());
    SupplyBox::DestroyAll();
    engine->Frame(0);
    EXPECT_FALSE(scene().FindObjectOfType<SupplyBox>());
}

// Sets the stock, the schedule and the clock by hand for each case and calls CheckDrop once. At
// second 12 with times 12 and 70, the crate drops, 12 is taken off and 70 is brought forward to
// 40. At second 11 nothing is due, and with a booster at 3 the drop is held back; both leave the
// times as they were.
TEST_F(SupplyBoxTest, TheDropScheduleDropsOnItsSecondOnlyWhileStocksAreLow) {
    GameData* gd = GameData::Instance();
    struct Case {
        std::vector<int> times;
        int now;
        int stockAbove;  // booster given 3 in stock, or -1 for all at 2
        bool drops;
        std::vector<int> after;
    };
    const Case cases[] = {
        {{12, 70}, 12, -1, true, {40}},     {{12}, 12, -1, true, {}}, {{12, 70}, 11, -1, false, {12, 70}},
        {{12, 70}, 12, 3, false, {12, 70}}, {{}, 12, -1, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "at " << c.now << ", stock above two: " << c.stockAbove);
        // Clears the crate of the case before, so that one found below can only come from this
        // CheckDrop.
        SupplyBox::DestroyAll();
        engine->Frame(0);
        // A stock of 2 still counts as low; a single booster at 3 is enough to stop the drop.
        for (int i = 0; i < 4; ++i) gd->SetBooster(i, i == c.stockAbove ? 3 : 2);
        gc->crateDropTimes = c.times;
        gc->gameTimeRun = c.now;
        SupplyBox::CheckDrop(*gc);
        EXPECT_EQ(scene().FindObjectOfType<SupplyBox>() != nullptr, c.drops);
        EXPECT_EQ(gc->crateDropTimes, c.after);
    }
}

TEST_F(SupplyBoxTest, ATapClaimsTheCrateOnce) {
    Unarm(me());
    Ref<SupplyBox> box = Beside(SupplyType::WEAPON, 6);
    // The tap is given in screen pixels, so the crate's place in the world goes through the
    // scene's own camera.
    Camera2D cam = view::SceneCamera(scene(), Screen::width, Screen::height);
    Vec2 screen = cam.WorldToScreen(box->transform().position());
    Vec2 elsewhere = cam.WorldToScreen(box->transform().position() + Vec2{0, 5});
    EXPECT_FALSE(SupplyBox::OnClickPad(elsewhere));
    EXPECT_FALSE(me()->HasWeapon());
    EXPECT_TRUE(SupplyBox::OnClickPad(screen));
    EXPECT_TRUE(me()->HasWeapon());
    // Emptying the hand makes a second reward visible. No frame has run yet, so the crate is still
    // there and must refuse by itself.
    Unarm(me());
    EXPECT_FALSE(SupplyBox::OnClickPad(screen));  // used up: a second tap gives nothing
    EXPECT_FALSE(me()->HasWeapon());
    engine->Frame(0);
    EXPECT_FALSE(box);
}

}  // namespace
