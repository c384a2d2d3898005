#include "levels/Traps.h"

#include "fighter/Stickman.h"
#include "fighter/StickmanPart.h"
#include "platform/physics/Physics.h"

namespace rb {

void InstantKill::Hit(GameObject* other) {
    if (!other) return;
    auto* part = other->GetComponentInParent<StickmanPart>();
    if (!part || !part->stickman) return;
    Stickman* s = part->stickman.get();
    if (!s->isAlive()) return;
    // Called on every contact step: a hit refused by the cooldown lands on a later step.
    s->TakeFallDamage();
    if (!s->isAlive()) ++kills;
}

void InstantKill::OnCollisionEnter(const Collision& c) {
    Hit(c.gameObject);
}
void InstantKill::OnCollisionStay(const Collision& c) {
    Hit(c.gameObject);
}
void InstantKill::OnTriggerEnter(Collider* other) {
    if (other) Hit(other->gameObject());
}

}  // namespace rb
