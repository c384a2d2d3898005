/*
 * Renders one still of the engine's current scene without a window: it makes a temporary offscreen
 * renderer, draws the scene and then any fade over it, and saves the picture before ending the
 * frame.
 */
#include "platform/app/Screenshot.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Renderer.h"
#include "platform/render/View.h"

namespace rb {

bool WriteScreenshot(Engine& engine, const std::string& path, int width, int height) {
    auto renderer = Renderer::CreateOffscreen(width, height);
    if (!renderer) return false;
    // Camera and log line use the renderer's own output size rather than the size asked for.
    PixelSize px = renderer->outputSize();
    Camera2D camera = view::SceneCamera(engine.scene(), px.width, px.height);
    DrawList list;
    view::DrawScene(engine.scene(), camera, list);
    renderer->BeginFrame(Color::Black());
    renderer->Draw(list, camera);
    if (engine.fadeAlpha() > 0) renderer->DrawFade(engine.fadeAlpha());
    bool ok = renderer->SavePNG(path);
    renderer->EndFrame();
    if (ok) LogInfo("wrote ", path, " (", px.width, "x", px.height, ") at t=", engine.timeState().time);
    return ok;
}

}  // namespace rb
