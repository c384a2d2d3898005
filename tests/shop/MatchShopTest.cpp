/*
 * Opens and closes the shop windows over a loaded gameplay scene and checks what that does to the
 * match: its clock, its state and its countdown. The fixture loads the match first and adds the
 * shop objects on top. Tests that need a running fight then start it and step until the clock has
 * moved.
 */
#include "fighter/Stickman.h"
#include "fighter/StickmanMovement.h"
#include "match/BoosterBar.h"
#include "match/GameplayController.h"
#include "match/HomeShopWindow.h"
#include "match/IngameUIController.h"
#include "match/SupplyBox.h"
#include "progress/GameData.h"
#include "shop/ShopAllUI.h"
#include "shop/ShopWindows.h"
#include "support/GameFixture.h"
#include "widgets/ShopCommon.h"

using namespace rb;

namespace {

// The shop windows over a real match.
class MatchShopTest : public test::GameTest {
  protected:
    // The zero-length frame lets the new shop objects start without moving the match on.
    void SetUp() override {
        test::GameTest::SetUp();
        LoadGameplay();
        EnsureShopObjects(scene());
        engine->Frame(0);
        gc = GameplayController::Instance();
        ASSERT_NE(gc, nullptr);
    }
    // This hook is static and would outlive the shop objects, so it is cleared before the engine
    // goes down.
    void TearDown() override {
        SupplyBox::showFreeBoosterShop = nullptr;
        test::GameTest::TearDown();
    }
    // Gives the opening countdown up to 300 frames of 0.02 s, which is 6 s of game time, and then
    // fails instead of looping forever.
    void PlayUntilTheClockRuns() {
        gc->StartGame();
        for (int i = 0; i < 300 && gc->gameTimeRun < 1; ++i) engine->Frame(0.02f);
        ASSERT_GE(gc->gameTimeRun, 1);
    }
    int Beats() { return static_cast<int>(Events("beat").size()); }
    GameplayController* gc = nullptr;
};

TEST_F(MatchShopTest, FreeBoosterShopHoldsFightPurchaseShowsAtOnce) {
    PlayUntilTheClockRuns();
    GameData* gd = GameData::Instance();
    gd->SetCoin(1000);
    gd->SetBooster(1, 0);
    ASSERT_TRUE(SupplyBox::OpenFreeBoosterPanel(*gc));
    ShopAllUI* w = ShopAllUI::Instance();
    EXPECT_TRUE(w->IsOpen());
    const int clock = gc->gameTimeRun;
    // These frames add up to 3 s, enough to move a clock that was still running.
    for (int i = 0; i < 150; ++i) engine->Frame(0.02f);
    EXPECT_EQ(gc->gameTimeRun, clock);  // the match clock waits
    w->boosterUI->Item(1)->Buy();
    EXPECT_EQ(gd->Booster(1), 1);
    // No frame runs between the purchase and this check, so the bar must be updated by the
    // purchase itself.
    EXPECT_EQ(IngameUIController::Instance()->boosterBar->counts[1], 1);
    // Earlier countdowns have left beats of their own, so only the difference counts.
    const int beats = Beats();
    w->HideShopAll();
    EXPECT_EQ(Beats(), beats + 1);  // the countdown starts again
    EXPECT_EQ(gc->lbTimeCount.text, "3");
}

TEST_F(MatchShopTest, TheHomeShopPausesARunningFightAndClosingItResumesIt) {
    PlayUntilTheClockRuns();
    HomeShopWindow* s = HomeShopWindow::Instance();
    s->ResetShop();
    // The pause is delayed: after 20 frames, a third of a second, the fight still runs, and after
    // 40 it has stopped.
    for (int i = 0; i < 20; ++i) engine->Frame(1.0f / 60.0f);
    EXPECT_EQ(gc->State(), GameplayState::PLAYING);
    for (int i = 0; i < 20; ++i) engine->Frame(1.0f / 60.0f);
    EXPECT_EQ(gc->State(), GameplayState::PAUSE);
    EXPECT_TRUE(gc->shopOpen);
    EXPECT_TRUE(s->BackEnabled());
    s->ClickX();
    EXPECT_EQ(gc->State(), GameplayState::PLAYING);
    EXPECT_FALSE(gc->shopOpen);
    EXPECT_TRUE(gc->joyButtonsVisible);
}

TEST_F(MatchShopTest, ClosingTheHomeShopBeforeTheFightStartedDoesNotSkipTheStart) {
    ASSERT_EQ(gc->State(), GameplayState::PREGAME);
    HomeShopWindow* s = HomeShopWindow::Instance();
    s->ResetShop();
    // Well past the 40 frames after which a running fight is paused, yet the match must stay in
    // PREGAME, and closing must not turn it into PLAYING.
    for (int i = 0; i < 70; ++i) engine->Frame(1.0f / 60.0f);
    EXPECT_EQ(gc->State(), GameplayState::PREGAME);
    s->ClickX();
    EXPECT_EQ(gc->State(), GameplayState::PREGAME);
    EXPECT_FALSE(gc->shopOpen);
}

}  // namespace
