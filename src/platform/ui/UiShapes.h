#pragma once
// Geometry helpers of the widgets (local space, y up).
#include <vector>

#include "platform/core/Math.h"
#include "platform/ui/UiRect.h"

namespace rb::ui::shapes {

// Corner arcs get enough points to look round at this many pixels per unit.
void RoundedRect(const Rect& r, float radius, float pixelsPerUnit, std::vector<Vec2>& out);
void Ellipse(Vec2 center, Vec2 radii, float pixelsPerUnit, std::vector<Vec2>& out);
// Points on an arc from angle a0 to a1 (radians, counter-clockwise positive), ends included.
void Arc(Vec2 center, Vec2 radii, float a0, float a1, float pixelsPerUnit, std::vector<Vec2>& out);
// Keeps the part of a convex polygon where dot(normal, p) <= limit.
void ClipConvex(const std::vector<Vec2>& in, Vec2 normal, float limit, std::vector<Vec2>& out);
int SegmentsFor(float radiusPx, float sweepRadians);

}  // namespace rb::ui::shapes

namespace rb::ui::shapes {
// Rounds the convex corners of a simple polygon with arcs of `radius` (shrunk where edges are
// short); concave corners stay sharp.
void RoundCorners(const std::vector<Vec2>& in, float radius, float pixelsPerUnit, std::vector<Vec2>& out);
}  // namespace rb::ui::shapes
