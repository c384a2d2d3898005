#pragma once
#include "platform/core/Object.h"

namespace rb {

enum class WEAPON_TYPE { MEELE = 0, RANGED = 1 };

// A weapon that lies in the arena or in a fighter's hand. Holding and using it comes with the
// weapons work; for now it is a body with an id and a kind.
class Weapon : public Component {
public:
    int id = 0;
    WEAPON_TYPE type = WEAPON_TYPE::MEELE;
    void Configure(const nlohmann::json& j) override;
};

}  // namespace rb
