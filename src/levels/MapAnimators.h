#pragma once
#include <array>

#include "platform/core/Object.h"
#include "platform/core/Tween.h"

namespace rb {

class SpriteRenderer;

// Sweeps its object's local x out to farX and back to homeX, pausing 0.1 s out and 2 s home.
class LightSweep : public Component {
  public:
    float homeX = 0, farX = 0;
    float legSeconds = 1;
    void Configure(const nlohmann::json& j) override;  // "currentX", "targetX", "duration"
    void Start() override;

  private:
    Routine Sweep();
};

// Scrolls the texture of its object's sprite sideways at a steady speed. The sprites draw no
// texture yet, so the offset is kept here for the drawing to read.
class WaterScroll : public Component {
  public:
    float scrollSpeed = 0.5f;  // texture widths per second
    Vec2 textureOffset{};
    Ref<SpriteRenderer> renderer;
    void Configure(const nlohmann::json& j) override;  // "scrollSpeed"
    void Awake() override;
    void Update() override;
};

// Steps its object round the eight compass points, 50 units out from where its position tween
// starts, one point per period, clockwise (side 1) or anticlockwise (side -1).
class CompassStepper : public Component {
  public:
    static constexpr float kReach = 50;
    static const std::array<Vec2, 8> kOffsets;  // clockwise from up
    int nextIndex = 0;
    int side = 1;
    float stepSeconds = 1;  // of the tween it brings when the object has none
    Ref<PositionTween> tween;
    void Configure(const nlohmann::json& j) override;  // "side", "duration"
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Step();  // one move: from the tween's start to the next point
};

}  // namespace rb
