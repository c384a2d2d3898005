#pragma once
#include <string>

namespace rb {

enum class DAILY_MISSION { KILL_ENEMY = 0, HIT_HEAD, PLAY_ENDLESS, WIN_LEVEL, USE_BOOSTER, SPIN };

const char* DailyMissionName(DAILY_MISSION m);
// Adds progress to today's count of a daily mission (stored under the mission's name).
void AddDailyMission(DAILY_MISSION m, int amount);

}  // namespace rb
