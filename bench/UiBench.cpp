/*
 * Measures the interface on a screen as full as a match's, first as layout and draw commands
 * alone, then with the drawing added. Both benchmarks build the same widget tree once and call the
 * canvas's Draw in every iteration on a cleared list, so building the widgets is not timed. The
 * second passes that list to an offscreen renderer and varies antialiasing and the low-detail
 * switch of the ui code, which is shared state and must be put back afterwards.
 */
#include <benchmark/benchmark.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Renderer.h"
#include "platform/ui/UiBuild.h"

using namespace rb;

namespace {

// What the match screen asks for: bars, a dozen buttons with icons and labels, a few labels with
// markup and outlines, and a dialog card with a soft shadow.
UiCanvas* BuildMatchScreen(Scene& scene) {
    GameObject* hud = ui::CreateCanvas(scene, "HUD");
    ui::AddFillBar(hud, "Health", ui::Anchor::TopLeft, {40, -40}, {520, 44}, ui::FillBarStyle::Health())
        ->SetFill(0.6f);
    ui::AddFillBar(hud, "Enemy", ui::Anchor::TopRight, {-40, -40}, {520, 44}, ui::FillBarStyle::Health());
    ui::AddFillBar(hud, "Skill", ui::Anchor::TopLeft, {40, -100}, {360, 26}, ui::FillBarStyle::Skill());
    ui::AddLabel(hud, "Kills", ui::Anchor::Top, {0, -40}, {400, 60}, "Kills [b]12[/b]",
                 ui::LabelStyle::Hud(44));
    ui::AddButton(hud, "Pause", ui::Anchor::TopRight, {-40, -110}, {120, 120}, "",
                  ui::ButtonStyle::Round(ui::Icon::Pause));
    UiGrid* boosters =
        ui::AddGrid(hud, "Boosters", ui::Anchor::BottomLeft, {40, 40}, {620, 150}, {136, 136}, {18, 18}, 4);
    // Four cells of 136 with gaps of 18 take 4 * 136 + 3 * 18 = 598, which fits the grid's width
    // of 620.
    for (ui::Icon icon : {ui::Icon::Heart, ui::Icon::Shield, ui::Icon::Lightning, ui::Icon::Sword}) {
        UiButton* b = ui::AddButton(boosters, "Booster", ui::Anchor::Center, {}, {136, 136}, "",
                                    ui::ButtonStyle::Round(icon, ui::theme::Orange));
        ui::AddLabel(b, "Count", ui::Anchor::TopRight, {0, 0}, {50, 50}, "[b]3", ui::LabelStyle::Hud(32));
    }
    ui::AddJoystick(hud, "Move", ui::Anchor::BottomLeft, {0, 200}, {420, 420});
    ui::AddJoystick(hud, "Attack", ui::Anchor::BottomRight, {0, 0}, {420, 420});
    UiImage* card = ui::AddImage(hud, "Card", ui::Anchor::Center, {}, {880, 640}, ui::ImageStyle::Card());
    // Offsets of -280, 0 and 280 with buttons 250 wide leave gaps of 30 and span 810 of the card's
    // 880.
    for (int i = 0; i < 3; ++i)
        ui::AddButton(card, "Button", ui::Anchor::Bottom, {(i - 1) * 280.0f, 50}, {250, 110}, "Retry");
    return hud->GetComponent<UiCanvas>();
}

void BM_UiLayoutAndDrawList(benchmark::State& state) {
    log::SetLevel(LogLevel::Error);
    Engine engine;
    UiCanvas* canvas = BuildMatchScreen(engine.scene());
    Camera2D camera({0, 0}, 10, 1280, 720);
    DrawList list;
    for (auto _ : state) {
        list.Clear();
        canvas->Draw(list, camera, 1280, 720);
        benchmark::DoNotOptimize(list.size());
    }
    // The list is cleared at the start of an iteration, not at its end, so this is the command
    // count of one frame, the last.
    state.counters["commands"] = static_cast<double>(list.size());
}
BENCHMARK(BM_UiLayoutAndDrawList)->Unit(benchmark::kMicrosecond);

// The whole frame of the interface through the software renderer (the offscreen and fallback path).
void BM_UiRenderSoftware(benchmark::State& state) {
    log::SetLevel(LogLevel::Error);
    Engine engine;
    UiCanvas* canvas = BuildMatchScreen(engine.scene());
    auto renderer = Renderer::CreateOffscreen(1280, 720);
    if (!renderer) {
        state.SkipWithError("no offscreen renderer");
        return;
    }
    renderer->SetAntialias(state.range(0) != 0);
    // Set after the widgets are built, so it acts on drawing only. It outlives this function,
    // hence the reset after the loop; without it, later benchmarks would run in low detail.
    ui::SetLowDetail(state.range(1) != 0);
    Camera2D camera({0, 0}, 10, 1280, 720);
    DrawList list;
    for (auto _ : state) {
        list.Clear();
        canvas->Draw(list, camera, 1280, 720);
        renderer->BeginFrame(Color::Black());
        renderer->Draw(list, camera);
        renderer->EndFrame();
    }
    ui::SetLowDetail(false);
    state.counters["triangles"] = renderer->stats().triangles;
    state.counters["labels"] = renderer->stats().labels;
}
// Two runs at the ends of the quality range, everything on and everything reduced, rather than all
// four combinations.
BENCHMARK(BM_UiRenderSoftware)
    ->ArgNames({"antialias", "lowDetail"})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace
