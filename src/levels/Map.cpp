/*
 * Answers what a match asks of its running level: the next wave and piece, the mission targets and
 * the number of bots. Without data the numbers are 0 and NextWave changes nothing.
 */
#include "levels/Map.h"

#include <algorithm>

namespace rb {

void Map::NextWave() {
    if (!data) return;
    wave = data->WaveAfter(wave);
    ++pieceIndex;
    // Three pieces run 0, 1, 2, 0; an empty list also stays at 0.
    if (pieceIndex >= static_cast<int>(data->prefabs.size()) || pieceIndex < 0) pieceIndex = 0;
}

int Map::CurrentPrefabId() const {
    if (!data || data->prefabs.empty()) return 0;
    int i = std::clamp(pieceIndex, 0, static_cast<int>(data->prefabs.size()) - 1);
    return data->prefabs[i];
}

int Map::KillTarget() const {
    int most = 0;
    if (data)
        for (const auto& m : data->missions)
            if (m.missionType == static_cast<int>(MissionType::KillCount)) most = std::max(most, m.num);
    return most;
}

int Map::SurviveSeconds() const {
    int least = 100000;
    if (data)
        for (const auto& m : data->missions)
            if (m.missionType == static_cast<int>(MissionType::Survive)) least = std::min(least, m.num);
    // The starting value 100000 also ends here, so no mission gives 0; 1000 itself is kept.
    return least > 1000 ? 0 : least;
}

int Map::BotCount() const {
    return data ? static_cast<int>(data->bots.size()) : 0;
}

}  // namespace rb
