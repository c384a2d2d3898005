#include "match/MatchTexts.h"

#include <map>

namespace rb {
std::string MatchText(const std::string& key) {
    static const std::map<std::string, std::string> english = {
        {"killz", "Kills: "}, {"fight", "FIGHT"}, {"win", "VICTORY"}, {"lose", "DEFEAT"}};
    auto it = english.find(key);
    return it == english.end() ? std::string() : it->second;
}
}  // namespace rb
