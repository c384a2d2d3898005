/*
 * Holds the behaviour of several level hazards and the helpers they share. Contact callbacks
 * search upward from the touched object for a fighter part, then hurt the fighter, hide it or
 * remember the part. Traps derived from TrapRestart are reset and started again as a group through
 * two static calls. The timed motions are coroutines that hold a reference to their object and
 * give up when it is gone.
 */
#include "levels/Traps.h"

#include <algorithm>

#include "fighter/FighterRefs.h"
#include "fighter/Stickman.h"
#include "fighter/StickmanPart.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Template.h"
#include "platform/physics/Physics.h"
#include "weapons/Weapon.h"

namespace rb {

// Searches the parents too, so a collider on a child of the part counts. A null object, a part
// without a fighter and a dead fighter all give null, so callers may use part->stickman without
// testing it.
StickmanPart* LivingPartOf(GameObject* obj) {
    auto* part = obj ? obj->GetComponentInParent<StickmanPart>() : nullptr;
    if (!part || !part->stickman || !part->stickman->IsAlive()) return nullptr;
    return part;
}

// The start point is read when the routine first runs. Zero seconds skips the loop and jumps
// straight to the target.
Routine MoveLocal(Ref<GameObject> obj, Vec2 to, float seconds, Ease::Kind ease) {
    if (!obj) co_return;
    Vec2 from = obj->transform().localPosition;
    for (float t = 0; t < seconds;) {
        co_await NextFrame{};
        // The object may have been destroyed during the wait, so it is tested again before each
        // use.
        if (!obj) co_return;
        t += Time::deltaTime();
        obj->transform().localPosition = Vec2::Lerp(from, to, Ease::Apply(ease, t / seconds));
    }
    // The last frame rarely lands on the exact time: 0.79 s plus a 0.02 s frame passes a 0.8 s
    // move. This sets the exact end point.
    if (obj) obj->transform().localPosition = to;
}

Routine TurnLocal(Ref<GameObject> obj, float toDegrees, float seconds, Ease::Kind ease) {
    if (!obj) co_return;
    float from = obj->transform().localRotation;
    // The target is in degrees, but localRotation is in radians. Angles are not wrapped, so a turn
    // from 350 to 10 degrees goes back through 340 degrees and does not take the short way.
    float to = toDegrees * kDeg2Rad;
    for (float t = 0; t < seconds;) {
        co_await NextFrame{};
        if (!obj) co_return;
        t += Time::deltaTime();
        float k = Ease::Apply(ease, t / seconds);
        obj->transform().localRotation = from + (to - from) * k;
    }
    if (obj) obj->transform().localRotation = to;
}

// ---- InstantKill ----

void InstantKill::Hit(GameObject* other, Rigidbody* body) {
    if (!other) return;
    // A fighter part is handled first and always returns, so a weapon lying under a fighter's part
    // is not destroyed by this contact.
    if (auto* part = other->GetComponentInParent<StickmanPart>()) {
        Stickman* s = part->stickman.get();
        if (!s || !s->IsAlive()) return;
        // Called on every contact step: a hit refused by the cooldown lands on a later step.
        s->TakeFallDamage();
        // The fighter was alive a moment ago, so this counts each death once, however many parts
        // touch the volume afterwards.
        if (!s->IsAlive()) ++kills;
        return;
    }
    // The search for the weapon starts at the body's object when there is one, since the collider
    // that touched may sit on a child.
    GameObject* bodyObj = body ? body->gameObject() : other;
    if (Weapon* w = bodyObj->GetComponentInParent<Weapon>()) Destroy(w->gameObject());
}

void InstantKill::OnCollisionEnter(const Collision& c) {
    Hit(c.gameObject, c.rigidbody);
}
void InstantKill::OnCollisionStay(const Collision& c) {
    Hit(c.gameObject, c.rigidbody);
}
void InstantKill::OnTriggerEnter(Collider* other) {
    if (other) Hit(other->gameObject(), other->attachedRigidbody());
}

// ---- TrapRestart ----

int TrapRestart::RestartAll(Scene& scene) {
    // Searches by the base type, so a new kind of trap joins in just by deriving from TrapRestart.
    // The result is the number of traps told, 0 when there are none.
    auto traps = scene.FindObjectsOfType<TrapRestart>();
    for (TrapRestart* t : traps) t->RestartTrap();
    return static_cast<int>(traps.size());
}

int TrapRestart::StartNewAll(Scene& scene) {
    auto traps = scene.FindObjectsOfType<TrapRestart>();
    for (TrapRestart* t : traps) t->StartNew();
    return static_cast<int>(traps.size());
}

// ---- Spike ----

void Spike::Configure(const nlohmann::json& j) {
    triggerDamage = json::Int(j, "dame", triggerDamage);
    if (triggerDamage < 0) {
        LogWarning("Spike: negative damage ", triggerDamage, "; using 10");
        triggerDamage = 10;
    }
    breaksOnFirstTouch = json::Bool(j, "ChekDestroy", breaksOnFirstTouch);
}

// Showcase fighters take no damage, but their touch still counts for breaking the spike.
void Spike::Touch(GameObject* other, int damage) {
    if (StickmanPart* part = LivingPartOf(other)) {
        Stickman* s = part->stickman.get();
        if (!s->demo) s->TakeDamage(nullptr, damage, part);
    }
    // Outside the fighter test, so a touch by the ground or a weapon breaks it as well.
    if (breaksOnFirstTouch) Destroy(gameObject());
}

void Spike::OnCollisionEnter(const Collision& c) {
    Touch(c.gameObject, 10);
}

void Spike::OnTriggerEnter(Collider* other) {
    if (other) Touch(other->gameObject(), triggerDamage);
}

// ---- SpikeBall ----

void SpikeBall::Configure(const nlohmann::json& j) {
    damage = json::Int(j, "damage", damage);
}

void SpikeBall::OnCollisionEnter(const Collision& c) {
    if (StickmanPart* part = LivingPartOf(c.gameObject)) part->stickman->TakeDamage(nullptr, damage, part);
}

// ---- ConstantForce ----

void ConstantForce::Configure(const nlohmann::json& j) {
    force = json::Vector(j, "force", force);
    torque = json::Float(j, "torque", torque);
}

void ConstantForce::FixedUpdate() {
    Rigidbody* b = GetComponent<Rigidbody>();
    // The body is looked up and tested every step, so the push begins by itself once a kinematic
    // body is set loose.
    if (!b || b->isKinematic()) return;
    if (force.x != 0 || force.y != 0) b->AddForce(force);
    if (torque != 0) b->AddTorque(torque);
}

// ---- SpikeRoller ----

void SpikeRoller::Configure(const nlohmann::json& j) {
    startDelay = json::Float(j, "timeStart", startDelay);
    if (startDelay < 0) {
        LogWarning("SpikeRoller: negative timeStart ", startDelay, "; starting at once");
        startDelay = 0;
    }
}

void SpikeRoller::Awake() {
    if (!drive) drive = GetComponent<ConstantForce>();
    if (!drive) LogWarning("SpikeRoller '", gameObject()->name, "' has no ConstantForce to roll with");
}

// Takes the current position as the new start pose. RestartTrap should therefore come before
// StartNew; otherwise the place the roller has reached becomes its start.
void SpikeRoller::Begin() {
    if (ConstantForce* f = drive.get()) f->SetEnabled(false);
    startPosition = transform().localPosition;
    Invoke("StartRoll", startDelay, [this] {
        if (ConstantForce* f = drive.get()) f->SetEnabled(true);
    });
}

void SpikeRoller::Start() {
    Begin();
}

void SpikeRoller::StartNew() {
    Begin();
}

void SpikeRoller::RestartTrap() {
    // The name must match the one in Begin. A start still waiting would otherwise switch the drive
    // on after the reset.
    CancelInvoke("StartRoll");
    if (ConstantForce* f = drive.get()) f->SetEnabled(false);
    transform().localPosition = startPosition;
    // Back in place and still: the spin it had would carry on into the next wave.
    if (Rigidbody* b = GetComponent<Rigidbody>(); b && !b->isKinematic()) {
        b->SetVelocity({});
        b->SetAngularVelocity(0);
    }
}

// Tells whether the drive is enabled, not whether the roller is moving.
bool SpikeRoller::Rolling() const {
    ConstantForce* f = drive.get();
    return f && f->enabled();
}

// ---- SpikeBridge ----

void SpikeBridge::StartSwing() {
    // The parts hang in place while their bodies are kinematic. Nothing in this class sets that
    // back, so the fall is one way.
    for (Rigidbody* b : gameObject()->GetComponentsInChildren<Rigidbody>(true)) b->SetKinematic(false);
}

int SpikeBridge::StartSwingAll(Scene& scene) {
    auto bridges = scene.FindObjectsOfType<SpikeBridge>();
    for (SpikeBridge* c : bridges) c->StartSwing();
    return static_cast<int>(bridges.size());
}

// ---- HidingVolume ----

void HidingVolume::OnTriggerEnter(Collider* other) {
    if (!other) return;
    auto* part = other->gameObject()->GetComponentInParent<StickmanPart>();
    if (!part) return;
    // The whole fighter is switched off, not destroyed, and there is no test for being alive.
    if (GameObject* root = FighterRoot(part->gameObject())) root->SetActive(false);
}

// ---- FireTotem ----

void FireTotem::Configure(const nlohmann::json& j) {
    tweenerName_ = json::String(j, "tweener", tweenerName_);
    tweenFrom = json::Vector(j, "from", tweenFrom);
    tweenTo = json::Vector(j, "to", tweenTo);
    tweenDuration = json::Float(j, "duration", tweenDuration);
    // Update divides by the duration, so zero must not get through.
    if (tweenDuration <= 0) {
        LogWarning("FireTotem: duration ", tweenDuration, " is not positive; using 0.5");
        tweenDuration = 0.5f;
    }
}

void FireTotem::Awake() {
    if (!tweener && !tweenerName_.empty()) tweener = transform().Find(tweenerName_);
    if (!tweener) LogWarning("FireTotem '", gameObject()->name, "' has no flame '", tweenerName_, "'");
    if (GameObject* f = tweener.get()) f->transform().localPosition = tweenFrom;
}

void FireTotem::Start() {
    colliding.clear();
    // The trigger callbacks only edit the list; the direction is decided here twice a second, so
    // the flame can react up to half a second late.
    InvokeRepeating("UpdateRaised", 0.5, 0.5, [this] { UpdateRaised(); });
}

void FireTotem::UpdateRaised() {
    // A part that was destroyed inside never leaves; it must not hold the flame up.
    std::erase_if(colliding, [](const Ref<StickmanPart>& p) { return !p; });
    forward_ = !colliding.empty();
}

// Carries on from where the flame is, so a check that repeats the same way does not restart it.
void FireTotem::Update() {
    float step = Time::deltaTime() / tweenDuration;
    // With a duration of 0.5 s, a 0.02 s frame moves t_ by 0.04, or 25 frames for the full way.
    // The clamp lets a change of direction show at once.
    t_ = std::clamp(t_ + (forward_ ? step : -step), 0.0f, 1.0f);
    if (GameObject* f = tweener.get()) f->transform().localPosition = Vec2::Lerp(tweenFrom, tweenTo, t_);
}

void FireTotem::OnTriggerEnter(Collider* other) {
    if (!other) return;
    auto* part = other->gameObject()->GetComponentInParent<StickmanPart>();
    if (!part) return;
    // A part with several colliders enters more than once but is listed once.
    for (auto& p : colliding)
        if (p.get() == part) return;
    colliding.push_back(part);
}

void FireTotem::OnTriggerExit(Collider* other) {
    if (!other) return;
    auto* part = other->gameObject()->GetComponentInParent<StickmanPart>();
    // When the leaving object is no fighter part, part is null and only entries already destroyed
    // match, so a passing weapon removes no fighter.
    std::erase_if(colliding, [part](const Ref<StickmanPart>& p) { return !p || p.get() == part; });
}

}  // namespace rb
