/*
 * Tests widgets by what they put on screen and by how they change over time. Bars and labels are
 * drawn offscreen, and the pixels are read back and measured as coverage or as the bounds of their
 * ink. Tweens are stepped with engine frames of known length and compared with the expected value
 * at that time, and a toggle is tapped through pointer calls. Drawing does not advance the engine,
 * so a picture shows the state as the last frame or setter left it.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/render/Font.h"
#include "platform/render/Renderer.h"
#include "platform/ui/UiBuild.h"

using namespace rb;

namespace {

// Members are initialised in the order they are declared: the canvas needs the engine's scene, so
// the engine must stay above it. The list of finished tweens stands above the engine so that it
// outlives the callbacks that write to it.
class UiWidgets : public ::testing::Test {
  protected:
    std::vector<std::string> finished;  // written by tween callbacks
    Engine engine;
    GameObject* canvasObject = ui::CreateCanvas(engine.scene(), "UI");
    UiCanvas* canvas = canvasObject->GetComponent<UiCanvas>();
    std::unique_ptr<Renderer> renderer = Renderer::CreateOffscreen(960, 540);

    void SetUp() override {
        // Without an offscreen renderer no test here can run, so the fixture stops before a null
        // pointer is used.
        ASSERT_TRUE(renderer);
        canvas->SetScreenSize(960, 540);  // half the reference: two canvas units a pixel
    }
    // Draws the canvas once and returns its pixels. The same camera and the same 960 × 540 size go
    // to the canvas and the renderer, so a widget's screenRect() can be used directly as pixel
    // coordinates in the image.
    Image Render() {
        DrawList list;
        canvas->Draw(list, Camera2D({0, 0}, 5, 960, 540), 960, 540);
        // On a black ground, the value in a channel comes from the widgets alone.
        renderer->BeginFrame(Color::Black());
        renderer->Draw(list, Camera2D({0, 0}, 5, 960, 540));
        Image img;
        // EXPECT and not ASSERT, since ASSERT returns without a value and cannot be used in a
        // function that returns an image.
        EXPECT_TRUE(renderer->ReadPixels(img));
        return img;
    }
    // True when the renderer has a font; label tests skip when it is false.
    bool NeedFont() { return renderer->hasFont(); }
};

// Coverage of a channel inside a pixel box: the sum of its values over 255.
double Coverage(const Image& img, const ui::Rect& box, int channel) {
    // Sums values instead of counting pixels, so a half-covered edge pixel adds about a half. The
    // box is rounded outwards to take in the pixels its edges cut through.
    double sum = 0;
    for (int y = static_cast<int>(box.min.y); y < static_cast<int>(std::ceil(box.max.y)); ++y)
        for (int x = static_cast<int>(box.min.x); x < static_cast<int>(std::ceil(box.max.x)); ++x)
            sum += img.PixelAt(x, y)[channel] / 255.0;
    return sum;
}

// The bounds start inside out, so the first pixel found sets all four. With no ink at all, maxX −
// minX is hugely negative and the width checks fail as they should.
struct Ink {
    int pixels = 0;
    int minX = 1 << 30, maxX = -1, minY = 1 << 30, maxY = -1;
};
// Counts only pixels strictly above the threshold, which leaves out the faint rim of blended glyph
// edges.
Ink InkOf(const Image& img, int channel, int threshold = 100) {
    Ink ink;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            if (img.PixelAt(x, y)[channel] > threshold) {
                ++ink.pixels;
                ink.minX = std::min(ink.minX, x);
                ink.maxX = std::max(ink.maxX, x);
                ink.minY = std::min(ink.minY, y);
                ink.maxY = std::max(ink.maxY, y);
            }
    return ink;
}

}  // namespace

TEST_F(UiWidgets, FillBarAtAQuarterCoversAQuarterOfItsArea) {
    using D = UiFillBar::Direction;
    struct Case {
        D direction;
        float corner;
        // Where the filled quarter must be, as a box in fractions of the bar (x right, y down).
        ui::Rect quarter;
    };
    const Case cases[] = {
        {D::LeftToRight, 0, {{0, 0}, {0.25f, 1}}},
        {D::RightToLeft, 0, {{0.75f, 0}, {1, 1}}},
        {D::BottomToTop, 0, {{0, 0.75f}, {1, 1}}},
        {D::TopToBottom, 0, {{0, 0}, {1, 0.25f}}},
        {D::LeftToRight, 40, {{0, 0}, {0.25f, 1}}},
        {D::Radial, 0, {{0.5f, 0}, {1, 0.5f}}},  // clockwise from the top
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.direction));
        bool radial = c.direction == D::Radial;
        // A radial bar is square so that its disc is a true circle. At two units a pixel it is 200
        // pixels wide, the straight bars 400 × 120.
        Vec2 size = radial ? Vec2{400, 400} : Vec2{800, 240};
        UiFillBar* bar = ui::AddFillBar(canvasObject, "Bar", ui::Anchor::Center, {}, size,
                                        {.direction = c.direction,
                                         .backColor = Color::Clear(),
                                         .fillColor = Color::White(),
                                         .outlineWidth = 0,
                                         .cornerRadius = c.corner,
                                         .padding = 0});
        // With the gloss off, no outline, no padding and a clear back, the red channel measures
        // the flat white fill and nothing else.
        bar->gloss = 0;
        bar->SetFill(0.25f);
        Image img = Render();
        // Read after Render(); tests that measure without drawing call UpdateLayout() first.
        ui::Rect box = bar->GetComponent<UiRect>()->screenRect();
        double full = radial ? kPi * (box.width() / 2) * (box.width() / 2) : box.width() * box.height();
        if (c.corner > 0) {
            float r = c.corner / 2;  // pixels
            // Each rounded corner loses r² − πr²/4, so four lose (4 − π)r². A corner of 40 units
            // is 20 pixels, which takes about 343 off 48000.
            full -= (4 - kPi) * r * r;
        }
        double covered = Coverage(img, box, 0);
        // The rounded bar gets more tolerance: its left end loses two corners out of four, so a
        // quarter of the length is about 11828 / 47657 = 0.248 of the area.
        EXPECT_NEAR(covered / full, 0.25, c.corner > 0 ? 0.03 : 0.01);
        ui::Rect q{box.min + Vec2{box.width() * c.quarter.min.x, box.height() * c.quarter.min.y},
                   box.min + Vec2{box.width() * c.quarter.max.x, box.height() * c.quarter.max.y}};
        // The area alone would also pass for a bar filled from the wrong end, so nearly all the
        // covered pixels must lie in the expected quarter, widened by one pixel for blended edges.
        EXPECT_GT(Coverage(img, q.Expanded(1), 0) / covered, 0.99) << "filled from the right end";
        Destroy(bar->gameObject());
        // One frame runs after Destroy so that the old bar is gone before the next case is drawn
        // over the same place.
        engine.Frame(0);
    }
}

TEST_F(UiWidgets, FillBarRefusesNotANumberAndClamps) {
    UiFillBar* bar = ui::AddFillBar(canvasObject, "Bar", ui::Anchor::Center, {}, {400, 40});
    bar->SetFill(0.4f);
    // Comparisons with a NaN are false, so a plain clamp would let it through; the bar must keep
    // its last good value.
    bar->SetFill(std::nanf(""));
    EXPECT_FLOAT_EQ(bar->fill(), 0.4f);
    bar->SetFill(7);
    EXPECT_FLOAT_EQ(bar->fill(), 1);
    bar->SetFill(-2);
    EXPECT_FLOAT_EQ(bar->fill(), 0);
}

TEST_F(UiWidgets, LabelsShowCyrillicAndVietnameseInBoldAndColour) {
    if (!NeedFont()) GTEST_SKIP() << "no font found through fontconfig";
    for (const char* text : {"Привет", "Tiếng Việt"}) {
        EXPECT_TRUE(ui::Fonts().Covers(text));
        UiLabel* l =
            ui::AddLabel(canvasObject, "Text", ui::Anchor::Center, {}, {800, 200}, text, {.size = 80});
        Ink ink = InkOf(Render(), 1);
        // A font that lacks the letters could still pass Covers() or the layout, so the drawn ink
        // is measured too. Size 80 comes to about 40 pixels on this canvas.
        EXPECT_GT(ink.pixels, 600) << text;
        EXPECT_GT(ink.maxX - ink.minX, 100) << text;
        // Centred in its box.
        EXPECT_NEAR((ink.minX + ink.maxX) / 2.0, 480, 6) << text;
        Destroy(l->gameObject());
        engine.Frame(0);
    }
    // Only the marked-up word is red; the rest keeps the label's white.
    UiLabel* l = ui::AddLabel(canvasObject, "Mixed", ui::Anchor::Center, {}, {900, 200},
                              "white [FF0000]red[-] white", {.size = 80, .align = TextAlign::Left});
    Image img = Render();
    // White letters show in both channels and red ones only in the first, so the surplus of red
    // ink over green is the marked-up word.
    Ink red = InkOf(img, 0), green = InkOf(img, 1);
    // The text starts with a white word, so both channels begin at about the same column; red ink
    // starting later would mean the first word was not drawn in white.
    EXPECT_LT(red.minX, green.minX + 2);
    EXPECT_GT(red.pixels, green.pixels + 300);
    ui::Rect box = l->GetComponent<UiRect>()->screenRect();
    double white = Coverage(img, box, 1), reddish = Coverage(img, box, 0);
    EXPECT_GT(reddish, white * 1.2);
    Destroy(l->gameObject());
    engine.Frame(0);

    double regular = 0, bold = 0;
    // The markup at the start of the string decides which of the two sums receives the result.
    for (const char* text : {"Ragbrawl", "[b]Ragbrawl[/b]"}) {
        UiLabel* t = ui::AddLabel(canvasObject, "B", ui::Anchor::Center, {}, {900, 200}, text, {.size = 70});
        Image pic = Render();
        (text[0] == '[' ? bold : regular) = Coverage(pic, t->GetComponent<UiRect>()->screenRect(), 1);
        Destroy(t->gameObject());
        engine.Frame(0);
    }
    EXPECT_GT(bold, regular * 1.1);
}

TEST_F(UiWidgets, LabelsWrapToTheirWidthAndSizeThemselves) {
    if (!NeedFont()) GTEST_SKIP() << "no font found through fontconfig";
    // A width of 0 means no wrapping, which gives the height of a single line to compare with.
    UiLabel::Layout one = UiLabel::LayOut("Kill [b]every[/b] bot before the time runs out", 30, false, 0, 1);
    ASSERT_EQ(one.lines.size(), 1u);
    UiLabel::Layout wrapped =
        UiLabel::LayOut("Kill [b]every[/b] bot before the time runs out", 30, false, 200, 1);
    EXPECT_GE(wrapped.lines.size(), 3u);
    for (const UiLabel::Line& line : wrapped.lines) EXPECT_LE(line.width, 200.5f);
    // The first line counts with its full height and each further one adds a line skip, so three
    // lines are one.height + 2 × lineSkip.
    EXPECT_NEAR(wrapped.height, one.height + wrapped.lineSkip * (wrapped.lines.size() - 1), 0.5f);
    // The bold word stays bold after the line breaks.
    bool sawBold = false;
    for (const UiLabel::Line& line : wrapped.lines)
        for (const UiLabel::Piece& p : line.pieces) sawBold = sawBold || (p.bold && p.text == "every");
    EXPECT_TRUE(sawBold);
    // A word wider than the line is cut rather than overflowing.
    UiLabel::Layout cut = UiLabel::LayOut("Siêuđẳngcấpvôđịchthiênhạ", 30, false, 120, 1);
    EXPECT_GE(cut.lines.size(), 2u);
    for (const UiLabel::Line& line : cut.lines) EXPECT_LE(line.width, 120.5f);

    UiLabel* auto_ = ui::AddLabel(canvasObject, "Auto", ui::Anchor::TopLeft, {0, 0}, {10, 10}, "Coins: 1250",
                                  {.size = 48, .autoSize = true});
    canvas->UpdateLayout();
    Vec2 size = auto_->GetComponent<UiRect>()->size();
    // The canvas is at half scale, so 48 units are laid out as 24 pixels, and the measured size is
    // doubled to get back to canvas units. The 10 × 10 box given above must not matter.
    UiLabel::Layout at = UiLabel::LayOut("Coins: 1250", FontPixelSize(48 * 0.5f), false, 0, 1);
    EXPECT_NEAR(size.x, at.width * 2, 0.01f);
    EXPECT_NEAR(size.y, at.height * 2, 0.01f);

    // Ink is measured over the whole image, so the first label is hidden to keep it out of the
    // second one's bounds.
    auto_->gameObject()->SetActive(false);
    // Too long for its box, a shrinking label draws smaller and stays inside.
    UiLabel* shrink = ui::AddLabel(canvasObject, "Shrink", ui::Anchor::Center, {0, 0}, {600, 80},
                                   "A very long translated caption", {.size = 60, .shrinkToFit = true});
    Ink ink = InkOf(Render(), 1);
    ui::Rect box = shrink->GetComponent<UiRect>()->screenRect();
    EXPECT_GE(ink.minX, box.min.x - 1);
    EXPECT_LE(ink.maxX, box.max.x + 1);
    // Staying inside is not enough, as a tiny text would too: the ink must fill over 80% of the
    // box, 240 of its 300 pixels.
    EXPECT_GT(ink.maxX - ink.minX, box.width() * 0.8);
}

TEST_F(UiWidgets, AnAlphaTweenReplayedStartsOverEvenWhilePaused) {
    UiImage* img = ui::AddImage(canvasObject, "Flash", ui::Anchor::Center, {}, {100, 100});
    UiAlphaTween* fade = ui::AddAlphaTween(img, 0, 1, 1.0f);
    fade->onFinished = [this] { finished.push_back("fade"); };
    UiRect* rect = img->GetComponent<UiRect>();
    fade->PlayForward();
    // Holds before any frame has run: PlayForward() puts the start value on the element itself, so
    // it never shows its old alpha for a frame.
    EXPECT_FLOAT_EQ(rect->alpha, 0);
    engine.RunFor(0.6);
    EXPECT_NEAR(rect->alpha, 0.6f, 0.03f);
    fade->PlayForward();  // replay: back to the start at once
    EXPECT_FLOAT_EQ(rect->alpha, 0);
    Time::SetTimeScale(0);  // the pause menu is open
    // 18 frames of 1/60 s are 0.3 s of real time. The tween moves on although the time scale is 0,
    // because by default it ignores the scale.
    for (int i = 0; i < 18; ++i) engine.Frame(1 / 60.f);
    EXPECT_NEAR(rect->alpha, 0.3f, 0.03f);
    for (int i = 0; i < 60; ++i) engine.Frame(1 / 60.f);
    EXPECT_FLOAT_EQ(rect->alpha, 1);
    // Only one entry: the first run was cut off by the replay at 0.6 and must not report that it
    // finished.
    EXPECT_EQ(finished, std::vector<std::string>{"fade"});

    // A tween told to follow game time stands still in the pause.
    fade->ignoreTimeScale = false;
    fade->PlayForward();
    for (int i = 0; i < 30; ++i) engine.Frame(1 / 60.f);
    EXPECT_FLOAT_EQ(rect->alpha, 0);
    // The time scale is shared by the whole process, so it is put back or later tests would run
    // with time stopped.
    Time::SetTimeScale(1);
}

TEST_F(UiWidgets, TweensReplayByGroupOnTheirElements) {
    UiRect* dialog = ui::AddRect(canvasObject, "Dialog", ui::Anchor::Center, {}, {600, 400});
    UiImage* star = ui::AddImage(dialog, "Star", ui::Anchor::Center, {}, {100, 100});
    ui::AddScaleTween(dialog, {0.2f, 0.2f}, {1, 1}, 0.3f, Ease::Kind::OutBack, "show");
    ui::AddMoveTween(star, {0, -200}, {0, 0}, 0.3f, Ease::Kind::OutQuad, "show");
    ui::AddColorTween(star, Color::White(), Color(1, 0.8f, 0.2f, 1), 0.3f, Ease::Kind::Linear, "flash");
    ui::AddRotateTween(star, 0, kPi, 0.3f, Ease::Kind::Linear, "spin");
    // The group is looked up on the dialog and the elements under it: the dialog's scale and the
    // star's move make two, while "flash" and "spin" are not started.
    EXPECT_EQ(ui::PlayTweens(dialog->gameObject(), "show"), 2);
    EXPECT_EQ(dialog->transform().localScale, Vec2(0.2f, 0.2f));
    EXPECT_EQ(star->GetComponent<UiRect>()->anchoredPosition, Vec2(0, -200));
    EXPECT_EQ(star->color, Color::White()) << "other groups wait";
    // Longer than the 0.3 s the tweens last. OutBack overshoots on its way, so the exact end
    // values show that it settles on its target.
    engine.RunFor(0.5);
    EXPECT_EQ(dialog->transform().localScale, Vec2(1, 1));
    EXPECT_EQ(star->GetComponent<UiRect>()->anchoredPosition, Vec2(0, 0));
    // Without a group name all four tweens play, including the two that have already run.
    EXPECT_EQ(ui::PlayTweens(dialog->gameObject()), 4);
    engine.RunFor(0.5);
    EXPECT_NEAR(star->color.g, 0.8f, 1e-5f);
    EXPECT_NEAR(star->color.b, 0.2f, 1e-5f);
    EXPECT_NEAR(star->transform().localRotation, kPi, 1e-5f);
}

TEST_F(UiWidgets, ToggleFlipsOnATapAndTellsItsListeners) {
    std::vector<bool> seen;
    UiToggle* t = ui::AddToggle(canvasObject, "Music", ui::Anchor::Center, {}, {160, 80}, true);
    t->onChange.Add([&](bool on) { seen.push_back(on); });
    // The tap is aimed by screen position, so the layout must be up to date before the centre is
    // read.
    canvas->UpdateLayout();
    Vec2 c = t->GetComponent<UiRect>()->screenRect().center();
    ui::PointerDown(1, c.x, c.y);
    ui::PointerUp(1, c.x, c.y);
    EXPECT_FALSE(t->isOn);
    // The second argument turns the notification off: the toggle goes back on, but the listener
    // has heard only the tap.
    t->SetIsOn(true, false);
    EXPECT_EQ(seen, std::vector<bool>{false});
}
