#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Math.h"
#include "platform/render/Camera2D.h"
#include "platform/render/DrawList.h"
#include "platform/render/Font.h"
#include "platform/render/Png.h"

namespace rb {

struct PixelSize {
    int width = 0, height = 0;
    constexpr bool operator==(const PixelSize&) const = default;
};

struct WindowOptions {
    bool resizable = true;
    bool highDpi = true;
    bool vsync = true;
    bool hidden = false;
};

struct RenderStats {
    int triangles = 0;       // sent to SDL this frame
    int batches = 0;         // geometry calls this frame
    int labels = 0;          // text draws this frame
    int labelsRendered = 0;  // of those, rendered anew (not found in the label cache)
};

// Draws DrawLists into a window or into an offscreen picture. A frame is:
//   BeginFrame(clear); Draw(list, camera)...; DrawFade(alpha); [ReadPixels / SavePNG]; EndFrame();
// Screenshots of a window must be taken before EndFrame (the back buffer is undefined after it).
class Renderer {
  public:
    // A resizable, high-DPI window with an accelerated vsync renderer, or SDL's software renderer when
    // no accelerated one can be made. Starts SDL's video subsystem; nullptr (logged) on failure.
    static std::unique_ptr<Renderer> CreateForWindow(const std::string& title, int width, int height,
                                                     const WindowOptions& options = {});
    // Draws into memory with the software renderer. Needs no display and no video driver.
    static std::unique_ptr<Renderer> CreateOffscreen(int width, int height);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    bool offscreen() const;
    std::string backendName() const;
    // Drawable size in pixels: what Camera2D::SetViewport and screen-space coordinates use.
    PixelSize outputSize() const;
    // Window size in the units of mouse and touch events (smaller than outputSize on high-DPI screens).
    PixelSize windowSize() const;

    void BeginFrame(Color clear);
    // World-space commands go through `camera`, which should have this renderer's outputSize as viewport.
    void Draw(const DrawList& list, const Camera2D& camera);
    // Covers everything drawn so far with `color` at alpha × color.a (the scene fade).
    void DrawFade(float alpha, Color color = Color::Black());
    void EndFrame();
    const RenderStats& stats() const;

    // The current picture, opaque (alpha 255), rows top to bottom.
    bool ReadPixels(Image& out);
    bool SavePNG(const std::string& path);

    // Soft one-pixel edges on shapes. On by default, except in a window that fell back to the
    // software renderer, where they would more than double the frame time.
    void SetAntialias(bool on);
    bool antialias() const;

    // Text. The font comes from SystemFontPaths() unless set here.
    void SetFontPaths(const FontPaths& paths);
    bool hasFont();
    Vec2 MeasureText(std::string_view utf8, const TextStyle& style);
    FontSet& fonts();
    size_t cachedLabelCount() const;

    struct Impl;
    Impl& impl() { return *impl_; }

  private:
    explicit Renderer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace rb
