#include <gtest/gtest.h>

#include "fighter/Stickman.h"
#include "fighter/StickmanMovement.h"
#include "game/Autoplay.h"
#include "match/EndlessContinuePanel.h"
#include "match/GameplayController.h"
#include "match/SupplyBox.h"
#include "platform/ui/UiBuild.h"
#include "platform/ui/UiWindow.h"
#include "progress/GameConfig.h"
#include "shop/ShopAllUI.h"
#include "support/AdsMatchFixture.h"

using namespace rb;

namespace {

// ---- how a window is turned down ----

struct AnswerCase {
    const char* name;
    bool back;               // the window has a back button
    const char* buttonName;  // another button on it
    bool buttonShown;
    bool answered;
    int backClicks, buttonClicks;
};

const AnswerCase kAnswerCases[] = {
    {"ItsBackButton", true, "gift.claim", true, true, 1, 0},
    {"ADecline", false, "continue.decline", true, true, 0, 1},
    {"ALater", false, "offer.later", true, true, 0, 1},
    {"ADeclineNotShownYet", false, "continue.decline", false, false, 0, 0},
    {"NothingThatSaysNo", false, "offer.buy", true, false, 0, 0},
};

class AnswerWindowTest : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(AnswerWindowTest, TheBackActionOrElseAShownDecline) {
    const AnswerCase& c = GetParam();
    Engine engine;
    engine.RegisterScene("Screen", [](Scene&) {});
    engine.LoadScene("Screen");
    engine.Frame(0);
    GameObject* canvas = ui::CreateCanvas(engine.scene(), "UI");
    UiRect* dialog = ui::AddStretch(canvas, "Dialog");
    auto* window = dialog->gameObject()->AddComponent<UiWindow>();
    window->name = "dialog";
    int backClicks = 0, buttonClicks = 0;
    if (c.back) {
        UiButton* close = ui::AddButton(dialog, "Close", ui::Anchor::TopRight, {-40, -40}, {100, 100}, "");
        close->traceName = "dialog.close";
        close->onClick.Add([&backClicks] { ++backClicks; });
        window->backButton = close;
    }
    UiButton* other = ui::AddButton(dialog, "Other", ui::Anchor::Center, {}, {300, 120}, "");
    other->traceName = c.buttonName;
    other->onClick.Add([&buttonClicks] { ++buttonClicks; });
    other->gameObject()->SetActive(c.buttonShown);
    EXPECT_EQ(AnswerWindow(window), c.answered);
    EXPECT_EQ(backClicks, c.backClicks);
    EXPECT_EQ(buttonClicks, c.buttonClicks);
}

INSTANTIATE_TEST_SUITE_P(Cases, AnswerWindowTest, ::testing::ValuesIn(kAnswerCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- windows in an autoplayed match ----

// A match whose player's fighter may get the autoplay brain; bot brains are off, so that only
// what the test does decides anything.
class AutoplayWindowTest : public test::AdsMatchTest {
  public:
    void Load(GameMode mode, bool autoplay) {
        SelectMode(mode);
        if (autoplay)
            engine->onSceneLoaded = [](Scene& s) {
                if (s.name() == "gameplay") InstallAutoplay(s, 3);
            };
        ASSERT_NO_FATAL_FAILURE(LoadMatch());
        QuietBots();
    }
};

struct CrateCase {
    const char* name;
    bool autoplay;
    bool closed;
};

const CrateCase kCrateCases[] = {
    {"Autoplayed", true, true},
    {"APlayerThinkingItOver", false, false},
};

class AutoplayCrateTest : public AutoplayWindowTest, public ::testing::WithParamInterface<CrateCase> {};

// The free booster shop of a broken crate freezes the match until it is closed.
TEST_P(AutoplayCrateTest, CrateShopIsClosedAndFightGoesOn) {
    const CrateCase& c = GetParam();
    Load(GameMode::NORMAL, c.autoplay);
    gc->StartGame();
    Run(3.2 + 2.2);  // the countdown and the sleeping-bot hint are over; the clock runs
    ASSERT_GE(gc->gameTimeRun, 1);
    Stickman* player = gc->playerFighter.get();
    ASSERT_TRUE(player && player->movement);
    SupplyBox* crate =
        SupplyBox::DropOn(player->torso->transform().position() + Vec2{0, 3}, SupplyType::BOOSTER);
    ASSERT_NE(crate, nullptr);
    ASSERT_TRUE(crate->Reward(player));
    Run(0.1);
    ASSERT_EQ(TopName(), "shop");
    EXPECT_TRUE(player->movement->freeze);
    Run(10);
    ShopAllUI* shop = ShopAllUI::Instance();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->IsOpen(), !c.closed);
    EXPECT_EQ(Events("autoplay_answer").size(), c.closed ? 1u : 0u);
    EXPECT_EQ(gc->State(), GameplayState::PLAYING);
    // Closed, it brings a new countdown, after which the fighters move again.
    EXPECT_EQ(player->movement->freeze, !c.closed);
}

INSTANTIATE_TEST_SUITE_P(Cases, AutoplayCrateTest, ::testing::ValuesIn(kCrateCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AutoplayWindowTest, AnAutoplayedEndlessRunTurnsDownTheContinueAndEnds) {
    Load(GameMode::ENDLESS, true);
    Run(1.7 + 3.1);
    ASSERT_NO_FATAL_FAILURE(KnockOutPlayer());
    Run(2.2);
    EXPECT_EQ(TopName(), "continue");
    EXPECT_TRUE(
        gc->endless.continuePanel->IsOpen());  // nothing to turn it down with before declining is offered
    Run(2.5);
    EXPECT_FALSE(gc->endless.continuePanel->IsOpen());
    EXPECT_EQ(gc->endless.continuePanel->respawns, 0);
    Run(2.1);
    EXPECT_EQ(gc->State(), GameplayState::POSTGAME);
    EXPECT_FALSE(gc->results.lastWin);
}

}  // namespace
