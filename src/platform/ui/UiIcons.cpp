/*
 * Draws vector icons out of filled outlines, discs, bars and strokes. DrawIcon builds a Pen that
 * scales unit coordinates to the target box, then runs the case of the requested icon. Shapes go
 * down back to front, so the order of calls within a case decides what covers what. The pen's
 * point buffer is shared scratch space: an outline has to be filled before the next one is built.
 * RoundCorners knows nothing of the pen and works on bare points; the pen passes its polygons
 * through it when a corner radius is given.
 */
#include <vector>

#include "platform/ui/UiImage.h"
#include "platform/ui/UiShapes.h"

namespace rb::ui {

namespace shapes {

// Swaps each convex corner for an arc that touches both its edges; concave and nearly straight
// corners are copied as they are. The result goes to out, which is cleared before in is read, so
// the two must be different vectors. With fewer than three points or no radius the input is copied
// unchanged.
void RoundCorners(const std::vector<Vec2>& in, float radius, float ppu, std::vector<Vec2>& out) {
    out.clear();
    const size_t n = in.size();
    if (n < 3 || radius <= 0) {
        out = in;
        return;
    }
    // Twice the signed area of the polygon. Its sign tells the winding, and multiplying each turn
    // by it makes "positive means convex" hold for clockwise and counterclockwise outlines alike.
    float area = 0;
    for (size_t i = 0; i < n; ++i) area += Vec2::Cross(in[i], in[(i + 1) % n]);
    const float orient = area >= 0 ? 1.0f : -1.0f;
    for (size_t i = 0; i < n; ++i) {
        Vec2 prev = in[(i + n - 1) % n], p = in[i], next = in[(i + 1) % n];
        Vec2 u = prev - p, w = next - p;
        float lu = u.Length(), lw = w.Length();
        // An edge without length has no direction and would divide by zero, so the point is left
        // out. Input should not repeat neighbouring points, as both of a coinciding pair are
        // dropped.
        if (lu < 1e-6f || lw < 1e-6f) continue;
        u = u / lu;
        w = w / lw;
        float turn = Vec2::Cross(p - prev, next - p) * orient;
        float cosA = std::clamp(Vec2::Dot(u, w), -1.0f, 1.0f);
        float angle = std::acos(cosA);
        if (turn <= 0 || angle < 1e-3f || angle > kPi - 1e-3f) {
            out.push_back(p);
            continue;
        }
        float t = std::tan(angle * 0.5f);
        // The arc starts and ends at distance d from the corner. Taking at most 45% of either edge
        // keeps the arcs at its two ends apart. A right angle with radius 10 gives d = 10 on edges
        // of 100, but on edges of 20 the cap makes it 9, and r shrinks to 9 with it.
        float d = std::min({radius / t, lu * 0.45f, lw * 0.45f});
        float r = d * t;
        Vec2 bis = (u + w).Normalized();
        // The centre of a circle touching both edges lies on the bisector, r / sin(angle / 2) from
        // the corner: about 12.7 for a right angle and r = 9.
        Vec2 c = p + bis * (r / std::sin(angle * 0.5f));
        Vec2 a = p + u * d, b = p + w * d;
        float a0 = std::atan2(a.y - c.y, a.x - c.x), a1 = std::atan2(b.y - c.y, b.x - c.x);
        // atan2 jumps at half a turn, so the raw difference can be off by a full one: from 170 to
        // -170 degrees it is -340, while the arc spans 20.
        float sweep = WrapAngle(a1 - a0);
        int segs = std::max(2, SegmentsFor(r * ppu, sweep));
        // Runs to segs inclusive, so that both touching points are in the outline and the straight
        // edges join the arc exactly.
        for (int k = 0; k <= segs; ++k) {
            float ang = a0 + sweep * static_cast<float>(k) / static_cast<float>(segs);
            out.push_back(c + Vec2{std::cos(ang), std::sin(ang)} * r);
        }
    }
}

}  // namespace shapes

namespace {

// Draws in the icon's unit box: [-1, 1] on both axes, y up.
struct Pen {
    // Held by reference: the pen must not outlive the Paint it was made from.
    const Paint& p;
    Vec2 c;
    float h;  // half the side, local units
    bool flat;
    Color base;
    // Scratch buffers kept between calls. Poly, Line, Star and Highlight overwrite pts, so points
    // put there by hand must be drawn before any of these is called.
    std::vector<Vec2> pts, tmp;

    Vec2 At(float x, float y) const { return c + Vec2{x, y} * h; }
    // Near-white icons get gentler shading, or their rims read as grey (disabled).
    Color Tone(float k) const {
        if (flat) return base;
        float lum = 0.3f * base.r + 0.59f * base.g + 0.11f * base.b;
        // Only 35% of the darkening is applied to light colours: for white, k = 0.72 becomes 1 -
        // 0.28 * 0.35 = 0.902. k = 1 stays 1 either way.
        return Shaded(base, lum > 0.85f ? 1 - (1 - k) * 0.35f : k);
    }
    Color Light(float t) const { return flat ? base : Mixed(base, Color::White(), t); }
    float ppu() const { return p.pixelsPerUnit(); }

    void Poly(std::initializer_list<Vec2> unit, Color col, float round = 0) {
        pts.clear();
        for (Vec2 v : unit) pts.push_back(At(v.x, v.y));
        FillPts(col, round);
    }
    void FillPts(Color col, float round) {
        if (round > 0) {
            // The rounded outline needs its own buffer, because RoundCorners empties its output
            // before it reads the input.
            shapes::RoundCorners(pts, round * h, ppu(), tmp);
            p.FillPolygon(tmp, col);
        } else {
            p.FillPolygon(pts, col);
        }
    }
    void Circle(float x, float y, float r, Color col) { p.FillCircle(At(x, y), r * h, col); }
    void Ring(float x, float y, float r, float w, Color col) { p.StrokeCircle(At(x, y), r * h, w * h, col); }
    void Line(std::initializer_list<Vec2> unit, float w, Color col) {
        pts.clear();
        for (Vec2 v : unit) pts.push_back(At(v.x, v.y));
        p.Polyline(pts, w * h, col, true);
    }
    void Bar(float x0, float y0, float x1, float y1, float w, Color col) {
        p.Capsule(At(x0, y0), At(x1, y1), w * h, col);
    }
    void Box(float x0, float y0, float x1, float y1, float round, Color col) {
        p.FillRoundedRect({At(x0, y0), At(x1, y1)}, round * h, col);
    }
    void Star(float cx, float cy, float outer, float inner, Color col, float round) {
        pts.clear();
        for (int i = 0; i < 10; ++i) {
            // Ten points, 36 degrees apart, start straight up and alternate between the outer and
            // inner radius, which gives five tips.
            float a = kPi / 2 + i * kPi / 5;
            float rr = (i % 2 == 0) ? outer : inner;
            pts.push_back(At(cx + std::cos(a) * rr, cy + std::sin(a) * rr));
        }
        FillPts(col, round);
    }
    void Highlight(float x, float y, float rx, float ry) {
        // A silhouette has to stay in one colour, so it gets no white spot.
        if (flat) return;
        shapes::Ellipse(At(x, y), Vec2{rx, ry} * h, ppu(), pts);
        // The opacity follows the base colour, so a faded icon has an equally faded highlight.
        p.FillPolygon(pts, Color(1, 1, 1, 0.35f * base.a));
    }
};

// Samples a closed heart curve at 72 points. x runs from -16 to 16 and the lowest y is -17 at t =
// pi; the offset and divisors bring that to about 0.94 on either side and (-17 + 2.5) / 15.5 =
// -0.94 at the bottom. dy is added after scaling, so it is not shrunk by scale.
void HeartPoints(Pen& pen, float scale, float dy) {
    pen.pts.clear();
    const int n = 72;
    for (int i = 0; i < n; ++i) {
        float t = 2 * kPi * static_cast<float>(i) / n;
        float s = std::sin(t);
        float x = 16 * s * s * s;
        float y = 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
        pen.pts.push_back(pen.At(x / 17.0f * scale, (y + 2.5f) / 15.5f * scale + dy));
    }
}

// Builds the outline clockwise from the upper left shoulder. As in HeartPoints, dy is in unit
// coordinates and unaffected by s.
void ShieldPoints(Pen& pen, float s, float dy) {
    pen.pts.clear();
    auto add = [&](float x, float y) { pen.pts.push_back(pen.At(x * s, y * s + dy)); };
    add(-0.82f, 0.74f);
    add(0, 0.95f);
    add(0.82f, 0.74f);
    add(0.82f, 0.08f);
    for (int i = 1; i < 12; ++i) {  // the curved lower edge down to the point
        // A quadratic curve from (0.82, 0.08) to (0, -1) with control point (0.78, -0.62); halfway
        // it passes (0.595, -0.54). The loop leaves out t = 0 and t = 1 because the calls around
        // it add those ends.
        float t = static_cast<float>(i) / 12;
        float x = (1 - t) * (1 - t) * 0.82f + 2 * (1 - t) * t * 0.78f + 0;
        float y = (1 - t) * (1 - t) * 0.08f + 2 * (1 - t) * t * -0.62f + t * t * -1.0f;
        add(x, y);
    }
    add(0, -1.0f);
    // The same curve mirrored and walked backwards, from the point up to the left side, so the
    // outline goes on without crossing itself.
    for (int i = 11; i >= 1; --i) {
        float t = static_cast<float>(i) / 12;
        float x = (1 - t) * (1 - t) * 0.82f + 2 * (1 - t) * t * 0.78f;
        float y = (1 - t) * (1 - t) * 0.08f + 2 * (1 - t) * t * -0.62f + t * t * -1.0f;
        add(-x, y);
    }
    add(-0.82f, 0.08f);
}

}  // namespace

void DrawIcon(const Paint& p, Icon icon, const Rect& box, Color color, bool flat) {
    if (icon == Icon::None || box.width() <= 0 || box.height() <= 0) return;
    // The shorter side sets the scale: in a 200 by 100 box h is 50, and the icon fills the middle
    // 100 by 100.
    Pen pen{p, box.center(), std::min(box.width(), box.height()) * 0.5f, flat, color, {}, {}};
    switch (icon) {
        case Icon::None:
            break;
        case Icon::Coin:
            // The lighter disc sits 0.04 higher than the dark one, which leaves a rim of 0.06 at
            // the top and 0.14 at the bottom, like a thick edge seen from above.
            pen.Circle(0, 0, 0.96f, pen.Tone(0.72f));
            pen.Circle(0, 0.04f, 0.86f, pen.Tone(1.0f));
            pen.Ring(0, 0.04f, 0.64f, 0.09f, pen.Tone(0.8f));
            pen.Star(0, 0.03f, 0.4f, 0.18f, pen.Tone(0.8f), 0.04f);
            pen.Highlight(-0.38f, 0.42f, 0.2f, 0.12f);
            break;
        case Icon::Star:
            // The dark copy is larger and lower, so it shows mostly below. Its tip, at 1.04 - 0.06
            // = 0.98, still lies in the unit box.
            pen.Star(0, -0.06f, 1.04f, 0.5f, pen.Tone(0.72f), 0.12f);
            pen.Star(0, 0.0f, 0.92f, 0.44f, pen.Tone(1.0f), 0.1f);
            pen.Highlight(-0.2f, 0.3f, 0.14f, 0.1f);
            break;
        case Icon::Heart:
            HeartPoints(pen, 1.0f, -0.02f);
            // Must come before the next HeartPoints call, which replaces the points.
            p.FillPolygon(pen.pts, pen.Tone(0.72f));
            HeartPoints(pen, 0.88f, 0.04f);
            p.FillPolygon(pen.pts, pen.Tone(1.0f));
            pen.Highlight(-0.42f, 0.38f, 0.18f, 0.12f);
            break;
        case Icon::Shield:
            ShieldPoints(pen, 1.0f, 0);
            p.FillPolygon(pen.pts, pen.Tone(0.7f));
            ShieldPoints(pen, 0.78f, 0.02f);
            p.FillPolygon(pen.pts, pen.Tone(1.0f));
            pen.Poly({{-0.1f, 0.6f}, {0.1f, 0.6f}, {0.1f, -0.6f}, {-0.1f, -0.6f}}, pen.Light(0.35f));
            break;
        case Icon::Sword: {
            // Along the diagonal from the lower left to the upper right.
            auto along = [](float s, float v) {
                // 1 / sqrt(2), which turns the axes by 45 degrees: s runs up the blade and v
                // across it, positive to the upper left. The tip at s = 1.3 lands on (0.92, 0.92).
                const float k = 0.70710678f;
                return Vec2{(s - v) * k, (s + v) * k};
            };
            Vec2 a = along(-0.25f, 0.2f), b = along(1.05f, 0.2f), tip = along(1.3f, 0),
                 c = along(1.05f, -0.2f), d = along(-0.25f, -0.2f);
            pen.Poly({a, b, tip, c, d}, pen.Light(0.55f), 0.04f);
            Vec2 e = along(-0.25f, 0.0f), f = along(1.12f, 0.0f);
            pen.Line({e, f}, 0.06f, pen.Light(0.8f));
            Vec2 g0 = along(-0.3f, -0.48f), g1 = along(-0.3f, 0.48f);
            pen.Bar(g0.x, g0.y, g1.x, g1.y, 0.24f, pen.Tone(0.85f));
            Vec2 h0 = along(-0.36f, 0), h1 = along(-0.78f, 0);
            pen.Bar(h0.x, h0.y, h1.x, h1.y, 0.22f, pen.Tone(0.6f));
            Vec2 k = along(-0.88f, 0);
            pen.Circle(k.x, k.y, 0.16f, pen.Tone(0.85f));
            break;
        }
        case Icon::Gear: {
            pen.pts.clear();
            const int teeth = 8;
            for (int i = 0; i < teeth; ++i) {
                float a = 2 * kPi * i / teeth;
                float w = kPi / teeth;
                // Each tooth takes 45 degrees, and w is half of that. The feet at 0.95 w leave a
                // narrow valley to the next tooth, while the top is less than half as wide. The
                // first entry names the pair type, and the rest take it over.
                for (auto [da, r] : {std::pair{-w * 0.95f, 0.72f},
                                     {-w * 0.45f, 0.98f},
                                     {w * 0.45f, 0.98f},
                                     {w * 0.95f, 0.72f}})
                    pen.pts.push_back(pen.At(std::cos(a + da) * r, std::sin(a + da) * r));
            }
            // The valley corners are concave, so RoundCorners softens only the tops of the teeth.
            pen.FillPts(pen.Tone(1.0f), 0.05f);
            pen.Circle(0, 0, 0.34f, pen.Tone(0.62f));
            break;
        }
        case Icon::Pause:
            pen.Bar(-0.34f, -0.6f, -0.34f, 0.6f, 0.38f, pen.Tone(1));
            pen.Bar(0.34f, -0.6f, 0.34f, 0.6f, 0.38f, pen.Tone(1));
            break;
        case Icon::Play:
            pen.Poly({{-0.55f, 0.8f}, {0.85f, 0}, {-0.55f, -0.8f}}, pen.Tone(1), 0.18f);
            break;
        case Icon::Lock:
            pen.pts.clear();
            shapes::Arc(pen.At(0, 0.22f), Vec2{0.42f, 0.42f} * pen.h, 0, kPi, pen.ppu(), pen.pts);
            // The arc goes from the right end over the top to the left end. The right leg
            // therefore belongs in front and the left leg at the back; otherwise the stroke would
            // cross the shackle.
            pen.pts.insert(pen.pts.begin(), pen.At(0.42f, 0.0f));
            pen.pts.push_back(pen.At(-0.42f, 0.0f));
            p.Polyline(pen.pts, 0.2f * pen.h, pen.Tone(0.75f), false);
            // Drawn after the shackle to hide its legs, which end at y = 0, below the body's upper
            // edge at 0.22.
            pen.Box(-0.72f, -0.9f, 0.72f, 0.22f, 0.18f, pen.Tone(1));
            pen.Circle(0, -0.26f, 0.15f, pen.Tone(0.6f));
            pen.Bar(0, -0.3f, 0, -0.58f, 0.12f, pen.Tone(0.6f));
            break;
        case Icon::Arrow:
            // The two inner corners where the shaft meets the head are concave and stay sharp; the
            // others are rounded.
            pen.Poly({{-0.85f, 0.24f},
                      {0.05f, 0.24f},
                      {0.05f, 0.66f},
                      {0.9f, 0},
                      {0.05f, -0.66f},
                      {0.05f, -0.24f},
                      {-0.85f, -0.24f}},
                     pen.Tone(1), 0.1f);
            break;
        case Icon::Back:
            pen.Line({{0.32f, 0.72f}, {-0.4f, 0}, {0.32f, -0.72f}}, 0.34f, pen.Tone(1));
            break;
        case Icon::House:
            // The chimney comes first so that the roof covers its foot: the roof edge is at about
            // y = 0.34 at x = 0.66, above the chimney's lower end at 0.3.
            pen.Box(0.42f, 0.3f, 0.66f, 0.82f, 0.04f, pen.Tone(0.75f));
            pen.Box(-0.68f, -0.92f, 0.68f, 0.12f, 0.1f, pen.Tone(1));
            pen.Poly({{-1.0f, 0.04f}, {0, 0.92f}, {1.0f, 0.04f}}, pen.Tone(0.85f), 0.12f);
            pen.Box(-0.2f, -0.92f, 0.2f, -0.3f, 0.08f, pen.Tone(0.62f));
            break;
        case Icon::Video:
            pen.Box(-0.95f, -0.58f, 0.38f, 0.58f, 0.2f, pen.Tone(1));
            pen.Poly({{0.3f, -0.16f}, {0.95f, -0.55f}, {0.95f, 0.55f}, {0.3f, 0.16f}}, pen.Tone(0.85f),
                     0.06f);
            pen.Poly({{-0.42f, 0.28f}, {0.0f, 0}, {-0.42f, -0.28f}}, pen.Tone(0.62f), 0.05f);
            break;
        case Icon::Gift: {
            // Three quarters of the way to pale yellow, except in a silhouette, where a second
            // colour would show.
            Color ribbon = flat ? color : Mixed(color, Color(1.0f, 0.93f, 0.55f, 1), 0.75f);
            pen.Circle(-0.3f, 0.7f, 0.24f, ribbon);
            pen.Circle(0.3f, 0.7f, 0.24f, ribbon);
            pen.Box(-0.8f, -0.92f, 0.8f, 0.28f, 0.08f, pen.Tone(1));
            // A factor above 1 brightens the lid, and Shaded clamps the channels. The lid also
            // covers the lower part of the bow, which reaches down to 0.7 - 0.24 = 0.46.
            pen.Box(-0.94f, 0.18f, 0.94f, 0.54f, 0.08f, pen.Tone(1.12f));
            pen.Box(-0.15f, -0.92f, 0.15f, 0.54f, 0, ribbon);
            pen.Circle(0, 0.6f, 0.14f, ribbon);
            break;
        }
        case Icon::Worlds:
            // Four tiles, the last one still locked: the campaign's worlds.
            pen.Box(-0.9f, 0.08f, -0.08f, 0.9f, 0.16f, pen.Tone(1.12f));
            pen.Box(0.08f, 0.08f, 0.9f, 0.9f, 0.16f, pen.Tone(1));
            pen.Box(-0.9f, -0.9f, -0.08f, -0.08f, 0.16f, pen.Tone(1));
            pen.Box(0.08f, -0.9f, 0.9f, -0.08f, 0.16f, pen.Tone(0.62f));
            pen.Circle(0.49f, -0.49f, 0.16f, pen.Tone(1.2f));
            break;
        case Icon::Check:
            pen.Line({{-0.62f, 0.02f}, {-0.18f, -0.46f}, {0.66f, 0.52f}}, 0.32f, pen.Tone(1));
            break;
        case Icon::Cross:
            pen.Bar(-0.55f, -0.55f, 0.55f, 0.55f, 0.32f, pen.Tone(1));
            pen.Bar(-0.55f, 0.55f, 0.55f, -0.55f, 0.32f, pen.Tone(1));
            break;
        case Icon::Plus:
            pen.Bar(-0.62f, 0, 0.62f, 0, 0.34f, pen.Tone(1));
            pen.Bar(0, -0.62f, 0, 0.62f, 0.34f, pen.Tone(1));
            break;
        case Icon::Lightning:
            pen.Poly({{0.18f, 1.0f},
                      {-0.62f, -0.12f},
                      {-0.06f, -0.12f},
                      {-0.26f, -1.0f},
                      {0.62f, 0.16f},
                      {0.06f, 0.16f}},
                     pen.Tone(1), 0.05f);
            break;
        case Icon::Music:
            pen.Poly({{-0.42f, 0.55f}, {0.72f, 0.85f}, {0.72f, 0.62f}, {-0.42f, 0.32f}}, pen.Tone(1));
            pen.Bar(-0.42f, 0.5f, -0.42f, -0.5f, 0.14f, pen.Tone(1));
            pen.Bar(0.72f, 0.8f, 0.72f, -0.3f, 0.14f, pen.Tone(1));
            // The head reaches right to -0.62 + 0.27 = -0.35, just past the stem at -0.42, so the
            // stem's lower end is inside it. The second head is placed the same way.
            shapes::Ellipse(pen.At(-0.62f, -0.58f), Vec2{0.27f, 0.21f} * pen.h, pen.ppu(), pen.pts);
            p.FillPolygon(pen.pts, pen.Tone(1));
            shapes::Ellipse(pen.At(0.52f, -0.38f), Vec2{0.27f, 0.21f} * pen.h, pen.ppu(), pen.pts);
            p.FillPolygon(pen.pts, pen.Tone(1));
            break;
        case Icon::Sound:
            pen.Poly({{-0.9f, 0.3f},
                      {-0.5f, 0.3f},
                      {0.05f, 0.75f},
                      {0.05f, -0.75f},
                      {-0.5f, -0.3f},
                      {-0.9f, -0.3f}},
                     pen.Tone(1), 0.06f);
            for (float r : {0.42f, 0.78f}) {
                // Without this the second wave could be joined to the points of the first.
                pen.pts.clear();
                shapes::Arc(pen.At(0.0f, 0), Vec2{r, r} * pen.h, -0.8f, 0.8f, pen.ppu(), pen.pts);
                p.Polyline(pen.pts, 0.13f * pen.h, pen.Tone(1), true);
            }
            break;
    }
}

}  // namespace rb::ui
