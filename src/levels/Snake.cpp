/*
 * Steers a body at the nearest fighter once something has touched it. Contacts end in Touch, which
 * sets the active flag; from then on Update picks the target and turns the object, and FixedUpdate
 * pushes along the up axis that Update has set. Until an Update has found a target, no push is
 * applied.
 */
#include "levels/Snake.h"

#include <cmath>

#include "fighter/Stickman.h"
#include "fighter/StickmanPart.h"
#include "levels/ArenaHooks.h"
#include "levels/Traps.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/TemplateJson.h"
#include "platform/physics/Physics.h"

namespace rb {

namespace {
constexpr float kPushPerSecond = 300;
}

void Snake::Configure(const nlohmann::json& j) {
    forceMove = json::Float(j, "forceMove", forceMove);
    bodyName_ = json::String(j, "me", bodyName_);
}

// An already set body wins, then the named child's, then the object's own. The last step also
// covers a name that is not found or a child without a Rigidbody.
void Snake::Awake() {
    if (!body && !bodyName_.empty())
        if (GameObject* o = transform().Find(bodyName_)) body = o->GetComponent<Rigidbody>();
    if (!body) body = GetComponent<Rigidbody>();
}

Stickman* Snake::FindTarget() const {
    Scene* sc = scene();
    const std::vector<Ref<Stickman>>* fighters = sc ? arena::MatchFighters(*sc) : nullptr;
    if (!fighters) return nullptr;
    const Vec2 here = transform().position();
    // Starting from the radius makes it the search limit; with the strict comparison, the earlier
    // of two equally near fighters is kept.
    float best = kSearchRadius;
    Stickman* found = nullptr;
    for (const Ref<Stickman>& f : *fighters) {
        Stickman* s = f.get();
        GameObject* torso = s ? s->torso.get() : nullptr;
        if (!torso) continue;
        const float d = Vec2::Distance(torso->transform().position(), here);
        if (d < best) {
            best = d;
            found = s;
        }
    }
    return found;
}

void Snake::Update() {
    if (!active) return;
    target = FindTarget();
    Stickman* s = target.get();
    if (!s || !s->torso) return;
    const Vec2 to = s->torso->transform().position() - transform().position();
    // At zero distance there is no direction to turn to, so the old rotation stays.
    if (to.Length() <= 0) return;
    const Vec2 dir = to.Normalized();
    // atan2 measures from the x axis while the snake moves along its up axis, hence the quarter
    // turn less: a target straight above gives pi/2 - pi/2 = 0.
    transform().SetRotation(std::atan2(dir.y, dir.x) - kPi / 2);
}

void Snake::FixedUpdate() {
    if (!active || !target) return;
    // With a fixed step of 0.02 s and forceMove 1, this passes 1 * 300 * 0.02 = 6.
    if (Rigidbody* b = body.get())
        b->AddForce(transform().up() * (forceMove * kPushPerSecond * Time::fixedDeltaTime()),
                    ForceMode::Acceleration);
}

void Snake::OnCollisionEnter(const Collision& c) {
    Touch(c.gameObject);
}

void Snake::OnTriggerEnter(Collider* other) {
    if (other) Touch(other->gameObject());
}

void Snake::Touch(GameObject* other) {
    // Set before the checks below, so any contact wakes the snake, even one that does no damage.
    active = true;
    if (!other || destroying()) return;
    if (auto* part = other->GetComponentInParent<StickmanPart>())
        if (Stickman* s = part->stickman.get(); s && s->currentHealth > 0)
            s->TakeDamage(nullptr, kBite, part);
    if (other->GetComponent<InstantKill>()) Destroy(gameObject());
}

}  // namespace rb
