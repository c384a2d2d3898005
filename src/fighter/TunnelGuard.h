#pragma once
#include <cstdint>

#include "platform/core/Object.h"
#include "platform/physics/Physics.h"

namespace rb {

// Keeps a fast body part from passing through thin ground between two physics steps. The physics
// world's own continuous collision already stops dynamic parts at static and kinematic ground; this
// is the backstop for what it lets through: when a step carries a part farther than minTravel,
// the path is cast against the ground layers and the part is put back on the near side.
class TunnelGuard : public Component {
  public:
    uint32_t mask = 0;
    float minTravel = 1.0f;  // per step (50 units/s); below this nothing is cast
    void Start() override;
    void FixedUpdate() override;
    int corrections = 0;

  private:
    Ref<Rigidbody> body_;
    Vec2 last_{};
    bool hasLast_ = false;
};

}  // namespace rb
