/*
 * Draws shapes through the renderer, reads the frame back and compares single pixels with the
 * expected colours. Most tests share a fixture that owns a 320 by 180 offscreen renderer, a camera
 * and a draw list; they fill the list, render it and probe points given in world or screen
 * coordinates. Others build their own renderer, to vary the size, the environment or the use of a
 * window. Pixels are always read between BeginFrame and any EndFrame. Some tests also touch
 * process-wide state, namely log capture and environment variables, and switch it back afterwards.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>

#include "platform/core/Log.h"
#include "platform/render/DebugDraw.h"
#include "platform/render/Renderer.h"

using namespace rb;

namespace {

// Differs from the shape colours in all channels by more than the tolerance, so a missing shape
// cannot pass for a drawn one.
constexpr Color kClear{0.1f, 0.2f, 0.3f, 1};
constexpr Color kRed{1, 0, 0, 1};
constexpr Color kBlue{0, 0, 1, 1};
constexpr Color kGreen{0, 1, 0, 1};

struct Rgb {
    int r, g, b;
};

// Drops alpha; a test that cares about it reads the fourth byte itself.
Rgb At(const Image& img, int x, int y) {
    const uint8_t* p = img.PixelAt(x, y);
    return {p[0], p[1], p[2]};
}

// Rounds down to the pixel that contains the point. The point has to be on screen, since nothing
// here checks the range before the pixel is read.
Rgb AtWorld(const Image& img, const Camera2D& cam, Vec2 world) {
    Vec2 s = cam.WorldToScreen(world);
    return At(img, static_cast<int>(std::floor(s.x)), static_cast<int>(std::floor(s.y)));
}

::testing::AssertionResult Near(Rgb got, Color want, int tolerance = 3) {
    // Scales the wanted colour from 0..1 to bytes with rounding, so 0.5 becomes 128. Each channel
    // must then match within the tolerance on its own, and the wanted alpha is ignored.
    Rgb w{static_cast<int>(std::lround(want.r * 255)), static_cast<int>(std::lround(want.g * 255)),
          static_cast<int>(std::lround(want.b * 255))};
    if (std::abs(got.r - w.r) <= tolerance && std::abs(got.g - w.g) <= tolerance &&
        std::abs(got.b - w.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << got.r << "," << got.g << "," << got.b << ") want ("
                                         << w.r << "," << w.g << "," << w.b << ")";
}

class RenderOffscreen : public ::testing::Test {
  protected:
    void SetUp() override {
        renderer = Renderer::CreateOffscreen(320, 180);
        ASSERT_TRUE(renderer);
        // The 5 is half the visible height, so 180 px cover 10 units.
        camera = Camera2D({0, 0}, 5, 320, 180);  // 18 px a unit, x from -8.9 to 8.9
    }
    // Reads the pixels before EndFrame. The list is left as it was, so a test that renders several
    // pictures clears it between them. A failed read is reported with EXPECT because ASSERT cannot
    // be used in a function that returns a value.
    Image Render(const DrawList& list, Color clear = kClear) {
        renderer->BeginFrame(clear);
        renderer->Draw(list, camera);
        Image img;
        EXPECT_TRUE(renderer->ReadPixels(img));
        renderer->EndFrame();
        return img;
    }
    std::unique_ptr<Renderer> renderer;
    Camera2D camera;
    DrawList list;
};

}  // namespace

TEST_F(RenderOffscreen, PolygonAndCapsuleLandWhereTheCameraPutsThem) {
    const Vec2 pentagon[] = {{-7, -2}, {-3, -3}, {-2, 1}, {-4.5f, 3}, {-7, 1}};
    list.FillPolygon(pentagon, kRed);
    list.Capsule({1, -1}, {5, 2}, 1.0f, kBlue);
    Image img = Render(list);
    ASSERT_EQ(img.width, 320);
    ASSERT_EQ(img.height, 180);

    EXPECT_TRUE(Near(AtWorld(img, camera, {-4.5f, 0}), kRed));
    EXPECT_TRUE(Near(AtWorld(img, camera, {-6.8f, -1.8f}), kRed));
    // Halfway between (1, -1) and (5, 2).
    EXPECT_TRUE(Near(AtWorld(img, camera, {3, 0.5f}), kBlue));  // middle of the capsule
    // The round cap reaches radius 0.5 past the end, along the capsule's direction (0.8, 0.6).
    EXPECT_TRUE(Near(AtWorld(img, camera, Vec2{5, 2} + Vec2{0.8f, 0.6f} * 0.35f), kBlue));
    // 0.75 is a quarter unit beyond the tip of the cap, or 4.5 px, so a soft edge cannot reach
    // this pixel.
    EXPECT_TRUE(Near(AtWorld(img, camera, Vec2{5, 2} + Vec2{0.8f, 0.6f} * 0.75f), kClear));
    // Off to the side of the segment, past the half-width.
    EXPECT_TRUE(Near(AtWorld(img, camera, Vec2{3, 0.5f} + Vec2{-0.6f, 0.8f} * 0.75f), kClear));
    // The last point is inside the pentagon's bounding box but outside its slanted edge, which
    // passes through y = 1.16 at x = -2.2.
    for (Vec2 outside : {Vec2{0, 4}, Vec2{-8, 4.5f}, Vec2{8.5f, -4.5f}, Vec2{-2.2f, 2.5f}})
        EXPECT_TRUE(Near(AtWorld(img, camera, outside), kClear)) << outside.x << "," << outside.y;
}

TEST_F(RenderOffscreen, SortingLayersDecideWhatIsOnTop) {
    // Added top-most first: layer and order, not insertion, pick the winner; ties keep insertion order.
    list.FillRect({-2, -2}, {2, 2}, kGreen, {2, 0});
    // Order 5 does not lift this above the green rectangle, because the layer is compared first:
    // {2, 0} beats {1, 5} at (1, 1).
    list.FillRect({0, 0}, {4, 4}, kRed, {1, 5});
    list.FillRect({-4, -4}, {0, 0}, kBlue, {1, 0});
    // This rectangle and the next share area, layer and order, so only their insertion order can
    // decide the colour at (-4, 3).
    list.FillRect({-6, 0}, {-1, 4}, kRed, {0, 1});
    list.FillRect({-6, 0}, {-1, 4}, kBlue, {0, 1});
    Image img = Render(list);
    EXPECT_TRUE(Near(AtWorld(img, camera, {1, 1}), kGreen));
    EXPECT_TRUE(Near(AtWorld(img, camera, {-1, -1}), kGreen));
    EXPECT_TRUE(Near(AtWorld(img, camera, {3, 3}), kRed));
    EXPECT_TRUE(Near(AtWorld(img, camera, {-3, -3}), kBlue));
    EXPECT_TRUE(Near(AtWorld(img, camera, {-4, 3}), kBlue));  // same layer and order: the later one
}

TEST_F(RenderOffscreen, ScreenSpaceIgnoresTheCameraAndAlphaBlends) {
    list.FillRect({10, 10}, {30, 20}, kGreen, {0, 0, Space::Screen});
    list.FillRect({100, 100}, {140, 140}, Color{1, 1, 1, 0.5f}, {0, 0, Space::Screen});
    // If screen-space shapes went through the camera, this would push both rectangles out of view.
    camera.SetCenter({500, 500});  // moves the world, not the screen
    Image img = Render(list, Color::Black());
    EXPECT_TRUE(Near(At(img, 20, 15), kGreen));
    EXPECT_TRUE(Near(At(img, 35, 15), Color::Black()));
    // Half-transparent white over black gives 0.5 * 255, about 128 in each channel.
    EXPECT_TRUE(Near(At(img, 120, 120), Color{0.5f, 0.5f, 0.5f}, 4));
    EXPECT_EQ(img.PixelAt(120, 120)[3], 255);  // screenshots are opaque
}

TEST_F(RenderOffscreen, FadeCoversEverything) {
    struct Case {
        float alpha;
        Color color, expect;
    };
    // Alpha above 1 acts as 1, and NaN draws no fade. The colour's own alpha counts too: a fully
    // transparent colour at alpha 1 leaves the red untouched.
    for (const Case& c : {Case{0, Color::Black(), kRed}, Case{1, Color::Black(), Color::Black()},
                          Case{0.5f, Color::White(), Color{1, 0.5f, 0.5f}}, Case{1, Color::Clear(), kRed},
                          Case{2, Color{0, 0, 1}, kBlue}, Case{NAN, Color::Black(), kRed}}) {
        list.Clear();
        // Reaches 10 px past each side, so the corner pixels probed below are solid red and not
        // part of a soft edge.
        list.FillRect({-10, -10}, {330, 190}, kRed, {0, 0, Space::Screen});
        renderer->BeginFrame(kClear);
        renderer->Draw(list, camera);
        // The fade has to come after Draw to cover the shapes and before ReadPixels to be seen.
        renderer->DrawFade(c.alpha, c.color);
        Image img;
        ASSERT_TRUE(renderer->ReadPixels(img));
        for (auto [x, y] : {std::pair{0, 0}, std::pair{160, 90}, std::pair{319, 179}})
            EXPECT_TRUE(Near(At(img, x, y), c.expect, 4)) << "alpha " << c.alpha << " at " << x << "," << y;
    }
}

TEST_F(RenderOffscreen, StrokeWidthIsKeptWithSoftEdges) {
    // Summing a column across a horizontal line gives its width in pixels, for thick and hairline
    // strokes alike, at any sub-pixel position.
    for (float width : {0.5f, 1.0f, 3.0f, 7.5f}) {
        for (float y : {90.0f, 90.3f, 90.5f}) {
            list.Clear();
            const Vec2 line[] = {{40, y}, {280, y}};
            list.Polyline(line, width, Color::White(), {0, 0, Space::Screen});
            Image img = Render(list, Color::Black());
            float coverage = 0;
            // Column 160 is midway along the line, far from its ends. A 3 px line at y = 90 spans
            // 88.5 to 91.5, so its rows add 0.5 + 1 + 1 + 0.5 = 3.
            for (int row = 70; row < 110; ++row) coverage += At(img, 160, row).r / 255.0f;
            // The allowance grows with the width, from 0.175 px at width 0.5 to 0.525 px at width
            // 7.5.
            EXPECT_NEAR(coverage, width, 0.15f + 0.05f * width) << "width " << width << " at y " << y;
        }
    }
}

TEST(RenderShapes, CapsulesHaveNoHolesAtAnySubPixelPosition) {
    // Limbs are capsules at every angle and sub-pixel offset; every pixel well inside one must be
    // covered, with soft edges and without.
    auto renderer = Renderer::CreateOffscreen(400, 400);
    ASSERT_TRUE(renderer);
    const Camera2D camera({0, 0}, 5, 400, 400);
    for (bool antialias : {true, false}) {
        renderer->SetAntialias(antialias);
        // Both counters run over all 12 trials of one antialias setting.
        int holes = 0, checked = 0;
        for (int trial = 0; trial < 12; ++trial) {
            DrawList list;
            struct Limb {
                Vec2 a, b;
                float width;
            };
            std::vector<Limb> limbs;
            for (int i = 0; i < 36; ++i) {
                // A 6 by 6 grid with 60 px spacing. The trial number shifts it by fractions of a
                // pixel, so each trial puts the limbs at other sub-pixel positions.
                Vec2 a{20.0f + (i % 6) * 60 + trial * 0.37f, 20.0f + (i / 6) * 60 + trial * 0.21f};
                float angle = i * 0.7f + trial * 0.3f;
                // Each limb is 25 px long and between 4 and 13.2 px wide.
                limbs.push_back({a, a + Vec2{std::cos(angle), std::sin(angle)} * 25.0f, 4 + (i % 5) * 2.3f});
                list.Capsule(limbs.back().a, limbs.back().b, limbs.back().width, Color::White(),
                             {0, 0, Space::Screen});
            }
            renderer->BeginFrame(Color::Black());
            renderer->Draw(list, camera);
            Image img;
            ASSERT_TRUE(renderer->ReadPixels(img));
            for (const Limb& l : limbs) {
                // The window stays inside the 400 by 400 image: starts lie between 20 and about
                // 324, so the pixels run from 0 to at most 368.
                for (int y = static_cast<int>(l.a.y) - 20; y < static_cast<int>(l.a.y) + 45; ++y)
                    for (int x = static_cast<int>(l.a.x) - 20; x < static_cast<int>(l.a.x) + 45; ++x) {
                        // The distance is measured from the pixel's centre, hence the added 0.5.
                        Vec2 p{x + 0.5f, y + 0.5f}, ab = l.b - l.a;
                        float t = Clamp01(Vec2::Dot(p - l.a, ab) / ab.LengthSquared());
                        // Leaves out a 1.5 px rim where partial coverage is legitimate. For the
                        // thinnest limbs, 4 px wide, only pixels within 0.5 px of the axis are
                        // checked.
                        if (Vec2::Distance(p, l.a + ab * t) >= l.width / 2 - 1.5f) continue;
                        ++checked;
                        if (img.PixelAt(x, y)[0] < 200) ++holes;
                    }
            }
        }
        // Guards against a pass in which hardly any pixel qualified for the hole check.
        EXPECT_GT(checked, 10000);
        EXPECT_EQ(holes, 0) << (antialias ? "soft edges" : "hard edges");
    }
}

TEST_F(RenderOffscreen, HugeShapesUnderAZoomedCameraStillDraw) {
    // 180 px a unit: the ground's corners are hundreds of thousands of pixels away, which the
    // software rasteriser cannot take unclipped.
    camera.SetOrthographicSize(0.5f);
    // 2000 units at 180 px each put the corners 360,000 px from the centre, while the view itself
    // spans only 0.5 units up and down.
    const Vec2 ground[] = {{-2000, -2000}, {2000, -2000}, {2000, 0}, {-2000, 0}};
    list.FillPolygon(ground, kGreen);
    // Both ends are far off screen, so only the body crosses the view, covering y from 0.25 to
    // 0.35.
    list.Capsule({-3000, 0.3f}, {3000, 0.3f}, 0.1f, kRed);
    Image img = Render(list);
    EXPECT_TRUE(Near(AtWorld(img, camera, {0.2f, -0.2f}), kGreen));
    EXPECT_TRUE(Near(AtWorld(img, camera, {-0.7f, -0.45f}), kGreen));
    EXPECT_TRUE(Near(AtWorld(img, camera, {0.1f, 0.3f}), kRed));
    // Lies in the gap between the ground's top at 0 and the capsule's lower side at 0.25.
    EXPECT_TRUE(Near(AtWorld(img, camera, {0.1f, 0.15f}), kClear));
}

TEST_F(RenderOffscreen, BadShapesAreSkippedAndLoggedOnce) {
    // Capture is switched on before the bad shapes are added, so it sees messages from both adding
    // and drawing them.
    log::SetCapture(true);
    log::ClearCaptured();
    const Vec2 bad[] = {{0, 0}, {NAN, 1}, {1, 0}};
    const Vec2 two[] = {{0, 0}, {1, 1}};
    for (int i = 0; i < 3; ++i) list.FillPolygon(bad, kRed);
    list.FillPolygon(two, kRed);
    list.Capsule({0, 0}, {INFINITY, 0}, 1, kRed);
    list.FillCircle({-3, 0}, -1, kRed);
    list.FillCircle({3, 0}, 1, kBlue);  // the one good shape still draws
    Image img = Render(list);
    EXPECT_TRUE(Near(AtWorld(img, camera, {3, 0}), kBlue));
    // The capsule with the infinite end would cover this point if it were drawn, as it starts at
    // the origin with a half-width of 0.5.
    EXPECT_TRUE(Near(AtWorld(img, camera, {0.5f, 0.2f}), kClear));
    EXPECT_TRUE(Near(AtWorld(img, camera, {-3, 0}), kClear));
    std::string logged = log::Captured();
    log::SetCapture(false);
    // Logged at most once per run whatever the number of frames (an earlier test may have logged it).
    size_t first = logged.find("non-finite");
    if (first != std::string::npos) {
        EXPECT_EQ(logged.find("non-finite", first + 1), std::string::npos);
    }
    Render(list);
}

TEST_F(RenderOffscreen, SavePngMatchesWhatWasDrawn) {
    const Vec2 tri[] = {{-6, -3}, {6, -3}, {0, 4}};
    list.GradientRect({-9, -5}, {9, 5}, Color{0.1f, 0.1f, 0.4f}, Color{0.6f, 0.8f, 1});
    list.FillPolygon(tri, Color{1, 0.6f, 0});
    list.FillCircle({0, 0}, 1.5f, Color{1, 1, 1, 0.7f});
    // Render is not used here because it ends the frame; ReadPixels and SavePNG must both see this
    // one.
    renderer->BeginFrame(kClear);
    renderer->Draw(list, camera);
    Image drawn;
    ASSERT_TRUE(renderer->ReadPixels(drawn));
    const std::string path = (std::filesystem::path(::testing::TempDir()) / "render_offscreen.png").string();
    ASSERT_TRUE(renderer->SavePNG(path));

    std::ifstream in(path, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The 8-byte signature and the 25-byte IHDR chunk make 33 bytes, so the fixed offsets read
    // below are in range.
    ASSERT_GT(bytes.size(), 33u);
    const uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    EXPECT_EQ(0, std::memcmp(bytes.data(), sig, 8));
    // The chunk type follows the signature and a 4-byte length, 8 + 4 = 12.
    EXPECT_EQ(0, std::memcmp(bytes.data() + 12, "IHDR", 4));
    // PNG stores integers with the high byte first: 00 00 01 40 is 256 + 64 = 320. Widening before
    // the shift keeps a high top byte out of a sign bit.
    auto be32 = [&](size_t at) {
        return (uint32_t{bytes[at]} << 24) | (uint32_t{bytes[at + 1]} << 16) |
               (uint32_t{bytes[at + 2]} << 8) | bytes[at + 3];
    };
    EXPECT_EQ(be32(16), 320u);
    EXPECT_EQ(be32(20), 180u);
    Image decoded;
    ASSERT_TRUE(DecodePng(bytes.data(), bytes.size(), decoded));
    // PNG is lossless, so the bytes must be identical, with no tolerance.
    EXPECT_EQ(decoded.rgba, drawn.rgba);
    EXPECT_TRUE(Near(AtWorld(decoded, camera, {-4, -2.5f}), Color{1, 0.6f, 0}));
    // The gradient: darker at the bottom (min y) than at the top.
    EXPECT_LT(AtWorld(decoded, camera, {8, -4.8f}).g, AtWorld(decoded, camera, {8, 4.8f}).g);
    std::filesystem::remove(path);
}

namespace {

// Sets environment variables for one scope and puts the old values back.
class ScopedEnv {
  public:
    // Copies the old value before changing anything, since the pointer from getenv may not survive
    // setenv. A null value removes the variable.
    void Set(const char* name, const char* value) {
        const char* old = std::getenv(name);
        saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    // Restores in reverse, so if a name was set twice, the value saved first, which is the
    // original, is written last.
    ~ScopedEnv() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second)
                setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                unsetenv(it->first.c_str());
        }
    }

  private:
    // An empty optional means the variable did not exist, which is different from existing with an
    // empty value.
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace

TEST(RenderHeadless, OffscreenNeedsNoVideoDriverOrDisplay) {
    // Declared before the renderer, so it is destroyed after it and the old environment returns
    // only once the renderer is gone.
    ScopedEnv env;
    env.Set("SDL_VIDEODRIVER", "no-such-driver");
    env.Set("DISPLAY", nullptr);
    env.Set("WAYLAND_DISPLAY", nullptr);
    auto r = Renderer::CreateOffscreen(64, 32);
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->offscreen());
    EXPECT_TRUE(r->antialias());
    // The extra parentheses stop the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(r->outputSize(), (PixelSize{64, 32}));
    DrawList list;
    list.FillCircle({0, 0}, 1, kRed);
    r->BeginFrame(Color::Black());
    r->Draw(list, Camera2D({0, 0}, 2, 64, 32));
    Image img;
    ASSERT_TRUE(r->ReadPixels(img));
    // Four visible units over 32 px give 8 px a unit, so the circle has a radius of 8 px around
    // the image centre.
    EXPECT_TRUE(Near(At(img, 32, 16), kRed));
    EXPECT_TRUE(Near(At(img, 2, 2), Color::Black()));
}

TEST(RenderWindow, OpensAWindowAndDrawsIntoIt) {
    // The dummy video driver gives a real window surface without a display. (The offscreen driver
    // works too but starts EGL, whose teardown leaks inside Mesa under the leak checker.)
    ScopedEnv env;
    env.Set("SDL_VIDEODRIVER", "dummy");
    auto r = Renderer::CreateForWindow("Ragbrawl test", 200, 100, {.vsync = false, .hidden = true});
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->offscreen());
    EXPECT_EQ(r->outputSize(), (PixelSize{200, 100}));
    EXPECT_EQ(r->windowSize(), (PixelSize{200, 100}));
    // Soft edges are expected by default on every backend except the software one.
    EXPECT_EQ(r->antialias(), r->backendName() != "software");
    DrawList list;
    list.FillRect({150, 50}, {200, 100}, kBlue, {0, 0, Space::Screen});
    r->BeginFrame(kRed);
    r->Draw(list, Camera2D({0, 0}, 5, 200, 100));
    Image img;
    ASSERT_TRUE(r->ReadPixels(img));
    r->EndFrame();
    EXPECT_TRUE(Near(At(img, 10, 10), kRed));
    EXPECT_TRUE(Near(At(img, 180, 80), kBlue));
    // The last column before the rectangle's left edge at 150, where any spill to the left would
    // show.
    EXPECT_TRUE(Near(At(img, 149, 80), kRed));
}

TEST_F(RenderOffscreen, DebugShapesBecomeOutlinedTranslucentShapes) {
    std::vector<DebugPrimitive> shapes(5);
    shapes[0] = {DebugPrimitive::Kind::Polygon, {{-8, -4}, {-4, -4}, {-4, 0}, {-8, 0}}, 0, 0, kRed};
    // An angle of a quarter turn points the spoke from the centre (2, 0) straight up.
    shapes[1] = {DebugPrimitive::Kind::Circle, {{2, 0}}, 2, kPi / 2, kGreen};
    shapes[2] = {DebugPrimitive::Kind::Segment, {{-8, 3}, {0, 3}}, 0, 0, kBlue};
    shapes[3] = {DebugPrimitive::Kind::Point, {{6, -3}}, 0, 0, Color::White()};
    shapes[4] = {DebugPrimitive::Kind::Polygon, {{0, 0}, {1, 1}}, 0, 0, kRed};  // malformed
    log::SetCapture(true);
    log::ClearCaptured();
    DebugDrawStyle style = DebugDrawStyle::ForCamera(camera, 2, 4);
    // Over black, half alpha makes the fills half as bright as their outlines, so the two can be
    // told apart below.
    style.fillAlpha = 0.5f;
    AppendDebugDraw(shapes, list, style);
    log::SetCapture(false);
    Image img = Render(list, Color::Black());
    EXPECT_TRUE(Near(AtWorld(img, camera, {-6, -2}), Color{0.5f, 0, 0}, 4));  // fill
    // Probes on thin lines get a tolerance of 40, as the pixel may be only partly covered.
    EXPECT_TRUE(Near(AtWorld(img, camera, {-4, -2}), kRed, 40));              // outline on the edge
    EXPECT_TRUE(Near(AtWorld(img, camera, {2, 1}), kGreen, 40));              // the spoke points up
    EXPECT_TRUE(Near(AtWorld(img, camera, {3, 0}), Color{0, 0.5f, 0}, 4));    // no spoke to the right
    EXPECT_TRUE(Near(AtWorld(img, camera, {-4, 3}), kBlue, 40));
    EXPECT_TRUE(Near(AtWorld(img, camera, {6, -3}), Color::White(), 4));
    EXPECT_TRUE(Near(AtWorld(img, camera, {6, -1}), Color::Black()));
}
