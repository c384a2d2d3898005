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
bool g_lowDetail = false;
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

namespace {
void FillQuad(const Paint& p, const Rect& q, Color c) {
    if (q.width() <= 1e-4f || q.height() <= 1e-4f) return;
    const Vec2 pts[4] = {q.min, {q.max.x, q.min.y}, q.max, {q.min.x, q.max.y}};
    p.FillPolygon(pts, c);
}

// A rounded rectangle as abutting pieces with small bounding boxes: four corner wedges fanned from
// their own centres, four edge strips and the middle (less `hole`, which the caller knows is covered).
// Only for faint colours: where pieces meet, their soft edges blend a little short of the colour.
void FillRoundedPieces(const Paint& p, const Rect& r, float radius, Color c, const Rect* hole,
                       float stagger) {
    thread_local std::vector<Vec2> corner;
    const float x0 = r.min.x, x1 = r.max.x, y0 = r.min.y, y1 = r.max.y;
    // Corner pieces reach `stagger` past the arcs, so pieces of successive shadow layers do not meet
    // on the same lines (their faint seams would add up to a visible one).
    stagger = std::clamp(stagger, 0.0f, std::max(0.0f, std::min(r.width(), r.height()) * 0.5f - radius));
    const float k = radius + stagger;
    const float ix0 = x0 + k, ix1 = x1 - k, iy0 = y0 + k, iy1 = y1 - k;
    auto strip = [&](Rect q) {
        if (!hole) return FillQuad(p, q, c);
        // The part of q outside the hole: at most four rectangles.
        Rect h{{std::max(q.min.x, hole->min.x), std::max(q.min.y, hole->min.y)},
               {std::min(q.max.x, hole->max.x), std::min(q.max.y, hole->max.y)}};
        if (h.width() <= 0 || h.height() <= 0) return FillQuad(p, q, c);
        // Cut along the strip's length, so the cuts stay inside the caster.
        if (q.width() >= q.height()) {
            FillQuad(p, {{q.min.x, h.max.y}, q.max}, c);
            FillQuad(p, {q.min, {q.max.x, h.min.y}}, c);
            FillQuad(p, {{q.min.x, h.min.y}, {h.min.x, h.max.y}}, c);
            FillQuad(p, {{h.max.x, h.min.y}, {q.max.x, h.max.y}}, c);
        } else {
            FillQuad(p, {q.min, {h.min.x, q.max.y}}, c);
            FillQuad(p, {{h.max.x, q.min.y}, q.max}, c);
            FillQuad(p, {{h.min.x, h.max.y}, {h.max.x, q.max.y}}, c);
            FillQuad(p, {{h.min.x, q.min.y}, {h.max.x, h.min.y}}, c);
        }
    };
    strip({{ix0, iy0}, {ix1, iy1}});
    strip({{ix0, iy1}, {ix1, y1}});
    strip({{ix0, y0}, {ix1, iy0}});
    strip({{x0, iy0}, {ix0, iy1}});
    strip({{ix1, iy0}, {x1, iy1}});
    // Each corner: the box from the strips' ends to the corner, its outer corner rounded; fanned from
    // its inner corner, so every triangle stays inside the box.
    const Vec2 inner[4] = {{ix1, iy1}, {ix0, iy1}, {ix0, iy0}, {ix1, iy0}};
    const Vec2 arcCentre[4] = {{x1 - radius, y1 - radius},
                               {x0 + radius, y1 - radius},
                               {x0 + radius, y0 + radius},
                               {x1 - radius, y0 + radius}};
    for (int q = 0; q < 4; ++q) {
        const float a0 = q * kPi / 2;
        const Vec2 along{std::cos(a0), std::sin(a0)}, across{-std::sin(a0), std::cos(a0)};
        corner.clear();
        corner.push_back(inner[q]);
        corner.push_back(inner[q] + along * k);  // where the first side of the corner box ends
        if (radius > 0)
            shapes::Arc(arcCentre[q], {radius, radius}, a0, a0 + kPi / 2, p.pixelsPerUnit(), corner);
        else
            corner.push_back(inner[q] + (along + across) * k);
        corner.push_back(inner[q] + across * k);
        p.FillPolygon(corner, c);
    }
}
}  // namespace

void Paint::FillRoundedRect(const Rect& r, float radius, Color c) const {
    if (!Visible(c) || r.width() <= 0 || r.height() <= 0) return;
    const float ppu = pixelsPerUnit();
    radius = std::clamp(radius, 0.0f, std::min(r.width(), r.height()) * 0.5f);
    const float alpha = Shade(c).a;
    // The renderer fans a convex polygon from its first corner, and the software rasteriser scans
    // each triangle's whole bounding box: a big rounded rectangle as one polygon costs many times its
    // area. Large ones go out in pieces with small boxes instead. Opaque pieces may overlap (no
    // seams); faint ones (shadow layers) abut, where the soft edges' seams are too faint to see.
    const float areaPx = r.width() * r.height() * ppu * ppu;
    const bool opaque = alpha >= 0.999f, faint = alpha <= 0.16f;
    if (radius * ppu >= 0.5f && areaPx > 6000 && (opaque || faint)) {
        if (opaque) {
            const float x0 = r.min.x, x1 = r.max.x, y0 = r.min.y, y1 = r.max.y;
            const float ix0 = x0 + radius, ix1 = x1 - radius, iy0 = y0 + radius, iy1 = y1 - radius;
            FillQuad(*this, {{x0, iy0}, {x1, iy1}}, c);
            FillQuad(*this, {{ix0, y0}, {ix1, y1}}, c);
            for (Vec2 k : {Vec2{ix1, iy1}, Vec2{ix0, iy1}, Vec2{ix0, iy0}, Vec2{ix1, iy0}})
                FillCircle(k, radius, c);
        } else {
            FillRoundedPieces(*this, r, radius, c, nullptr, 0);
        }
        return;
    }
    shapes::RoundedRect(r, radius, ppu, g_local);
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
    const int n = lowDetail() ? 2 : std::clamp(static_cast<int>(blur * ppu / 2.5f), 3, 12);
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

void Paint::SoftShadow(const Rect& r, float radius, Vec2 offset, float blur, Color c,
                       bool casterOpaque) const {
    if (!Visible(c)) return;
    const float ppu = pixelsPerUnit();
    Rect base{r.min + offset, r.max + offset};
    // Under an opaque caster the middle of every layer is hidden: leave it out (a pixel inside the
    // caster's straight edges), so a big card's shadow costs its rim, not a dozen times its area.
    const float inset =
        std::clamp(radius, 0.0f, std::min(r.width(), r.height()) * 0.5f) + 1.5f / std::max(ppu, 1e-3f);
    Rect hole = r.Expanded(-inset);
    const bool cut = casterOpaque && hole.width() > 0 && hole.height() > 0;
    int index = 0;
    Layers(std::max(blur, 0.0f), ppu, c, [&](float grow, Color col) {
        Rect layer = base.Expanded(grow);
        if (layer.width() <= 0 || layer.height() <= 0) return;
        if (!cut) {
            FillRoundedRect(layer, std::max(0.0f, radius + grow), col);
            return;
        }
        float rr = std::clamp(radius + grow, 0.0f, std::min(layer.width(), layer.height()) * 0.5f);
        float stagger = static_cast<float>(index++ % 5) * 2.0f / std::max(ppu, 1e-3f);
        FillRoundedPieces(*this, layer, rr, col, &hole, stagger);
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

void SetLowDetail(bool on) {
    g_lowDetail = on;
}
bool lowDetail() {
    return g_lowDetail;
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
