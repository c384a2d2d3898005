/*
 * Checks the triangles that polygon filling, polylines, capsules and clipping write into a Mesh,
 * without drawing anything. The helpers measure the same shape in two independent ways, by summing
 * triangles and from the outline itself, and the tests compare the results. One table of outlines
 * feeds both parameterised tests, with several shapes in both windings. The remaining tests cover
 * degenerate input, circle smoothness, capsule area and cutting to a rectangle.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/Tessellate.h"

using namespace rb;

namespace {

// t is a position in the index list, not a triangle number, so callers step it by 3. The absolute
// value makes the result independent of winding.
float TriArea(const Mesh& m, size_t t) {
    const MeshVertex& a = m.vertices[m.indices[t]];
    const MeshVertex& b = m.vertices[m.indices[t + 1]];
    const MeshVertex& c = m.vertices[m.indices[t + 2]];
    return 0.5f * std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y));
}

// Areas are added unsigned, so overlapping triangles count twice and show up as excess area.
float MeshArea(const Mesh& m) {
    float sum = 0;
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) sum += TriArea(m, t);
    return sum;
}

// Shoelace sum. The sign is dropped only at the end, so concave parts subtract correctly and both
// windings give the same area.
float PolygonArea(const std::vector<Vec2>& p) {
    float a = 0;
    for (size_t i = 0; i < p.size(); ++i) a += Vec2::Cross(p[i], p[(i + 1) % p.size()]);
    return std::fabs(a) * 0.5f;
}

// Casts a ray from q towards +x and flips the answer at each edge it crosses. Comparing with > on
// both ends counts a vertex at the ray's height once and skips horizontal edges, which would
// otherwise divide by zero.
bool InsidePolygon(Vec2 q, const std::vector<Vec2>& p) {
    bool in = false;
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
        if ((p[i].y > q.y) != (p[j].y > q.y) &&
            q.x < (p[j].x - p[i].x) * (q.y - p[i].y) / (p[j].y - p[i].y) + p[i].x)
            in = !in;
    }
    return in;
}

// Alternates outer and inner radius around (100, 100). Star(5, 60, 20) gives 10 corners, 36
// degrees apart, of which every second one is concave.
std::vector<Vec2> Star(int tips, float outer, float inner) {
    std::vector<Vec2> p;
    for (int i = 0; i < 2 * tips; ++i) {
        float t = kPi * i / tips;
        float r = i % 2 ? inner : outer;
        p.push_back({100 + r * std::cos(t), 100 + r * std::sin(t)});
    }
    return p;
}

std::vector<Vec2> Reversed(std::vector<Vec2> p) {
    return {p.rbegin(), p.rend()};
}

struct PolygonCase {
    const char* name;
    std::vector<Vec2> points;
};

std::vector<PolygonCase> Polygons() {
    std::vector<Vec2> hexagon;
    for (int i = 0; i < 6; ++i)
        hexagon.push_back({50 + 30 * std::cos(i * kPi / 3), 50 + 30 * std::sin(i * kPi / 3)});
    std::vector<Vec2> ell = {{0, 0}, {40, 0}, {40, 10}, {10, 10}, {10, 40}, {0, 40}};
    // A comb: teeth going up, the kind of outline a fan from any corner gets wrong.
    std::vector<Vec2> comb = {{0, 0},   {50, 0},  {50, 30}, {40, 30}, {40, 10}, {30, 10},
                              {30, 30}, {20, 30}, {20, 10}, {10, 10}, {10, 30}, {0, 30}};
    // (20, 0) lies on the edge from (0, 0) to (40, 0), so that corner spans no area.
    std::vector<Vec2> withStraightCorner = {{0, 0}, {20, 0}, {40, 0}, {40, 40}, {0, 40}};
    return {{"hexagon", hexagon},
            {"hexagon_cw", Reversed(hexagon)},
            {"ell", ell},
            {"ell_cw", Reversed(ell)},
            {"star", Star(5, 60, 20)},
            {"star_cw", Reversed(Star(7, 50, 30))},
            {"comb", comb},
            {"comb_cw", Reversed(comb)},
            {"straight_corner", withStraightCorner}};
}

class RenderTessellatePolygon : public ::testing::TestWithParam<PolygonCase> {};

}  // namespace

TEST_P(RenderTessellatePolygon, FillCoversExactlyThePolygon) {
    const std::vector<Vec2>& poly = GetParam().points;
    Mesh mesh;
    Tessellator t(mesh, 0);
    t.FillPolygon(poly, Color::Red());
    ASSERT_GT(mesh.triangleCount(), 0u);
    EXPECT_NEAR(MeshArea(mesh), PolygonArea(poly), 1e-3f * PolygonArea(poly));
    // Every triangle lies inside the outline (a wrong fan over a concave corner does not).
    for (size_t k = 0; k + 2 < mesh.indices.size(); k += 3) {
        // The centroid of a sliver can sit on the outline itself, where rounding decides the
        // inside test.
        if (TriArea(mesh, k) < 1e-4f) continue;
        const MeshVertex& a = mesh.vertices[mesh.indices[k]];
        const MeshVertex& b = mesh.vertices[mesh.indices[k + 1]];
        const MeshVertex& c = mesh.vertices[mesh.indices[k + 2]];
        Vec2 centroid{(a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3};
        EXPECT_TRUE(InsidePolygon(centroid, poly)) << "triangle " << k / 3;
    }
}

TEST_P(RenderTessellatePolygon, FringeAddsHalfAPixelAllRound) {
    const std::vector<Vec2>& poly = GetParam().points;
    Mesh hard, soft;
    Tessellator(hard, 0).FillPolygon(poly, Color::Red());
    Tessellator(soft, 1).FillPolygon(poly, Color::Red());
    // Opaque core plus fringe: the fringe reaches half a pixel out, so the drawn area grows by about
    // perimeter × 0.5 (more at sharp corners, whose mitres are capped).
    float perimeter = 0;
    for (size_t i = 0; i < poly.size(); ++i)
        perimeter += Vec2::Distance(poly[i], poly[(i + 1) % poly.size()]);
    // For the 40 by 40 straight_corner square the perimeter is 160, and half a pixel all round
    // adds about 81, between the limits of 48 and 192.
    float grown = MeshArea(soft) - MeshArea(hard);
    EXPECT_GT(grown, 0.3f * perimeter);
    EXPECT_LT(grown, 1.2f * perimeter);
    // Vertices hold only the two ends of the fade; partial alpha comes from interpolating between
    // them.
    for (const MeshVertex& v : soft.vertices) EXPECT_TRUE(v.a == 0 || v.a == 255);
}

INSTANTIATE_TEST_SUITE_P(Shapes, RenderTessellatePolygon, ::testing::ValuesIn(Polygons()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RenderTessellate, DegenerateInputDrawsNothingAndBowTiesEnd) {
    struct Case {
        const char* name;
        std::vector<Vec2> points;
    };
    std::vector<Case> nothing = {{"empty", {}},
                                 {"two points", {{0, 0}, {10, 10}}},
                                 {"collinear", {{0, 0}, {5, 5}, {10, 10}}},
                                 {"repeated", {{3, 3}, {3, 3}, {3, 3}, {3, 3}}},
                                 {"nan", {{0, 0}, {NAN, 4}, {10, 0}}}};
    for (const Case& c : nothing) {
        Mesh mesh;
        Tessellator t(mesh);
        t.FillPolygon(c.points, Color::Red());
        // The widths are bad as well, because two points or a collinear run would be a drawable
        // line at a normal width.
        t.Polyline(c.points, NAN, Color::Red(), false, true);
        t.Polyline(c.points, -2, Color::Red(), true, false);
        EXPECT_EQ(mesh.triangleCount(), 0u) << c.name;
    }
    std::vector<int> tris;
    // The first and third edges cross at about (20, 6.7). Only success and whole triples are
    // required here, not a particular area.
    std::vector<Vec2> bowTie = {{0, 0}, {30, 10}, {30, 0}, {0, 20}};
    EXPECT_TRUE(TriangulatePolygon(bowTie, tris));
    EXPECT_EQ(tris.size() % 3, 0u);
}

TEST(RenderTessellate, CirclesStayWithinAThirdOfAPixelOfRound) {
    int previous = 0;
    for (float r = 0.5f; r <= 2000; r *= 1.3f) {
        int n = Tessellator::CircleSegments(r);
        EXPECT_GE(n, previous) << r;
        EXPECT_EQ(n % 2, 0) << r;
        // The checked value is the gap between a chord's middle and the arc. With r = 20 and n =
        // 20 it is 20 * (1 - cos 9°), about 0.25 px. Counts of 512 and up are exempt from this
        // limit.
        if (n < 512) {
            EXPECT_LE(r * (1 - std::cos(kPi / n)), 0.31f) << r;
        }
        previous = n;
    }
    // At 1080p a head 40 px across still gets a smooth outline.
    EXPECT_GE(Tessellator::CircleSegments(20), 20);
}

TEST(RenderTessellate, CapsuleAreaIsRectanglePlusDisc) {
    struct Case {
        Vec2 a, b;
        float width;
    };
    for (const Case& c :
         {Case{{10, 10}, {110, 10}, 20}, Case{{0, 0}, {30, 40}, 8}, Case{{5, 5}, {5, 5}, 10}}) {
        Mesh mesh;
        Tessellator(mesh, 0).Capsule(c.a, c.b, c.width, Color::White());
        float r = c.width / 2;
        // The second case has length 50 and width 8, so 400 + 16π, about 450.3. The third has
        // equal ends and is a plain disc.
        float expected = Vec2::Distance(c.a, c.b) * c.width + kPi * r * r;
        // The caps are inscribed polygons within a third of a pixel of the true arc.
        EXPECT_LE(MeshArea(mesh), expected + 1e-3f);
        EXPECT_GE(MeshArea(mesh), expected - 2 * kPi * r * 0.31f);
        for (const MeshVertex& v : mesh.vertices) {
            // Distance from the segment never exceeds the radius.
            Vec2 p{v.x, v.y}, ab = c.b - c.a;
            // Equal end points would give 0 / 0, so t stays 0 and the distance is taken from the
            // point itself.
            float t = ab.LengthSquared() > 0 ? Clamp01(Vec2::Dot(p - c.a, ab) / ab.LengthSquared()) : 0;
            EXPECT_LE(Vec2::Distance(p, c.a + ab * t), r + 1e-3f);
        }
    }
}

TEST(RenderTessellate, ClipMeshCutsToTheRectangleAndDropsWhatIsOutside) {
    Mesh mesh;
    mesh.vertices = {
        {-1e6f, -1e6f, 255, 0, 0, 255}, {1e6f, -1e6f, 255, 0, 0, 255}, {0, 1e6f, 255, 0, 0, 255},
        {500, 500, 0, 0, 255, 255},     {600, 500, 0, 0, 255, 255},    {550, 600, 0, 0, 255, 255},
        {10, 10, 0, 255, 0, 255},       {20, 10, 0, 255, 0, 255},      {15, 20, 0, 255, 0, 255}};
    mesh.indices = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    ClipMesh(mesh, {0, 0}, {320, 180});
    // The huge triangle covers the whole rectangle, the second is outside, the third is kept whole.
    EXPECT_NEAR(MeshArea(mesh), 320 * 180 + 50, 1);
    // Walks the indices rather than the vertices, so a leftover vertex that no triangle uses
    // cannot fail the test.
    for (int i : mesh.indices) {
        EXPECT_GE(mesh.vertices[i].x, -1e-3f);
        EXPECT_LE(mesh.vertices[i].x, 320 + 1e-3f);
        EXPECT_GE(mesh.vertices[i].y, -1e-3f);
        EXPECT_LE(mesh.vertices[i].y, 180 + 1e-3f);
        EXPECT_NE(mesh.vertices[i].b, 255);  // nothing of the outside triangle
    }
}
