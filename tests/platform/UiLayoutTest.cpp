/*
 * Checks where the canvas layout puts elements, by their screen rects and in part by the pixels of
 * an offscreen render. Canvas units are scaled so that 1080 of them fill the screen's height, and
 * the expected pixel edges are worked out from that scale for several screen shapes. The rects are
 * read after UpdateLayout, which has to run again after a change of size, scale or visibility. The
 * remaining tests cover nesting, scaling about a pivot, grids and drawing order.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/render/Renderer.h"
#include "platform/ui/UiBuild.h"

using namespace rb;

namespace {

struct Screen {
    int w, h;
};
// The scales are 2/3, 1 and about 0.711. The shapes run from wide to nearly square, so widths in
// canvas units differ while the height stays at 1080.
const Screen kScreens[] = {{1280, 720}, {2340, 1080}, {1024, 768}};

// Where an element must land, in pixels, for a screen of w x h (s: pixels per canvas unit).
struct Expect {
    // Left, top, right and bottom, with y growing downward from the top of the screen.
    float x0, y0, x1, y1;
};

struct Placement {
    const char* name;
    ui::Anchor anchor;
    // In canvas units with y upward. Along an axis that the anchor stretches, size is added to the
    // parent's extent instead of being the extent.
    Vec2 offset, size;
    // A plain function pointer, so the lambdas in the table cannot capture and take the screen as
    // arguments.
    Expect (*expect)(float w, float h, float s);
};

const Placement kPlacements[] = {
    {"TopRight",
     ui::Anchor::TopRight,
     {-40, -40},
     {160, 160},
     [](float w, float, float s) {
         // The element's own top-right corner is placed 40 in from the screen's. At 1280 x 720, s
         // = 2/3 gives x 1146.67..1253.33 and y 26.67..133.33.
         return Expect{w - 200 * s, 40 * s, w - 40 * s, 200 * s};
     }},
    {"BottomLeft",
     ui::Anchor::BottomLeft,
     {40, 30},
     {200, 100},
     [](float, float h, float s) {
         return Expect{40 * s, h - 130 * s, 240 * s, h - 30 * s};
     }},
    {"Center",
     ui::Anchor::Center,
     {100, 50},
     {300, 200},
     [](float w, float h, float s) {
         // The middle sits 100 right of and 50 above the centre; taking off half of 300 x 200
         // gives -50..250 across and -150..50 down.
         return Expect{w / 2 - 50 * s, h / 2 - 150 * s, w / 2 + 250 * s, h / 2 + 50 * s};
     }},
    {"Right",
     ui::Anchor::Right,
     {-20, 0},
     {100, 300},
     [](float w, float h, float s) {
         return Expect{w - 120 * s, h / 2 - 150 * s, w - 20 * s, h / 2 + 150 * s};
     }},
    {"TopStretch",
     ui::Anchor::TopStretch,
     {0, 0},
     {0, 120},
     [](float w, float, float s) {
         // A width of 0 adds nothing to the parent's, so the bar runs from edge to edge.
         return Expect{0, 0, w, 120 * s};
     }},
    {"BottomStretch",
     ui::Anchor::BottomStretch,
     {0, 20},
     {-80, 90},
     [](float w, float h, float s) {
         // A width of -80 takes 40 off each side, and the bar's bottom edge stands 20 above the
         // screen's.
         return Expect{40 * s, h - 110 * s, w - 40 * s, h - 20 * s};
     }},
};

class UiLayout : public ::testing::Test {
  protected:
    Engine engine;
    GameObject* canvasObject = ui::CreateCanvas(engine.scene(), "UI");
    UiCanvas* canvas = canvasObject->GetComponent<UiCanvas>();

    // Draws the canvas into a new offscreen target of w x h and reads it back. The same camera
    // serves for filling the list and for drawing it.
    Image Render(int w, int h) {
        auto renderer = Renderer::CreateOffscreen(w, h);
        EXPECT_TRUE(renderer);
        // EXPECT_TRUE does not stop the function, so this return keeps a null renderer from being
        // used.
        if (!renderer) return {};
        DrawList list;
        canvas->Draw(list, Camera2D({0, 0}, 5, w, h), w, h);
        // Black, so that the red channel shows nothing but the elements drawn.
        renderer->BeginFrame(Color::Black());
        renderer->Draw(list, Camera2D({0, 0}, 5, w, h));
        Image img;
        EXPECT_TRUE(renderer->ReadPixels(img));
        return img;
    }
};

// The box of the pixels that are mostly red.
ui::Rect InkBox(const Image& img) {
    // Starts inside out, so the first red pixel sets all four edges; with no red at all it stays
    // that way and no expectation can match it.
    ui::Rect box{{1e9f, 1e9f}, {-1e9f, -1e9f}};
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            if (img.PixelAt(x, y)[0] > 128) {
                box.min = {std::min(box.min.x, static_cast<float>(x)),
                           std::min(box.min.y, static_cast<float>(y))};
                // One past the last pixel, to match the edges of a rect: red pixels 10 to 19 give
                // a box of 10..20.
                box.max = {std::max(box.max.x, x + 1.0f), std::max(box.max.y, y + 1.0f)};
            }
    return box;
}

}  // namespace

TEST_F(UiLayout, AnchorsPlaceElementsAtTheSamePlacesOnEveryScreenShape) {
    for (const Screen& sc : kScreens) {
        const float s = sc.h / 1080.0f;  // the canvas matches the height
        for (const Placement& pl : kPlacements) {
            SCOPED_TRACE(std::string(pl.name) + " at " + std::to_string(sc.w) + "x" + std::to_string(sc.h));
            UiImage* img =
                ui::AddImage(canvasObject, pl.name, pl.anchor, pl.offset, pl.size, {.color = Color::Red()});
            canvas->SetScreenSize(sc.w, sc.h);
            canvas->UpdateLayout();
            Expect e = pl.expect(static_cast<float>(sc.w), static_cast<float>(sc.h), s);
            ui::Rect r = img->GetComponent<UiRect>()->screenRect();
            EXPECT_NEAR(r.min.x, e.x0, 0.01f);
            EXPECT_NEAR(r.min.y, e.y0, 0.01f);
            EXPECT_NEAR(r.max.x, e.x1, 0.01f);
            EXPECT_NEAR(r.max.y, e.y1, 0.01f);
            // And the picture agrees, to the pixel.
            ui::Rect ink = InkBox(Render(sc.w, sc.h));
            EXPECT_NEAR(ink.min.x, std::round(e.x0), 1.0f);
            EXPECT_NEAR(ink.min.y, std::round(e.y0), 1.0f);
            EXPECT_NEAR(ink.max.x, std::round(e.x1), 1.0f);
            EXPECT_NEAR(ink.max.y, std::round(e.y1), 1.0f);
            // The element must be gone before the next round, or InkBox would measure both. The
            // frame of zero length after Destroy lets the removal happen.
            Destroy(img->gameObject());
            engine.Frame(0);
        }
    }
}

TEST_F(UiLayout, ChildrenHangInTheirParentAndScaleAboutThePivot) {
    canvas->SetScreenSize(1920, 1080);
    UiRect* panel = ui::AddRect(canvasObject, "Panel", ui::Anchor::BottomRight, {-100, 100}, {600, 400});
    UiRect* child = ui::AddRect(panel, "Child", ui::Anchor::TopLeft, {20, -20}, {100, 50});
    // Insets from the panel's edges: 1220 + 10, 580 + 20, 1820 - 30 and 980 - 40 give the rect
    // checked below.
    UiRect* margins = ui::AddStretch(panel, "Inset", {.left = 10, .top = 20, .right = 30, .bottom = 40});
    canvas->UpdateLayout();
    // The panel spans x 1220..1820, y 580..980 on screen.
    ui::Rect c = child->screenRect();
    EXPECT_NEAR(c.min.x, 1240, 0.01f);
    EXPECT_NEAR(c.min.y, 600, 0.01f);
    EXPECT_NEAR(c.max.x, 1340, 0.01f);
    EXPECT_NEAR(c.max.y, 650, 0.01f);
    ui::Rect m = margins->screenRect();
    EXPECT_NEAR(m.min.x, 1230, 0.01f);
    EXPECT_NEAR(m.min.y, 600, 0.01f);
    EXPECT_NEAR(m.max.x, 1790, 0.01f);
    EXPECT_NEAR(m.max.y, 940, 0.01f);

    // Scaling the panel keeps its pivot (its bottom-right corner) where it was.
    panel->transform().localScale = {0.5f, 0.5f};
    canvas->UpdateLayout();
    ui::Rect p = panel->screenRect();
    EXPECT_NEAR(p.max.x, 1820, 0.01f);
    EXPECT_NEAR(p.max.y, 980, 0.01f);
    // Half of 600 is 300, so the left edge moves to 1820 - 300 = 1520. The child's margin of 20
    // halves as well, giving 1530.
    EXPECT_NEAR(p.min.x, 1520, 0.01f);
    EXPECT_NEAR(child->screenRect().min.x, 1530, 0.01f);
    // The layout writes canvas positions (y up, 0 at the centre) into the transforms.
    EXPECT_NEAR(panel->transform().position().x, 1820 - 960, 0.01f);
    // The position is that of the pivot, here the bottom-right corner (1820, 980), which makes
    // (860, -440) on the canvas.
    EXPECT_NEAR(panel->transform().position().y, -(980 - 540), 0.01f);
}

TEST_F(UiLayout, GridFillsRowsAndClosesTheGapOfAHiddenChild) {
    canvas->SetScreenSize(1920, 1080);
    UiGrid* grid =
        ui::AddGrid(canvasObject, "Grid", ui::Anchor::Center, {}, {460, 460}, {200, 200}, {20, 20}, 2);
    // Two cells and a gap take 420 of the 460; this puts the spare 40 at the right and the bottom.
    grid->alignment = {0, 1};
    std::vector<UiRect*> cells;
    // Neither the centre anchor nor the 10 x 10 size may survive: the grid sets both place and
    // size.
    for (int i = 0; i < 4; ++i) cells.push_back(ui::AddRect(grid, "Cell", ui::Anchor::Center, {}, {10, 10}));
    canvas->UpdateLayout();
    // Grid spans 730..1190 x, 310..770 y; cells are 200 wide with 20 between, from the top left.
    const Vec2 expected[] = {{730, 310}, {950, 310}, {730, 530}, {950, 530}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(cells[i]->screenRect().min.x, expected[i].x, 0.01f) << i;
        EXPECT_NEAR(cells[i]->screenRect().min.y, expected[i].y, 0.01f) << i;
        EXPECT_NEAR(cells[i]->screenRect().width(), 200, 0.01f) << i;
    }
    // The hidden cell gives up its slot, so cell 2 moves to the end of the first row and cell 3 to
    // the start of the second.
    cells[1]->gameObject()->SetActive(false);
    canvas->UpdateLayout();
    EXPECT_NEAR(cells[2]->screenRect().min.x, 950, 0.01f);
    EXPECT_NEAR(cells[2]->screenRect().min.y, 310, 0.01f);
    EXPECT_NEAR(cells[3]->screenRect().min.x, 730, 0.01f);
    EXPECT_NEAR(cells[3]->screenRect().min.y, 530, 0.01f);
}

TEST_F(UiLayout, HiddenElementsAreNotDrawnAndLaterSiblingsDrawOnTop) {
    UiImage* under =
        ui::AddImage(canvasObject, "Under", ui::Anchor::Center, {}, {400, 400}, {.color = Color::Red()});
    ui::AddImage(canvasObject, "Over", ui::Anchor::Center, {}, {200, 200}, {.color = Color(0, 0, 1, 1)});
    Image img = Render(1920, 1080);
    EXPECT_EQ(img.PixelAt(960, 540)[2], 255);  // blue over red
    EXPECT_EQ(img.PixelAt(960, 540)[0], 0);
    // Under spans x 760..1160 and Over 860..1060, so x = 800 shows Under alone. Once it is hidden,
    // the same pixel must be black.
    EXPECT_EQ(img.PixelAt(800, 540)[0], 255);
    under->gameObject()->SetActive(false);
    img = Render(1920, 1080);
    EXPECT_EQ(img.PixelAt(800, 540)[0], 0);
}
