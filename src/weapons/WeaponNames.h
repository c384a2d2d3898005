#pragma once
#include <string>

#include "progress/HeroTable.h"

namespace rb {

// The language key of a weapon's name by its template id: "weaponname0" (the sword) to
// "weaponname12" (the archer's bow). Screens that show a weapon (the fighter select, the shop,
// a crate's reward) name it through these keys; an unknown id reads as no weapon ("noneplayer").
inline constexpr int kNamedWeapons = 13;
inline std::string WeaponNameKey(int id) {
    return id >= 0 && id < kNamedWeapons ? "weaponname" + std::to_string(id) : std::string("noneplayer");
}

// The weapon a hero brings of its own (the sack, the lamp post, the plank, the shield, the bow);
// -1 for the heroes who fight with their hands, shooters or claws.
inline int HeroWeaponId(int hero) {
    const HeroRow* h = HeroTable::Current().Find(hero);
    return h ? h->ownWeapon : -1;
}

}  // namespace rb
