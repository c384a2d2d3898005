#include "fighter/AimTarget.h"

#include "fighter/FighterRefs.h"
#include "fighter/LimbTorque.h"
#include "fighter/Stickman.h"
#include "fighter/StickmanHolder.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Template.h"
#include "platform/physics/Physics.h"
#include "weapons/Weapon.h"

namespace rb {

float DampFactor(float ratePerSecond) {
    return std::max(0.0f, 1 - Time::fixedDeltaTime() * ratePerSecond);
}

void AimTarget::Configure(const nlohmann::json& j) {
    startName_ = json::String(j, "start", startName_);
    endName_ = json::String(j, "end", endName_);
    force = json::Float(j, "force", force);
    dampenAngularForce = json::Float(j, "dampenAngularForce", dampenAngularForce);
}

void AimTarget::Awake() {
    if (!rigid) rigid = GetComponent<Rigidbody>();
    if (Rigidbody* b = rigid.get()) b->maxAngularVelocity = 20;
    if (!holder) holder = GetComponent<StickmanHolder>();
    if (!stickman) stickman = FighterRoot(gameObject())->GetComponent<Stickman>();
    if (!startPosition) startPosition = FindInFighter(gameObject(), startName_);
    if (!endPosition) endPosition = FindInFighter(gameObject(), endName_);
    if (!startPosition || !endPosition)
        LogWarning("AimTarget on '", gameObject()->name, "': markers '", startName_, "' / '", endName_,
                   "' not found; the limb will not aim");
}

Vec2 AimTarget::AimingVector() const {
    GameObject* s = startPosition.get();
    GameObject* e = endPosition.get();
    if (!s || !e) return {};
    return e->transform().position() - s->transform().position();
}

void AimTarget::SetTarget(Vec2 t) {
    force = 100;
    dampenAngularForce = 20;
    Stickman* owner = stickman.get();
    // Stopping the aim stays a stop in the air too: a jittered zero would hold the limb on a
    // strong aim for good (a strike that ends mid-air resets it), and a limb torqued on and on
    // with nothing to stand on whirls the whole body off the arena.
    const bool stop = t.x == 0 && t.y == 0;
    if (!stop && owner && owner->isBot && !owner->IsGrounded()) {
        // An airborne bot aims imprecisely.
        int r = Engine::current().random().Range(0, 100);
        if (r < 20)
            t = t + Vec2{0, -5};
        else if (r > 70)
            t = t + Vec2{0, 5};
    }
    target = t;
}

void AimTarget::FixedUpdate() {
    Rigidbody* b = rigid.get();
    if (!b) return;
    // A dead fighter's limbs hang loose, whatever they were aiming at.
    const bool alive = !stickman || stickman->IsAlive();
    if (alive && (target.x != 0 || target.y != 0)) {
        // The target is a direction: its length (a far touch, a strike's reach, an airborne
        // bot's 5-unit jitter) must not multiply the torque. Held in the air, a pull five times
        // too strong whirls the ragdoll and carries it up out of the arena.
        float t = TurnTorque(AimingVector(), target.Normalized(), force);
        if (t != 0) b->AddTorque(t, ForceMode::Force);
        if (StickmanHolder* h = holder.get())
            if (Weapon* w = h->currentWeapon.get()) w->FaceAim();
    }
    if (dampenAngularForce > 0) b->SetAngularVelocity(b->angularVelocity() * DampFactor(dampenAngularForce));
}

}  // namespace rb
