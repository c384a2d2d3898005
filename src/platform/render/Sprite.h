#pragma once
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace rb {

// A coloured vector shape drawn at its object's transform. The drawing layer decides how each
// shape kind looks; game code sets colour, visibility and order.
class SpriteRenderer : public Component {
public:
    enum class Shape { Box, Circle, Capsule, Ring, Marker };
    Shape shape = Shape::Box;
    Vec2 size{1, 1};
    Color color = Color::White();
    int sortingLayer = 0;
    int sortingOrder = 0;
    void Configure(const nlohmann::json& j) override;
};

}  // namespace rb
