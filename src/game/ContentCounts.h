#pragma once
// The shape of the campaign in the content folder, read before any scene exists.
#include <string>
#include <vector>

namespace rb {
struct AppOptions;
namespace game {

// Levels per world of the content's level document (empty when it has none). readable, when
// given, says whether the document could be read as a list of worlds at all.
std::vector<int> ContentLevelCounts(bool* readable);

// Refuses --world and --level outside the content's campaign: the message, or empty.
std::string CheckLevelOptions(const AppOptions& o, const std::vector<int>& levels, bool readable);

}  // namespace game
}  // namespace rb
