#pragma once
#include <string>

namespace rb {
// A text of the interface by its language key; English until the language packs are loaded.
std::string MatchText(const std::string& key);
// A mission's line ("Survive 30 seconds") when the language pack has none.
std::string MissionText(int missionType, int num);
// The text of a key in the current language, or the English one when the pack lacks it (logged
// once per key). Empty only when neither has it.
std::string IngameText(const std::string& key);
// Captions of the match screen: all lower case but the first letter ("RESTART" -> "Restart").
std::string Txtshow(const std::string& text);
// The text with one space after it (a caption followed by a value).
std::string Spaced(const std::string& text);
// Forgets which missing keys were logged (a new language was loaded).
void ResetMissingTextLog();
}  // namespace rb
