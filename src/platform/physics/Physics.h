#pragma once
// The physics layer: Box2D behind components. Everything that fights lies in the plane z = 0;
// rotations are about z, and a torque is the z component of a cross product.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Scene.h"

namespace rb {

class Rigidbody;
class Collider;
class Joint;

// The three push kinds (plus a direct velocity change).
enum class ForceMode {
    Force,          // mass-dependent, spread over one physics step
    Impulse,        // mass-dependent, at once
    Acceleration,   // mass-independent, over one physics step
    VelocityChange  // mass-independent, at once
};

struct ContactPoint {
    Vec2 point;
    Vec2 normal;  // from the other collider toward this one
    float separation = 0;
};

// What a contact hook receives, seen from the receiving object. The hooks go, after the step,
// to every component on the collider's object and, if different, on its rigidbody's object:
// OnCollisionEnter on the step the two colliders start touching, OnCollisionStay on every later
// step while they touch, OnCollisionExit when they part (not when the other one was destroyed);
// OnTriggerEnter/Exit likewise when either is a trigger. A component or object destroyed by an
// earlier hook of the same step gets no more hooks; disabled components get them too (so a hook
// can enable a behaviour). Kinematic and static bodies touch only dynamic ones. Valid only during
// the hook.
struct Collision {
    Collider* collider = nullptr;       // the receiver's own collider
    Collider* otherCollider = nullptr;  // the collider touched
    Rigidbody* rigidbody = nullptr;     // the body of the collider touched, or none
    GameObject* gameObject = nullptr;   // the object of the collider touched
    Vec2 relativeVelocity;              // velocity of the other minus own, at the first point
    std::vector<ContactPoint> contacts;
};

struct RaycastHit {
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    Vec2 point;
    Vec2 normal;
    float distance = 0;
    float fraction = 0;
    GameObject* gameObject() const;
};

// A neutral picture of the world for debug drawing (no Box2D types).
struct DebugShape {
    enum class Kind { Polygon, Circle, Segment, Point } kind = Kind::Polygon;
    std::vector<Vec2> points;  // polygon corners, segment ends, circle centre, point
    float radius = 0;
    float angle = 0;  // circle: body angle, to show rotation
    bool isStatic = false, isKinematic = false, isSensor = false, awake = true, isJoint = false,
         isContact = false;
    int layer = 0;
};

// The scene's physics world. Reach it with scene.System<PhysicsWorld>().
class PhysicsWorld : public SceneSystem {
  public:
    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld() override;

    void SetGravity(Vec2 g);  // default (0, -9.81)
    Vec2 gravity() const;
    int velocityIterations = 8;
    int positionIterations = 3;

    // Colliders waiting to be built are built; transforms moved by hand teleport their bodies;
    // one Box2D step; the angular speed limits; the moved bodies' transforms; then the contact
    // and trigger hooks collected during the step (so hooks already see the new transforms).
    void FixedStep(float dt) override;

    // Which layers collide (both directions). All pairs collide by default.
    void SetLayerCollision(int layerA, int layerB, bool collide);
    bool LayersCollide(int layerA, int layerB) const;
    // Turns collisions between two colliders off (ignore true) or on again; contacts already
    // touching end at once.
    void IgnoreCollision(Collider* a, Collider* b, bool ignore = true);
    bool IsIgnored(const Collider* a, const Collider* b) const;

    // Casts against colliders whose object's layer is in mask; triggers are skipped unless asked.
    bool Raycast(Vec2 origin, Vec2 direction, float distance, RaycastHit* hit, uint32_t mask,
                 bool hitTriggers = false) const;
    std::vector<RaycastHit> RaycastAll(Vec2 origin, Vec2 direction, float distance, uint32_t mask,
                                       bool hitTriggers = false) const;  // nearest first
    bool Linecast(Vec2 from, Vec2 to, RaycastHit* hit, uint32_t mask, bool hitTriggers = false) const;
    // Colliders that truly overlap the circle (not only their bounding boxes).
    std::vector<Collider*> OverlapCircle(Vec2 center, float radius, uint32_t mask,
                                         bool hitTriggers = false) const;
    bool CheckCircle(Vec2 center, float radius, uint32_t mask, bool hitTriggers = false) const;

    // Replaces the contents of out (reusing its storage): every fixture, joint and touching
    // contact point, in world space.
    void CollectDebugShapes(std::vector<DebugShape>& out) const;
    int bodyCount() const;     // Box2D bodies, static ones included
    int contactCount() const;  // touching contacts

    struct Impl;
    Impl& impl() { return *impl_; }

  private:
    std::unique_ptr<Impl> impl_;
};

// What every live physics world holds, in the whole process (leak checks between scenes).
struct PhysicsCounts {
    int worlds = 0, bodies = 0, joints = 0;
};
PhysicsCounts LivePhysicsCounts();

// Makes the physics components available to templates by type name.
void RegisterPhysicsComponents();

// Shortcuts on the current scene's world.
namespace Physics {
PhysicsWorld& World();
bool Raycast(Vec2 origin, Vec2 direction, float distance, RaycastHit* hit, uint32_t mask);
bool Linecast(Vec2 from, Vec2 to, RaycastHit* hit, uint32_t mask);
std::vector<RaycastHit> RaycastAll(Vec2 origin, Vec2 direction, float distance, uint32_t mask);
std::vector<Collider*> OverlapCircle(Vec2 center, float radius, uint32_t mask);
bool CheckCircle(Vec2 center, float radius, uint32_t mask);
void IgnoreCollision(Collider* a, Collider* b, bool ignore = true);
}  // namespace Physics

// A dynamic or kinematic body. Its object's transform follows the body after every step;
// moving the transform (or a parent) by hand teleports the body before the next step
// (MovePosition for kinematic motion). The mass is 1 unless set (or useAutoMass); the colliders
// give the centre of mass and, scaled to the mass, the inertia.
class Rigidbody : public Component {
  public:
    Rigidbody();
    ~Rigidbody() override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    // "mass", "inertia", "gravityScale", "useGravity", "isKinematic", "linearDamping" ("drag"),
    // "angularDamping" ("angularDrag"), "maxAngularVelocity", "bullet", "fixedRotation",
    // "useAutoMass"
    void Configure(const nlohmann::json& j) override;

    Vec2 velocity() const;
    void SetVelocity(Vec2 v);
    float angularVelocity() const;  // radians per second
    void SetAngularVelocity(float w);
    // Enforced after each step (the torque inside a step can exceed it). Default 7 rad/s.
    float maxAngularVelocity = 7.0f;

    float mass() const;
    void SetMass(float m);     // keeps the centre of mass from the shapes
    float inertia() const;     // about the centre of mass
    void SetInertia(float i);  // 0: does not turn
    // Mass from the colliders' density times area instead of 1 (an explicit SetMass still wins).
    void SetUseAutoMass(bool on);
    bool useAutoMass() const;
    Vec2 centerOfMass() const;  // world
    Vec2 position() const;
    float rotation() const;                              // radians
    void SetPositionAndRotation(Vec2 p, float radians);  // teleports
    void MovePosition(Vec2 p);                           // kinematic: moves over the next step

    bool useGravity() const;
    void SetUseGravity(bool on);
    float gravityScale() const;
    void SetGravityScale(float s);
    bool isKinematic() const;
    // Kinematic: stops, and from then on moves only by MovePosition, by its transform (or a parent's)
    // or by a velocity set while kinematic; it pushes dynamic bodies and nothing pushes it.
    void SetKinematic(bool on);
    // Continuous collision against other dynamic bodies too (against static and kinematic ones it is
    // always on). Box2D caps any body's motion at 2 units a step (100 units/s at 50 Hz); faster
    // shots need ray casts.
    void SetBullet(bool on);
    bool isBullet() const;
    void SetLinearDamping(float d);
    void SetAngularDamping(float d);
    float linearDamping() const;
    float angularDamping() const;
    void SetFixedRotation(bool on);
    bool IsSleeping() const;
    void WakeUp();

    void AddForce(Vec2 f, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(Vec2 f, Vec2 worldPoint, ForceMode mode = ForceMode::Force);
    void AddTorque(float t, ForceMode mode = ForceMode::Force);
    Vec2 GetPointVelocity(Vec2 worldPoint) const;

    struct Impl;
    Impl& impl() { return *impl_; }

  private:
    std::unique_ptr<Impl> impl_;
};

// A collider attaches to the Rigidbody on its object or the nearest parent; without one it is
// static (and follows its object when that is moved by hand). Offsets and sizes are in the
// object's local space (its scale applies). The shape is built at the next physics step or query
// after the collider is enabled, so fields set right after AddComponent count; after that a change
// of size, offset or scale needs Rebuild(). Disabling removes the shape, enabling brings it back.
class Collider : public Component {
  public:
    ~Collider() override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    // "isTrigger", "friction", "restitution", "density", "offset", "group"
    void Configure(const nlohmann::json& j) override;

    bool isTrigger = false;
    float friction = 0.6f;
    float restitution = 0.0f;
    float density = 1.0f;
    Vec2 offset{};

    void SetTrigger(bool on);
    void SetFriction(float f);
    Rigidbody* attachedRigidbody() const;
    // Rebuilds the Box2D shape now, after a change of size, offset or scale.
    void Rebuild();
    // World-space bounds of the current shape.
    void GetBounds(Vec2* lo, Vec2* hi) const;
    bool OverlapPoint(Vec2 worldPoint) const;
    // Negative group: colliders with the same negative group never collide (a fighter's own parts).
    void SetCollisionGroup(int16_t group);
    int16_t collisionGroup() const;

    struct Impl;
    Impl& impl() { return *impl_; }

  protected:
    Collider();
    friend struct PhysicsWorld::Impl;
    std::unique_ptr<Impl> impl_;
};

class BoxCollider : public Collider {
  public:
    Vec2 size{1, 1};
    void Configure(const nlohmann::json& j) override;  // + "size": [w, h]
};

class CircleCollider : public Collider {
  public:
    float radius = 0.5f;
    void Configure(const nlohmann::json& j) override;  // + "radius"
};

// A capsule along the local y axis (or x when horizontal): a box with two round ends.
class CapsuleCollider : public Collider {
  public:
    float radius = 0.25f;
    float height = 1.0f;  // end to end, including the round ends
    bool horizontal = false;
    void Configure(const nlohmann::json& j) override;  // + "radius", "height", "direction": "x"|"y"
};

// A convex polygon (at most 8 corners) or, for ground, a list of convex pieces.
class PolygonCollider : public Collider {
  public:
    std::vector<Vec2> points;
    std::vector<std::vector<Vec2>> pieces;             // extra convex pieces
    void Configure(const nlohmann::json& j) override;  // + "points": [[x,y],...], "pieces": [[[x,y],...],...]
};

// A joint from the Rigidbody on this object to connectedBody (or to the world when none).
class Joint : public Component {
  public:
    ~Joint() override;
    void Start() override;
    void OnDisable() override;
    void OnEnable() override;
    void OnDestroy() override;

    Ref<Rigidbody> connectedBody;  // none: fixed in the world at connectedAnchor
    Vec2 anchor{};                 // local to this body
    Vec2 connectedAnchor{};        // local to the connected body (world point when none)
    bool autoConfigureConnectedAnchor = true;
    bool enableCollision = false;
    // "connectedBody" is a path from this object ("../torso", a sibling's name) in a template;
    // "anchor", "connectedAnchor" (turns autoConfigureConnectedAnchor off), "enableCollision".
    void Configure(const nlohmann::json& j) override;
    Rigidbody* body() const;
    // Creates the Box2D joint now (otherwise it is made before the first frame). Disabling the
    // joint removes it at once; enabling it again connects anew. A joint whose body or connected
    // body is destroyed goes away with it (connected() turns false).
    void Connect();
    bool connected() const;

    struct Impl;
    Impl& impl() { return *impl_; }

  protected:
    Joint();
    virtual void CreateJoint() = 0;
    friend struct PhysicsWorld::Impl;
    std::unique_ptr<Impl> impl_;
    std::string connectedPath_;
};

// A hinge about z. Limits in degrees relative to the angle at connection; an optional spring
// pulls toward targetAngle with a damper (applied each step as a torque pair, integrated
// implicitly so that stiff springs stay stable). Changes to the fields apply at the next step.
class HingeJoint : public Joint {
  public:
    bool useLimits = false;
    float lowerAngle = 0, upperAngle = 0;  // degrees
    bool useSpring = false;
    float spring = 0, damper = 0;  // torque per radian, per radian per second
    float targetAngle = 0;         // degrees
    bool reverseAxis = false;      // the axis points along -z: angles, limits and spring turn the other way
    // + "useLimits", "lowerAngle", "upperAngle" (or "limits": {"min", "max"}), "useSpring",
    // "spring", "damper", "targetAngle" (or "spring": {"spring", "damper", "targetPosition"}),
    // "axis": [x, y, z] (z < 0 reverses)
    void Configure(const nlohmann::json& j) override;
    void FixedUpdate() override;  // the spring
    float angle() const;          // degrees, relative to the angle at connection
    float angularSpeed() const;   // degrees per second, this body relative to the connected one
    void SetLimits(float lowerDeg, float upperDeg);  // applies at once

  protected:
    void CreateJoint() override;
};

// Holds two bodies (or a body and the world) together rigidly.
class FixedJoint : public Joint {
  protected:
    void CreateJoint() override;
};

}  // namespace rb
