/*
 * Loads a sprite's look from JSON, handing each reader the field's current value as fallback; the
 * shape alone falls back to a fixed name, and unknown names become Box.
 */
#include "platform/render/Sprite.h"

#include "platform/core/Template.h"

namespace rb {

void SpriteRenderer::Configure(const nlohmann::json& j) {
    std::string s = json::String(j, "shape", "box");
    shape = s == "circle"    ? Shape::Circle
            : s == "capsule" ? Shape::Capsule
            : s == "ring"    ? Shape::Ring
            : s == "marker"  ? Shape::Marker
            : s == "polygon" ? Shape::Polygon
                             : Shape::Box;
    if (j.contains("points") && j["points"].is_array()) {
        // An array replaces the old corners, even an empty one. Entries that json::Point rejects
        // are left out.
        points.clear();
        for (auto& p : j["points"])
            if (Vec2 v; json::Point(p, "points", v)) points.push_back(v);
    }
    outline = json::ColorValue(j, "outline", outline);
    size = json::Vector(j, "size", size);
    color = json::ColorValue(j, "color", color);
    sortingLayer = json::Int(j, "sortingLayer", sortingLayer);
    sortingOrder = json::Int(j, "sortingOrder", sortingOrder);
}

}  // namespace rb
