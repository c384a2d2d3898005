#pragma once
#include <string>

namespace rb {
// A text of the interface by its language key; English until the language packs are loaded.
std::string MatchText(const std::string& key);
}  // namespace rb
