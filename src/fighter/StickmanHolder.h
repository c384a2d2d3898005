#pragma once
#include "platform/core/Event.h"
#include "platform/core/Object.h"

namespace rb {

class Weapon;
class Stickman;

// The weapon hand. Picking up, swinging and throwing come with the weapons work.
class StickmanHolder : public Component {
public:
    Ref<Weapon> CurrentWeapon;
    Ref<Stickman> stickman;
    Event<Weapon*> OnPickupWeapon;
    Event<> OnDropWeapon;
    // Lets go of the held weapon and pushes it away from the fighter.
    void ThrowWeapon();
};

// The grabbing hand.
class StickmanGrabber : public Component {
public:
    Ref<Component> connectingJoint;
};

}  // namespace rb
