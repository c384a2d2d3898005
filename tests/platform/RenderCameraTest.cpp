/*
 * Checks that a 2D camera converts between world units and screen pixels consistently for several
 * picture shapes, and that it stays usable after bad input. The parameterised test builds a camera
 * for each width and height at three orthographic sizes, then compares its view bounds, corner
 * positions and round trips in both directions. The plain test feeds one camera non-finite or
 * non-positive values while log capture is on, then gives it an empty viewport.
 */
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/render/Camera2D.h"

using namespace rb;

namespace {

struct AspectCase {
    const char* name;
    int width, height;
};

class RenderCameraAspect : public ::testing::TestWithParam<AspectCase> {};

}  // namespace

TEST_P(RenderCameraAspect, WorldToScreenRoundTripsAndAspectSetsHalfWidth) {
    const AspectCase& c = GetParam();
    for (float size : {2.0f, 11.0f, 42.84f}) {
        Camera2D cam({3.5f, -7.25f}, size, c.width, c.height);
        const float aspect = static_cast<float>(c.width) / c.height;
        // The orthographic size is half the view's height, so 1024x768 at size 11 gives a half
        // width of 11 * 4/3, about 14.67.
        EXPECT_NEAR(cam.halfWidth(), size * aspect, 1e-4f * size);
        // The view's corners land on the picture's corners (y flips).
        Vec2 tl = cam.WorldToScreen({cam.worldMin().x, cam.worldMax().y});
        Vec2 br = cam.WorldToScreen({cam.worldMax().x, cam.worldMin().y});
        EXPECT_NEAR(tl.x, 0, 1e-2f);
        EXPECT_NEAR(tl.y, 0, 1e-2f);
        EXPECT_NEAR(br.x, c.width, 1e-2f);
        EXPECT_NEAR(br.y, c.height, 1e-2f);
        EXPECT_NEAR(cam.worldMax().x - cam.worldMin().x, 2 * size * aspect, 1e-3f * size);
        // Some of these points lie outside the view, such as x = 100.25 at size 2, so the
        // conversion must not clamp to the screen.
        for (Vec2 w : {Vec2{3.5f, -7.25f}, Vec2{-20, 13}, Vec2{100.25f, -0.5f}, Vec2{0, 0}}) {
            Vec2 back = cam.ScreenToWorld(cam.WorldToScreen(w));
            EXPECT_NEAR(back.x, w.x, 1e-3f);
            EXPECT_NEAR(back.y, w.y, 1e-3f);
        }
        for (Vec2 s : {Vec2{0, 0}, Vec2{17.5f, 230}, Vec2{float(c.width), float(c.height)}}) {
            Vec2 back = cam.WorldToScreen(cam.ScreenToWorld(s));
            EXPECT_NEAR(back.x, s.x, 1e-2f);
            EXPECT_NEAR(back.y, s.y, 1e-2f);
        }
        // One world unit up is pixelsPerUnit pixels up the screen.
        Vec2 a = cam.WorldToScreen({0, 0}), b = cam.WorldToScreen({0, 1});
        // Screen y grows downwards, so the higher world point b has the smaller y. For 768 rows at
        // size 2 the difference is 768 / 4 = 192 pixels.
        EXPECT_NEAR(a.y - b.y, c.height / (2 * size), 1e-3f);
    }
}

INSTANTIATE_TEST_SUITE_P(Aspects, RenderCameraAspect,
                         ::testing::Values(AspectCase{"4x3", 1024, 768}, AspectCase{"16x9", 1920, 1080},
                                           AspectCase{"18x9", 2160, 1080}, AspectCase{"19_5x9", 2340, 1080},
                                           AspectCase{"21x9", 2560, 1080}, AspectCase{"small", 320, 180}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RenderCamera, RefusesBadSizesAndSurvivesAnEmptyViewport) {
    log::SetCapture(true);
    log::ClearCaptured();
    Camera2D cam({0, 0}, 8, 800, 600);
    for (float bad : {0.0f, -3.0f, NAN, INFINITY}) cam.SetOrthographicSize(bad);
    EXPECT_EQ(cam.orthographicSize(), 8);
    cam.SetCenter({NAN, 1});
    EXPECT_EQ(cam.center(), Vec2(0, 0));
    std::string logged = log::Captured();
    // Capture ends before the ASSERT below, which returns from the test on failure and would
    // otherwise leave it on for later tests.
    log::SetCapture(false);
    // Reported, but only once: a caller stuck on a bad value must not flood the log every frame.
    size_t first = logged.find("Camera2D");
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(logged.find("Camera2D", first + 1), std::string::npos);

    // The height is now zero, so a plain width / height would be 0/0, which is NaN in floating
    // point.
    cam.SetViewport(0, 0);  // a minimised window
    Vec2 s = cam.WorldToScreen({1, 1});
    Vec2 w = cam.ScreenToWorld({0, 0});
    EXPECT_TRUE(std::isfinite(s.x) && std::isfinite(s.y) && std::isfinite(w.x) && std::isfinite(w.y));
}
