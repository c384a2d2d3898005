#pragma once
#include <string>

#include "platform/core/Object.h"

namespace rb {

class Rigidbody;

// Turns one body part so that its own axis (from startPosition to directionPosition) points along
// alignVector, with an angular acceleration that grows with the angle still to go.
class PartAnimation : public Component {
  public:
    Ref<Rigidbody> rigid;
    Ref<GameObject> startPosition, directionPosition;
    float force = 0;               // torque gain
    float dampenAngularForce = 0;  // per second; 0: no damping
    Vec2 alignVector{};            // unit target direction; zero: hang free
    bool playing = true;
    bool turning = false;  // a toVector is in force: the part turns on every physics step
    bool paused = false;

    void Awake() override;
    void FixedUpdate() override;
    // "start", "direction" (marker names), "force", "dampenAngularForce"
    void Configure(const nlohmann::json& j) override;

    Rigidbody* Body() const { return rigid.get(); }
    Vec2 AimingVector() const;

    void ToVector(Vec2 target);
    void PauseAnimation() { paused = true; }
    void ResumeAnimation() { paused = false; }
    void StopAnimation();
    void Play() { playing = true; }

  private:
    void ApplyTurn();
    std::string startName_, directionName_;
};

}  // namespace rb
