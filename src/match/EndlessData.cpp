/*
 * Steps an endless run's difficulty up by one notch per cleared stage. Bots per stage climb from 1
 * to 3, then the map tier rises and the count starts again at 1, until the last tier holds.
 */
#include "match/EndlessData.h"

#include <algorithm>
#include <utility>

namespace rb {

EndlessData::EndlessData(int mapStage, int botStage, std::vector<int> prefabs, bool weaponDrop,
                         bool weaponEquip)
    : mapStage(mapStage),
      botStage(botStage),
      pieceIds(std::move(prefabs)),
      weaponDrop(weaponDrop),
      weaponEquip(weaponEquip) {}

void EndlessData::NextEndless() {
    weaponPool = 13;
    currentID += 1;
    // Wraps to the first piece after the last; an empty list keeps the index at 0.
    if (currentID >= static_cast<int>(pieceIds.size())) currentID = 0;
    if (mapStage >= 3 && botStage >= 3) {
        // The last tier holds for the rest of the run.
        mapStage = 4;
        botStage = 3;
        weaponDrop = weaponEquip = true;
    } else {
        botStage += 1;
        // Tier 0 with 3 bots reaches 4 here, so the next stage is tier 1 with 1 bot.
        if (botStage >= 4) {
            mapStage += 1;
            botStage = 1;
        }
        switch (mapStage) {
            case 0:
                weaponDrop = false;
                weaponEquip = false;
                break;
            case 1:
                weaponDrop = true;
                weaponEquip = false;
                break;
            case 2:
                weaponDrop = false;
                weaponEquip = true;
                break;
            default:
                weaponDrop = weaponEquip = true;
        }
    }
    // Gives 30, 40 or 50 percent for 1, 2 or 3 bots.
    if (botStage >= 1 && botStage <= 3) pickUpChance = 10 * botStage + 20;
}

int EndlessData::BotDifficulty() const {
    return std::clamp(mapStage, 1, 3);
}

}  // namespace rb
