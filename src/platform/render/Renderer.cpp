/*
 * Turns draw lists into SDL calls that paint a window or an in-memory surface. Shapes are
 * tessellated into one shared mesh, which Flush clips and sends as a batch; text, fades, pixel
 * reads and the end of a frame flush first, so that painting follows the sorted command order.
 * Labels are rendered once per text, pixel size, weight and alignment, kept as white textures and
 * tinted at each draw. The counter advanced by BeginFrame dates those labels, and eviction
 * compares against it. Impl owns the SDL objects and frees them in dependency order.
 */
#include "platform/render/Renderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <set>
#include <unordered_map>

#include "platform/core/Log.h"
#include "platform/render/FontImpl.h"
#include "platform/render/RendererSdl.h"
#include "platform/render/Tessellate.h"

namespace rb {
namespace {

// The software rasteriser loses triangles spanning tens of thousands of pixels; keep everything
// within this many pixels of the picture.
constexpr float kGuardBand = 256;
// Flush before a batch grows past this many vertices.
constexpr size_t kMaxBatchVertices = 65536;
// Labels unused for this many frames are freed; past the cap, everything not used this frame goes.
constexpr uint64_t kLabelIdleFrames = 120;
constexpr size_t kLabelCap = 512;
// Largest side accepted for a window or an offscreen picture. At 4 bytes a pixel, 16384 x 16384
// already takes 1 GiB.
constexpr int kMaxSide = 16384;

// Logs each distinct message once per process, so a bad command that is drawn again every frame
// does not flood the log. The set keeps the full text and is not pruned, so messages should not
// contain values that change from call to call.
void WarnOnce(const std::string& what) {
    static std::mutex m;
    static std::set<std::string> seen;
    std::lock_guard lock(m);
    if (seen.insert(what).second) LogWarning(what);
}

// The negated test also sends NaN to 0, which `v <= 0` would let through to lround. Values in
// between round to nearest: 0.5 gives 127.5, stored as 128.
uint8_t Byte(float v) {
    if (!(v > 0)) return 0;
    if (v >= 1) return 255;
    return static_cast<uint8_t>(std::lround(v * 255.0f));
}

bool Finite(Vec2 p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// One cached text picture. It has no destructor, so whoever removes an entry from the cache must
// destroy the texture first, as ClearLabels and EvictLabels do.
struct Label {
    SDL_Texture* texture = nullptr;  // nullptr: this text could not be rendered; not retried
    int width = 0, height = 0;
    // Impl::frame at the time FindLabel last returned this entry.
    uint64_t lastUsed = 0;
};

}  // namespace

// State behind a Renderer. The factories fill it step by step, so the pointers may still be null
// when it is destroyed after a failed start.
struct Renderer::Impl {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Surface* surface = nullptr;
    bool videoStarted = false;
    bool snapsToWholePixels = false;
    TtfFaces* ttf = nullptr;  // the faces inside `fonts`, for rendering labels
    // Must stay below `ttf`: this initialiser calls UseFonts, which sets `ttf`, and a later `ttf =
    // nullptr` initialiser would wipe that out.
    std::unique_ptr<FontSet> fonts = UseFonts(nullptr);
    std::unordered_map<std::string, Label> labels;
    uint64_t frame = 0;
    Mesh mesh;
    // Appends to `mesh`, which therefore has to be declared before it.
    Tessellator tess{mesh};
    RenderStats stats;
    // Scratch for Draw: the current command's points in screen pixels. Kept between commands to
    // reuse the allocation, as `key` is for FindLabel.
    std::vector<Vec2> pts;
    std::string key;

    // The returned FontSet owns the faces, while `ttf` just points at them. Once the set is
    // destroyed `ttf` dangles until the next call replaces it.
    std::unique_ptr<FontSet> UseFonts(const FontPaths* paths) {
        auto faces = std::make_unique<TtfFaces>(paths);
        ttf = faces.get();
        return std::make_unique<FontSet>(std::move(faces));
    }

    // The order matters: destroying an SDL renderer also frees its textures, so the labels must go
    // before it, and the surface or window it draws to must outlive it. The video subsystem stops
    // last, and only if this object started it.
    ~Impl() {
        ClearLabels();
        fonts.reset();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
        if (window) SDL_DestroyWindow(window);
        if (videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    void ClearLabels() {
        for (auto& [k, l] : labels)
            if (l.texture) SDL_DestroyTexture(l.texture);
        labels.clear();
    }

    // Over the cap, drops whatever this frame has not used; otherwise drops what has been idle for
    // more than kLabelIdleFrames. A label last used in frame 10 survives the sweep at 120 (130 <
    // 120 is false) and goes at 180.
    void EvictLabels(bool overCap) {
        for (auto it = labels.begin(); it != labels.end();) {
            // The idle test adds to lastUsed instead of subtracting from `frame`, which would wrap
            // round in the unsigned type during the first 120 frames.
            bool stale =
                overCap ? it->second.lastUsed < frame : it->second.lastUsed + kLabelIdleFrames < frame;
            if (stale) {
                if (it->second.texture) SDL_DestroyTexture(it->second.texture);
                it = labels.erase(it);
            } else {
                ++it;
            }
        }
    }

    // Gives 0x0 when SDL cannot tell the size; ReadPixels takes that as nothing to read.
    PixelSize Output() const {
        int w = 0, h = 0;
        if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0) return {};
        return {w, h};
    }

    // Sends the pending triangles to SDL and leaves the mesh empty, even when SDL reports an
    // error. It has to run before anything else paints on or reads the target, or the pending
    // shapes would come out too late.
    void Flush() {
        if (mesh.indices.empty()) {
            mesh.Clear();
            return;
        }
        PixelSize out = Output();
        // For an 800x600 output this keeps x from -256 to 1056 and y from -256 to 856.
        ClipMesh(mesh, {-kGuardBand, -kGuardBand},
                 {static_cast<float>(out.width) + kGuardBand, static_cast<float>(out.height) + kGuardBand});
        if (snapsToWholePixels) {
            // SDL's software renderer truncates vertex positions to whole pixels; shifting by half a
            // pixel turns that into rounding, so edges follow the pixel-centre rule like the GPU ones.
            for (MeshVertex& v : mesh.vertices) {
                v.x += 0.5f;
                v.y += 0.5f;
            }
        }
        // Tested again because clipping may have removed every triangle.
        if (!mesh.indices.empty()) {
            const MeshVertex* v = mesh.vertices.data();
            // SDL reads positions and colours straight out of MeshVertex, with its size as the
            // stride. This relies on x and y being adjacent floats and r, g, b, a being adjacent
            // bytes in SDL_Color's order.
            int rc = SDL_RenderGeometryRaw(
                renderer, nullptr, &v->x, sizeof(MeshVertex), reinterpret_cast<const SDL_Color*>(&v->r),
                sizeof(MeshVertex), nullptr, 0, static_cast<int>(mesh.vertices.size()), mesh.indices.data(),
                static_cast<int>(mesh.indices.size()), sizeof(int));
            if (rc != 0) WarnOnce(std::string("Renderer: drawing triangles failed: ") + SDL_GetError());
            stats.triangles += static_cast<int>(mesh.triangleCount());
            ++stats.batches;
        }
        mesh.Clear();
    }

    // Returns the cached label or renders and stores a new one. A null result means there was no
    // font, and nothing is stored, so the next call tries again. A label with a null texture
    // records a failed render, and callers must check for it.
    const Label* FindLabel(const std::string& text, int px, const TextStyle& style) {
        key.assign(text);
        // The separator keeps digits in the text apart from the size: without it "Lv1" at 20 px
        // and "Lv" at 120 px would both start with "Lv120". Colour and vertical alignment stay out
        // of the key because DrawText applies them at draw time.
        key += '\x1f';
        key += std::to_string(px);
        key += style.bold ? 'b' : 'r';
        key += static_cast<char>('0' + static_cast<int>(style.align));
        auto it = labels.find(key);
        if (it != labels.end()) {
            it->second.lastUsed = frame;
            return &it->second;
        }
        TTF_Font* font = ttf->Get(px, style.bold);
        if (!font) return nullptr;
        // Makes room before the insertion. Labels already used this frame are spared, so a frame
        // with more than 512 different labels grows the cache past the cap.
        if (labels.size() >= kLabelCap) EvictLabels(true);
        Label label;
        label.lastUsed = frame;
        // Alignment is state kept on the font, so it is set before each render. It matters for
        // text with several lines; the wrap width of 0 passed below breaks lines at newlines only.
        TTF_SetFontWrappedAlign(font, style.align == TextAlign::Center  ? TTF_WRAPPED_ALIGN_CENTER
                                      : style.align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                        : TTF_WRAPPED_ALIGN_LEFT);
        // Rendered white and tinted when drawn, so a colour or fade tween reuses one texture.
        SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), SDL_Color{255, 255, 255, 255}, 0);
        // Remembered because `s` is freed before the report, which has to tell a failed text
        // render from a failed texture.
        const bool rendered = s != nullptr;
        if (s) {
            label.texture = SDL_CreateTextureFromSurface(renderer, s);
            label.width = s->w;
            label.height = s->h;
            SDL_FreeSurface(s);
        }
        if (label.texture)
            SDL_SetTextureBlendMode(label.texture, SDL_BLENDMODE_BLEND);
        else
            WarnOnce(std::string("Text: cannot render a label: ") +
                     (rendered ? SDL_GetError() : TTF_GetError()));
        ++stats.labelsRendered;
        // Failures are stored as well, which is what stops a retry on each frame. unordered_map
        // keeps its elements in place when it grows, so the pointer holds until this entry is
        // erased.
        return &labels.emplace(key, label).first->second;
    }

    // Paints one label straight onto the target, so the caller must flush the mesh first. World
    // text follows the camera in position only: its pixel size comes from the style, without the
    // camera's scale.
    void DrawText(const DrawList& list, const DrawCommand& c, const Camera2D& camera) {
        const std::string& text = list.texts()[c.text];
        if (text.empty()) return;
        int px = FontPixelSize(c.style.size);
        Vec2 at = list.points()[c.first];
        if (c.space == Space::World) at = camera.WorldToScreen(at);
        if (px == 0 || !Finite(at)) {
            WarnOnce("DrawList: skipping text with a bad size or position");
            return;
        }
        const Label* label = FindLabel(text, px, c.style);
        if (!label || !label->texture) return;
        // The point is the anchor, and alignment moves the top left corner away from it. A centred
        // label 101 px wide at x = 200 starts at 149.5, which rounds to 150.
        float x = at.x, y = at.y;
        if (c.style.align == TextAlign::Center)
            x -= label->width * 0.5f;
        else if (c.style.align == TextAlign::Right)
            x -= static_cast<float>(label->width);
        if (c.style.valign == TextVAlign::Middle)
            y -= label->height * 0.5f;
        else if (c.style.valign == TextVAlign::Bottom)
            y -= static_cast<float>(label->height);
        // Whole pixels keep the glyphs sharp.
        SDL_FRect dst{std::round(x), std::round(y), static_cast<float>(label->width),
                      static_cast<float>(label->height)};
        // Tint and alpha are state on the texture, which commands of different colours may share,
        // so both are set before each copy.
        SDL_SetTextureColorMod(label->texture, Byte(c.color.r), Byte(c.color.g), Byte(c.color.b));
        SDL_SetTextureAlphaMod(label->texture, Byte(c.color.a));
        SDL_RenderCopyF(renderer, label->texture, nullptr, &dst);
        ++stats.labels;
    }
};

// Expects impl->renderer to exist; both factories return early without one.
Renderer::Renderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {
    // Triangles drawn without a texture use this blend mode. Without it, translucent colours and
    // soft edges would overwrite what lies beneath.
    SDL_SetRenderDrawBlendMode(impl_->renderer, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(impl_->renderer, &info) == 0)
        impl_->snapsToWholePixels = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    // The soft edges cost the software rasteriser more than twice the frame time (every thin fringe
    // triangle is scanned over its whole bounding box). A window that fell back to it keeps hard
    // edges to hold the frame rate; offscreen pictures are for looking at, so they keep them.
    if (impl_->window && impl_->snapsToWholePixels) impl_->tess.SetFringe(0);
}
// Defined here because unique_ptr needs the complete Impl to delete it.
Renderer::~Renderer() = default;

// Replaces an unusable size instead of failing. On each early return `impl` is destroyed and
// undoes the steps taken so far.
std::unique_ptr<Renderer> Renderer::CreateForWindow(const std::string& title, int width, int height,
                                                    const WindowOptions& options) {
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
        LogWarning("Renderer: window size ", width, "x", height, " is out of range; using 1280x720");
        width = 1280;
        height = 720;
    }
    auto impl = std::make_unique<Impl>();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        LogError("Renderer: cannot start video: ", SDL_GetError());
        return nullptr;
    }
    // Set as soon as the start succeeds, so that a failure further down also stops the subsystem.
    impl->videoStarted = true;
    Uint32 flags = options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (options.highDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    impl->window =
        SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!impl->window) {
        LogError("Renderer: cannot open a window: ", SDL_GetError());
        return nullptr;
    }
    Uint32 rflags = SDL_RENDERER_ACCELERATED | (options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    impl->renderer = SDL_CreateRenderer(impl->window, -1, rflags);
    if (!impl->renderer) {
        LogInfo("Renderer: no accelerated renderer (", SDL_GetError(), "); using the software one");
        // The fallback is requested without vsync, whatever the options say.
        impl->renderer = SDL_CreateRenderer(impl->window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!impl->renderer) {
        LogError("Renderer: cannot create a renderer: ", SDL_GetError());
        return nullptr;
    }
    return std::unique_ptr<Renderer>(new Renderer(std::move(impl)));
}

// Unlike CreateForWindow, a size out of range fails here instead of being replaced.
std::unique_ptr<Renderer> Renderer::CreateOffscreen(int width, int height) {
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
        LogError("Renderer: offscreen size ", width, "x", height, " is out of range");
        return nullptr;
    }
    // The software renderer draws into a plain surface: no SDL_Init, no video driver, no display.
    auto impl = std::make_unique<Impl>();
    impl->surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!impl->surface) {
        LogError("Renderer: cannot allocate a ", width, "x", height, " picture: ", SDL_GetError());
        return nullptr;
    }
    // The renderer draws into the surface without owning it, so Impl keeps both and frees the
    // surface second.
    impl->renderer = SDL_CreateSoftwareRenderer(impl->surface);
    if (!impl->renderer) {
        LogError("Renderer: cannot create the software renderer: ", SDL_GetError());
        return nullptr;
    }
    return std::unique_ptr<Renderer>(new Renderer(std::move(impl)));
}

bool Renderer::offscreen() const {
    return impl_->window == nullptr;
}

std::string Renderer::backendName() const {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(impl_->renderer, &info) != 0 || !info.name) return "unknown";
    return info.name;
}

PixelSize Renderer::outputSize() const {
    return impl_->Output();
}

// Offscreen there are no window units, so the pixel size stands in.
PixelSize Renderer::windowSize() const {
    if (!impl_->window) return impl_->Output();
    int w = 0, h = 0;
    SDL_GetWindowSize(impl_->window, &w, &h);
    return {w, h};
}

// The counter moves first, so that labels drawn from here on carry the new frame's number.
// Triangles left over from an earlier frame are dropped, not drawn.
void Renderer::BeginFrame(Color clear) {
    Impl& m = *impl_;
    ++m.frame;
    // Sweeping every 60 frames means an idle label is freed 121 to 180 frames after its last use.
    if (m.frame % 60 == 0) m.EvictLabels(false);
    m.stats = {};
    m.mesh.Clear();
    SDL_SetRenderDrawColor(m.renderer, Byte(clear.r), Byte(clear.g), Byte(clear.b), Byte(clear.a));
    SDL_RenderClear(m.renderer);
    // Set again each frame, since code that got the SDL renderer through SdlRenderer can change
    // it.
    SDL_SetRenderDrawBlendMode(m.renderer, SDL_BLENDMODE_BLEND);
}

// Projects each command's points to pixels, skips what is broken or out of view, and tessellates
// the rest into the mesh. It flushes at the end, so a later Draw in the same frame lies on top.
void Renderer::Draw(const DrawList& list, const Camera2D& camera) {
    Impl& m = *impl_;
    const PixelSize out = m.Output();
    const float w = static_cast<float>(out.width), h = static_cast<float>(out.height);
    const std::vector<Vec2>& points = list.points();
    for (uint32_t index : list.SortedOrder()) {
        const DrawCommand& c = list.commands()[index];
        // Labels are textures outside the mesh, so the shapes sorted before them must be painted
        // first. Each text command therefore ends the current batch.
        if (c.kind == DrawCommand::Kind::Text) {
            m.Flush();
            m.DrawText(list, c, camera);
            continue;
        }
        const bool world = c.space == Space::World;
        // Widths and radii share the units of the points: a world width of 0.1 at 64 pixels per
        // unit becomes 6.4 px.
        const float scale = world ? camera.pixelsPerUnit() : 1.0f;
        m.pts.clear();
        Vec2 lo{INFINITY, INFINITY}, hi{-INFINITY, -INFINITY};
        bool finite = std::isfinite(c.width) && std::isfinite(c.radius);
        for (uint32_t i = 0; i < c.count; ++i) {
            Vec2 p = world ? camera.WorldToScreen(points[c.first + i]) : points[c.first + i];
            finite = finite && Finite(p);
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
            m.pts.push_back(p);
        }
        if (!finite) {
            WarnOnce("DrawList: skipping a shape with non-finite coordinates");
            continue;
        }
        // The circle cases below rely on this when they read pts[0].
        if (m.pts.empty()) continue;
        const float reach = (std::fabs(c.width) * 0.5f + std::fabs(c.radius)) * scale * 4.0f + 2.0f;
        if (hi.x < -reach || hi.y < -reach || lo.x > w + reach || lo.y > h + reach) continue;  // off screen

        Tessellator& t = m.tess;
        switch (c.kind) {
            case DrawCommand::Kind::FillPolygon:
                t.FillPolygon(m.pts, c.color);
                break;
            case DrawCommand::Kind::Polyline:
                t.Polyline(m.pts, c.width * scale, c.color, c.closed, c.roundCaps);
                break;
            case DrawCommand::Kind::FillCircle:
                t.FillCircle(m.pts[0], c.radius * scale, c.color);
                break;
            case DrawCommand::Kind::StrokeCircle:
                t.StrokeCircle(m.pts[0], c.radius * scale, c.width * scale, c.color);
                break;
            case DrawCommand::Kind::Capsule:
                if (m.pts.size() >= 2) t.Capsule(m.pts[0], m.pts[1], c.width * scale, c.color);
                break;
            case DrawCommand::Kind::GradientRect:
                if (m.pts.size() >= 2) t.GradientRect(m.pts[0], m.pts[1], c.color, c.color2);
                break;
            case DrawCommand::Kind::Text:
                break;
        }
        // Tested after a whole shape has been added, so no shape is split between two batches.
        if (m.mesh.vertices.size() >= kMaxBatchVertices) m.Flush();
    }
    m.Flush();
}

// Pending shapes are flushed first so that the fade covers them. The two alphas multiply: 0.5 with
// a colour alpha of 0.5 gives 0.25, stored as 64.
void Renderer::DrawFade(float alpha, Color color) {
    if (!std::isfinite(alpha)) {
        WarnOnce("Renderer: ignoring a non-finite fade alpha");
        return;
    }
    Impl& m = *impl_;
    m.Flush();
    uint8_t a = Byte(Clamp01(alpha) * Clamp01(color.a));
    if (a == 0) return;
    SDL_SetRenderDrawBlendMode(m.renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(m.renderer, Byte(color.r), Byte(color.g), Byte(color.b), a);
    SDL_RenderFillRect(m.renderer, nullptr);
}

void Renderer::EndFrame() {
    impl_->Flush();
    SDL_RenderPresent(impl_->renderer);
}

const RenderStats& Renderer::stats() const {
    return impl_->stats;
}

// Flushes first so that pending shapes are in the picture. `out` is emptied up front and filled at
// the very end, so it stays empty on failure.
bool Renderer::ReadPixels(Image& out) {
    Impl& m = *impl_;
    m.Flush();
    PixelSize size = m.Output();
    out = Image{};
    if (size.width <= 0 || size.height <= 0) {
        LogWarning("Renderer: nothing to read (output is ", size.width, "x", size.height, ")");
        return false;
    }
    Image img;
    img.width = size.width;
    img.height = size.height;
    img.rgba.resize(static_cast<size_t>(size.width) * size.height * 4);
    // RGBA32 names the byte order r, g, b, a whatever the machine's endianness, which is the
    // layout Image promises. Rows are packed, hence the pitch of width * 4.
    if (SDL_RenderReadPixels(m.renderer, nullptr, SDL_PIXELFORMAT_RGBA32, img.rgba.data(), size.width * 4) !=
        0) {
        LogWarning("Renderer: reading pixels failed: ", SDL_GetError());
        return false;
    }
    // The software blender rounds the destination alpha a little below 255; a screen is opaque.
    for (size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;
    out = std::move(img);
    return true;
}

bool Renderer::SavePNG(const std::string& path) {
    Image img;
    return ReadPixels(img) && WritePng(path, img);
}

// Overrides the constructor's choice. It affects shapes tessellated from now on.
void Renderer::SetAntialias(bool on) {
    impl_->tess.SetFringe(on ? 1.0f : 0.0f);
}
bool Renderer::antialias() const {
    return impl_->tess.fringe() > 0;
}

// Cached labels must go because their key does not name the font, so old pictures would still be
// found. References obtained from fonts() are invalid after this call.
void Renderer::SetFontPaths(const FontPaths& paths) {
    impl_->ClearLabels();
    impl_->fonts.reset();
    impl_->fonts = impl_->UseFonts(&paths);
}

bool Renderer::hasFont() {
    return impl_->fonts->available();
}

Vec2 Renderer::MeasureText(std::string_view utf8, const TextStyle& style) {
    return impl_->fonts->Measure(utf8, style.size, style.bold);
}

FontSet& Renderer::fonts() {
    return *impl_->fonts;
}

size_t Renderer::cachedLabelCount() const {
    return impl_->labels.size();
}

// The pointer is borrowed: the Renderer still destroys the window.
SDL_Window* SdlWindow(Renderer& renderer) {
    return renderer.impl().window;
}
SDL_Renderer* SdlRenderer(Renderer& renderer) {
    return renderer.impl().renderer;
}

}  // namespace rb
