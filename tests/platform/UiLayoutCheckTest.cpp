/*
 * Checks the layout checker, which examines the UI on screen and lists what is covered, cut off,
 * under the banner or overflowing, and the safe-area code that it relies on. The fixture rebuilds
 * a small clean screen, a test adds elements to it, and CheckLayout must return either nothing or
 * the one expected finding. Safe insets are global state outside the scene, so they are cleared
 * before each build and again after each test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/ui/UiBuild.h"
#include "platform/ui/UiLayoutCheck.h"
#include "platform/ui/UiSafeArea.h"
#include "platform/ui/UiWindow.h"

using namespace rb;

namespace {

using Kind = ui::LayoutFinding::Kind;

// A 1920 x 1080 screen (one canvas unit = one pixel) with one clean button to start from.
class UiLayoutCheckTest : public ::testing::Test {
  public:
    // Public because the case table's lambdas reach these through a reference to this class, which
    // a protected member would not allow from a derived test.
    Engine engine;
    // Both point into the current scene and are replaced by Fresh, so a pointer taken before a
    // call to it must not be used afterwards.
    GameObject* canvas = nullptr;
    UiButton* play = nullptr;

    void SetUp() override {
        engine.RegisterScene("Screen", [](Scene&) {});
        Fresh();
    }
    // A new scene with only the canvas and the play button.
    void Fresh() {
        // A case may have set insets, and they would outlive its scene.
        ui::SetSafeInsets({});
        engine.LoadScene("Screen");
        // The frame of zero length comes between loading and building, so that the canvas goes
        // into the newly loaded scene and no time passes.
        engine.Frame(0);
        canvas = ui::CreateCanvas(engine.scene(), "UI");
        canvas->GetComponent<UiCanvas>()->SetScreenSize(1920, 1080);
        play = Button(canvas, "play", ui::Anchor::Center, {0, 0}, {300, 120});
    }
    void TearDown() override { ui::SetSafeInsets({}); }
    UiButton* Button(GameObject* parent, const std::string& name, const ui::Anchor& a, Vec2 at, Vec2 size,
                     const std::string& text = "") {
        UiButton* b = ui::AddButton(parent, name, a, at, size, text, {.textSize = 40});
        // Findings name a button by its traceName; elements without one are named by their path,
        // as in "UI/Note".
        b->traceName = name;
        return b;
    }
    static std::vector<std::string> Lines(const std::vector<ui::LayoutFinding>& f) {
        std::vector<std::string> out;
        for (const auto& x : f) out.push_back(std::string(ui::KindName(x.kind)) + " " + x.element);
        return out;
    }
};

}  // namespace

TEST_F(UiLayoutCheckTest, ACleanScreenHasNoFindings) {
    Button(canvas, "shop", ui::Anchor::BottomRight, {-40, 40}, {200, 120}, "Shop");
    ui::AddLabel(canvas, "Title", ui::Anchor::Top, {0, -160}, {800, 100}, "Ragbrawl", {.size = 70});
    EXPECT_TRUE(ui::CheckLayout().empty()) << ui::Describe(ui::CheckLayout());
}

TEST_F(UiLayoutCheckTest, EachFaultIsFoundAndNamed) {
    // One fault and the finding it must give. The element is the one that suffers, which need not
    // be the one that build adds.
    struct Case {
        const char* what;
        std::function<void(UiLayoutCheckTest&)> build;
        Kind kind;
        const char* element;
    };
    const Case cases[] = {
        {"a button over part of another",
         [](UiLayoutCheckTest& t) {
             // Spans x 1060..1260 and so hides the last 50 pixels of play, which ends at 1110. The
             // earlier sibling is the one reported.
             t.Button(t.canvas, "coins", ui::Anchor::Center, {200, 0}, {200, 100});
         },
         Kind::Covered, "play"},
        {"a panel that catches presses over a button",
         [](UiLayoutCheckTest& t) {
             // Lies at y 470..530 over the upper part of play (480..600). At 0.3 alpha the button
             // still shows through, but its presses are caught.
             ui::AddImage(t.canvas, "Plate", ui::Anchor::Center, {0, 40}, {400, 60},
                          {.color = Color(0, 0, 0, 0.3f)});
         },
         Kind::Covered, "play"},
        {"an opaque picture drawn over a button, letting presses through",
         [](UiLayoutCheckTest& t) {
             // Spans x 1000..1120. Presses reach the button beneath, yet it counts as covered
             // since it cannot be seen.
             ui::AddImage(t.canvas, "Logo", ui::Anchor::Center, {100, 0}, {120, 120},
                          {.raycastTarget = false});
         },
         Kind::Covered, "play"},
        {"a button half off the right edge",
         [](UiLayoutCheckTest& t) {
             // A positive offset pushes it outward: it spans 1860..1980 on a screen that ends at
             // 1920.
             t.Button(t.canvas, "gear", ui::Anchor::Right, {60, 0}, {120, 120});
         },
         Kind::OffSafeScreen, "gear"},
        {"a button in the notch",
         [](UiLayoutCheckTest& t) {
             // Insets are given as left, top, right, bottom. The button begins at x = 40, so 60 of
             // its 120 pixels are inside the left inset.
             ui::SetSafeInsets({100, 0, 0, 0});
             t.Button(t.canvas, "back", ui::Anchor::TopLeft, {40, -300}, {120, 120});
         },
         Kind::OffSafeScreen, "back"},
        {"a button under the banner's slot",
         [](UiLayoutCheckTest& t) {
             // Spans x 1100..1220 from 20 below the top; the slot is 640 wide and centred,
             // 640..1280.
             t.Button(t.canvas, "gift", ui::Anchor::Top, {200, -20}, {120, 120});
         },
         Kind::UnderBanner, "gift"},
        {"a caption too long for its button, even shrunk",
         [](UiLayoutCheckTest& t) {
             t.Button(t.canvas, "spin", ui::Anchor::Bottom, {0, 40}, {200, 100},
                      "Lucky Spin of the Day Forever");
         },
         Kind::TextOverflow, "spin/Label"},
        {"a wrapped word wider than its line",
         [](UiLayoutCheckTest& t) {
             // Wrapping breaks between words, and this single word offers no place to break. With
             // shrinking off as well, it has to stick out of its 120.
             ui::AddLabel(t.canvas, "Note", ui::Anchor::BottomLeft, {40, 300}, {120, 200}, "Unbelievableness",
                          {.size = 40, .wrap = true, .shrinkToFit = false});
         },
         Kind::TextOverflow, "UI/Note"},
        {"two texts over each other",
         [](UiLayoutCheckTest& t) {
             // The boxes overlap by 380 x 60, and the later of the two texts is the one named.
             ui::AddLabel(t.canvas, "A", ui::Anchor::BottomLeft, {40, 300}, {400, 80}, "World 1");
             ui::AddLabel(t.canvas, "B", ui::Anchor::BottomLeft, {60, 320}, {400, 80}, "0/30");
         },
         Kind::TextOverText, "UI/B"},
        {"a text running off the top",
         [](UiLayoutCheckTest& t) {
             // The offset counts y upward, so +30 from the top edge puts the box at y -30..50.
             ui::AddLabel(t.canvas, "Title", ui::Anchor::TopLeft, {40, 30}, {400, 80}, "Title");
         },
         Kind::TextOffScreen, "UI/Title"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        c.build(*this);
        const std::vector<ui::LayoutFinding> found = ui::CheckLayout();
        // Exactly one finding, so a fault must not be reported twice or under a second kind. The
        // assert also guards found[0] below.
        ASSERT_EQ(found.size(), 1u) << ui::Describe(found);
        EXPECT_EQ(found[0].kind, c.kind) << ui::Describe(found);
        EXPECT_EQ(found[0].element, c.element) << ui::Describe(found);
        EXPECT_FALSE(found[0].detail.empty());
    }
}

TEST_F(UiLayoutCheckTest, OnlyTheTopWindowIsCheckedAndItsOwnChildrenDoNotCoverIt) {
    // The screen under a dialog is covered by design; a badge inside a button is part of it.
    UiRect* dialog = ui::AddStretch(canvas, "Dialog");
    // The UiWindow component makes this the window to check; without it, the veil over play would
    // be a finding.
    dialog->gameObject()->AddComponent<UiWindow>()->name = "gift";
    ui::AddImage(dialog, "Veil", ui::Anchor::Stretch, {}, {}, ui::ImageStyle::Dim());
    UiButton* claim =
        Button(dialog->gameObject(), "gift.claim", ui::Anchor::Center, {0, -200}, {300, 120}, "Claim");
    // Hangs 10 pixels out over the button's corner and catches presses, but as a child of the
    // button it does not count as covering it.
    ui::AddImage(claim, "Badge", ui::Anchor::TopRight, {10, 10}, {40, 40}, {.color = ui::theme::Red});
    EXPECT_TRUE(ui::CheckLayout().empty()) << ui::Describe(ui::CheckLayout());
}

TEST_F(UiLayoutCheckTest, ASafeAreaKeepsItsChildrenOutOfTheInsets) {
    // Left 120, right 60 and bottom 48. Both buttons sit right in a corner of the safe area, so
    // their outer edges show its limits.
    ui::SetSafeInsets({120, 0, 60, 48});
    UiRect* safe = ui::AddSafeArea(canvas);
    UiButton* back = Button(safe->gameObject(), "back", ui::Anchor::BottomLeft, {0, 0}, {120, 120});
    UiButton* gear = Button(safe->gameObject(), "gear", ui::Anchor::TopRight, {0, 0}, {120, 120});
    EXPECT_TRUE(ui::CheckLayout().empty()) << ui::Describe(ui::CheckLayout());
    const ui::Rect b = back->GetComponent<UiRect>()->screenRect();
    EXPECT_FLOAT_EQ(b.min.x, 120);
    EXPECT_FLOAT_EQ(b.max.y, 1080 - 48);
    const ui::Rect g = gear->GetComponent<UiRect>()->screenRect();
    EXPECT_FLOAT_EQ(g.max.x, 1920 - 60);
    EXPECT_FLOAT_EQ(g.min.y, 0);
    // The banner comes down with the top inset.
    ui::SetSafeInsets({0, 40, 0, 0});
    // The slot reads the global insets itself: a top inset of 40 moves it down by 40 and leaves
    // its width alone.
    EXPECT_FLOAT_EQ(ui::BannerSlot(1920, 1080).min.y, 40);
    EXPECT_FLOAT_EQ(ui::BannerSlot(1920, 1080).width(), 640);
}

TEST(UiSafeAreaTest, InsetsAreFourWholePixelCounts) {
    auto ok = ui::ParseInsets("88,0,88,12");
    ASSERT_TRUE(ok.has_value());
    EXPECT_EQ(*ok, (ui::Insets{88, 0, 88, 12}));
    // Each string breaks one rule: the count of numbers, an empty field, a sign, letters, a
    // fraction, a space, a value too large or a trailing comma. The reason must be filled in each
    // time.
    for (const char* bad : {"", "1,2,3", "1,2,3,4,5", "1,,3,4", "-1,0,0,0", "a,b,c,d", "1.5,0,0,0",
                            " 1,0,0,0", "999999,0,0,0", "1,2,3,4,"}) {
        SCOPED_TRACE(bad);
        std::string why;
        EXPECT_FALSE(ui::ParseInsets(bad, &why).has_value());
        EXPECT_FALSE(why.empty());
    }
    // Insets that would leave nothing are not applied to the screen.
    ui::SetSafeInsets({700, 0, 700, 0});
    // 700 from both sides is more than the 1024 there are, so the full width is kept.
    EXPECT_FLOAT_EQ(ui::SafeRect(1024, 768).width(), 1024);
    // This test has no fixture to clear the global insets for it.
    ui::SetSafeInsets({});
}
