#pragma once
// What the bot brain reads of a weapon: the distance it likes to fight at, the pause between two
// attacks, the damage of one hit, and whether it is loose in the arena.
#include "platform/core/Object.h"

namespace rb {

class Weapon;
class Stickman;

struct WeaponTraits {
    float preferedRange = 4;
    float attackDelay = 1;
    int damage = 0;
};

// Weapons carry only their id and kind so far; until they carry their own values a melee weapon
// fights like a fist at close range and a gun keeps its distance. unarmedDamage is the holder's
// own damage, which a melee weapon adds to (it strikes with the fist's arm).
WeaponTraits TraitsOf(const Weapon* w, int unarmedDamage);

// True when nobody holds the weapon: no fighter of the match has it in hand and it does not hang
// below a fighter's object.
bool WeaponIsLoose(const Weapon* w);

}  // namespace rb
