#pragma once
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace rb {

// A coloured vector shape drawn at its object's transform. The drawing layer decides how each
// shape kind looks; game code sets colour, visibility and order.
class SpriteRenderer : public Component {
  public:
    enum class Shape { Box, Circle, Capsule, Ring, Marker, Polygon };
    Shape shape = Shape::Box;
    Vec2 size{1, 1};
    std::vector<Vec2> points;  // polygon corners, local
    Color color = Color::White();
    Color outline = Color::Clear();  // no outline when clear
    int sortingLayer = 0;
    int sortingOrder = 0;
    void Configure(const nlohmann::json& j) override;
};

}  // namespace rb
