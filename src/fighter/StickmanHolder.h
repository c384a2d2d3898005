#pragma once
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/core/Template.h"

namespace rb {

class Weapon;
class Stickman;

// The weapon hand. Picking up, swinging and throwing come with the weapons work.
class StickmanHolder : public Component {
public:
    Ref<Weapon> CurrentWeapon;
    Template CurrentWeaponSkill;  // a hero's own weapon, which comes back to its hand
    Ref<Stickman> stickman;
    Event<Weapon*> OnPickupWeapon;
    Event<> OnDropWeapon;
    // Puts a weapon in the hand (at once when force is set).
    void PickUpWeapon(Weapon* w, bool force);
    // Lets go of the held weapon and pushes it away from the fighter.
    void ThrowWeapon();
};

// The grabbing hand.
class StickmanGrabber : public Component {
public:
    Ref<Component> connectingJoint;
};

}  // namespace rb
