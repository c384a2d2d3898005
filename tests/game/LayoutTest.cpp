// Every screen and every window at the screen shapes the game runs on, from 4:3 to 21:9 and with a
// notch: nothing a player presses is covered, off the safe screen or under the banner's slot, and
// every text fits its box. One case per screen (or preview scene that opens one window) and shape.
//
// A new screen or window: add a row to kScenes (a preview scene registered by the game, with the
// mode or shop page it needs and how long it takes to settle).
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>

#include "match/IngameUIController.h"
#include "platform/core/Screen.h"
#include "platform/services/AdsService.h"
#include "platform/services/AdsSimulated.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiLayoutCheck.h"
#include "platform/ui/UiReport.h"
#include "platform/ui/UiSafeArea.h"
#include "platform/ui/UiWindow.h"
#include "progress/GameConfig.h"
#include "progress/Session.h"
#include "support/GameFixture.h"
#include "tutorial/TutorialOffer.h"

using namespace rb;

namespace {

struct SceneCase {
    const char* name;      // the case's name
    const char* top;       // the top layer it shows: its window, or the scene's name
    const char* scene;     // the scene loaded
    const char* shopPage;  // RB_SHOP_PREVIEW, or nullptr
    GameMode mode;
    double seconds;  // until the screen has settled (previews open their window on a timer)
    bool newPlayer;  // a first start: the tutorial offer comes up over Home
};

const SceneCase kScenes[] = {
    {"Home", "Home", "Home", nullptr, GameMode::NORMAL, 2, false},
    {"HomeTutorialOffer", "tutorial.offer", "Home", nullptr, GameMode::NORMAL, 2, true},
    {"HomeSettings", "settings", "Home-settings", nullptr, GameMode::NORMAL, 1.5, false},
    {"HomeGift", "gift", "Home-gift", nullptr, GameMode::NORMAL, 1.5, false},
    {"SelectLv", "SelectLv", "SelectLv", nullptr, GameMode::NORMAL, 2, false},
    {"SelectPlayer", "SelectPlayer", "SelectPlayer", nullptr, GameMode::NORMAL, 2, false},
    {"Menu", "menu", "menu", nullptr, GameMode::NORMAL, 2, false},
    {"MenuPopup", "menu-popup", "menu-popup", nullptr, GameMode::NORMAL, 1.5, false},
    {"MenuWorlds", "worlds", "menu-worlds", nullptr, GameMode::NORMAL, 1.5, false},
    {"MenuLevels", "levels", "menu-levels", nullptr, GameMode::NORMAL, 1.5, false},
    {"MenuOptions", "options", "menu-options", nullptr, GameMode::NORMAL, 1.5, false},
    {"MenuDaily", "daily", "menu-daily", nullptr, GameMode::NORMAL, 1.5, false},
    {"MenuSpin", "spin", "menu-spin", nullptr, GameMode::NORMAL, 1.5, false},
    {"MenuMissions", "missions", "menu-missions", nullptr, GameMode::NORMAL, 1.5, false},
    {"Gameplay", "pregame", "gameplay", nullptr, GameMode::NORMAL, 2, false},
    {"GameplayPlaying", "gameplay-playing", "gameplay-playing", nullptr, GameMode::NORMAL, 4, false},
    {"GameplayPause", "pause", "gameplay-pause", nullptr, GameMode::NORMAL, 2, false},
    {"GameplayResult", "result", "gameplay-result", nullptr, GameMode::NORMAL, 4, false},
    {"GameplayResultEndless", "result", "gameplay-result", nullptr, GameMode::ENDLESS, 4, false},
    {"GameplayResultTryFree", "result", "gameplay-result", nullptr, GameMode::TRYFREE, 4, false},
    {"GameplayLost", "result", "gameplay-lost", nullptr, GameMode::NORMAL, 4, false},
    {"GameplayRating", "rating", "gameplay-rating", nullptr, GameMode::NORMAL, 3, false},
    {"GameplayContinue", "continue", "gameplay-continue", nullptr, GameMode::ENDLESS, 8, false},
    {"GameplayHeroHelp", "herohelp", "gameplay-herohelp", nullptr, GameMode::NORMAL, 1.5, false},
    {"Tutorial", "tutorial.card", "tutorial", nullptr, GameMode::NORMAL, 2, false},
    {"TutorialPlaying", "tutorial-playing", "tutorial-playing", nullptr, GameMode::NORMAL, 4, false},
    {"TutorialDone", "tutorial.done", "tutorial-done", nullptr, GameMode::NORMAL, 1.5, false},
    {"AdsPreview", "rewarded", "AdsPreview", nullptr, GameMode::NORMAL, 1.5, false},
    {"ShopBoosters", "shop", "ShopPreview", "boosters", GameMode::NORMAL, 1.5, false},
    {"ShopHeroes", "shop.heroes", "ShopPreview", "heroes", GameMode::NORMAL, 1.5, false},
    {"ShopUpgrade", "shop.heroes", "ShopPreview", "upgrade", GameMode::NORMAL, 1.5, false},
    {"ShopOffer", "offer", "ShopPreview", "offer", GameMode::NORMAL, 2.5, false},  // its buttons wait 2 s
    {"ShopCoins", "shop.home", "ShopPreview", "coins", GameMode::NORMAL, 1.5, false},
    {"ShopItems", "shop.home", "ShopPreview", "items", GameMode::NORMAL, 1.5, false},
};

struct Shape {
    const char* name;
    int width, height;
    ui::Insets safe;
};

const Shape kShapes[] = {
    {"W1024x768", 1024, 768, {}},
    {"W1280x720", 1280, 720, {}},
    {"W2340x1080", 2340, 1080, {}},
    {"W2560x1080", 2560, 1080, {}},
    // A phone held sideways with its notch on the left and the home bar along the bottom.
    {"W2340x1080Notch", 2340, 1080, {120, 0, 0, 48}},
};

// Failures name the case, not its bytes.
void PrintTo(const SceneCase& c, std::ostream* os) {
    *os << c.name;
}
void PrintTo(const Shape& s, std::ostream* os) {
    *os << s.name;
}

class LayoutTest : public test::GameTest, public ::testing::WithParamInterface<std::tuple<SceneCase, Shape>> {
  public:
    void SetUp() override {
        const auto& [scene, shape] = GetParam();
        savedScreen_ = {Screen::width, Screen::height};
        Screen::width = shape.width;
        Screen::height = shape.height;
        ui::SetSafeInsets(shape.safe);
        if (scene.shopPage) setenv("RB_SHOP_PREVIEW", scene.shopPage, 1);
        GameTest::SetUp();
        // An ad service of this case's own, stepped with the frames: what it shows is this case's.
        ads_ = std::make_shared<SimulatedAdService>();
        ads::UseService(ads_);
        if (scene.newPlayer)
            MarkNewInstall(KeyValueStore::instance());
        else
            KeyValueStore::instance().SetInt("TutorialFirstTime", 1);
        Session::Current().tutorialSkipped = false;
        GameObject* cfgObj = engine->persistentScene().CreateObject("GameConfig");
        cfgObj->AddComponent<GameConfig>()->selectingMode = static_cast<int>(scene.mode);
        ui::ResetReport();
    }
    void TearDown() override {
        GameTest::TearDown();
        ads::UseService(nullptr);
        ads_.reset();
        unsetenv("RB_SHOP_PREVIEW");
        ui::SetSafeInsets({});
        Screen::width = savedScreen_.first;
        Screen::height = savedScreen_.second;
        Session::Current().tutorialSkipped = false;
    }

    // Frames for this many seconds of real time: the previews open their windows on real time,
    // and a paused match's game time stands still.
    void RunReal(double seconds) {
        const double end = engine->timeState().unscaledTime + seconds;
        while (engine->timeState().unscaledTime + 1e-9 < end) {
            engine->Frame(0.05f);
            ASSERT_TRUE(ads_->WaitForIdle());
        }
    }

  private:
    std::pair<int, int> savedScreen_;
    std::shared_ptr<SimulatedAdService> ads_;
};

}  // namespace

TEST_P(LayoutTest, NothingCoveredTextsFit) {
    const auto& [c, shape] = GetParam();
    engine->LoadScene(c.scene);
    engine->Frame(0);
    engine->Frame(0);
    RunReal(c.seconds);
    if (HasFatalFailure()) return;
    // What the menu opens by itself on a visit (the day's reward, a hero offer) is closed first:
    // those windows have rows of their own.
    const std::string scene = c.scene;
    if (scene.rfind("menu", 0) == 0)
        for (int i = 0; i < 4; ++i) {
            UiWindow* w = ui::TopWindow();
            const bool visitWindow =
                w && (w->name == "offer" || (w->name == "daily" && scene != "menu-daily"));
            if (!visitWindow || !w->Back()) break;
            RunReal(0.6);
        }
    for (UiCanvas* canvas : UiCanvas::All()) {
        ASSERT_EQ(canvas->screenWidth(), shape.width) << canvas->gameObject()->name;
        ASSERT_EQ(canvas->screenHeight(), shape.height) << canvas->gameObject()->name;
    }
    const ui::Report report = ui::Snapshot();
    ASSERT_EQ(report.top, c.top) << "the screen asked for is not the one shown";
    ASSERT_FALSE(report.buttons.empty()) << "nothing to press on " << report.top;
    const std::vector<ui::LayoutFinding> found = ui::CheckLayout();
    EXPECT_TRUE(found.empty()) << c.scene << " (top layer '" << report.top << "') at " << shape.width << "x"
                               << shape.height << ":\n"
                               << ui::Describe(found);
}

INSTANTIATE_TEST_SUITE_P(Screens, LayoutTest,
                         ::testing::Combine(::testing::ValuesIn(kScenes), ::testing::ValuesIn(kShapes)),
                         [](const ::testing::TestParamInfo<LayoutTest::ParamType>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::get<1>(info.param).name;
                         });
