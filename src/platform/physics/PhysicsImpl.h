#pragma once
// Private to the physics layer: the Box2D side of the components. Nothing outside
// src/platform/physics includes this.
#include <box2d/box2d.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/physics/Physics.h"

namespace rb {

inline b2Vec2 ToB2(Vec2 v) {
    return {v.x, v.y};
}
inline Vec2 FromB2(const b2Vec2& v) {
    return {v.x, v.y};
}

// An object's world position, rotation and scale, computed in one walk up the parents with the
// same arithmetic as Transform (so the results are bit-identical).
struct Pose {
    Vec2 p{};
    float r = 0;
    Vec2 s{1, 1};
    bool operator==(const Pose& o) const { return p == o.p && r == o.r && s == o.s; }
};
Pose WorldPose(const GameObject* g);
inline Vec2 PoseToWorld(const Pose& P, Vec2 local) {
    return P.p + Rotate({local.x * P.s.x, local.y * P.s.y}, P.r);
}
inline Vec2 PoseToLocal(const Pose& P, Vec2 world) {
    Vec2 v = Rotate(world - P.p, -P.r);
    return {P.s.x != 0 ? v.x / P.s.x : 0, P.s.y != 0 ? v.y / P.s.y : 0};
}

// What the transform looked like when the body last wrote it (or read it), to notice a move by hand.
struct TransformSnapshot {
    Vec2 localPos{};
    float localRot = 0;
    const GameObject* parent = nullptr;
    Pose parentPose;
};

struct Rigidbody::Impl {
    explicit Impl(Rigidbody* o) : owner(o) {}
    Rigidbody* owner;
    PhysicsWorld::Impl* world = nullptr;  // set while the body exists
    b2Body* body = nullptr;
    std::vector<Collider::Impl*> colliders;

    // Settings, kept while there is no body yet.
    bool kinematic = false, useGravity = true, bullet = false, fixedRotation = false, autoMass = false;
    float gravityScale = 1, linearDamping = 0, angularDamping = 0.05f;
    bool massSet = false, inertiaSet = false;
    float mass = 1, inertia = 0;
    Vec2 pendingVelocity{};
    float pendingAngularVelocity = 0;

    TransformSnapshot snap;
    int depth = 0;
    bool wasAwake = true;
    bool hasMoveTarget = false;
    Vec2 moveTarget{};
    b2Vec2 savedVelocity{0, 0};

    void EnsureBody();
    void DestroyBody();
    void ApplyMass();
    void TakeSnapshot();
    // Teleports the body when the transform was moved by hand; true if it did.
    bool SyncFromTransform();
    void WriteTransform();
    bool dynamic() const { return body && body->GetType() == b2_dynamicBody; }
};

struct Collider::Impl {
    explicit Impl(Collider* o) : owner(o) {}
    Collider* owner;
    PhysicsWorld::Impl* world = nullptr;  // set while registered with a world
    uint32_t id = 0;                      // per world, in creation order: stable keys and ties
    b2Body* body = nullptr;               // where the fixtures live; null when not built
    Rigidbody::Impl* attached = nullptr;
    bool ownsBody = false;  // a static body of its own
    bool pending = false;   // waiting to be built
    std::vector<b2Fixture*> fixtures;
    int16_t group = 0;
    int layer = 0;
    std::vector<Collider::Impl*> ignored;
    Pose staticPose;  // for a static body: its object's pose when last placed

    bool Register();  // finds the scene's world; false when there is none
    void Unregister();
    void RequestBuild();
    void Build();
    void Unbuild();
    void CreateFixtures();
    b2Filter Filter() const;
    void CheckLayer();
    void AddPolygon(const std::vector<b2Vec2>& pts, const b2FixtureDef& base);
    void AddCircle(b2Vec2 c, float r, const b2FixtureDef& base, float densityFactor = 1);
};

struct Joint::Impl {
    explicit Impl(Joint* o) : owner(o) {}
    Joint* owner;
    PhysicsWorld::Impl* world = nullptr;  // set while the joint exists
    b2Joint* joint = nullptr;
    bool wasConnected = false;
    // Limits as last given to Box2D.
    bool appliedLimits = false;
    float appliedLower = 0, appliedUpper = 0;
    void Destroy();
};

struct PhysicsWorld::Impl : b2ContactListener, b2ContactFilter, b2DestructionListener {
    explicit Impl(Scene& s);
    ~Impl() override;

    Scene& scene;
    b2World world;
    b2Body* anchor = nullptr;  // static body at the origin for joints to the world

    std::vector<Rigidbody::Impl*> bodies;  // parents before children
    bool orderDirty = false;
    std::vector<Collider::Impl*> colliders;        // every registered collider
    std::vector<Collider::Impl*> staticColliders;  // those on a static body of their own
    std::vector<Collider::Impl*> pending;
    std::vector<Joint::Impl*> joints;
    uint32_t layerMask[32];
    uint32_t nextColliderId = 1;
    long stepIndex = 0;

    // Touching collider pairs (a collider may have several fixtures).
    struct Pair {
        static constexpr int kInline = 6;
        uint64_t key;
        Collider::Impl* a;  // lower id
        Collider::Impl* b;
        int count;  // touching fixture contacts
        bool sensor;
        bool overflow;  // more touching contacts than kept in contacts[]
        long beganStep;
        b2Contact* contacts[kInline];  // the touching ones, so a stay need not search
        int kept;
    };
    std::vector<Pair> pairs;
    std::unordered_map<uint64_t, uint32_t> pairIndex;

    struct Event {
        enum Kind : uint8_t { Enter, Exit, TriggerEnter, TriggerExit } kind;
        Collider* a;  // fixture A's collider (the normal points from a to b)
        Collider* b;
        std::shared_ptr<LifeToken> ta, tb;  // kept, so the check after the step needs no lock
        b2Vec2 normal{0, 0};
        b2Vec2 points[b2_maxManifoldPoints];
        float separations[b2_maxManifoldPoints];
        int count = 0;
        b2Vec2 relativeVelocity{0, 0};  // b minus a
    };
    std::vector<Event> events, delivering;
    std::vector<uint64_t> stayKeys;
    Collision scratch;

    b2Body* Anchor();
    void AddBody(Rigidbody::Impl* r);
    void RemoveBody(Rigidbody::Impl* r);
    void FlushPending();
    void Step(float dt, int velocityIterations, int positionIterations);
    void PreStep(float dt);
    void PostStep();
    void Deliver();
    void DispatchEvent(const Event& e);
    void DispatchStay(const Pair& p);
    bool LayersCollide(int a, int b) const { return (layerMask[a & 31] >> (b & 31)) & 1u; }
    bool Accept(b2Fixture* f, uint32_t mask, bool hitTriggers) const;

    // Box2D callbacks: inside the step they only copy what happened.
    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;
    bool ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) override;
    void SayGoodbye(b2Joint* joint) override;
    void SayGoodbye(b2Fixture* fixture) override;
};

inline Collider::Impl* ColliderOf(b2Fixture* f) {
    return reinterpret_cast<Collider::Impl*>(f->GetUserData().pointer);
}

// The world of the scene a component lives in.
PhysicsWorld::Impl* WorldOf(const Component* c);

}  // namespace rb
