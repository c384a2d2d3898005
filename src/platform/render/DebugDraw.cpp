/*
 * Turns neutral debug shapes into draw list commands. Polygons and circles become a translucent
 * fill with a full-colour outline, while segments and points become a single capsule or disc. All
 * of them take their widths and order from one style, which can be derived from a camera to keep
 * pixel sizes constant.
 */
#include "platform/render/DebugDraw.h"

#include "platform/core/Log.h"

namespace rb {

DebugDrawStyle DebugDrawStyle::ForCamera(const Camera2D& camera, float linePx, float pointPx) {
    DebugDrawStyle s;
    // World units per pixel: at 60 pixels per unit, a 2 pixel line is about 0.033 units wide. The
    // style must be made again when the zoom or viewport height changes.
    const float upp = 1.0f / camera.pixelsPerUnit();
    s.lineWidth = linePx * upp;
    s.pointRadius = pointPx * upp;
    return s;
}

void AppendDebugDraw(std::span<const DebugPrimitive> shapes, DrawList& list, const DebugDrawStyle& style) {
    // Shared by all calls and shape kinds, so a bad circle is not logged after a bad polygon.
    static bool warned = false;
    auto malformed = [](const char* what) {
        if (warned) return;
        warned = true;
        LogWarning("DebugDraw: skipping a malformed ", what, " (and any more like it)");
    };
    for (const DebugPrimitive& s : shapes) {
        Color fill = s.color;
        // Scales the shape's own alpha: 0.5 at the default 0.35 gives 0.175.
        fill.a *= style.fillAlpha;
        switch (s.kind) {
            case DebugPrimitive::Kind::Polygon:
                if (s.points.size() < 3) {
                    malformed("polygon");
                    break;
                }
                // Fill and outline share one order, so adding the fill first is what keeps the
                // outline on top.
                list.FillPolygon(s.points, fill, style.order);
                list.StrokePolygon(s.points, style.lineWidth, s.color, style.order);
                break;
            case DebugPrimitive::Kind::Circle: {
                // Written as a negated comparison so that a NaN radius is refused too.
                if (s.points.empty() || !(s.radius > 0)) {
                    malformed("circle");
                    break;
                }
                Vec2 c = s.points[0];
                list.FillCircle(c, s.radius, fill, style.order);
                list.StrokeCircle(c, s.radius, style.lineWidth, s.color, style.order);
                list.Capsule(c, c + Rotate({s.radius, 0}, s.angle), style.lineWidth, s.color, style.order);
                break;
            }
            case DebugPrimitive::Kind::Segment:
                if (s.points.size() < 2) {
                    malformed("segment");
                    break;
                }
                list.Capsule(s.points[0], s.points[1], style.lineWidth, s.color, style.order);
                break;
            case DebugPrimitive::Kind::Point:
                if (s.points.empty()) {
                    malformed("point");
                    break;
                }
                list.FillCircle(s.points[0], style.pointRadius, s.color, style.order);
                break;
        }
    }
}

}  // namespace rb
