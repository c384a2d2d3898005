#include "match/MatchTexts.h"

#include <map>

namespace rb {
std::string MatchText(const std::string& key) {
    static const std::map<std::string, std::string> english = {
        {"killz", "Kills: "}, {"fight", "FIGHT"}, {"win", "VICTORY"}, {"loose", "DEFEAT"},
        {"gameover", "GAME OVER"}, {"call1", "Here they come!"}, {"call2", "Next wave!"}, {"call3", "More of them!"},
        {"call4", "Get ready!"}, {"call5", "They keep coming!"}, {"call6", "Stand your ground!"}};
    auto it = english.find(key);
    return it == english.end() ? std::string() : it->second;
}
}  // namespace rb
