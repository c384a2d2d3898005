#pragma once
#include <string>

#include "platform/core/Object.h"

namespace rb {

class Rigidbody;
class Stickman;
class StickmanHolder;

// Points a limb (an arm, a striking knee, the weapon arm) along a target direction with a torque
// that grows with the angle still to go, whatever the target vector's length; strikes push at its
// endPosition.
class AimTarget : public Component {
  public:
    Ref<Rigidbody> rigid;
    Ref<GameObject> startPosition, endPosition;
    float force = 100;
    float dampenAngularForce = 0;  // the template may damp a limb before its first aim
    Vec2 target{};                 // zero: no aim
    Ref<StickmanHolder> holder;
    Ref<Stickman> stickman;

    void Awake() override;
    void FixedUpdate() override;
    // "start", "end" (marker names), "force", "dampenAngularForce"
    void Configure(const nlohmann::json& j) override;

    Vec2 AimingVector() const;
    void SetTarget(Vec2 t);
    void Reset() { SetTarget({}); }

  private:
    std::string startName_, endName_;
};

}  // namespace rb
