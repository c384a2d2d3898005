#pragma once
#include "fighter/Stickman.h"
#include "platform/physics/Physics.h"

namespace rb::test {

// Lays a fighter flat on its back just over the ground, as a knock-down leaves it.
inline void KnockFlat(Stickman* s) {
    const Vec2 hip = s->hip->transform().position();
    for (auto* b : s->gameObject()->GetComponentsInChildren<Rigidbody>(true)) {
        const Vec2 d = b->position() - hip;
        b->SetPositionAndRotation({hip.x - d.y, 1.2f}, b->rotation() + kPi / 2);
        b->SetVelocity({0, 0});
        b->SetAngularVelocity(0);
    }
}

// The hip's mean height over the next steps.
template <class StepFn>
float MeanHipHeight(Stickman* s, int steps, StepFn step) {
    float sum = 0;
    for (int i = 0; i < steps; ++i) {
        step();
        sum += s->hip->transform().position().y;
    }
    return sum / static_cast<float>(steps);
}

}  // namespace rb::test
