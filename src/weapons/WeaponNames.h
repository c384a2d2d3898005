#pragma once
#include <string>

namespace rb {

// The language key of a weapon's name by its template id: "weaponname0" (the sword) to
// "weaponname12" (the archer's bow). Screens that show a weapon (the fighter select, the shop,
// a crate's reward) name it through these keys; an unknown id reads as no weapon ("noneplayer").
inline constexpr int kNamedWeapons = 13;
inline std::string WeaponNameKey(int id) {
    return id >= 0 && id < kNamedWeapons ? "weaponname" + std::to_string(id) : std::string("noneplayer");
}

}  // namespace rb
