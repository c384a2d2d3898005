#include "fighter/PartAnimation.h"

#include "fighter/FighterRefs.h"
#include "fighter/LimbTorque.h"
#include "platform/core/Engine.h"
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
        LogWarning("PartAnimation on '", gameObject()->name, "': markers '", startName_, "' / '", directionName_,
                   "' not found; the part will not be posed");
}

Vec2 PartAnimation::aimingVector() const {
    GameObject* s = startPosition.get();
    GameObject* d = directionPosition.get();
    if (!s || !d) return {};
    return d->transform().position() - s->transform().position();
}

void PartAnimation::toVector(Vec2 target) {
    alignVector = target.Normalized();
    coroToVector.Stop();
    if (!isActiveAndEnabled()) return;
    coroToVector = StartCoroutine(accelerationToTarget());
}

void PartAnimation::stopAnimation() {
    playing = false;
    coroToVector.Stop();
    StopAllCoroutines();
}

void PartAnimation::ApplyTurn() {
    Rigidbody* b = rigid.get();
    if (!b) return;
    float t = TurnTorque(aimingVector(), alignVector, force);
    if (t != 0) b->AddTorque(t, ForceMode::Acceleration);
}

Routine PartAnimation::accelerationToTarget() {
    while (playing) {
        if (!pause_) ApplyTurn();
        co_await NextFixedStep{};
    }
}

void PartAnimation::FixedUpdate() {
    if (dampenAngularForce <= 0) return;
    if (Rigidbody* b = rigid.get())
        b->SetAngularVelocity(b->angularVelocity() * DampFactor(dampenAngularForce));
}

}  // namespace rb
