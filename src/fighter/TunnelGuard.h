#pragma once
#include <cstdint>

#include "platform/core/Object.h"

namespace rb {

// Keeps a fast body part from passing through thin ground between two physics steps: when a
// step carries it farther than its own size, the path is cast against the ground layers and the
// part is put back on the near side of what it crossed.
class TunnelGuard : public Component {
public:
    uint32_t mask = 0;
    float minTravel = 0.5f;  // per step; below this nothing is cast
    void Start() override;
    void FixedUpdate() override;
    int corrections = 0;

private:
    Vec2 last_{};
    bool hasLast_ = false;
};

}  // namespace rb
