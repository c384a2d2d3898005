#pragma once
#include <string>

namespace rb {
// A text of the interface by its language key; English until the language packs are loaded.
std::string MatchText(const std::string& key);
// A mission's line ("Survive 30 seconds") when the language pack has none.
std::string MissionText(int missionID, int num);
}  // namespace rb
