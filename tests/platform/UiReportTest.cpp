/*
 * Checks what the UI reports about itself: which window is on top, which buttons are listed and
 * whether each can be used, and where a back action goes. The fixture builds one small screen in a
 * running engine, and each test changes it, then compares a fresh snapshot or the result of a back
 * call with the click counters. Snapshots hold the state of their moment, so a change must come
 * before the call. A table test of the scale that fits content to its room closes the set and
 * needs no engine.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/ui/UiBuild.h"
#include "platform/ui/UiFit.h"
#include "platform/ui/UiReport.h"
#include "platform/ui/UiWindow.h"

using namespace rb;

namespace {

// A small screen: two buttons on the canvas, and a dialog over them that starts hidden.
class UiReportTest : public ::testing::Test {
  protected:
    // Members are destroyed in reverse order, so these counters outlive the engine and the
    // callbacks in it that write to them through this.
    int playClicks = 0, closeClicks = 0, windowBacks = 0, screenBacks = 0;  // before the engine
    Engine engine;
    GameObject* canvas = nullptr;
    UiButton* play = nullptr;
    UiButton* shop = nullptr;
    UiRect* dialog = nullptr;
    UiWindow* window = nullptr;
    UiButton* close = nullptr;
    UiButton* claim = nullptr;

    void SetUp() override {
        engine.RegisterScene("Screen", [](Scene&) {});
        engine.LoadScene("Screen");
        // A frame of zero length runs between the load and the first use of engine.scene(), so no
        // time has passed when the canvas is built.
        engine.Frame(0);
        canvas = ui::CreateCanvas(engine.scene(), "UI");
        canvas->GetComponent<UiCanvas>()->SetScreenSize(1920, 1080);  // one canvas unit = one pixel
        play = ui::AddButton(canvas, "BtPlay", ui::Anchor::Center, {-400, 0}, {300, 120}, "");
        play->traceName = "play";
        play->onClick.Add([this] { ++playClicks; });
        shop = ui::AddButton(canvas, "BtShop", ui::Anchor::Center, {400, 0}, {300, 120}, "");
        shop->traceName = "shop";
        dialog = ui::AddStretch(canvas, "Dialog");
        window = dialog->gameObject()->AddComponent<UiWindow>();
        window->name = "gift";
        ui::AddImage(dialog, "Veil", ui::Anchor::Stretch, {}, {}, ui::ImageStyle::Dim());
        close = ui::AddButton(dialog, "Close", ui::Anchor::TopRight, {-40, -40}, {100, 100}, "");
        close->traceName = "gift.close";
        close->onClick.Add([this] { ++closeClicks; });
        claim = ui::AddButton(dialog, "Claim", ui::Anchor::Center, {0, 0}, {300, 120}, "");
        claim->traceName = "gift.claim";
        // Tests start with the dialog hidden; one that needs a window must switch it on itself.
        dialog->gameObject()->SetActive(false);
        // The report is reached through free functions rather than through the engine, so it is
        // reset for each test once the screen is built.
        ui::ResetReport();
    }
    // Keeps the report's order, so comparing the result also checks the order of the buttons, not
    // just which ones are there.
    static std::vector<std::string> Names(const ui::Report& r) {
        std::vector<std::string> out;
        for (const auto& b : r.buttons) out.push_back(b.name);
        return out;
    }
    // SetUp does not call this, which leaves tests free to try a screen with no back action as
    // well.
    void OnScreenBack() {
        engine.scene().CreateObject("Screen")->AddComponent<UiScreen>()->onBack = [this] { ++screenBacks; };
    }
};

}  // namespace

TEST_F(UiReportTest, WithNoWindowTheWholeScreenIsListedWhereItIsDrawn) {
    ui::Report r = ui::Snapshot();
    EXPECT_EQ(r.scene, "Screen");
    // With no window open, the top takes the name of the scene.
    EXPECT_EQ(r.top, "Screen");
    EXPECT_EQ(Names(r), (std::vector<std::string>{"play", "shop"}));
    const ui::ReportedElement* p = r.Find("play");
    ASSERT_NE(p, nullptr);
    // Canvas (−400, 0) from the centre, 300 × 120: window pixels with y down.
    EXPECT_FLOAT_EQ(p->box.min.x, 960 - 400 - 150);
    EXPECT_FLOAT_EQ(p->box.min.y, 540 - 60);
    EXPECT_FLOAT_EQ(p->box.width(), 300);
    EXPECT_TRUE(p->enabled);
    EXPECT_TRUE(p->reachable);
    nlohmann::json j = r.ToJson();
    EXPECT_EQ(j["top"], "Screen");
    EXPECT_EQ(j["buttons"][0]["name"], "play");
    // The same left edge as above: 960 − 400 − 150 = 410.
    EXPECT_EQ(j["buttons"][0]["x"], 410);
    EXPECT_EQ(j["buttons"][0]["w"], 300);
}

TEST_F(UiReportTest, AnOpenWindowIsTheTopAndOnlyItsElementsAreListed) {
    dialog->gameObject()->SetActive(true);
    ui::Report r = ui::Snapshot();
    EXPECT_EQ(r.top, "gift");
    // The play and shop buttons are still active on the canvas here; they are left out because a
    // window is over them.
    EXPECT_EQ(Names(r), (std::vector<std::string>{"gift.close", "gift.claim"}));
    EXPECT_EQ(ui::TopWindow(), window);
}

TEST_F(UiReportTest, AWindowOverAnotherIsTheTop) {
    dialog->gameObject()->SetActive(true);
    // Confirm is added to the canvas after the dialog, so it lies over it. Both windows are open,
    // and only the later one may be named or have its button listed.
    UiRect* confirm = ui::AddStretch(canvas, "Confirm");
    confirm->gameObject()->AddComponent<UiWindow>()->name = "confirm";
    ui::AddButton(confirm, "Yes", ui::Anchor::Center, {0, -200}, {200, 100}, "")->traceName = "confirm.yes";
    ui::Report r = ui::Snapshot();
    EXPECT_EQ(r.top, "confirm");
    EXPECT_EQ(Names(r), std::vector<std::string>{"confirm.yes"});
}

TEST_F(UiReportTest, AHiddenWindowIsNotTheTop) {
    struct Case {
        const char* how;
        // A plain function pointer, so the lambdas in the table cannot capture; they get the
        // dialog and the window as arguments instead.
        void (*hide)(UiRect& dialog, UiWindow& window);
        bool drawn;  // its elements are still on screen, as part of the screen under no window
    };
    const Case cases[] = {
        {"inactive", [](UiRect& d, UiWindow&) { d.gameObject()->SetActive(false); }, false},
        {"faded out", [](UiRect& d, UiWindow&) { d.alpha = 0; }, false},
        {"its canvas faded out",
         [](UiRect& d, UiWindow&) {
             d.gameObject()->transform().parent()->GetComponent<UiRect>()->alpha = 0;
         },
         false},
        {"no longer marked as a window", [](UiRect&, UiWindow& w) { w.SetEnabled(false); }, true},
    };
    // Every case leaves something hidden or disabled, so all four switches are put back before the
    // next one. The snapshot before hide() proves the window was on top again, otherwise a case
    // could pass because of what the one before it left.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        dialog->gameObject()->SetActive(true);
        dialog->alpha = 1;
        canvas->GetComponent<UiRect>()->alpha = 1;
        window->SetEnabled(true);
        ASSERT_EQ(ui::Snapshot().top, "gift");
        c.hide(*dialog, *window);
        ui::Report r = ui::Snapshot();
        EXPECT_EQ(r.top, "Screen");
        // Only the last case expects the button to be found: disabling the window component leaves
        // the dialog drawn, and its elements then count as part of the screen.
        EXPECT_EQ(r.Find("gift.close") != nullptr, c.drawn);
        EXPECT_EQ(ui::TopWindow(), nullptr);
    }
}

TEST_F(UiReportTest, ACoveredButtonIsListedButNotReachable) {
    // A plate that catches pointers over the play button; the shop button stays clear.
    ui::AddImage(canvas, "Plate", ui::Anchor::Center, {-400, 0}, {340, 160}, {});
    // The plate shares the play button's centre and is 20 units wider on each side (340 against
    // 300), so no part of the button is left clear. The shop button's centre is 800 units away.
    ui::Report r = ui::Snapshot();
    ASSERT_NE(r.Find("play"), nullptr);
    EXPECT_FALSE(r.Find("play")->reachable);
    // Being covered changes reachable alone; enabled follows the button's own interactable state.
    EXPECT_TRUE(r.Find("play")->enabled);
    EXPECT_TRUE(r.Find("shop")->reachable);
}

TEST_F(UiReportTest, ADisabledButtonReportsNotEnabled) {
    shop->SetInteractable(false);
    ui::Report r = ui::Snapshot();
    EXPECT_FALSE(r.Find("shop")->enabled);
    EXPECT_TRUE(r.Find("play")->enabled);
}

TEST_F(UiReportTest, UnnamedElementsTakeTheirObjectsNamesRepeatsCounted) {
    ui::AddButton(canvas, "Extra", ui::Anchor::Center, {0, 300}, {100, 100}, "");
    ui::AddButton(canvas, "Extra", ui::Anchor::Center, {0, -300}, {100, 100}, "");
    // Neither new button has a traceName, so the object name stands in, and the second of the same
    // name gets a number to keep the two apart in the report.
    std::vector<std::string> names = Names(ui::Snapshot());
    EXPECT_EQ(names, (std::vector<std::string>{"play", "shop", "Extra", "Extra#2"}));
}

TEST_F(UiReportTest, BackOnAWindowClicksItsBackButton) {
    // The screen gets a back action too, so the zero below shows that the window kept the call
    // from it.
    OnScreenBack();
    window->backButton = close;
    dialog->gameObject()->SetActive(true);
    EXPECT_TRUE(ui::Back());
    EXPECT_EQ(closeClicks, 1);
    EXPECT_EQ(screenBacks, 0);
}

TEST_F(UiReportTest, BackOnAWindowPrefersItsOwnAction) {
    // Both ways back are set, so the test fails if the button is clicked instead of the action or
    // along with it.
    window->backButton = close;
    window->onBack.Add([this] { ++windowBacks; });
    dialog->gameObject()->SetActive(true);
    EXPECT_TRUE(ui::Back());
    EXPECT_EQ(windowBacks, 1);
    EXPECT_EQ(closeClicks, 0);
}

TEST_F(UiReportTest, AWindowThatMustBeAnsweredTakesBackAndDoesNothing) {
    OnScreenBack();
    dialog->gameObject()->SetActive(true);
    // With neither a back button nor an action on the window, false means nothing was done, not
    // that the call went on to the screen.
    EXPECT_FALSE(ui::Back());
    EXPECT_EQ(screenBacks, 0) << "back must not reach the screen under an open window";
}

TEST_F(UiReportTest, BackWithNoWindowRunsTheScreensBack) {
    EXPECT_FALSE(ui::Back()) << "a screen without a back action";
    OnScreenBack();
    EXPECT_TRUE(ui::Back());
    EXPECT_EQ(screenBacks, 1);
    EXPECT_EQ(playClicks, 0);
}

TEST_F(UiReportTest, AButtonWhoseCentreIsOffTheScreenIsOutOfReach) {
    // A close button hung past the right edge, as on a dialog too wide for a 4:3 screen.
    UiButton* off = ui::AddButton(canvas, "Off", ui::Anchor::Right, {120, 0}, {100, 100}, "");
    off->traceName = "off";
    // The expected results fit an offset that moves the right edge of the button. Half ends at
    // 1920 + 40 = 1960 with its centre at 1910, just inside; Off ends at 2040 with its centre at
    // 1990, outside.
    UiButton* half = ui::AddButton(canvas, "Half", ui::Anchor::Right, {40, 200}, {100, 100}, "");
    half->traceName = "half";
    ui::Report r = ui::Snapshot();
    ASSERT_NE(r.Find("off"), nullptr);
    ASSERT_NE(r.Find("half"), nullptr);
    EXPECT_FALSE(r.Find("off")->reachable);
    EXPECT_TRUE(r.Find("half")->reachable) << "its centre is still on the screen";
    EXPECT_TRUE(r.Find("play")->reachable);
}

// The expected scale is the smaller of (room − 2 × 24) / content over both axes, capped at 1. For
// 1000 × 1200 in 1920 × 1080 the width fits, and the height gives 1032 / 1200 = 0.86. A content
// size of 0 puts no limit on its axis and must not lead to a division by zero.
TEST(UiFit, ShrinksContentToItsRoomAndNeverGrowsIt) {
    struct Case {
        Vec2 content, room;
        float scale;
    } cases[] = {
        {{1780, 0}, {1920, 1080}, 1},               // fits at 16:9
        {{1780, 0}, {1440, 1080}, 1392.0f / 1780},  // 4:3: the width less both margins
        {{1000, 1200}, {1920, 1080}, 1032.0f / 1200},
        {{500, 400}, {2520, 1080}, 1},
        {{0, 0}, {800, 600}, 1},  // nothing to fit
    };
    for (const Case& c : cases) EXPECT_NEAR(UiFit::ScaleFor(c.content, c.room, 24), c.scale, 1e-4f);
}
