/*
 * Poses one body part by torque. ToVector stores a direction and starts the turning; each
 * FixedUpdate then pushes the axis between the two markers toward it, until StopAnimation. The
 * marker names must be configured before Awake looks them up.
 */
#include "fighter/PartAnimation.h"

#include "fighter/FighterRefs.h"
#include "fighter/LimbTorque.h"
#include "platform/core/Log.h"
#include "platform/core/Template.h"
#include "platform/physics/Physics.h"

namespace rb {

void PartAnimation::Configure(const nlohmann::json& j) {
    startName_ = json::String(j, "start", startName_);
    directionName_ = json::String(j, "direction", directionName_);
    force = json::Float(j, "force", force);
    dampenAngularForce = json::Float(j, "dampenAngularForce", dampenAngularForce);
}

void PartAnimation::Awake() {
    if (!rigid) rigid = GetComponent<Rigidbody>();
    if (Rigidbody* b = rigid.get()) b->maxAngularVelocity = 20;
    if (!startPosition) startPosition = FindInFighter(gameObject(), startName_);
    if (!directionPosition) directionPosition = FindInFighter(gameObject(), directionName_);
    if (!startPosition || !directionPosition)
        LogWarning("PartAnimation on '", gameObject()->name, "': markers '", startName_, "' / '",
                   directionName_, "' not found; the part will not be posed");
}

Vec2 PartAnimation::AimingVector() const {
    GameObject* s = startPosition.get();
    GameObject* d = directionPosition.get();
    if (!s || !d) return {};
    return d->transform().position() - s->transform().position();
}

void PartAnimation::ToVector(Vec2 target) {
    alignVector = target.Normalized();
    turning = true;
}

void PartAnimation::StopAnimation() {
    playing = false;
    turning = false;
}

void PartAnimation::ApplyTurn() {
    Rigidbody* b = rigid.get();
    if (!b) return;
    // The axis is not normalised, so markers further apart turn the part harder: axis (0.5, 0),
    // target (0, 1) and force 2 give 0.5 x 90 x 2 = 90. A missing marker gives a zero axis and no
    // torque.
    float t = TurnTorque(AimingVector(), alignVector, force);
    if (t != 0) b->AddTorque(t, ForceMode::Acceleration);
}

// Turning runs in the part's own step hook rather than as a routine per part: the same once per
// step from the first toVector on, at a fraction of the cost with many fighters.
void PartAnimation::FixedUpdate() {
    // Play alone does not resume a stopped turn; it takes a new ToVector. A pause keeps turning
    // and alignVector, so resuming carries on.
    if (!playing) turning = false;
    if (turning && !paused) ApplyTurn();
    // Damping also runs while the part is paused or stopped. At a rate of 5 and a step of 0.02 s,
    // 0.9 of the spin is kept.
    if (dampenAngularForce <= 0) return;
    if (Rigidbody* b = rigid.get())
        b->SetAngularVelocity(b->angularVelocity() * DampFactor(dampenAngularForce));
}

}  // namespace rb
