#include <algorithm>
#include <memory>

#include "platform/render/Font.h"
#include "platform/render/Tessellate.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiGraphic.h"
#include "platform/ui/UiShapes.h"

namespace rb {

namespace ui {

namespace shapes {

int SegmentsFor(float radiusPx, float sweepRadians) {
    int full = Tessellator::CircleSegments(std::max(radiusPx, 0.5f));
    int n = static_cast<int>(std::ceil(full * std::fabs(sweepRadians) / (2 * kPi)));
    return std::clamp(n, 2, 256);
}

void Arc(Vec2 center, Vec2 radii, float a0, float a1, float ppu, std::vector<Vec2>& out) {
    int n = SegmentsFor(std::max(radii.x, radii.y) * ppu, a1 - a0);
    for (int i = 0; i <= n; ++i) {
        float a = a0 + (a1 - a0) * static_cast<float>(i) / static_cast<float>(n);
        out.push_back(center + Vec2{std::cos(a) * radii.x, std::sin(a) * radii.y});
    }
}

void Ellipse(Vec2 center, Vec2 radii, float ppu, std::vector<Vec2>& out) {
    out.clear();
    Arc(center, radii, 0, 2 * kPi, ppu, out);
    out.pop_back();  // the end repeats the start
}

void RoundedRect(const Rect& r, float radius, float ppu, std::vector<Vec2>& out) {
    out.clear();
    float w = std::max(0.0f, r.width()), h = std::max(0.0f, r.height());
    radius = std::clamp(radius, 0.0f, std::min(w, h) * 0.5f);
    // Starts in the middle of the top edge: a closed outline meets itself there, on a straight
    // stretch, where the join cannot show.
    const Vec2 top{(r.min.x + r.max.x) * 0.5f, r.max.y};
    out.push_back(top);
    if (radius * ppu < 0.5f) {
        out.insert(out.end(), {{r.min.x, r.max.y}, r.min, {r.max.x, r.min.y}, r.max});
        return;
    }
    const Vec2 rr{radius, radius};
    Arc({r.min.x + radius, r.max.y - radius}, rr, kPi / 2, kPi, ppu, out);
    Arc({r.min.x + radius, r.min.y + radius}, rr, kPi, 1.5f * kPi, ppu, out);
    Arc({r.max.x - radius, r.min.y + radius}, rr, -kPi / 2, 0, ppu, out);
    Arc({r.max.x - radius, r.max.y - radius}, rr, 0, kPi / 2, ppu, out);
    // A pill's straight sides have zero length: drop the doubled points.
    std::vector<Vec2> unique;
    unique.reserve(out.size());
    for (Vec2 p : out)
        if (unique.empty() || (p - unique.back()).LengthSquared() > 1e-8f) unique.push_back(p);
    while (unique.size() > 1 && (unique.front() - unique.back()).LengthSquared() <= 1e-8f) unique.pop_back();
    out.swap(unique);
}

void ClipConvex(const std::vector<Vec2>& in, Vec2 n, float limit, std::vector<Vec2>& out) {
    out.clear();
    const size_t count = in.size();
    for (size_t i = 0; i < count; ++i) {
        Vec2 a = in[i], b = in[(i + 1) % count];
        float da = Vec2::Dot(n, a) - limit, db = Vec2::Dot(n, b) - limit;
        if (da <= 0) out.push_back(a);
        if ((da < 0 && db > 0) || (da > 0 && db < 0)) out.push_back(a + (b - a) * (da / (da - db)));
    }
}

}  // namespace shapes

namespace {
thread_local std::vector<Vec2> g_local, g_screen;

// A uniform scale with rotation (or mirroring): circles stay circles.
bool Conformal(const Affine& m, float& scale) {
    float sx = m.a * m.a + m.c * m.c, sy = m.b * m.b + m.d * m.d;
    float dot = m.a * m.b + m.c * m.d;
    scale = std::sqrt(sx);
    return std::fabs(sx - sy) <= 1e-3f * std::max(sx, sy) && std::fabs(dot) <= 1e-3f * std::max(sx, sy);
}

std::span<const Vec2> ToScreen(const Paint& p, std::span<const Vec2> local) {
    g_screen.resize(local.size());
    for (size_t i = 0; i < local.size(); ++i) g_screen[i] = p.m.Apply(local[i]);
    return g_screen;
}

std::unique_ptr<FontSet> g_defaultFonts;
FontSet* g_fonts = nullptr;
}  // namespace

Color Paint::Shade(Color c) const {
    if (greyed) {
        float l = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
        c = Color(Lerp(l, 0.55f, 0.35f), Lerp(l, 0.55f, 0.35f), Lerp(l, 0.58f, 0.35f), c.a * 0.9f);
    }
    return {Clamp01(c.r * tint.r), Clamp01(c.g * tint.g), Clamp01(c.b * tint.b),
            Clamp01(c.a * tint.a * alpha)};
}

void Paint::FillPolygon(std::span<const Vec2> local, Color c) const {
    if (local.size() < 3 || !Visible(c)) return;
    list->FillPolygon(ToScreen(*this, local), Shade(c), at);
}

void Paint::StrokePolygon(std::span<const Vec2> local, float width, Color c) const {
    if (local.size() < 2 || !Visible(c) || width <= 0) return;
    list->StrokePolygon(ToScreen(*this, local), width * pixelsPerUnit(), Shade(c), at);
}

void Paint::Polyline(std::span<const Vec2> local, float width, Color c, bool roundCaps) const {
    if (local.size() < 2 || !Visible(c) || width <= 0) return;
    list->Polyline(ToScreen(*this, local), width * pixelsPerUnit(), Shade(c), at, roundCaps);
}

void Paint::FillCircle(Vec2 center, float radius, Color c) const {
    if (!Visible(c) || radius <= 0) return;
    float s = 1;
    if (Conformal(m, s)) {
        list->FillCircle(m.Apply(center), radius * s, Shade(c), at);
        return;
    }
    shapes::Ellipse(center, {radius, radius}, pixelsPerUnit(), g_local);
    FillPolygon(g_local, c);
}

void Paint::StrokeCircle(Vec2 center, float radius, float width, Color c) const {
    if (!Visible(c) || radius <= 0 || width <= 0) return;
    float s = 1;
    if (Conformal(m, s)) {
        list->StrokeCircle(m.Apply(center), radius * s, width * s, Shade(c), at);
        return;
    }
    shapes::Ellipse(center, {radius, radius}, pixelsPerUnit(), g_local);
    StrokePolygon(g_local, width, c);
}

void Paint::Capsule(Vec2 a, Vec2 b, float width, Color c) const {
    if (!Visible(c) || width <= 0) return;
    list->Capsule(m.Apply(a), m.Apply(b), width * pixelsPerUnit(), Shade(c), at);
}

void Paint::FillRoundedRect(const Rect& r, float radius, Color c) const {
    if (!Visible(c) || r.width() <= 0 || r.height() <= 0) return;
    shapes::RoundedRect(r, radius, pixelsPerUnit(), g_local);
    FillPolygon(g_local, c);
}

void Paint::StrokeRoundedRect(const Rect& r, float radius, float width, Color c) const {
    if (!Visible(c) || width <= 0) return;
    shapes::RoundedRect(r, radius, pixelsPerUnit(), g_local);
    StrokePolygon(g_local, width, c);
}

namespace {
// Opacity of a shadow at fraction t of the way out of its soft edge.
float Falloff(float t) {
    t = Clamp01(t);
    return 1 - t * t * (3 - 2 * t);
}

// Nested layers, innermost first, each drawn over the larger ones: a point in band j is under layers
// j..n, so layer j's opacity is what takes the stack from the profile's value at j+1 to that at j.
// Filled layers leave no seams (strokes on tight curves do).
template <class DrawLayer>
void Layers(float blur, float ppu, Color c, DrawLayer draw) {
    const int n = std::clamp(static_cast<int>(blur * ppu / 2.5f), 3, 12);
    const float inner = -0.3f * blur;
    auto profile = [&](int j) {
        return j > n ? 0.0f : Clamp01(c.a) * Falloff(static_cast<float>(j) / (n + 1));
    };
    for (int j = n; j >= 0; --j) {
        float outer = profile(j + 1);
        float a = 1 - (1 - profile(j)) / std::max(1e-4f, 1 - outer);
        float grow = inner + blur * static_cast<float>(j + 1) / (n + 1);
        draw(grow, Color(c.r, c.g, c.b, Clamp01(a)));
    }
}
}  // namespace

void Paint::SoftShadow(const Rect& r, float radius, Vec2 offset, float blur, Color c) const {
    if (!Visible(c)) return;
    Rect base{r.min + offset, r.max + offset};
    Layers(std::max(blur, 0.0f), pixelsPerUnit(), c, [&](float grow, Color col) {
        Rect layer = base.Expanded(grow);
        if (layer.width() > 0 && layer.height() > 0)
            FillRoundedRect(layer, std::max(0.0f, radius + grow), col);
    });
}

void Paint::SoftCircleShadow(Vec2 center, float radius, Vec2 offset, float blur, Color c) const {
    if (!Visible(c)) return;
    Layers(std::max(blur, 0.0f), pixelsPerUnit(), c, [&](float grow, Color col) {
        if (radius + grow > 0) FillCircle(center + offset, radius + grow, col);
    });
}

FontSet& Fonts() {
    if (g_fonts) return *g_fonts;
    if (!g_defaultFonts) g_defaultFonts = std::make_unique<FontSet>();
    return *g_defaultFonts;
}

void SetFonts(FontSet* fonts) {
    g_fonts = fonts;
}

bool InteractableInHierarchy(const UiRect* rect) {
    for (const GameObject* o = rect ? rect->gameObject() : nullptr; o; o = o->transform().parent()) {
        if (const UiRect* r = o->GetComponent<UiRect>(); r && !r->interactable) return false;
        if (o->GetComponent<UiCanvas>()) break;
    }
    return true;
}

}  // namespace ui

void UiGraphic::Awake() {
    if (!GetComponent<UiRect>()) gameObject()->AddComponent<UiRect>();
}

}  // namespace rb
