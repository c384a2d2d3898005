#include "platform/render/Sprite.h"

#include "platform/core/Template.h"

namespace rb {

void SpriteRenderer::Configure(const nlohmann::json& j) {
    std::string s = json::String(j, "shape", "box");
    shape = s == "circle" ? Shape::Circle : s == "capsule" ? Shape::Capsule : s == "ring" ? Shape::Ring
          : s == "marker" ? Shape::Marker : Shape::Box;
    size = json::Vector(j, "size", size);
    color = json::ColorValue(j, "color", color);
    sortingLayer = json::Int(j, "sortingLayer", sortingLayer);
    sortingOrder = json::Int(j, "sortingOrder", sortingOrder);
}

}  // namespace rb
