#pragma once
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace rb {

// Shakes its object (a parent of the camera) when the player's fighter is hurt. A camera that
// follows the fighters below it waits while it shakes.
class CameraShake : public Component {
  public:
    float tweenTime = 0;
    Vec2 basePos{};
    bool canShake = true;
    Vec2 shakePos{};
    static constexpr float kDuration = 0.5f;

    static CameraShake* Instance();
    void Awake() override;
    void OnDestroy() override;
    void Update() override;
    void AddShake(Vec2 dir, float shakeAmount);
    bool Shaking() const { return t_ >= 0; }
    int shakes = 0;

  private:
    float t_ = -1;
};

}  // namespace rb
