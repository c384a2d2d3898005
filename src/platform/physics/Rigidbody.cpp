/*
 * Binds a game object to a Box2D body and keeps the two in step. Settings live in Impl, so they
 * can be given before a body exists; EnsureBody copies them into the new body, and later setters
 * update both. Position flows both ways: SyncFromTransform pushes transform edits into the body,
 * WriteTransform copies the body's pose back, and a shared snapshot tells a real edit from a value
 * the body itself wrote. Mass and inertia go through ApplyMass, which must run again after each
 * change that makes Box2D recompute them from the shapes.
 */
#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/core/Template.h"
#include "platform/physics/PhysicsImpl.h"

namespace rb {

// ---- Rigidbody::Impl ----

void Rigidbody::Impl::EnsureBody() {
    if (body) return;
    PhysicsWorld::Impl* w = WorldOf(owner);
    if (!w) return;
    // Box2D can't create bodies while it is stepping. The component is then left without a body,
    // and OnEnable tries again.
    if (w->world.IsLocked()) {
        LogError("Rigidbody on '", owner->gameObject()->name, "' created inside a physics callback");
        return;
    }
    GameObject* go = owner->gameObject();
    Pose P = WorldPose(go);
    b2BodyDef d;
    d.type = kinematic ? b2_kinematicBody : b2_dynamicBody;
    d.position = ToB2(P.p);
    d.angle = P.r;
    // Velocities set before the body existed were parked in the pending fields and take effect
    // here.
    d.linearVelocity = ToB2(pendingVelocity);
    d.angularVelocity = pendingAngularVelocity;
    d.linearDamping = linearDamping;
    d.angularDamping = angularDamping;
    d.gravityScale = useGravity ? gravityScale : 0;
    d.bullet = bullet;
    d.fixedRotation = fixedRotation;
    d.enabled = owner->isActiveAndEnabled() && !go->destroyed();
    // The body holds a raw pointer to this Impl, so the body must not outlive it; the destructor
    // calls DestroyBody for that reason.
    d.userData.pointer = reinterpret_cast<uintptr_t>(this);
    body = w->world.CreateBody(&d);
    if (!body) return;
    world = w;
    ApplyMass();
    // Records the pose the body was just built from, so the next SyncFromTransform doesn't mistake
    // it for an edit.
    TakeSnapshot();
    wasAwake = true;
    w->AddBody(this);
    // Colliders below that were built before this body existed (static, or on a body further up)
    // move onto it.
    for (Collider* c : go->GetComponentsInChildren<Collider>(true)) {
        Collider::Impl& ci = c->impl();
        // Only colliders that already have a body elsewhere are rebuilt, and only if their own
        // parent lookup ends at this Rigidbody; those that belong to another Rigidbody further
        // down stay put.
        if (ci.body && ci.attached != this && c->gameObject()->GetComponentInParent<Rigidbody>() == owner) {
            ci.Unbuild();
            ci.Build();
        }
    }
}

// Runs from both OnDestroy and the destructor; the second call finds no body and returns. The
// collider list is moved out first, so the loop at the end walks a private copy while the members
// are already reset.
void Rigidbody::Impl::DestroyBody() {
    if (!body) return;
    std::vector<Collider::Impl*> cols = std::move(colliders);
    colliders.clear();
    if (world && !world->world.IsLocked()) {
        world->RemoveBody(this);
        world->world.DestroyBody(body);  // its fixtures and joints go with it
    }
    body = nullptr;
    world = nullptr;
    for (Collider::Impl* c : cols) {
        // The fixtures belonged to the body, so the collider just forgets its pointers instead of
        // destroying them itself.
        c->body = nullptr;
        c->attached = nullptr;
        c->fixtures.clear();
        Collider* col = c->owner;
        // A collider that stays on a living object becomes static (or joins a body further up).
        if (!col->destroying() && !col->gameObject()->destroyed() && col->isActiveAndEnabled())
            c->RequestBuild();
    }
}

void Rigidbody::Impl::ApplyMass() {
    if (!body || body->GetType() != b2_dynamicBody) return;
    // Drops any mass set by an earlier call. Without this, GetMassData would return the last
    // override and it would be taken for the mass of the shapes.
    body->ResetMassData();  // from the shapes' density and area
    b2MassData md;
    body->GetMassData(&md);
    float c2 = b2Dot(md.center, md.center);
    float shapeMass = md.mass;
    // Box2D reports inertia about the body origin, so the parallel axis term is removed to get it
    // about the center of mass. With shape mass 2, center (1, 0) and md.I 5, centerI is 5 - 2 * 1
    // = 3.
    float centerI = std::max(0.0f, md.I - shapeMass * c2);
    bool fromShapes = body->GetFixtureList() != nullptr && shapeMass > 0;
    // An explicit mass wins, then the shapes' mass if automatic mass is on, else 1.
    float m = massSet ? mass : (autoMass && fromShapes ? shapeMass : 1.0f);
    // Inertia derived from the shapes scales with the mass: centerI 3 at shape mass 2 becomes 3 *
    // (4 / 2) = 6 when the mass is set to 4.
    float I = inertiaSet ? inertia : (fromShapes && shapeMass > 0 ? centerI * (m / shapeMass) : 0.0f);
    md.mass = m;
    md.I = I + m * c2;
    // Box2D takes the inertia about the body origin and subtracts m c^2 again: keep that positive.
    if (!(I > 0) || !(md.I - m * c2 > 0)) md.I = 0;
    body->SetMassData(&md);
}

void Rigidbody::Impl::TakeSnapshot() {
    const Transform& t = owner->gameObject()->transform();
    snap.localPos = t.localPosition;
    snap.localRot = t.localRotation;
    snap.parent = t.parent();
    snap.parentPose = snap.parent ? WorldPose(snap.parent) : Pose{};
}

// Needs an existing body. Returns true if the transform differed from the snapshot and the body
// was moved to it.
bool Rigidbody::Impl::SyncFromTransform() {
    const Transform& t = owner->gameObject()->transform();
    const GameObject* parent = t.parent();
    bool changed =
        !(t.localPosition == snap.localPos) || t.localRotation != snap.localRot || parent != snap.parent;
    Pose pp;
    if (parent) {
        pp = WorldPose(parent);
        // The parent's world pose is compared too, because moving an ancestor leaves the local
        // values alone. With local (1, 0) and an unrotated parent moved from (10, 0) to (12, 0),
        // the body must go to (13, 0).
        changed = changed || !(pp == snap.parentPose);
    }
    if (!changed) return false;
    Vec2 wp = parent ? PoseToWorld(pp, t.localPosition) : t.localPosition;
    float wr = parent ? pp.r + t.localRotation : t.localRotation;
    body->SetTransform(ToB2(wp), wr);
    body->SetAwake(true);
    snap = {t.localPosition, t.localRotation, parent, pp};
    return true;
}

// Overwrites the local pose from the body, so a transform edit not yet pushed by SyncFromTransform
// is lost.
void Rigidbody::Impl::WriteTransform() {
    Transform& t = owner->gameObject()->transform();
    Vec2 p = FromB2(body->GetPosition());
    float a = body->GetAngle();
    const GameObject* parent = t.parent();
    if (!parent) {
        t.localPosition = p;
        t.localRotation = a;
        snap = {p, a, nullptr, Pose{}};
        return;
    }
    Pose pp = WorldPose(parent);
    t.localPosition = PoseToLocal(pp, p);
    t.localRotation = a - pp.r;
    // Stores exactly the values just written; the comparison in SyncFromTransform is exact, so
    // this write won't come back as an edit.
    snap = {t.localPosition, t.localRotation, parent, pp};
}

// ---- Rigidbody ----

Rigidbody::Rigidbody() : impl_(std::make_unique<Impl>(this)) {}

Rigidbody::~Rigidbody() {
    impl_->DestroyBody();
}

void Rigidbody::Awake() {
    impl_->EnsureBody();
}

void Rigidbody::OnEnable() {
    Impl& r = *impl_;
    if (!r.body) r.EnsureBody();
    if (!r.body) return;
    r.SyncFromTransform();  // it may have been moved while disabled
    r.body->SetEnabled(true);
    r.wasAwake = true;
}

// The body is kept and only switched off, so its velocity and settings are still there when
// OnEnable turns it on again.
void Rigidbody::OnDisable() {
    if (impl_->body && impl_->world && !impl_->world->world.IsLocked()) impl_->body->SetEnabled(false);
}

void Rigidbody::OnDestroy() {
    impl_->DestroyBody();
}

// Keys that are absent leave the current value alone. The drag keys are read after the damping
// keys and set the same fields, so they win: linearDamping 1 with drag 2 ends at 2.
void Rigidbody::Configure(const nlohmann::json& j) {
    if (!j.is_object()) return;
    if (j.contains("mass")) SetMass(json::Float(j, "mass", 1));
    if (j.contains("inertia")) SetInertia(json::Float(j, "inertia", 0));
    if (j.contains("useAutoMass")) SetUseAutoMass(json::Bool(j, "useAutoMass"));
    if (j.contains("gravityScale")) SetGravityScale(json::Float(j, "gravityScale", 1));
    if (j.contains("useGravity")) SetUseGravity(json::Bool(j, "useGravity", true));
    if (j.contains("isKinematic")) SetKinematic(json::Bool(j, "isKinematic"));
    if (j.contains("linearDamping")) SetLinearDamping(json::Float(j, "linearDamping"));
    if (j.contains("drag")) SetLinearDamping(json::Float(j, "drag"));
    if (j.contains("angularDamping")) SetAngularDamping(json::Float(j, "angularDamping", 0.05f));
    if (j.contains("angularDrag")) SetAngularDamping(json::Float(j, "angularDrag", 0.05f));
    if (j.contains("maxAngularVelocity")) maxAngularVelocity = json::Float(j, "maxAngularVelocity", 7);
    if (j.contains("bullet")) SetBullet(json::Bool(j, "bullet"));
    if (j.contains("fixedRotation")) SetFixedRotation(json::Bool(j, "fixedRotation"));
}

Vec2 Rigidbody::velocity() const {
    return impl_->body ? FromB2(impl_->body->GetLinearVelocity()) : impl_->pendingVelocity;
}

void Rigidbody::SetVelocity(Vec2 v) {
    if (!std::isfinite(v.x) || !std::isfinite(v.y)) {
        LogWarning("Rigidbody on '", gameObject()->name, "': velocity is not finite, ignored");
        return;
    }
    if (impl_->body)
        impl_->body->SetLinearVelocity(ToB2(v));
    else
        impl_->pendingVelocity = v;
}

float Rigidbody::angularVelocity() const {
    return impl_->body ? impl_->body->GetAngularVelocity() : impl_->pendingAngularVelocity;
}

void Rigidbody::SetAngularVelocity(float w) {
    if (!std::isfinite(w)) return;
    // Limits the speed but keeps the direction: with a limit of 7, -10 becomes -7. A negative
    // limit turns the clamp off.
    if (maxAngularVelocity >= 0 && std::fabs(w) > maxAngularVelocity)
        w = std::copysign(maxAngularVelocity, w);
    if (impl_->body)
        impl_->body->SetAngularVelocity(w);
    else
        impl_->pendingAngularVelocity = w;
}

float Rigidbody::mass() const {
    if (impl_->world) impl_->world->FlushPending();
    if (impl_->dynamic()) return impl_->body->GetMass();
    return impl_->massSet ? impl_->mass : 1.0f;
}

void Rigidbody::SetMass(float m) {
    // Written as a negated test so that NaN is rejected as well as zero and negative values.
    if (!(m > 0) || !std::isfinite(m)) {
        LogWarning("Rigidbody on '", gameObject() ? gameObject()->name : "?", "': mass ", m,
                   " is not positive, ignored");
        return;
    }
    impl_->massSet = true;
    impl_->mass = m;
    impl_->ApplyMass();
}

float Rigidbody::inertia() const {
    if (impl_->world) impl_->world->FlushPending();
    if (impl_->dynamic()) {
        const b2Body* b = impl_->body;
        b2Vec2 c = b->GetLocalCenter();
        // GetInertia is about the body origin; subtracting the mass times the squared center
        // distance gives the value about the center of mass, the same meaning SetInertia uses.
        return std::max(0.0f, b->GetInertia() - b->GetMass() * b2Dot(c, c));
    }
    return impl_->inertiaSet ? impl_->inertia : 0.0f;
}

// Zero is accepted, unlike for mass, and leaves a body that torque can't turn.
void Rigidbody::SetInertia(float i) {
    if (!(i >= 0) || !std::isfinite(i)) {
        LogWarning("Rigidbody on '", gameObject() ? gameObject()->name : "?", "': inertia ", i,
                   " is negative, ignored");
        return;
    }
    impl_->inertiaSet = true;
    impl_->inertia = i;
    impl_->ApplyMass();
}

void Rigidbody::SetUseAutoMass(bool on) {
    impl_->autoMass = on;
    impl_->ApplyMass();
}
bool Rigidbody::useAutoMass() const {
    return impl_->autoMass;
}

Vec2 Rigidbody::centerOfMass() const {
    if (impl_->world) impl_->world->FlushPending();
    return impl_->body ? FromB2(impl_->body->GetWorldCenter()) : WorldPose(gameObject()).p;
}

Vec2 Rigidbody::position() const {
    return impl_->body ? FromB2(impl_->body->GetPosition()) : WorldPose(gameObject()).p;
}

float Rigidbody::rotation() const {
    return impl_->body ? impl_->body->GetAngle() : WorldPose(gameObject()).r;
}

void Rigidbody::SetPositionAndRotation(Vec2 p, float radians) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(radians)) {
        LogWarning("Rigidbody on '", gameObject()->name, "': position is not finite, ignored");
        return;
    }
    Impl& r = *impl_;
    if (!r.body) {
        transform().SetPositionAndRotation(p, radians);
        return;
    }
    r.body->SetTransform(ToB2(p), radians);
    r.body->SetAwake(true);
    // Drops a target left by MovePosition, which would otherwise outlast this jump.
    r.hasMoveTarget = false;
    // Updates the transform and the snapshot at once, so readers see the new pose without waiting
    // for a step.
    r.WriteTransform();
}

// A kinematic body only records the target here and isn't moved by this call; anything else jumps
// straight to the point with its rotation kept.
void Rigidbody::MovePosition(Vec2 p) {
    Impl& r = *impl_;
    if (r.body && r.body->GetType() == b2_kinematicBody) {
        r.hasMoveTarget = true;
        r.moveTarget = p;
        r.body->SetAwake(true);
    } else {
        SetPositionAndRotation(p, rotation());
    }
}

bool Rigidbody::useGravity() const {
    return impl_->useGravity;
}
void Rigidbody::SetUseGravity(bool on) {
    impl_->useGravity = on;
    // The scale is remembered while gravity is off: with scale 2, switching off gives the body 0
    // and switching on restores 2.
    if (impl_->body) impl_->body->SetGravityScale(on ? impl_->gravityScale : 0);
}
float Rigidbody::gravityScale() const {
    return impl_->gravityScale;
}
void Rigidbody::SetGravityScale(float s) {
    impl_->gravityScale = s;
    if (impl_->body) impl_->body->SetGravityScale(impl_->useGravity ? s : 0);
}

bool Rigidbody::isKinematic() const {
    return impl_->kinematic;
}
void Rigidbody::SetKinematic(bool on) {
    Impl& r = *impl_;
    if (r.kinematic == on) return;
    r.kinematic = on;
    if (!r.body || !r.world || r.world->world.IsLocked()) return;
    r.body->SetType(on ? b2_kinematicBody : b2_dynamicBody);
    if (on) {
        // It stops where it is; only MovePosition, its transform or a velocity set from now on move it.
        r.body->SetLinearVelocity(b2Vec2(0, 0));
        r.body->SetAngularVelocity(0);
    }
    // Changing the type makes Box2D recompute mass from the shapes, so explicit values are applied
    // again. For a kinematic body this does nothing.
    r.ApplyMass();
    r.body->SetAwake(true);
}

void Rigidbody::SetBullet(bool on) {
    impl_->bullet = on;
    if (impl_->body) impl_->body->SetBullet(on);
}
bool Rigidbody::isBullet() const {
    return impl_->bullet;
}

void Rigidbody::SetLinearDamping(float d) {
    // The argument order matters for NaN: the comparison fails and 0 is kept, as for negative
    // values.
    impl_->linearDamping = std::max(0.0f, d);
    if (impl_->body) impl_->body->SetLinearDamping(impl_->linearDamping);
}
void Rigidbody::SetAngularDamping(float d) {
    impl_->angularDamping = std::max(0.0f, d);
    if (impl_->body) impl_->body->SetAngularDamping(impl_->angularDamping);
}
float Rigidbody::linearDamping() const {
    return impl_->linearDamping;
}
float Rigidbody::angularDamping() const {
    return impl_->angularDamping;
}

void Rigidbody::SetFixedRotation(bool on) {
    impl_->fixedRotation = on;
    if (!impl_->body) return;
    impl_->body->SetFixedRotation(on);
    // Box2D resets the mass data when this flag changes, which would lose an explicit mass or
    // inertia.
    impl_->ApplyMass();
}

bool Rigidbody::IsSleeping() const {
    return impl_->body && !impl_->body->IsAwake();
}
void Rigidbody::WakeUp() {
    if (impl_->body) impl_->body->SetAwake(true);
}

// Ignored without a dynamic body or for non-finite input. Forces add up until the next step, while
// impulses change the velocity at once.
void Rigidbody::AddForce(Vec2 f, ForceMode mode) {
    b2Body* b = impl_->body;
    if (!b || b->GetType() != b2_dynamicBody || !std::isfinite(f.x) || !std::isfinite(f.y)) return;
    switch (mode) {
        case ForceMode::Force:
            b->ApplyForceToCenter(ToB2(f), true);
            break;
        case ForceMode::Acceleration:
            // Multiplying by the mass cancels Box2D's division by it: 3 on a body of mass 4 is
            // applied as force 12 and accelerates it by 3.
            b->ApplyForceToCenter(ToB2(f * b->GetMass()), true);
            break;
        case ForceMode::Impulse:
            b->ApplyLinearImpulseToCenter(ToB2(f), true);
            break;
        case ForceMode::VelocityChange:
            b->ApplyLinearImpulseToCenter(ToB2(f * b->GetMass()), true);
            break;
    }
}

void Rigidbody::AddForceAtPosition(Vec2 f, Vec2 worldPoint, ForceMode mode) {
    b2Body* b = impl_->body;
    if (!b || b->GetType() != b2_dynamicBody || !std::isfinite(f.x) || !std::isfinite(f.y) ||
        !std::isfinite(worldPoint.x) || !std::isfinite(worldPoint.y))
        return;
    b2Vec2 p = ToB2(worldPoint);
    switch (mode) {
        case ForceMode::Force:
            b->ApplyForce(ToB2(f), p, true);
            break;
        case ForceMode::Acceleration:
            b->ApplyForce(ToB2(f * b->GetMass()), p, true);
            break;
        case ForceMode::Impulse:
            b->ApplyLinearImpulse(ToB2(f), p, true);
            break;
        case ForceMode::VelocityChange:
            // The center's velocity changes by f whatever the mass, but a point off the center
            // also adds spin.
            b->ApplyLinearImpulse(ToB2(f * b->GetMass()), p, true);
            break;
    }
}

void Rigidbody::AddTorque(float t, ForceMode mode) {
    b2Body* b = impl_->body;
    if (!b || b->GetType() != b2_dynamicBody || !std::isfinite(t)) return;
    switch (mode) {
        case ForceMode::Force:
            b->ApplyTorque(t, true);
            break;
        case ForceMode::Acceleration:
            // Inertia plays the part of mass here: an angular acceleration of 2 at inertia 6 needs
            // torque 12.
            b->ApplyTorque(t * inertia(), true);
            break;
        case ForceMode::Impulse:
            b->ApplyAngularImpulse(t, true);
            break;
        case ForceMode::VelocityChange:
            b->ApplyAngularImpulse(t * inertia(), true);
            break;
    }
}

// Includes the part due to spin: a body at rest turning at 2 rad/s gives (0, 6) at a point 3 to
// the right of its center of mass. Without a body, only the pending linear velocity is returned.
Vec2 Rigidbody::GetPointVelocity(Vec2 worldPoint) const {
    if (!impl_->body) return impl_->pendingVelocity;
    return FromB2(impl_->body->GetLinearVelocityFromWorldPoint(ToB2(worldPoint)));
}

}  // namespace rb
