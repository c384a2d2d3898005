#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "platform/core/Math.h"

namespace rb {

// Laid out so SDL_RenderGeometryRaw can read positions and colours in place.
struct MeshVertex {
    float x, y;
    uint8_t r, g, b, a;
};

struct Mesh {
    std::vector<MeshVertex> vertices;
    std::vector<int> indices;  // three per triangle
    void Clear() {
        vertices.clear();
        indices.clear();
    }
    size_t triangleCount() const { return indices.size() / 3; }
};

// Turns shapes given in pixels into triangles. With a fringe, every edge fades to transparent over
// `fringe` pixels, half inside and half outside the edge, which smooths the outlines; with 0 the
// edges are hard.
class Tessellator {
  public:
    explicit Tessellator(Mesh& out, float fringe = 1.0f) : out_(out), fringe_(fringe) {}
    void SetFringe(float px) { fringe_ = px > 0 ? px : 0; }
    float fringe() const { return fringe_; }

    // Any simple polygon, either winding; convex ones take the fast fan.
    void FillPolygon(std::span<const Vec2> points, Color color);
    // Mitred joins; open lines get flat or round caps.
    void Polyline(std::span<const Vec2> points, float width, Color color, bool closed, bool roundCaps);
    void FillCircle(Vec2 center, float radius, Color color);
    void StrokeCircle(Vec2 center, float radius, float width, Color color);
    void Capsule(Vec2 a, Vec2 b, float width, Color color);
    void GradientRect(Vec2 min, Vec2 max, Color atMinY, Color atMaxY);

    // Segments of a full circle of this radius in pixels: the chord never strays more than about a
    // third of a pixel from the true circle.
    static int CircleSegments(float radiusPx);

  private:
    int Vertex(Vec2 p, uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    void Triangle(int a, int b, int c);
    void FillRing(const std::vector<Vec2>& ring, const std::vector<int>& tris, Color color);
    void Cap(Vec2 p, Vec2 back, Vec2 normal, float core, float outer, const uint8_t rgba[4], int coreL,
             int coreR, int outerL, int outerR);

    Mesh& out_;
    float fringe_;
    std::vector<Vec2> scratch_, scratch2_;
    std::vector<int> tris_, work_;
};

// Triangles that stick out of [min, max] are cut to it and those wholly outside are dropped.
// The software rasteriser overflows on triangles spanning tens of thousands of pixels and then draws
// nothing, which a zoomed-in camera over a big ground piece easily produces.
void ClipMesh(Mesh& mesh, Vec2 min, Vec2 max);

// Triangulates a simple polygon (either winding) by ear clipping into index triples; returns false for
// fewer than three usable corners. Exposed for tests.
bool TriangulatePolygon(std::span<const Vec2> points, std::vector<int>& triangles);

}  // namespace rb
