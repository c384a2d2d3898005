#include "fighter/StickmanMovement.h"

#include "fighter/Stickman.h"
#include "fighter/StickmanPart.h"
#include "platform/core/Template.h"
#include "platform/physics/Physics.h"

namespace rb {

void StickmanMovement::Configure(const nlohmann::json& j) {
    desiredHeight = json::Float(j, "desiredHeight", desiredHeight);
    pushBackForce = json::Float(j, "pushBackForce", pushBackForce);
}

void StickmanMovement::Freeze() {
    frozen = true;
    Stickman* s = stickman.get();
    if (!s) return;
    for (auto& p : s->listStickmanPart) {
        StickmanPart* part = p.get();
        if (!part) continue;
        if (auto* b = part->RBody()) {
            b->SetVelocity({});
            b->SetAngularVelocity(0);
            b->SetKinematic(true);
        }
        if (auto* c = part->PartCollider()) c->SetEnabled(false);
    }
}

void StickmanMovement::DeFreeze() {
    frozen = false;
    Stickman* s = stickman.get();
    if (!s) return;
    for (auto& p : s->listStickmanPart) {
        StickmanPart* part = p.get();
        if (!part) continue;
        if (auto* b = part->RBody()) b->SetKinematic(false);
        if (auto* c = part->PartCollider()) c->SetEnabled(true);
    }
}

void StickmanMovement::Block() { blocking = true; }
void StickmanMovement::UnBlock() { blocking = false; }

void StickmanMovement::stickHitPushBack(Vec2, Vec2 direction, Rigidbody* part) {
    if (part) part->AddForce(direction * pushBackForce, ForceMode::Impulse);
}

}  // namespace rb
