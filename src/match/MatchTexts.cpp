#include "match/MatchTexts.h"

#include <map>

namespace rb {
std::string MatchText(const std::string& key) {
    static const std::map<std::string, std::string> english = {
        {"killz", "Kills: "},
        {"fight", "FIGHT"},
        {"win", "VICTORY"},
        {"loose", "DEFEAT"},
        {"gameover", "GAME OVER"},
        {"call1", "Here they come!"},
        {"call2", "Next wave!"},
        {"call3", "More of them!"},
        {"call4", "Get ready!"},
        {"call5", "They keep coming!"},
        {"call6", "Stand your ground!"},
        {"mapkillall", "Defeat every enemy"},
        {"mapnobooster", "Win without boosters"},
        {"maphealthleft", "Keep more than {0}% health"},
        {"mapdonein", "Win in under {0} seconds"},
        {"mapsurvive", "Survive {0} seconds"},
        {"mapkillnum", "Defeat {0} enemies"}};
    auto it = english.find(key);
    return it == english.end() ? std::string() : it->second;
}
std::string MissionText(int missionID, int num) {
    static const char* keys[] = {"mapkillall", "mapnobooster", "maphealthleft",
                                 "mapdonein",  "mapsurvive",   "mapkillnum"};
    if (missionID < 0 || missionID >= 6) return "";
    std::string t = MatchText(keys[missionID]);
    auto at = t.find("{0}");
    if (at != std::string::npos) t.replace(at, 3, std::to_string(num));
    return t;
}

}  // namespace rb
