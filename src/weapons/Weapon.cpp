#include "weapons/Weapon.h"

#include "platform/core/Template.h"

namespace rb {

void Weapon::Configure(const nlohmann::json& j) {
    id = json::Int(j, "id", id);
    type = json::String(j, "weaponType", "melee") == "ranged" ? WEAPON_TYPE::RANGED : WEAPON_TYPE::MEELE;
}

}  // namespace rb
