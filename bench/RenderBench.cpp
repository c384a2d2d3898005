/*
 * Measures drawing a synthetic frame offscreen and encoding its pixels as PNG. Both benchmarks
 * fill a DrawList with FillScene and draw it through a renderer, and both report an error and stop
 * if none can be made. The drawing one refills the list in every iteration, so that cost is part
 * of its time; the encoding one draws once and times only the encoder.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "platform/core/Log.h"
#include "platform/render/Renderer.h"

using namespace rb;

namespace {

// What a busy match frame asks of the renderer: 500 small rotated quads over a 1280x720 view and
// 20 labels whose texts stay the same from frame to frame.
void FillScene(DrawList& list, float time) {
    list.Clear();
    for (int i = 0; i < 500; ++i) {
        // A grid of 25 columns and 20 rows: the last quad, i = 499, sits at column 24, row 19,
        // which is (18.4, 9).
        Vec2 c{-20.0f + (i % 25) * 1.6f, -10.0f + (i / 25) * 1.0f};
        float a = time + i * 0.37f;
        Vec2 corners[4];
        for (int k = 0; k < 4; ++k)
            corners[k] = c + Rotate(Vec2{k == 0 || k == 3 ? -0.4f : 0.4f, k < 2 ? -0.3f : 0.3f}, a);
        list.FillPolygon(corners, Color{0.2f + (i % 7) * 0.1f, 0.5f, 1.0f - (i % 5) * 0.15f, 0.9f},
                         {i % 3, 0});
    }
    for (int i = 0; i < 20; ++i)
        list.Text("Label " + std::to_string(i), {40.0f + (i % 5) * 240, 40.0f + (i / 5) * 60},
                  {.size = 22, .color = Color::White(), .align = TextAlign::Left}, {10, 0, Space::Screen});
}

void BM_DrawQuadsAndLabels(benchmark::State& state) {
    log::SetLevel(LogLevel::Error);
    auto renderer = Renderer::CreateOffscreen(1280, 720);
    if (!renderer) {
        state.SkipWithError("no offscreen renderer");
        return;
    }
    renderer->SetAntialias(state.range(0) != 0);
    Camera2D camera({0, 0}, 12, 1280, 720);
    DrawList list;
    float t = 0;
    for (auto _ : state) {
        FillScene(list, t);
        // Advancing time turns the quads a little each frame, while the label texts stay equal.
        t += 0.016f;
        renderer->BeginFrame(Color{0.1f, 0.12f, 0.16f});
        renderer->Draw(list, camera);
        renderer->EndFrame();
    }
    state.counters["triangles"] = renderer->stats().triangles;
    state.counters["labels"] = renderer->stats().labels;
    state.counters["font"] = renderer->hasFont() ? 1 : 0;
}
BENCHMARK(BM_DrawQuadsAndLabels)->ArgName("antialias")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_EncodePng720p(benchmark::State& state) {
    log::SetLevel(LogLevel::Error);
    auto renderer = Renderer::CreateOffscreen(1280, 720);
    if (!renderer) {
        state.SkipWithError("no offscreen renderer");
        return;
    }
    DrawList list;
    FillScene(list, 0);
    renderer->BeginFrame(Color{0.1f, 0.12f, 0.16f});
    renderer->Draw(list, Camera2D({0, 0}, 12, 1280, 720));
    Image img;
    renderer->ReadPixels(img);
    size_t bytes = 0;
    // The size is kept so the result is used and can be reported as a counter.
    for (auto _ : state) bytes = EncodePng(img.width, img.height, img.rgba.data()).size();
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_EncodePng720p)->Unit(benchmark::kMillisecond);

}  // namespace
