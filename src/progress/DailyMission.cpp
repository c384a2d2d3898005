#include "progress/DailyMission.h"

#include "platform/core/Trace.h"
#include "platform/store/KeyValueStore.h"

namespace rb {

const char* DailyMissionName(DAILY_MISSION m) {
    switch (m) {
        case DAILY_MISSION::KILL_CAMPAIGN_MODE:
            return "KILL_CAMPAIGN_MODE";
        case DAILY_MISSION::HIT_HEAD:
            return "HIT_HEAD";
        case DAILY_MISSION::GET_ENDLESS_HIGHSCORE:
            return "GET_ENDLESS_HIGHSCORE";
        case DAILY_MISSION::USE_BOOSTER:
            return "USE_BOOSTER";
        case DAILY_MISSION::PLAY_ENDLESS:
            return "PLAY_ENDLESS";
        case DAILY_MISSION::PICKUP_WEAPON:
            return "PICKUP_WEAPON";
    }
    return "KILL_CAMPAIGN_MODE";
}

void AddDailyMission(DAILY_MISSION m, int amount) {
    const char* key = DailyMissionName(m);
    auto& store = KeyValueStore::instance();
    store.SetInt(key, store.GetInt(key, 0) + amount);
    trace::Emit("daily", {{"mission", key}, {"amount", amount}});
}

}  // namespace rb
