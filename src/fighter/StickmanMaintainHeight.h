#pragma once
#include "platform/core/Object.h"

namespace rb {

class Rigidbody;

// Sits on the hip and keeps it floating at a set height above the ground, which is what keeps the
// ragdoll upright.
class StickmanMaintainHeight : public Component {
  public:
    Ref<Rigidbody> rigidbody;
    float desiredHeight = 1;
    float pullUpForce = 10;
    float leadTime = 0.3f;
    Ref<GameObject> inRelationTo;  // none: relative to the ground below
    float groundHeight = 0;
    bool allowMaintain = true;
    float rayLength = 100;

    void Start() override;
    void FixedUpdate() override;
    // "desiredHeight", "pullUpForce", "leadTime"
    void Configure(const nlohmann::json& j) override;

    bool LiftOffGround() const;
};

}  // namespace rb
