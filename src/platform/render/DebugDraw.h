#pragma once
#include <span>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Camera2D.h"
#include "platform/render/DrawList.h"

namespace rb {

// A neutral debug shape in world space; whoever owns the shapes (physics, AI) converts into this.
struct DebugPrimitive {
    enum class Kind { Polygon, Circle, Segment, Point };
    Kind kind = Kind::Polygon;
    std::vector<Vec2> points;  // polygon corners, circle centre, segment ends, the point
    float radius = 0;          // circle
    float angle = 0;           // circle: a spoke at this angle (radians) shows rotation
    Color color = Color::White();
};

struct DebugDrawStyle {
    float lineWidth = 0.05f;   // world units
    float pointRadius = 0.1f;  // world units
    float fillAlpha = 0.35f;   // polygons and circles are filled with the colour at this alpha
    DrawOrder order{1000, 0, Space::World};

    // Lines and points of a fixed pixel size under this camera.
    static DebugDrawStyle ForCamera(const Camera2D& camera, float linePx = 2, float pointPx = 4);
};

// Appends the shapes to `list`. Malformed ones (too few points) are skipped and logged once.
void AppendDebugDraw(std::span<const DebugPrimitive> shapes, DrawList& list,
                     const DebugDrawStyle& style = {});

}  // namespace rb
