/*
 * Turns polygons, strokes, circles and gradient rectangles into coloured triangles appended to a
 * mesh. With a positive fringe, each shape except the gradient rectangle gets a rim whose outer
 * vertices have alpha 0, so that interpolation softens the edge. Point lists are first cleaned of
 * repeats into a member scratch buffer, and a second one holds edge normals; a helper must not
 * overwrite a buffer its caller still reads. Non-finite coordinates make a shape add nothing.
 * ClipMesh runs afterwards on the finished mesh and cuts its triangles to a rectangle.
 */
#include "platform/render/Tessellate.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace rb {
namespace {

using RGBA = std::array<uint8_t, 4>;

uint8_t ToByte(float v) {
    if (!(v > 0)) return 0;  // also NaN
    if (v >= 1) return 255;
    return static_cast<uint8_t>(std::lround(v * 255.0f));
}

// alphaScale carries a hairline's coverage from Profile into the alpha; the colour channels are
// untouched.
RGBA ToRGBA(Color c, float alphaScale = 1) {
    return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a * alphaScale)};
}

bool Finite(Vec2 p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// Copies the points, dropping consecutive duplicates (and a last point equal to the first when closed).
bool Clean(std::span<const Vec2> in, bool closed, std::vector<Vec2>& out) {
    // On a non-finite point this returns false with `out` partly filled, so callers must check the
    // result before using it.
    out.clear();
    for (Vec2 p : in) {
        if (!Finite(p)) return false;
        // The limit is a squared distance, so points closer than about 0.0001 merge. An edge of no
        // length would have no direction to take a normal from.
        if (out.empty() || (p - out.back()).LengthSquared() > 1e-8f) out.push_back(p);
    }
    if (closed)
        while (out.size() > 1 && (out.front() - out.back()).LengthSquared() <= 1e-8f) out.pop_back();
    return true;
}

// Shoelace formula; the sign tells the winding. The square (0,0), (1,0), (1,1), (0,1) gives +1 and
// the reverse order -1. Sums in double because large products nearly cancel when a small shape
// lies far from the origin.
float SignedArea(std::span<const Vec2> p) {
    double a = 0;
    for (size_t i = 0, n = p.size(); i < n; ++i) {
        const Vec2& u = p[i];
        const Vec2& v = p[(i + 1) % n];
        a += static_cast<double>(u.x) * v.y - static_cast<double>(v.x) * u.y;
    }
    return static_cast<float>(a * 0.5);
}

// The offset at a corner that keeps both adjacent edges `1` away; capped at 4 on very sharp corners.
Vec2 Miter(Vec2 n0, Vec2 n1) {
    // For unit normals, m points along the bisector and is as long as the cosine of half the turn,
    // so dividing by its squared length gives the offset. A right angle with normals (1,0) and
    // (0,1) has m = (0.5,0.5) and l2 = 0.5, hence (1,1).
    Vec2 m = (n0 + n1) * 0.5f;
    float l2 = m.LengthSquared();
    if (l2 < 1e-6f) return n1;  // the line turns straight back
    // The factor 16 is reached when m is 1/4 long, which makes the offset 4; sharper corners get a
    // shorter one.
    return m * std::min(1.0f / l2, 16.0f);
}

// Profile across a stroke: full colour within `core` of the middle, fading out at `outer`.
struct StrokeProfile {
    float core, outer, alphaScale;
};
// Width 4 with fringe 1 gives core 1.5 and outer 2.5, so the fade is centred on the true edge at
// 2. Width 0.25 gives core 0, outer 1 and alpha 0.25: the ramp covers 2 * 0.25 / 2 = 0.25, the
// same as the thin line would.
StrokeProfile Profile(float width, float fringe) {
    float half = width * 0.5f;
    if (fringe <= 0) return {half, half, 1};
    if (width >= fringe) return {half - fringe * 0.5f, half + fringe * 0.5f, 1};
    return {0, fringe, width / fringe};  // hairline: keep the coverage by fading instead of thinning
}

// `orient` is +1 or -1 and makes the test work for either winding. Points on an edge count as
// inside.
bool InTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c, float orient) {
    return Vec2::Cross(b - a, p - a) * orient >= 0 && Vec2::Cross(c - b, p - b) * orient >= 0 &&
           Vec2::Cross(a - c, p - c) * orient >= 0;
}

// Checks that no corner turns against the winding. The tolerance grows with the edge lengths, so
// nearly straight corners pass at any scale.
bool IsConvex(std::span<const Vec2> p, float orient) {
    size_t n = p.size();
    for (size_t i = 0; i < n; ++i) {
        Vec2 a = p[i], b = p[(i + 1) % n], c = p[(i + 2) % n];
        if (Vec2::Cross(b - a, c - b) * orient < -1e-6f * ((b - a).Length() * (c - b).Length())) return false;
    }
    return true;
}

}  // namespace

// Ear clipping: cuts off convex corners whose triangle holds no other remaining corner until three
// are left. The indices refer to `pts` as passed in, not to the cleaned list. Returns false with
// `tris` empty for a non-finite point, fewer than three corners after merging repeats, or an
// outline with almost no area.
bool TriangulatePolygon(std::span<const Vec2> pts, std::vector<int>& tris) {
    tris.clear();
    std::vector<int> work;
    for (int i = 0; i < static_cast<int>(pts.size()); ++i) {
        if (!Finite(pts[i])) return false;
        if (work.empty() || (pts[i] - pts[work.back()]).LengthSquared() > 1e-8f) work.push_back(i);
    }
    while (work.size() > 1 && (pts[work.front()] - pts[work.back()]).LengthSquared() <= 1e-8f)
        work.pop_back();
    if (work.size() < 3) return false;

    double area = 0;
    for (size_t i = 0; i < work.size(); ++i) {
        Vec2 u = pts[work[i]], v = pts[work[(i + 1) % work.size()]];
        area += static_cast<double>(u.x) * v.y - static_cast<double>(v.x) * u.y;
    }
    // `area` is twice the real area here; it is just compared with almost nothing and used for its
    // sign.
    if (std::fabs(area) < 1e-9) return false;
    const float orient = area > 0 ? 1.0f : -1.0f;

    while (work.size() > 3) {
        const size_t m = work.size();
        bool clipped = false;
        // Starts again from the first corner after each cut, because a cut changes the neighbours
        // and may free corners that were blocked. This makes the worst case cubic in the number of
        // corners.
        for (size_t k = 0; k < m && !clipped; ++k) {
            // Adding m before subtracting 1 keeps the unsigned index from wrapping at k = 0.
            int ia = work[(k + m - 1) % m], ib = work[k], ic = work[(k + 1) % m];
            Vec2 a = pts[ia], b = pts[ib], c = pts[ic];
            // With `orient` applied, a positive value is a convex corner and a negative one a
            // reflex corner, whichever way the outline runs.
            float cr = Vec2::Cross(b - a, c - b) * orient;
            float scale = (b - a).Length() * (c - b).Length();
            if (std::fabs(cr) <= 1e-6f * scale) {  // a straight corner adds nothing
                work.erase(work.begin() + static_cast<long>(k));
                clipped = true;
                break;
            }
            if (cr < 0) continue;  // reflex corner
            bool blocked = false;
            for (int j : work) {
                if (j == ia || j == ib || j == ic) continue;
                Vec2 p = pts[j];
                // An outline may visit the same position twice, for example where a slit leads to
                // a hole. Such a twin lies on the triangle's own corner and must not block the
                // cut.
                if (p == a || p == b || p == c) continue;
                if (InTriangle(p, a, b, c, orient)) {
                    blocked = true;
                    break;
                }
            }
            if (blocked) continue;
            tris.insert(tris.end(), {ia, ib, ic});
            work.erase(work.begin() + static_cast<long>(k));
            clipped = true;
        }
        if (!clipped) {
            // Self-intersecting outline: cut some corner anyway so this always ends.
            tris.insert(tris.end(), {work[m - 1], work[0], work[1]});
            work.erase(work.begin());
        }
    }
    tris.insert(tris.end(), {work[0], work[1], work[2]});
    return true;
}

// Chooses enough segments to keep each chord within 0.3 px of the arc, whose gap is r * (1 -
// cos(step / 2)). Radius 10 gives a step of about 0.49 and 12.8 segments, rounded up to 13 and
// then to 14.
int Tessellator::CircleSegments(float radiusPx) {
    constexpr float kTolerance = 0.3f;
    // The negated test catches NaN too and keeps the acos argument between 0 and 1.
    if (!(radiusPx > kTolerance)) return 8;
    float step = 2.0f * std::acos(1.0f - kTolerance / radiusPx);
    int n = static_cast<int>(std::ceil(2.0f * kPi / step));
    // From a radius of roughly 16000 px the limit of 512 wins over the tolerance.
    n = std::clamp(n, 8, 512);
    return (n + 1) & ~1;  // even, so a round cap is exactly half
}

// Returns the index within the whole mesh, so shapes can follow one another in the same buffers.
int Tessellator::Vertex(Vec2 p, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    out_.vertices.push_back({p.x, p.y, r, g, b, a});
    return static_cast<int>(out_.vertices.size()) - 1;
}

void Tessellator::Triangle(int a, int b, int c) {
    out_.indices.insert(out_.indices.end(), {a, b, c});
}

// Fills an outline from triangles that index into `ring`. With a fringe, corner i becomes two
// vertices: base + 2i inside at full colour and base + 2i + 1 outside at alpha 0. The triangles
// use the inner ones, and two more per edge form the rim, half of it on each side of the true
// edge.
void Tessellator::FillRing(const std::vector<Vec2>& ring, const std::vector<int>& tris, Color color) {
    const RGBA c = ToRGBA(color);
    const int n = static_cast<int>(ring.size());
    const int base = static_cast<int>(out_.vertices.size());
    if (fringe_ <= 0) {
        for (Vec2 p : ring) Vertex(p, c[0], c[1], c[2], c[3]);
        for (int i : tris) out_.indices.push_back(base + i);
        return;
    }
    const float orient = SignedArea(ring) > 0 ? 1.0f : -1.0f;
    std::vector<Vec2>& normals = scratch2_;
    normals.resize(n);
    for (int i = 0; i < n; ++i) {
        // For positive area (d.y, -d.x) already points outward: the edge (0,0) to (1,0) of the
        // square (0,0), (1,0), (1,1), (0,1) gives (0,-1). The other winding needs the flip.
        Vec2 d = (ring[(i + 1) % n] - ring[i]).Normalized();
        normals[i] = Vec2{d.y, -d.x} * orient;  // outward
    }
    const float h = fringe_ * 0.5f;
    for (int i = 0; i < n; ++i) {
        // Edges i - 1 and i meet at corner i, so their normals decide its offset.
        Vec2 m = Miter(normals[(i + n - 1) % n], normals[i]);
        Vertex(ring[i] - m * h, c[0], c[1], c[2], c[3]);
        Vertex(ring[i] + m * h, c[0], c[1], c[2], 0);
    }
    for (int i : tris) out_.indices.push_back(base + 2 * i);
    for (int i = 0; i < n; ++i) {
        int j = (i + 1) % n;
        int in0 = base + 2 * i, out0 = in0 + 1, in1 = base + 2 * j, out1 = in1 + 1;
        Triangle(in0, in1, out1);
        Triangle(in0, out1, out0);
    }
}

// Adds nothing for outlines with fewer than three corners or hardly any area. The triangles index
// the cleaned points in scratch_, which FillRing must therefore receive as its ring.
void Tessellator::FillPolygon(std::span<const Vec2> points, Color color) {
    if (!Clean(points, true, scratch_) || scratch_.size() < 3) return;
    float area = SignedArea(scratch_);
    if (std::fabs(area) < 1e-6f) return;
    float orient = area > 0 ? 1.0f : -1.0f;
    tris_.clear();
    // A convex outline can be fanned from corner 0 in a single pass, which spares it the ear
    // search.
    if (IsConvex(scratch_, orient)) {
        for (int i = 1; i + 1 < static_cast<int>(scratch_.size()); ++i)
            tris_.insert(tris_.end(), {0, i, i + 1});
    } else if (!TriangulatePolygon(scratch_, tris_)) {
        return;
    }
    // FillRing uses scratch2_, so the ring must stay in scratch_.
    FillRing(scratch_, tris_, color);
}

// Adds a half disc at a stroke's end, sweeping from `normal` (the L side) through `back`, which
// points out of the stroke, to the opposite R side. The four indices are vertices the stroke
// already has; sharing them leaves no seam.
void Tessellator::Cap(Vec2 p, Vec2 back, Vec2 normal, float core, float outer, const uint8_t rgba[4],
                      int coreL, int coreR, int outerL, int outerR) {
    const bool aa = fringe_ > 0;
    const int k = std::max(CircleSegments(outer) / 2, 4);
    // Fanned from coreL rather than from the end point, so the cap closes on exactly the stroke's end
    // edge: once the software renderer snaps vertices to whole pixels, a fan around the end point
    // leaves a sliver open along that edge.
    int prevCore = coreL, prevOuter = outerL;
    for (int s = 1; s <= k; ++s) {
        int curCore, curOuter;
        // The sweep ends on the stroke's own right-hand vertices instead of making new ones at
        // nearly the same place.
        if (s == k) {
            curCore = coreR;
            curOuter = outerR;
        } else {
            float t = kPi * static_cast<float>(s) / static_cast<float>(k);
            Vec2 v = normal * std::cos(t) + back * std::sin(t);
            curCore = Vertex(p + v * core, rgba[0], rgba[1], rgba[2], rgba[3]);
            // Without a fringe there is no outer vertex, and the core index merely fills the slot.
            curOuter = aa ? Vertex(p + v * outer, rgba[0], rgba[1], rgba[2], 0) : curCore;
        }
        // In the first step prevCore is still coreL, so the triangle would have no area.
        if (s > 1) Triangle(coreL, prevCore, curCore);
        if (aa) {
            Triangle(prevCore, curCore, curOuter);
            Triangle(prevCore, curOuter, prevOuter);
        }
        prevCore = curCore;
        prevOuter = curOuter;
    }
}

// Lays a row of vertices across the stroke at each point and joins neighbouring rows with quads.
// Inner points share one mitred row between both segments, so joints have no gaps. A line that
// shrinks to a single point becomes a dot with round caps and nothing without them.
void Tessellator::Polyline(std::span<const Vec2> points, float width, Color color, bool closed,
                           bool roundCaps) {
    if (!(width > 0) || !std::isfinite(width)) return;
    if (!Clean(points, closed, scratch_) || scratch_.empty()) return;
    if (scratch_.size() == 1) {
        if (roundCaps) FillCircle(scratch_[0], width * 0.5f, color);
        return;
    }
    // Two points cannot enclose anything: the closing segment would run back over the first.
    if (closed && scratch_.size() < 3) closed = false;
    const std::vector<Vec2>& p = scratch_;
    const int n = static_cast<int>(p.size());
    const int segs = closed ? n : n - 1;
    std::vector<Vec2>& normals = scratch2_;
    normals.resize(segs);
    for (int i = 0; i < segs; ++i) {
        Vec2 d = (p[(i + 1) % n] - p[i]).Normalized();
        // Points to the side that comes first in each row, the one the caps call L.
        normals[i] = {-d.y, d.x};
    }
    const StrokeProfile prof = Profile(width, fringe_);
    RGBA c = ToRGBA(color, prof.alphaScale);
    const bool aa = fringe_ > 0;
    const int per = aa ? 4 : 2;
    const int base = static_cast<int>(out_.vertices.size());
    for (int i = 0; i < n; ++i) {
        Vec2 m;
        // A closed line mitres its first point with the last segment. Open ends take the plain
        // normal of their one segment, which cuts them square.
        if (closed)
            m = Miter(normals[(i + segs - 1) % segs], normals[i]);
        else if (i == 0)
            m = normals[0];
        else if (i == n - 1)
            m = normals[segs - 1];
        else
            m = Miter(normals[i - 1], normals[i]);
        if (aa) {
            Vertex(p[i] + m * prof.outer, c[0], c[1], c[2], 0);
            Vertex(p[i] + m * prof.core, c[0], c[1], c[2], c[3]);
            Vertex(p[i] - m * prof.core, c[0], c[1], c[2], c[3]);
            Vertex(p[i] - m * prof.outer, c[0], c[1], c[2], 0);
        } else {
            Vertex(p[i] + m * prof.core, c[0], c[1], c[2], c[3]);
            Vertex(p[i] - m * prof.core, c[0], c[1], c[2], c[3]);
        }
    }
    // Each segment makes per - 1 quads: one when hard, or rim, core, rim when soft. The modulo
    // leads the last segment of a closed line back to the first row; on an open line s + 1 stays
    // below n.
    for (int s = 0; s < segs; ++s) {
        int a = base + s * per, b = base + ((s + 1) % n) * per;
        for (int k = 0; k + 1 < per; ++k) {
            Triangle(a + k, b + k, b + k + 1);
            Triangle(a + k, b + k + 1, a + k + 1);
        }
    }
    if (!closed && roundCaps) {
        Vec2 d0 = (p[1] - p[0]).Normalized();
        Vec2 d1 = (p[n - 1] - p[n - 2]).Normalized();
        int first = base, last = base + (n - 1) * per;
        // Vertex indices across a point: outerL, coreL, coreR, outerR (or coreL, coreR).
        auto cap = [&](Vec2 at, Vec2 back, Vec2 normal, int idx) {
            if (aa)
                Cap(at, back, normal, prof.core, prof.outer, c.data(), idx + 1, idx + 2, idx, idx + 3);
            else
                Cap(at, back, normal, prof.core, prof.core, c.data(), idx, idx + 1, idx, idx + 1);
        };
        // Both directions point away from the line, hence the minus at the start.
        cap(p[0], -d0, normals[0], first);
        cap(p[n - 1], d1, normals[segs - 1], last);
    }
}

// If both ends coincide, Polyline's single-point case draws a disc of the same width.
void Tessellator::Capsule(Vec2 a, Vec2 b, float width, Color color) {
    const Vec2 ends[2] = {a, b};
    Polyline(ends, width, color, false, true);
}

// A fan around a centre vertex, plus a rim when there is a fringe. For radius 0.3 and fringe 1 the
// inner radius is held at 0 and the outer is 0.8, so a tiny dot is all fade.
void Tessellator::FillCircle(Vec2 center, float radius, Color color) {
    if (!(radius > 0) || !std::isfinite(radius) || !Finite(center)) return;
    const RGBA c = ToRGBA(color);
    const bool aa = fringe_ > 0;
    const float inner = aa ? std::max(radius - fringe_ * 0.5f, 0.0f) : radius;
    const float outer = aa ? radius + fringe_ * 0.5f : radius;
    const int n = CircleSegments(outer);
    const int centre = Vertex(center, c[0], c[1], c[2], c[3]);
    const int base = static_cast<int>(out_.vertices.size());
    for (int i = 0; i < n; ++i) {
        float t = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(n);
        Vec2 v{std::cos(t), std::sin(t)};
        Vertex(center + v * inner, c[0], c[1], c[2], c[3]);
        if (aa) Vertex(center + v * outer, c[0], c[1], c[2], 0);
    }
    const int per = aa ? 2 : 1;
    for (int i = 0; i < n; ++i) {
        int a = base + i * per, b = base + ((i + 1) % n) * per;
        Triangle(centre, a, b);
        if (aa) {
            Triangle(a, b, b + 1);
            Triangle(a, b + 1, a + 1);
        }
    }
}

// Builds concentric rings of vertices, from the outermost inwards, and joins neighbours in the
// same quad pattern as Polyline.
void Tessellator::StrokeCircle(Vec2 center, float radius, float width, Color color) {
    if (!(radius > 0) || !(width > 0) || !std::isfinite(radius) || !std::isfinite(width) || !Finite(center))
        return;
    // Radius 3 with width 8 would need an inner radius of -1, so it becomes a full disc of radius
    // 7.
    if (radius <= width * 0.5f) {  // the hole has closed
        FillCircle(center, radius + width * 0.5f, color);
        return;
    }
    const StrokeProfile prof = Profile(width, fringe_);
    const RGBA c = ToRGBA(color, prof.alphaScale);
    const bool aa = fringe_ > 0;
    float radii[4];
    uint8_t alphas[4];
    int per;
    if (aa) {
        radii[0] = radius + prof.outer;
        radii[1] = radius + prof.core;
        // The fade can still pass the centre: radius 2.2, width 4 and fringe 1 give 2.2 - 2.5 =
        // -0.3. Held at 0, it does not fold over to the other side.
        radii[2] = std::max(radius - prof.core, 0.0f);
        radii[3] = std::max(radius - prof.outer, 0.0f);
        alphas[0] = 0;
        alphas[1] = alphas[2] = c[3];
        alphas[3] = 0;
        per = 4;
    } else {
        radii[0] = radius + prof.core;
        radii[1] = radius - prof.core;
        alphas[0] = alphas[1] = c[3];
        per = 2;
    }
    // The largest ring sets the count and all rings share it, so their vertices line up.
    const int n = CircleSegments(radii[0]);
    const int base = static_cast<int>(out_.vertices.size());
    for (int i = 0; i < n; ++i) {
        float t = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(n);
        Vec2 v{std::cos(t), std::sin(t)};
        for (int k = 0; k < per; ++k) Vertex(center + v * radii[k], c[0], c[1], c[2], alphas[k]);
    }
    for (int i = 0; i < n; ++i) {
        int a = base + i * per, b = base + ((i + 1) % n) * per;
        for (int k = 0; k + 1 < per; ++k) {
            Triangle(a + k, b + k, b + k + 1);
            Triangle(a + k, b + k + 1, a + k + 1);
        }
    }
}

// Blends two colours along y by vertex interpolation. Edges stay hard whatever the fringe, so
// rectangles sharing a side meet without a translucent line.
void Tessellator::GradientRect(Vec2 min, Vec2 max, Color atMinY, Color atMaxY) {
    if (!Finite(min) || !Finite(max)) return;
    const RGBA a = ToRGBA(atMinY), b = ToRGBA(atMaxY);
    int v0 = Vertex(min, a[0], a[1], a[2], a[3]);
    int v1 = Vertex({max.x, min.y}, a[0], a[1], a[2], a[3]);
    int v2 = Vertex(max, b[0], b[1], b[2], b[3]);
    int v3 = Vertex({min.x, max.y}, b[0], b[1], b[2], b[3]);
    Triangle(v0, v1, v2);
    Triangle(v0, v2, v3);
}

namespace {

// Colours are held as floats so that up to four clipping passes do not each round them to bytes.
struct ClipVertex {
    float x, y, r, g, b, a;
};

ClipVertex ToClip(const MeshVertex& v) {
    return {v.x, v.y, float(v.r), float(v.g), float(v.b), float(v.a)};
}

ClipVertex LerpClip(const ClipVertex& p, const ClipVertex& q, float t) {
    return {p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t, p.r + (q.r - p.r) * t,
            p.g + (q.g - p.g) * t, p.b + (q.b - p.b) * t, p.a + (q.a - p.a) * t};
}

uint8_t ClipByte(float v) {
    return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

// One Sutherland-Hodgman pass against the half-plane axis*sign <= limit*sign.
void ClipAgainst(std::vector<ClipVertex>& poly, std::vector<ClipVertex>& tmp, int axis, float limit,
                 bool keepBelow) {
    // The result is built in `tmp` and swapped into `poly`, so both buffers are reused from pass
    // to pass. An empty polygon stays empty.
    tmp.clear();
    auto coord = [axis](const ClipVertex& v) { return axis == 0 ? v.x : v.y; };
    auto inside = [&](const ClipVertex& v) { return keepBelow ? coord(v) <= limit : coord(v) >= limit; };
    for (size_t i = 0, n = poly.size(); i < n; ++i) {
        const ClipVertex& cur = poly[i];
        const ClipVertex& nxt = poly[(i + 1) % n];
        bool ci = inside(cur), ni = inside(nxt);
        if (ci) tmp.push_back(cur);
        // The two ends lie on different sides, so their coordinates differ and the division below
        // is not by zero. With limit 100, an edge from 80 to 120 is cut at t = 0.5.
        if (ci != ni) {
            float t = (limit - coord(cur)) / (coord(nxt) - coord(cur));
            tmp.push_back(LerpClip(cur, nxt, t));
        }
    }
    poly.swap(tmp);
}

}  // namespace

// Keeps triangles inside the rectangle, drops those beyond one side and replaces the rest with
// their clipped parts. Vertices are appended but not removed, so existing indices stay valid and
// some vertices may end up unused.
void ClipMesh(Mesh& mesh, Vec2 min, Vec2 max) {
    // One bit for each side the vertex lies beyond; 0 means it is inside or on the border.
    auto outcode = [&](const MeshVertex& v) {
        return (v.x < min.x ? 1 : 0) | (v.x > max.x ? 2 : 0) | (v.y < min.y ? 4 : 0) | (v.y > max.y ? 8 : 0);
    };
    bool anyOutside = false;
    for (const MeshVertex& v : mesh.vertices) {
        if (outcode(v)) {
            anyOutside = true;
            break;
        }
    }
    if (!anyOutside) return;
    std::vector<int> kept;
    kept.reserve(mesh.indices.size());
    std::vector<ClipVertex> poly, tmp;
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        int i0 = mesh.indices[t], i1 = mesh.indices[t + 1], i2 = mesh.indices[t + 2];
        int c0 = outcode(mesh.vertices[i0]), c1 = outcode(mesh.vertices[i1]), c2 = outcode(mesh.vertices[i2]);
        // A bit common to all three corners puts the whole triangle beyond that side.
        if (c0 & c1 & c2) continue;
        if ((c0 | c1 | c2) == 0) {
            kept.insert(kept.end(), {i0, i1, i2});
            continue;
        }
        // Copies the corners, since the push_back below may move mesh.vertices.
        poly = {ToClip(mesh.vertices[i0]), ToClip(mesh.vertices[i1]), ToClip(mesh.vertices[i2])};
        ClipAgainst(poly, tmp, 0, min.x, false);
        ClipAgainst(poly, tmp, 0, max.x, true);
        ClipAgainst(poly, tmp, 1, min.y, false);
        ClipAgainst(poly, tmp, 1, max.y, true);
        // Corners beyond different sides can still miss the rectangle, which shows only after
        // clipping.
        if (poly.size() < 3) continue;
        int base = static_cast<int>(mesh.vertices.size());
        for (const ClipVertex& v : poly)
            mesh.vertices.push_back({v.x, v.y, ClipByte(v.r), ClipByte(v.g), ClipByte(v.b), ClipByte(v.a)});
        // A clipped triangle stays convex, so a fan from its first corner covers it. Four cuts
        // leave at most 7 corners, hence 5 triangles.
        for (int k = 1; k + 1 < static_cast<int>(poly.size()); ++k)
            kept.insert(kept.end(), {base, base + k, base + k + 1});
    }
    mesh.indices.swap(kept);
}

}  // namespace rb
