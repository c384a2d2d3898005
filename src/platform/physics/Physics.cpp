/*
 * Forwards the free query functions to the physics world of the engine's current scene, and
 * registers the concrete physics components under the names that templates use.
 */
#include "platform/physics/Physics.h"

#include "platform/core/Engine.h"
#include "platform/core/Template.h"

namespace rb {

GameObject* RaycastHit::gameObject() const {
    // A hit that holds no collider yields null.
    return collider ? collider->gameObject() : nullptr;
}

void RegisterPhysicsComponents() {
    // Has to run before a template naming one of these types is instantiated. Collider and Joint
    // are only bases and are left out.
    auto& r = ComponentRegistry::instance();
    r.Register<Rigidbody>("Rigidbody");
    r.Register<BoxCollider>("BoxCollider");
    r.Register<CircleCollider>("CircleCollider");
    r.Register<CapsuleCollider>("CapsuleCollider");
    r.Register<PolygonCollider>("PolygonCollider");
    r.Register<HingeJoint>("HingeJoint");
    r.Register<FixedJoint>("FixedJoint");
}

namespace Physics {
PhysicsWorld& World() {
    // Looked up on each call, so the shortcuts follow a scene change; a reference kept by the
    // caller would not.
    return Engine::current().scene().System<PhysicsWorld>();
}
bool Raycast(Vec2 origin, Vec2 direction, float distance, RaycastHit* hit, uint32_t mask) {
    // The shortcuts leave hitTriggers at its default of false, so triggers are skipped.
    return World().Raycast(origin, direction, distance, hit, mask);
}
bool Linecast(Vec2 from, Vec2 to, RaycastHit* hit, uint32_t mask) {
    return World().Linecast(from, to, hit, mask);
}
std::vector<RaycastHit> RaycastAll(Vec2 origin, Vec2 direction, float distance, uint32_t mask) {
    return World().RaycastAll(origin, direction, distance, mask);
}
std::vector<Collider*> OverlapCircle(Vec2 center, float radius, uint32_t mask) {
    return World().OverlapCircle(center, radius, mask);
}
bool CheckCircle(Vec2 center, float radius, uint32_t mask) {
    return World().CheckCircle(center, radius, mask);
}
void IgnoreCollision(Collider* a, Collider* b, bool ignore) {
    World().IgnoreCollision(a, b, ignore);
}
}  // namespace Physics

}  // namespace rb
