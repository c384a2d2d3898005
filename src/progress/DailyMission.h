#pragma once
#include <string>

namespace rb {

enum class DAILY_MISSION {
    KILL_CAMPAIGN_MODE = 0,
    HIT_HEAD = 1,
    GET_ENDLESS_HIGHSCORE = 2,
    USE_BOOSTER = 3,
    PLAY_ENDLESS = 4,
    PICKUP_WEAPON = 5
};

const char* DailyMissionName(DAILY_MISSION m);
// Adds progress to today's count of a daily mission (stored under the mission's name). The daily
// missions screen resets and pays them.
void AddDailyMission(DAILY_MISSION m, int amount);

}  // namespace rb
