#pragma once
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Ref.h"

namespace rb {

// The tiers of one endless run: how many bots a stage brings, how hard they fight, whether they
// may start armed and from which weapons. Made anew for every endless match.
struct EndlessData {
    int mapStage = 0;  // stage tier: bot difficulty (clamped 1..3) and coins per kill
    int botStage = 1;  // bots per stage, 1..3
    std::vector<int> pieceIds;
    bool weaponDrop = false;   // kept up to date with the tier; nothing decides by it
    bool weaponEquip = false;  // bots may start with a weapon
    int currentID = 0;         // index into pieceIds, advanced every stage
    Ref<GameObject> pieceObject;
    int pickUpChance = 0;  // percent chance that a spawned bot starts armed (with weaponEquip)
    int weaponPool = 11;   // weapon ids are drawn from 0 to weaponPool - 1
    int botCount = 0;      // bots spawned so far in the run
    std::vector<int> endlessMapPool{0, 2};

    EndlessData() = default;
    EndlessData(int mapStage, int botStage, std::vector<int> prefabs, bool weaponDrop, bool weaponEquip);

    // Advances the tiers after a cleared stage.
    void NextEndless();

    int BotDifficulty() const;
    int CoinsPerKill() const { return 5 * mapStage + 5; }
};

}  // namespace rb
