/*
 * Connects rigidbodies with Box2D joints. Start, OnEnable or a direct call leads to Connect, which
 * finds the other body, brings both bodies in line with their transforms and then calls the
 * subclass's CreateJoint. FillDef fills in what the joint kinds share, with the connected body (or
 * the world's anchor body) as A and the joint's own body as B. Angles are therefore relative to
 * the pose at the moment of connection. HingeJoint also watches its limit fields and applies its
 * spring as torque in FixedUpdate.
 */
#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Template.h"
#include "platform/physics/PhysicsImpl.h"

namespace rb {

namespace {

// "../Hip", "Arm/Hand", "./Child", or a bare name (a sibling, then a descendant, then anywhere).
GameObject* ResolvePath(GameObject* from, const std::string& path) {
    if (path.empty()) return nullptr;
    // ".." has no slash but is still a step through the tree, not an object name.
    bool relative = path.find('/') != std::string::npos || path == "..";
    if (!relative) {
        GameObject* parent = from->transform().parent();
        if (parent)
            for (GameObject* ch : parent->transform().children())
                if (ch != from && !ch->destroyed() && ch->name == path) return ch;
        if (GameObject* g = from->transform().Find(path)) return g;
        if (parent)
            if (GameObject* g = parent->transform().Find(path)) return g;
        return from->scene()->Find(path);
    }
    GameObject* cur = from;
    size_t start = 0;
    // Walks one segment at a time: "../Hip" goes to the parent, then to its child Hip. Empty
    // segments and "." stay put, so "Arm//Hand" equals "Arm/Hand". A missing child or a step above
    // the root makes cur null, which ends the walk and is the result.
    while (cur && start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string seg = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (seg == "..")
            cur = cur->transform().parent();
        else if (!seg.empty() && seg != ".") {
            GameObject* next = nullptr;
            for (GameObject* ch : cur->transform().children())
                if (!ch->destroyed() && ch->name == seg) {
                    next = ch;
                    break;
                }
            cur = next;
        }
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return cur;
}

float InverseInertia(const b2Body* b) {
    // Torque does not turn static or kinematic bodies, so they count as infinitely heavy.
    if (b->GetType() != b2_dynamicBody) return 0;
    b2Vec2 c = b->GetLocalCenter();
    // Box2D gives the inertia about the body's origin; the parallel axis theorem moves it to the
    // centre of mass. Mass 2 with its centre 0.5 from the origin and inertia 0.8 gives 0.8 - 2 *
    // 0.25 = 0.3.
    float I = b->GetInertia() - b->GetMass() * b2Dot(c, c);
    return I > 0 ? 1.0f / I : 0.0f;
}

}  // namespace

// ---- Joint::Impl ----

void Joint::Impl::Destroy() {
    if (joint && world && !world->world.IsLocked()) {
        world->world.DestroyJoint(joint);
        std::erase(world->joints, this);
    }
    // A null joint is what Connect, connected() and the hinge methods take to mean "not
    // connected".
    joint = nullptr;
    world = nullptr;
}

// ---- Joint ----

Joint::Joint() : impl_(std::make_unique<Impl>(this)) {}
Joint::~Joint() {
    impl_->Destroy();
}

void Joint::Start() {
    // Code may already have called Connect by hand before the first frame.
    if (!impl_->joint) Connect();
}

void Joint::OnDisable() {
    impl_->Destroy();
}

void Joint::OnEnable() {
    // Before Start has run, connecting is left to Start. A joint that has never connected is not
    // tried again here.
    if (started() && impl_->wasConnected && !impl_->joint) Connect();
}

void Joint::OnDestroy() {
    impl_->Destroy();
    impl_->wasConnected = false;
}

void Joint::Configure(const nlohmann::json& j) {
    if (!j.is_object()) return;
    if (j.contains("connectedBody") && j["connectedBody"].is_string())
        connectedPath_ = j["connectedBody"].get<std::string>();
    anchor = json::Vector(j, "anchor", anchor);
    if (j.contains("connectedAnchor")) {
        connectedAnchor = json::Vector(j, "connectedAnchor", connectedAnchor);
        autoConfigureConnectedAnchor = false;
    }
    // Read after "connectedAnchor", which switches the flag off, so an explicit value in the
    // template has the last word.
    autoConfigureConnectedAnchor =
        json::Bool(j, "autoConfigureConnectedAnchor", autoConfigureConnectedAnchor);
    enableCollision = json::Bool(j, "enableCollision", enableCollision);
}

Rigidbody* Joint::body() const {
    return GetComponent<Rigidbody>();
}

bool Joint::connected() const {
    return impl_->joint != nullptr;
}

void Joint::Connect() {
    Impl& J = *impl_;
    if (J.joint) return;
    const std::string& name = gameObject()->name;
    Rigidbody* rb = body();
    if (!rb) {
        LogWarning("joint on '", name, "' has no Rigidbody on its object; not connected");
        return;
    }
    // A body set in code takes precedence over the path. The path is resolved only now, so the
    // object it names has to exist by the time of connecting, not at Configure.
    if (!connectedBody && !connectedPath_.empty()) {
        GameObject* target = ResolvePath(gameObject(), connectedPath_);
        Rigidbody* other = target ? target->GetComponent<Rigidbody>() : nullptr;
        if (!other) {
            LogError("joint on '", name, "': connected body '", connectedPath_, "' ",
                     target ? "has no Rigidbody" : "not found", "; not connected");
            return;
        }
        connectedBody = other;
    }
    Rigidbody* other = connectedBody.get();
    if (other == rb) {
        LogWarning("joint on '", name, "' is connected to its own body; not connected");
        return;
    }
    Rigidbody::Impl& ri = rb->impl();
    ri.EnsureBody();
    if (!ri.body || !ri.world) return;
    PhysicsWorld::Impl* world = ri.world;
    if (world->world.IsLocked()) {
        LogError("joint on '", name, "' connected inside a physics callback");
        return;
    }
    // The anchors and the reference angle are measured from the bodies' current pose, so a
    // transform moved by hand must reach the body first.
    ri.SyncFromTransform();
    if (other) {
        Rigidbody::Impl& oi = other->impl();
        oi.EnsureBody();
        if (!oi.body || oi.world != world) {
            LogWarning("joint on '", name, "': the connected body is not in this world; not connected");
            return;
        }
        oi.SyncFromTransform();
    }
    // CreateJoint reads the world from here, so it is set beforehand and taken back if no joint
    // results.
    J.world = world;
    CreateJoint();
    if (!J.joint) {
        J.world = nullptr;
        return;
    }
    world->joints.push_back(&J);
    J.wasConnected = true;
    // Box2D does not wake bodies when a joint is created, and a sleeping pair would not react to
    // it.
    J.joint->GetBodyA()->SetAwake(true);
    J.joint->GetBodyB()->SetAwake(true);
}

namespace {

// Where the joint sits: this body's anchor in world space, and the connected body's local anchor.
struct Anchors {
    b2Body* a;
    b2Body* b;
    b2Vec2 world;
    b2Vec2 localA, localB;
};

Anchors ComputeAnchors(Joint& j, b2Body* bodyB, b2Body* bodyA) {
    Anchors r{bodyA, bodyB, {}, {}, {}};
    Vec2 w = PoseToWorld(WorldPose(j.gameObject()), j.anchor);
    r.world = ToB2(w);
    r.localB = bodyB->GetLocalPoint(r.world);
    Rigidbody* other = j.connectedBody.get();
    if (other) {
        Pose op = WorldPose(other->gameObject());
        // In automatic mode both local anchors come from the same world point, so the joint starts
        // without any error to correct. Otherwise the two anchors may lie apart, and the solver
        // pulls them together.
        if (j.autoConfigureConnectedAnchor) {
            j.connectedAnchor = PoseToLocal(op, w);
            r.localA = bodyA->GetLocalPoint(r.world);
        } else {
            r.localA = bodyA->GetLocalPoint(ToB2(PoseToWorld(op, j.connectedAnchor)));
        }
    } else {
        // With no connected body, connectedAnchor is a world point, which is why w is stored
        // unconverted.
        if (j.autoConfigureConnectedAnchor) j.connectedAnchor = w;
        r.localA = bodyA->GetLocalPoint(ToB2(j.connectedAnchor));
    }
    return r;
}

b2Body* ConnectedB2(Joint& j, PhysicsWorld::Impl& w) {
    Rigidbody* other = j.connectedBody.get();
    return other ? other->impl().body : w.Anchor();
}

// What every joint kind shares: the two bodies, their anchors, the angle at connection.
template <class Def>
void FillDef(Joint& j, PhysicsWorld::Impl& world, Def& d) {
    // Relies on Connect having made sure that both bodies exist.
    b2Body* bodyB = j.body()->impl().body;
    b2Body* bodyA = ConnectedB2(j, world);
    Anchors an = ComputeAnchors(j, bodyB, bodyA);
    d.bodyA = bodyA;
    d.bodyB = bodyB;
    d.localAnchorA = an.localA;
    d.localAnchorB = an.localB;
    // Box2D's angle is B's minus A's: this body relative to the connected one.
    d.referenceAngle = bodyB->GetAngle() - bodyA->GetAngle();
    d.collideConnected = j.enableCollision;
}

}  // namespace

// ---- HingeJoint ----

void HingeJoint::CreateJoint() {
    Impl& J = *impl_;
    b2RevoluteJointDef d;
    FillDef(*this, *J.world, d);
    float lo = lowerAngle, hi = upperAngle;
    if (lo > hi) {
        LogWarning("HingeJoint on '", gameObject()->name, "': lower limit ", lo, " above upper ", hi,
                   "; swapped");
        std::swap(lo, hi);
    }
    float s = reverseAxis ? -1.0f : 1.0f;
    d.enableLimit = useLimits;
    // Reversing the axis negates the limits and also swaps their order: -10 to 45 becomes -45 to
    // 10. The min and max restore lower before upper.
    d.lowerAngle = std::min(s * lo, s * hi) * kDeg2Rad;
    d.upperAngle = std::max(s * lo, s * hi) * kDeg2Rad;
    d.userData.pointer = reinterpret_cast<uintptr_t>(&J);
    J.joint = J.world->world.CreateJoint(&d);
    J.appliedLimits = useLimits;
    // Records the fields as written, not the swapped values, because FixedUpdate compares them
    // with the fields.
    J.appliedLower = lowerAngle;
    J.appliedUpper = upperAngle;
}

void HingeJoint::Configure(const nlohmann::json& j) {
    Joint::Configure(j);
    if (!j.is_object()) return;
    useLimits = json::Bool(j, "useLimits", useLimits);
    lowerAngle = json::Float(j, "lowerAngle", lowerAngle);
    upperAngle = json::Float(j, "upperAngle", upperAngle);
    // Read after the flat keys, so "min" and "max" win over "lowerAngle" and "upperAngle".
    if (j.contains("limits") && j["limits"].is_object()) {
        lowerAngle = json::Float(j["limits"], "min", lowerAngle);
        upperAngle = json::Float(j["limits"], "max", upperAngle);
    }
    useSpring = json::Bool(j, "useSpring", useSpring);
    // The "spring" key may hold an object or a plain number. For damper and target angle, the flat
    // keys read afterwards win over the nested ones.
    if (j.contains("spring") && j["spring"].is_object()) {
        const auto& sp = j["spring"];
        spring = json::Float(sp, "spring", spring);
        damper = json::Float(sp, "damper", damper);
        targetAngle = json::Float(sp, "targetPosition", targetAngle);
    } else {
        spring = json::Float(j, "spring", spring);
    }
    damper = json::Float(j, "damper", damper);
    targetAngle = json::Float(j, "targetAngle", targetAngle);
    if (j.contains("axis") && j["axis"].is_array() && j["axis"].size() >= 3 && j["axis"][2].is_number())
        reverseAxis = j["axis"][2].get<float>() < 0;
}

void HingeJoint::SetLimits(float lowerDeg, float upperDeg) {
    lowerAngle = lowerDeg;
    upperAngle = upperDeg;
    auto* rev = static_cast<b2RevoluteJoint*>(impl_->joint);
    // Without a joint the new fields are enough; CreateJoint reads them on connecting.
    if (!rev) return;
    float lo = std::min(lowerDeg, upperDeg), hi = std::max(lowerDeg, upperDeg);
    float s = reverseAxis ? -1.0f : 1.0f;
    rev->SetLimits(std::min(s * lo, s * hi) * kDeg2Rad, std::max(s * lo, s * hi) * kDeg2Rad);
    rev->EnableLimit(useLimits);
    impl_->appliedLimits = useLimits;
    impl_->appliedLower = lowerAngle;
    impl_->appliedUpper = upperAngle;
}

void HingeJoint::FixedUpdate() {
    Impl& J = *impl_;
    auto* rev = static_cast<b2RevoluteJoint*>(J.joint);
    if (!rev) return;
    // Catches limit fields that were written directly. SetLimits updates the applied copies, so
    // one change triggers one call.
    if (J.appliedLimits != useLimits || J.appliedLower != lowerAngle || J.appliedUpper != upperAngle)
        SetLimits(lowerAngle, upperAngle);
    // A damper alone, with zero spring, still acts and slows the hinge.
    if (!useSpring || (spring == 0 && damper == 0)) return;
    float s = reverseAxis ? -1.0f : 1.0f;
    float dt = Engine::exists() ? Time::fixedDeltaTime() : 0.02f;
    float theta = s * rev->GetJointAngle();
    float w = s * rev->GetJointSpeed();
    float e = targetAngle * kDeg2Rad - theta;
    b2Body* a = rev->GetBodyA();
    b2Body* b = rev->GetBodyB();
    float invI = InverseInertia(a) + InverseInertia(b);
    float k = std::max(0.0f, spring), c = std::max(0.0f, damper);
    // Implicit in the new angle and speed, so a stiff spring on a light limb does not blow up:
    // tau = k (target - theta') - c w'  with  w' = w + dt invI tau,  theta' = theta + dt w'.
    float gain = k * dt + c;
    // With k = 100, c = 0, dt = 0.02, invI = 50, e = 0.1 and w = 0, gain is 2 and tau is 10 / (1 +
    // 2) = 3.33, where a plain spring would give 10. The lighter the bodies, the larger the
    // divisor.
    float tau = (k * e - gain * w) / (1.0f + dt * invI * gain);
    // Equal and opposite torques leave the pair's total angular momentum unchanged. The factor s
    // turns tau back from the hinge's own direction to Box2D's.
    b->ApplyTorque(s * tau, true);
    a->ApplyTorque(-s * tau, true);
}

float HingeJoint::angle() const {
    auto* rev = static_cast<b2RevoluteJoint*>(impl_->joint);
    // An unconnected hinge reports 0, the same value as one resting at its connection angle.
    if (!rev) return 0;
    return (reverseAxis ? -1.0f : 1.0f) * rev->GetJointAngle() * kRad2Deg;
}

float HingeJoint::angularSpeed() const {
    auto* rev = static_cast<b2RevoluteJoint*>(impl_->joint);
    if (!rev) return 0;
    return (reverseAxis ? -1.0f : 1.0f) * rev->GetJointSpeed() * kRad2Deg;
}

// ---- FixedJoint ----

void FixedJoint::CreateJoint() {
    Impl& J = *impl_;
    // Stiffness and damping keep their zero defaults, which Box2D treats as a fully rigid weld.
    b2WeldJointDef d;
    FillDef(*this, *J.world, d);
    d.userData.pointer = reinterpret_cast<uintptr_t>(&J);
    J.joint = J.world->world.CreateJoint(&d);
}

}  // namespace rb
