/*
 * Reads the level count of each world from MapData.json and turns a --world or --level outside
 * those counts into an error message.
 */
#include "game/ContentCounts.h"

#include <algorithm>

#include "levels/ContentCheck.h"
#include "platform/app/App.h"
#include "platform/core/Paths.h"
#include "progress/MapData.h"

namespace rb::game {

std::vector<int> ContentLevelCounts(bool* readable) {
    std::string text;
    ContentIssues issues("MapData");
    const bool read = ReadTextFile(Paths::Content("MapData.json"), text);
    // After a failed read the parser gets empty text, so leftovers in text never pass for a
    // document.
    MapDocument doc = MapDocument::Parse(read ? text : "", issues);
    if (readable) *readable = read && doc.Loaded();
    std::vector<int> counts;
    counts.reserve(static_cast<size_t>(std::max(0, doc.WorldCount())));
    for (int w = 0; w < doc.WorldCount(); ++w) counts.push_back(doc.LevelCount(w));
    return counts;
}

namespace {
// Counts of 0, 1 and 3 worlds give "it has no worlds", "it has only world 0" and "it has worlds 0
// to 2".
std::string Span(const char* what, int count) {
    if (count <= 0) return std::string("it has no ") + what + "s";
    if (count == 1) return std::string("it has only ") + what + " 0";
    return std::string("it has ") + what + "s 0 to " + std::to_string(count - 1);
}
}  // namespace

std::string CheckLevelOptions(const AppOptions& o, const std::vector<int>& levels, bool readable) {
    // Once either option is given both are checked, including the one left at its default.
    if (!o.worldGiven && !o.levelGiven) return "";
    // A document that cannot be read is the match's to report (it cannot be built).
    if (!readable) return "";
    const int worlds = static_cast<int>(levels.size());
    if (o.world >= worlds)
        return "--world " + std::to_string(o.world) + ": not a world of the content in '" +
               Paths::contentDir + "' (" + Span("world", worlds) + ")";
    // The world check comes first because it bounds this index. With counts {5, 3}, --world 1
    // --level 3 is refused with "it has levels 0 to 2".
    if (o.level >= levels[o.world])
        return "--level " + std::to_string(o.level) + ": not a level of world " + std::to_string(o.world) +
               " (" + Span("level", levels[o.world]) + ")";
    return "";
}

}  // namespace rb::game
