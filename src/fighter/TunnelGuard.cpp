#include "fighter/TunnelGuard.h"

#include "platform/physics/Physics.h"

namespace rb {

void TunnelGuard::Start() {
    body_ = GetComponent<Rigidbody>();
    last_ = transform().position();
    hasLast_ = true;
}

void TunnelGuard::FixedUpdate() {
    // Runs before the world step: compares where the body is now with where it was one step ago.
    Rigidbody* body = body_.get();
    Vec2 now = transform().position();
    if (!body || body->isKinematic() || !hasLast_ || mask == 0) {
        last_ = now;
        hasLast_ = true;
        return;
    }
    Vec2 travel = now - last_;
    if (travel.LengthSquared() > minTravel * minTravel) {
        RaycastHit hit;
        if (Physics::Linecast(last_, now, &hit, mask)) {
            Vec2 back = hit.point - travel.Normalized() * 0.05f;
            body->SetPositionAndRotation(back, body->rotation());
            Vec2 v = body->velocity();
            float into = Vec2::Dot(v, hit.normal);
            if (into < 0) body->SetVelocity(v - hit.normal * into);
            ++corrections;
            now = back;
        }
    }
    last_ = now;
}

}  // namespace rb
