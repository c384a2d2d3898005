#pragma once
#include <functional>

namespace rb {

class Stickman;
class Weapon;

// What a fighter asks of the match it fights in. The match fills these when it spawns the fighter;
// a fighter outside a match (a menu showcase, the sandbox) keeps them empty and asks nothing.
struct FighterHooks {
    // A hit that would kill the fighter: true when the match took it over (the endless run's
    // continue offer), and the fighter then falls without raising its death.
    std::function<bool(Stickman&)> interceptLethalHit;
    // The weapon booster: a random weapon of the match, or the one with this id, into the hand.
    std::function<void(Stickman&)> makeRandomWeapon;
    std::function<void(Stickman&, int weaponId)> makeWeapon;
    // A weapon the fighter made itself (a hero's own, issued again) joins the match's weapons.
    std::function<void(Weapon*)> registerWeapon;
};

}  // namespace rb
