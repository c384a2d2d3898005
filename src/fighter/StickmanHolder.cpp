#include "fighter/StickmanHolder.h"

#include "platform/physics/Physics.h"
#include "weapons/Weapon.h"

namespace rb {

void StickmanHolder::PickUpWeapon(Weapon* w, bool) {
    if (!w) return;
    if (CurrentWeapon) ThrowWeapon();
    CurrentWeapon = w;
    OnPickupWeapon.Raise(w);
}

void StickmanHolder::ThrowWeapon() {
    Weapon* w = CurrentWeapon.get();
    if (!w) return;
    CurrentWeapon.reset();
    w->transform().SetParent(nullptr);
    if (auto* body = w->GetComponent<Rigidbody>()) {
        body->SetKinematic(false);
        body->SetUseGravity(true);
        body->AddForce({0, 8}, ForceMode::VelocityChange);
    }
    OnDropWeapon.Raise();
}

}  // namespace rb
