/*
 * Draws text in light colours on black and judges it by the bright pixels it leaves: how many
 * there are, how strong they are and the box they fill. A fixture supplies the renderer and skips
 * its tests on machines where no font is found. The tests cover glyphs with marks, bold, anchoring
 * and the reuse of rendered labels. The last one does without the fixture, since it needs a
 * renderer whose font cannot be loaded.
 */
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/render/Renderer.h"

using namespace rb;

namespace {

struct Ink {
    int pixels = 0;
    long sum = 0;
    // The starting values are inverted so that the first bright pixel replaces them all. Without
    // ink, maxX - minX is negative, and a minimum-width check fails as it should.
    int minX = 1 << 30, maxX = -1, minY = 1 << 30, maxY = -1;
};

// Looks at the red channel only and ignores values under 40, which drops the faintest edge pixels.
// It therefore needs text with a strong red part on a dark background.
Ink InkOf(const Image& img) {
    Ink ink;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            int v = img.PixelAt(x, y)[0];
            if (v < 40) continue;
            ++ink.pixels;
            ink.sum += v;
            ink.minX = std::min(ink.minX, x);
            ink.maxX = std::max(ink.maxX, x);
            ink.minY = std::min(ink.minY, y);
            ink.maxY = std::max(ink.maxY, y);
        }
    return ink;
}

class RenderText : public ::testing::Test {
  protected:
    void SetUp() override {
        renderer = Renderer::CreateOffscreen(320, 180);
        ASSERT_TRUE(renderer);
        // Skipping in SetUp also keeps the test body from running.
        if (!renderer->hasFont()) GTEST_SKIP() << "no font found through fontconfig";
    }
    // Each call uses a new list, so its picture holds this one text and nothing from earlier
    // calls.
    Image Draw(std::string_view text, Vec2 at, TextStyle style) {
        DrawList list;
        list.Text(text, at, style);
        renderer->BeginFrame(Color::Black());
        renderer->Draw(list, Camera2D({0, 0}, 5, 320, 180));
        Image img;
        EXPECT_TRUE(renderer->ReadPixels(img));
        return img;
    }
    std::unique_ptr<Renderer> renderer;
};

}  // namespace

TEST_F(RenderText, CyrillicAndVietnameseRenderWithEveryGlyph) {
    for (const char* text : {"Привет", "Xin chào, Tiếng Việt", "Tiếng Việt"}) {
        for (bool bold : {false, true}) {
            // Coverage is asked separately because a replacement glyph for a missing character
            // could leave enough ink to pass the checks below.
            EXPECT_TRUE(renderer->fonts().Covers(text, bold)) << text;
            Image img = Draw(text, {10, 90}, {.size = 24, .bold = bold});
            Ink ink = InkOf(img);
            EXPECT_GT(ink.pixels, 100) << text;
            EXPECT_GT(ink.maxX - ink.minX, 40) << text;
        }
    }
    // The stacked marks of "ế" and "ệ" put ink above and below what the bare letters have.
    Ink marked = InkOf(Draw("Tiếng Việt", {10, 90}, {.size = 32}));
    Ink bare = InkOf(Draw("Tieng Viet", {10, 90}, {.size = 32}));
    EXPECT_GT(marked.pixels, bare.pixels);
    // Screen y grows downwards, so a smaller minY means the ink reaches higher.
    EXPECT_LT(marked.minY, bare.minY);
    EXPECT_FALSE(renderer->fonts().Covers("\xff\xfe"));  // malformed UTF-8
}

TEST_F(RenderText, BoldHasMoreInk) {
    Ink regular = InkOf(Draw("Ragbrawl", {20, 90}, {.size = 28}));
    Ink bold = InkOf(Draw("Ragbrawl", {20, 90}, {.size = 28, .bold = true}));
    // Bold must have over 10% more total brightness. Summing values rather than counting pixels
    // also registers strokes that only darken or lighten edge pixels.
    EXPECT_GT(bold.sum, regular.sum * 11 / 10);
}

TEST_F(RenderText, AnchorsPlaceTheTextAroundThePoint) {
    struct Case {
        TextAlign align;
        TextVAlign valign;
        float x, y;
    };
    for (const Case& c : {Case{TextAlign::Left, TextVAlign::Top, 10, 20},
                          Case{TextAlign::Center, TextVAlign::Middle, 160, 90},
                          Case{TextAlign::Right, TextVAlign::Bottom, 310, 170}}) {
        TextStyle style{.size = 24, .align = c.align, .valign = c.valign};
        Ink ink = InkOf(Draw("Menu", {c.x, c.y}, style));
        Vec2 size = renderer->MeasureText("Menu", style);
        ASSERT_GT(ink.pixels, 0);
        EXPECT_GT(size.x, ink.maxX - ink.minX);
        switch (c.align) {
            case TextAlign::Left:
                // The slack allows for the blank space a glyph may have beside its ink.
                EXPECT_NEAR(ink.minX, c.x, 4);
                break;
            case TextAlign::Center:
                EXPECT_NEAR((ink.minX + ink.maxX) / 2.0f, c.x, 3);
                break;
            case TextAlign::Right:
                EXPECT_NEAR(ink.maxX, c.x, 4);
                break;
        }
        switch (c.valign) {
            case TextVAlign::Top:
                EXPECT_GE(ink.minY, c.y);
                EXPECT_LT(ink.minY, c.y + size.y / 2);
                break;
            case TextVAlign::Middle:
                // Looser than the horizontal check, because the ink of "Menu" has no descenders
                // and need not be centred in the line height.
                EXPECT_NEAR((ink.minY + ink.maxY) / 2.0f, c.y, size.y / 4);
                break;
            case TextVAlign::Bottom:
                EXPECT_LE(ink.maxY, c.y);
                EXPECT_GT(ink.maxY, c.y - size.y / 2);
                break;
        }
    }
}

TEST_F(RenderText, LabelsAreRenderedOnceAndTintedAfterwards) {
    Camera2D camera({0, 0}, 5, 320, 180);
    // Draws the same 20 strings, four to a row, and returns the counters after EndFrame.
    auto frame = [&](Color color) {
        DrawList list;
        for (int i = 0; i < 20; ++i)
            list.Text("Label " + std::to_string(i), {10.0f + (i % 4) * 75, 10.0f + (i / 4) * 30},
                      {.size = 18, .color = color});
        renderer->BeginFrame(Color::Black());
        renderer->Draw(list, camera);
        renderer->EndFrame();
        return renderer->stats();
    };
    RenderStats first = frame(Color::White());
    EXPECT_EQ(first.labels, 20);
    EXPECT_EQ(first.labelsRendered, 20);
    // The colours differ in hue and in alpha, and none of them may cause a label to be rendered
    // again.
    for (Color c : {Color::White(), Color{1, 0.8f, 0}, Color{1, 1, 1, 0.3f}}) {
        RenderStats again = frame(c);
        EXPECT_EQ(again.labels, 20);
        EXPECT_EQ(again.labelsRendered, 0);
    }
    EXPECT_EQ(renderer->cachedLabelCount(), 20u);

    // A tint really changes the drawn colour.
    DrawList list;
    list.Text("Gold", {160, 90}, {.size = 40, .color = Color{1, 0.8f, 0}, .align = TextAlign::Center});
    renderer->BeginFrame(Color::Black());
    renderer->Draw(list, camera);
    Image img;
    ASSERT_TRUE(renderer->ReadPixels(img));
    // The brightest red pixel is taken as one fully inside a stroke, where the tint is undiluted:
    // green is 0.8 * 255 = 204 and blue is 0.
    int brightest = 0, bx = 0, by = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            if (img.PixelAt(x, y)[0] > brightest) brightest = img.PixelAt(x, y)[0], bx = x, by = y;
    EXPECT_GT(brightest, 240);
    EXPECT_NEAR(img.PixelAt(bx, by)[1], 204, 6);
    EXPECT_LT(img.PixelAt(bx, by)[2], 6);

    // Labels nobody draws any more are let go.
    for (int i = 0; i < 200; ++i) {
        renderer->BeginFrame(Color::Black());
        renderer->EndFrame();
    }
    // Zero also covers the "Gold" label added after the first 20.
    EXPECT_EQ(renderer->cachedLabelCount(), 0u);
}

TEST(RenderTextMissingFont, DrawsNothingAndLogsOnce) {
    auto renderer = Renderer::CreateOffscreen(160, 90);
    ASSERT_TRUE(renderer);
    // Capture starts before the font paths are set, so a message logged while loading is caught as
    // well.
    log::SetCapture(true);
    log::ClearCaptured();
    renderer->SetFontPaths({"/nonexistent/render-test-font.ttf", ""});
    EXPECT_FALSE(renderer->hasFont());
    // Three frames, so a message repeated per frame would appear more than once in the captured
    // log.
    for (int i = 0; i < 3; ++i) {
        DrawList list;
        list.Text("Привет", {80, 45}, {.size = 30, .align = TextAlign::Center});
        renderer->BeginFrame(Color::Black());
        renderer->Draw(list, Camera2D({0, 0}, 5, 160, 90));
        Image img;
        ASSERT_TRUE(renderer->ReadPixels(img));
        EXPECT_EQ(InkOf(img).pixels, 0);
        renderer->EndFrame();
    }
    EXPECT_EQ(renderer->MeasureText("Привет", {}), Vec2(0, 0));
    std::string logged = log::Captured();
    log::SetCapture(false);
    size_t first = logged.find("render-test-font.ttf");
    // Has to stop the test on failure: npos + 1 wraps to 0, and the search below would then start
    // from the beginning.
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(logged.find("render-test-font.ttf", first + 1), std::string::npos);
}
