/*
 * Turns the JSON level document into level records and answers the match's questions about them.
 * Parse walks worlds and levels once, and ReadLevel builds each record, reporting problems to the
 * issue list instead of failing. Stored records have world and map number 0 and no mission texts;
 * GetMap copies one, fills in its place and rebuilds the missions with texts from the language
 * table it is given. IsAchieved then judges a mission from a fighter's state, and WaveAfter picks
 * the next group of bots.
 */
#include "progress/MapData.h"

#include <algorithm>
#include <cmath>

#include "platform/core/TemplateJson.h"
#include "progress/ContentReader.h"
#include "progress/StoredValue.h"

namespace rb {

namespace {

using nlohmann::json;

// Bounds of what a level may ask for: generous for any design, far from where sums of them
// (coins, waves, health) could overflow or stall the match.
constexpr int kMaxSeconds = 86400;
constexpr int kMaxMissionNumber = 100000;
// Small enough that a sum of many bots' health stays well inside int.
constexpr int kMaxHealth = 100000;
constexpr int kMaxWave = 1000;
constexpr int kMaxKillReward = 100000;
// Shared upper limit for weapon ids, positions and bot difficulty. Costume and map-piece ids are
// not checked against it.
constexpr int kMaxId = 1000;

// Gives -1 for anything that is not a hex digit, which lets ParseHexColor reject a pair with a
// plain sign test.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The order of the keys must follow the numbers of MissionType, since the type is used as the
// index. The null result for an unknown type doubles as the validity test in ReadLevel and in the
// MapMission constructor.
const char* MissionKey(int missionType) {
    static const char* keys[kMissionTypeCount] = {"mapkillall", "mapnobooster", "maphealthleft",
                                                  "mapdonein",  "mapsurvive",   "mapkillnum"};
    return missionType >= 0 && missionType < kMissionTypeCount ? keys[missionType] : nullptr;
}

std::string ReplaceArg0(std::string pattern, int value) {
    const std::string arg = std::to_string(value);
    // The search resumes behind the inserted number, so text already replaced is not scanned
    // again: "{0}/{0}" with 20 becomes "20/{0}" and then "20/20".
    for (size_t at = pattern.find("{0}"); at != std::string::npos; at = pattern.find("{0}", at + arg.size()))
        pattern.replace(at, 3, arg);
    return pattern;
}

// Reads the piece ids in document order and keeps duplicates. Text such as "3-x-5" gives 3 and 5
// and reports the x, so one bad id does not cost the level its other pieces.
std::vector<int> ReadPrefabs(ContentReader& r) {
    std::vector<int> ids;
    const json* v = r.Find("prefab");
    if (v && !v->is_string()) r.Issues().Add(r.Path("prefab"), "not a string of ids joined by '-'");
    if (v && v->is_string()) {
        for (const auto& piece : stored::SplitList(v->get_ref<const std::string&>())) {
            auto id = stored::ParseInt(piece);
            if (id)
                ids.push_back(*id);
            else
                r.Issues().Add(r.Path("prefab"), "'" + piece + "' is not a map-piece id");
        }
    }
    if (ids.empty()) {
        // Every wave indexes the list, so a level always gets at least the first piece.
        r.Issues().Add(r.Path("prefab"), "no map-piece id; using piece 0");
        ids.push_back(0);
    }
    return ids;
}

// Builds a record from any level object, however incomplete. The world and map numbers stay 0 here
// because only GetMap knows which place was asked for.
MapData ReadLevel(const json& level, const std::string& path, ContentIssues& issues) {
    ContentReader r(level, path, issues, {"prefab", "time", "star", "players", "boss", "weapons"});
    std::vector<int> prefabs = ReadPrefabs(r);
    int mapTime = r.IntInRange("time", 0, kMaxSeconds, 0);

    std::vector<MapMission> missions;
    // A mission of unknown type is reported but still stored, so the missions after it keep their
    // index. It never gets a text, and IsAchieved answers false for it.
    ForEachObject(r.Array("star"), r.Path("star"), issues, [&](const json& m, const std::string& p) {
        ContentReader mr(m, p, issues, {"sid", "number"});
        int sid = mr.Int("sid");
        if (!MissionKey(sid))
            issues.Add(mr.Path("sid"), std::to_string(sid) + " is not a mission type (0 to 5)");
        missions.emplace_back(sid, mr.IntInRange("number", 0, kMaxMissionNumber, 0));
    });
    // Too few missions are filled up and extra ones are kept: a level with one mission gets two
    // KillAll missions behind it, while one with four is reported and keeps all four.
    if (missions.size() != 3) {
        issues.Add(r.Path("star"), "has " + std::to_string(missions.size()) + " missions instead of 3");
        // The match judges missions 0, 1 and 2; killing every bot is the level's natural goal.
        while (missions.size() < 3) missions.emplace_back(static_cast<int>(MissionType::KillAll), 0);
    }

    MapPlayer player;
    const json* players = r.Array("players");
    // The order of the tests matters: the first element may only be looked at once the array is
    // known to exist and not be empty. Entries after the first are not read.
    if (!players || players->empty() || !(*players)[0].is_object()) {
        issues.Add(r.Path("players"), "no player object; using a plain fighter with 100 health");
    } else {
        ContentReader pr((*players)[0], r.Path("players") + "[0]", issues,
                         {"color", "costume", "weapon", "positionid", "hp"});
        player.color = pr.ColorValue("color");
        player.costume = pr.Int("costume");
        player.weapon = pr.IntInRange("weapon", -1, kMaxId, -1);
        player.position = pr.IntInRange("positionid", -1, kMaxId, -1);
        player.health = pr.IntInRange("hp", 1, kMaxHealth, 100);
    }

    std::vector<MapBot> bots;
    ForEachObject(r.Array("boss"), r.Path("boss"), issues, [&](const json& b, const std::string& p) {
        ContentReader br(
            b, p, issues,
            {"status", "order", "color", "costume", "weapon", "positionid", "hp", "difficult", "money"});
        MapBot bot;
        // Only the value 1 makes a bot start ready; any other number counts as not ready.
        bot.status = br.Int("status") == 1;
        // A bot in a negative wave would never appear, and "kill all" could never be met.
        bot.order = br.IntInRange("order", 0, kMaxWave, 0);
        bot.color = br.ColorValue("color");
        bot.costume = br.Int("costume");
        bot.weapon = br.IntInRange("weapon", -1, kMaxId, -1);
        bot.position = br.IntInRange("positionid", -1, kMaxId, -1);
        bot.health = br.IntInRange("hp", 1, kMaxHealth, 100);
        bot.difficulty = br.IntInRange("difficult", 0, kMaxId, 0);
        // The balance adds every kill's reward: a reward near the top of int would wrap it.
        bot.killReward = br.IntInRange("money", 0, kMaxKillReward, 0);
        bots.push_back(bot);
    });
    if (bots.empty()) issues.Add(r.Path("boss"), "the level has no bots");

    std::vector<MapWeapon> weapons;
    ForEachObject(r.Array("weapons"), r.Path("weapons"), issues, [&](const json& w, const std::string& p) {
        ContentReader wr(w, p, issues, {"wid", "positionid"});
        int wid = wr.IntInRange("wid", 0, kMaxId, -1);
        weapons.push_back({wid, wr.IntInRange("positionid", -1, kMaxId, -1)});
    });

    MapData data(0, 0, mapTime, std::move(missions), std::move(bots), std::move(weapons), std::move(prefabs),
                 player);
    // Asks data.bots because the local list has been moved from by now. A level without bots was
    // already reported above, so it is not reported a second time for its empty first wave.
    if (!data.bots.empty() && !data.HasBotWave(0)) issues.Add(r.Path("boss"), "wave 0 has no bots");
    return data;
}

}  // namespace

// "FF8000" gives red 1, green 128/255 (about 0.502) and blue 0. A leading "#" is not a hex digit,
// so such a text gives no colour.
std::optional<Color> ParseHexColor(std::string_view hex) {
    if (hex.size() < 6) return std::nullopt;
    float ch[3];
    for (size_t i = 0; i < 3; ++i) {
        int hi = HexDigit(hex[2 * i]), lo = HexDigit(hex[2 * i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        ch[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return Color{ch[0], ch[1], ch[2], 1.0f};
}

// The type and number are set even when no text is found, so a mission can be judged without a
// language table. The text stays empty for an unknown type, a table that is not an object, or an
// entry that is missing or not a string.
MapMission::MapMission(int id, int n, const nlohmann::json& language) : missionType(id), num(n) {
    const char* key = MissionKey(id);
    if (!key || !language.is_object()) return;
    auto it = language.find(key);
    if (it == language.end() || !it->is_string()) return;
    const auto& text = it->get_ref<const std::string&>();
    auto type = static_cast<MissionType>(id);
    // These two types have no use for the number, so their text is taken as it stands; the others
    // show it in place of "{0}".
    missionText =
        (type == MissionType::KillAll || type == MissionType::NoBooster) ? text : ReplaceArg0(text, n);
}

// KillAll compares with the count the caller passes in, not with the mission's own number.
// NoBooster ignores the number as well; the remaining types measure against it.
bool MapMission::IsAchieved(const Fighter& player, int timeRun, int killAllRequire) const {
    switch (static_cast<MissionType>(missionType)) {
        case MissionType::KillAll:
            return player.killCount >= killAllRequire;
        case MissionType::NoBooster:
            return !player.boosted;
        case MissionType::HealthLeft:
            // A fighter without health cannot have any left (and must not divide by zero).
            if (player.maxHealth <= 0) return false;
            // Widened before multiplying, since health times 100 could overflow int. The division
            // drops the fraction and the comparison is strict: with num 50, a fighter at 101 of
            // 200 health comes out at 50 and fails, while 102 gives 51 and passes.
            return static_cast<long long>(player.currentHealth) * 100 / player.maxHealth > num;
        // The bound is exclusive here and inclusive for Survive: with num 60, a run of exactly 60
        // seconds fails this mission but meets a Survive one.
        case MissionType::CompleteInSeconds:
            return timeRun < num;
        case MissionType::Survive:
            return timeRun >= num;
        case MissionType::KillCount:
            return player.killCount >= num;
    }
    return false;
}

MapData::MapData(int world, int level, int seconds, std::vector<MapMission> missionList,
                 std::vector<MapBot> botList, std::vector<MapWeapon> weaponList, std::vector<int> pieceIds,
                 MapPlayer playerEntry)
    : worldID(world),
      mapID(level),
      mapTime(seconds),
      player(playerEntry),
      missions(std::move(missionList)),
      bots(std::move(botList)),
      weapons(std::move(weaponList)),
      prefabs(std::move(pieceIds)) {
    // Reads the member, as the parameter list was moved from in the initialisers. maxOrder starts
    // at 0 and only rises, so a level without bots keeps 0.
    for (const auto& b : bots)
        if (b.order > maxOrder) maxOrder = b.order;
}

bool MapData::HasBotWave(int wave) const {
    return std::any_of(bots.begin(), bots.end(), [wave](const MapBot& b) { return b.order == wave; });
}

// With bots in waves 0, 2 and 5, wave 0 is followed by 2, wave 3 by 5, and wave 5 by 0 again.
int MapData::WaveAfter(int wave) const {
    // The nearest wave above `wave` that has bots; past the last one, the first from 0 again
    // (which may be `wave` itself). One pass over the bots, whatever their order numbers are.
    int above = -1, lowest = -1;
    for (const auto& b : bots) {
        // Negative orders are skipped because -1 marks "none found yet" in both results.
        if (b.order < 0) continue;
        if (b.order > wave && (above < 0 || b.order < above)) above = b.order;
        if (lowest < 0 || b.order < lowest) lowest = b.order;
    }
    if (above >= 0) return above;
    return lowest >= 0 ? lowest : 0;
}

// Each early return hands back a document with no worlds and Loaded() false, after adding an issue
// that says why.
MapDocument MapDocument::Parse(std::string_view text, ContentIssues& issues) {
    MapDocument doc;
    if (text.empty()) {
        issues.Add("", "the level document is missing or empty: there are no levels");
        return doc;
    }
    bool tooDeep = false;
    nlohmann::json root = rb::json::ParseQuiet(text, &tooDeep);
    // Tested before the general syntax check so that excessive nesting gets its own message.
    if (tooDeep) {
        issues.Add("", "the level document is nested deeper than " + std::to_string(rb::json::kMaxDepth) +
                           " levels: there are no levels");
        return doc;
    }
    if (root.is_discarded()) {
        issues.Add("", "the level document is not valid JSON: there are no levels");
        return doc;
    }
    if (!root.is_array()) {
        issues.Add("", "the level document is not an array of worlds: there are no levels");
        return doc;
    }
    // Set as soon as the root is an array, so Loaded() is true even for an array without worlds.
    doc.loaded_ = true;
    for (size_t w = 0; w < root.size(); ++w) {
        std::string wpath = "world " + std::to_string(w);
        auto& levels = doc.worlds_.emplace_back();
        if (!root[w].is_array()) {
            // Kept as an empty world, so later worlds keep their numbers.
            issues.Add(wpath, "not an array of levels");
        } else {
            for (size_t l = 0; l < root[w].size(); ++l) {
                std::string lpath = wpath + " level " + std::to_string(l);
                if (root[w][l].is_object()) {
                    levels.push_back(ReadLevel(root[w][l], lpath, issues));
                } else {
                    issues.Add(lpath, "not an object");
                    // The empty slot keeps later levels at their own numbers. It still counts in
                    // LevelCount, and GetMap gives none for it.
                    levels.push_back(std::nullopt);
                }
            }
            if (levels.empty()) issues.Add(wpath, "has no levels");
        }
        // Added for every world, including unusable ones, so the counts share their index with
        // worlds_.
        doc.levelCounts_.push_back(static_cast<int>(levels.size()));
    }
    if (doc.worlds_.empty()) issues.Add("", "the level document holds no worlds");
    return doc;
}

int MapDocument::LevelCount(int world) const {
    return world >= 0 && world < WorldCount() ? static_cast<int>(worlds_[world].size()) : 0;
}

std::optional<MapData> MapDocument::GetMap(int world, int map, const nlohmann::json& language) const {
    if (world < 0 || world >= WorldCount() || map < 0) return std::nullopt;
    int n = LevelCount(world);
    // With 10 levels, map 10 is let through and becomes 9 on the next line, while 11 gives none.
    // The test for an empty world must come first, or map 0 would turn into -1.
    if (map > n || n == 0) return std::nullopt;
    if (map == n) map = n - 1;
    const auto& level = worlds_[world][map];
    if (!level) return std::nullopt;
    // A copy, so whatever the caller changes during a match leaves the stored level as it was
    // read.
    MapData out = *level;
    out.worldID = world;
    out.mapID = map;
    // Rebuilt on each call, so a record fetched after a language change carries the new texts;
    // records handed out earlier keep theirs.
    for (auto& m : out.missions) m = MapMission(m.missionType, m.num, language);
    return out;
}

}  // namespace rb
