/*
 * Feeds small JSON texts to the level parser and checks both the levels that come out and the
 * problems noted on the way. Parsing does not stop at a bad value: it puts in a default, adds an
 * entry with the value's path to the ContentIssues passed in, and goes on, so the tests look at
 * result and issues together. The mission tests need no document; they build a MapMission directly
 * and judge it against made-up fighter figures.
 */
#include <gtest/gtest.h>

#include "progress/ContentReader.h"
#include "progress/MapData.h"

using namespace rb;

namespace {

// Going through int lets values outside the enum reach the mission unchanged; the table rows with
// 6 and -1 depend on that.
MapMission Mission(MissionType t, int num) {
    return MapMission(static_cast<int>(t), num);
}

// Parses one level given as the JSON of its object.
std::optional<MapData> ParseOne(const std::string& level, ContentIssues& issues) {
    // The two added brackets make a document of one world with one level, which is why the level
    // is fetched at (0, 0) and its issue paths start with "world 0 level 0.".
    return MapDocument::Parse("[[" + level + "]]", issues).GetMap(0, 0);
}

// Matches any part of a path, so "star[2].sid" is found without its world and level prefix. A
// short path is also met by a longer one: "star" would be satisfied by an issue at "star[2].sid".
bool Mentions(const ContentIssues& issues, const std::string& path) {
    for (const auto& i : issues.List())
        if (i.path.find(path) != std::string::npos) return true;
    return false;
}

}  // namespace

TEST(MapMission, EachTypeIsJudgedAtItsBoundary) {
    using F = MapMission::Fighter;
    struct Case {
        MissionType type;
        int num;
        // Filled in this order: kills, whether a booster was used, health, maximum health.
        F player;
        // Seconds played, and the number of kills that KillAll asks for. KillCount goes by num
        // instead, as its row with 5 kills and a killAll of 99 shows.
        int timeRun, killAll;
        bool achieved;
    };
    // Rows come in pairs on both sides of a limit. CompleteInSeconds must stay under its number
    // (59 passes, 60 fails), while Survive and KillCount are met on reaching it. Health is
    // compared as a whole percentage: 99 of 200 gives 49, which is above 48 but not above 49. With
    // a maximum of 0 there is no percentage, so even a limit of -1 is not met.
    const Case cases[] = {
        {MissionType::KillAll, 0, {3, false, 10, 100}, 0, 3, true},
        {MissionType::KillAll, 0, {2, false, 10, 100}, 0, 3, false},
        {MissionType::KillAll, 0, {0, false, 10, 100}, 0, 0, true},  // a level without bots
        {MissionType::NoBooster, 0, {0, false, 10, 100}, 0, 0, true},
        {MissionType::NoBooster, 0, {0, true, 10, 100}, 0, 0, false},
        {MissionType::HealthLeft, 50, {0, false, 50, 100}, 0, 0, false},  // 50 is not above 50
        {MissionType::HealthLeft, 50, {0, false, 51, 100}, 0, 0, true},
        {MissionType::HealthLeft, 48, {0, false, 99, 200}, 0, 0, true},  // 49 % in whole numbers
        {MissionType::HealthLeft, 49, {0, false, 99, 200}, 0, 0, false},
        {MissionType::HealthLeft, -1, {0, false, 5, 0}, 0, 0, false},  // no maximum: never
        {MissionType::CompleteInSeconds, 60, {}, 59, 0, true},
        {MissionType::CompleteInSeconds, 60, {}, 60, 0, false},
        {MissionType::Survive, 60, {}, 60, 0, true},
        {MissionType::Survive, 60, {}, 59, 0, false},
        {MissionType::KillCount, 5, {5, false, 1, 1}, 0, 99, true},
        {MissionType::KillCount, 5, {4, false, 1, 1}, 0, 0, false},
        {static_cast<MissionType>(6), 0, {9, false, 9, 9}, 99, 0, false},
        {static_cast<MissionType>(-1), 0, {9, false, 9, 9}, 99, 0, false},
    };
    // The rows carry no names, so the message gives type and number to tell which one failed.
    for (const auto& c : cases)
        EXPECT_EQ(Mission(c.type, c.num).IsAchieved(c.player, c.timeRun, c.killAll), c.achieved)
            << "type " << static_cast<int>(c.type) << " num " << c.num;
}

TEST(MapMission, TextComesFromTheLanguageWithItsNumber) {
    // Type 0 takes its text from "mapkillall" and type 4 from "mapsurvive". The second text holds
    // {0} twice to show that each occurrence is replaced.
    nlohmann::json lang = {{"mapkillall", "Kill {0} all"}, {"mapsurvive", "Survive {0} s, {0}!"}};
    EXPECT_EQ(MapMission(0, 4, lang).missionText, "Kill {0} all");  // no parameter: the text unchanged
    EXPECT_EQ(MapMission(4, 30, lang).missionText, "Survive 30 s, 30!");
    EXPECT_EQ(MapMission(5, 3, lang).missionText, "");  // the pack has no text for it
    EXPECT_EQ(MapMission(9, 3, lang).missionText, "");
}

TEST(MapDocument, ReadsALevelAsWritten) {
    ContentIssues issues("MapData");
    // Only sid 7 may raise an issue here, so the rest counts as valid input: a second player, a
    // status of 2, and -1 for weapon or positionid. The time of 75.9 is cut to 75, not rounded.
    auto level = ParseOne(R"({"prefab": "4-9-4", "time": 75.9,
        "star": [{"sid": 0, "number": 0}, {"sid": 4, "number": 30}, {"sid": 7, "number": 1}],
        "players": [{"color": "00FF80", "costume": 2, "weapon": 3, "positionid": 1, "hp": 120},
                    {"color": "FFFFFF", "costume": 9, "weapon": -1, "positionid": 0, "hp": 5}],
        "boss": [{"status": 2, "order": 1, "color": "102030", "costume": 4, "weapon": -1, "positionid": -1,
                  "hp": 60, "difficult": 2, "money": 25},
                 {"status": 1, "order": 0, "color": "102030", "costume": 4, "weapon": 0, "positionid": 2,
                  "hp": 60, "difficult": 2, "money": 25}],
        "weapons": [{"wid": 5, "positionid": -1}]})",
                          issues);
    // ASSERT leaves the test at once; the lines below dereference the optional.
    ASSERT_TRUE(level);
    // sid 7 is not a mission type: reported, kept, never achieved.
    ASSERT_EQ(issues.List().size(), 1u);
    EXPECT_TRUE(Mentions(issues, "star[2].sid"));
    EXPECT_EQ(level->prefabs, (std::vector<int>{4, 9, 4}));
    EXPECT_EQ(level->mapTime, 75);
    EXPECT_EQ(level->missions[2].missionType, 7);
    EXPECT_EQ(level->player.costume, 2);  // the first player object only
    EXPECT_EQ(level->player.health, 120);
    // Two hex digits per channel, divided by 255: 00, FF and 80 give 0, 1 and 128/255. Alpha is 1.
    EXPECT_EQ(level->player.color, (Color{0, 1, 128 / 255.0f, 1}));
    ASSERT_EQ(level->bots.size(), 2u);
    // Bots keep the order of the document: the first one listed has order 1 and still comes first.
    EXPECT_FALSE(level->bots[0].status);  // only 1 means ready
    EXPECT_TRUE(level->bots[1].status);
    EXPECT_EQ(level->bots[0].killReward, 25);
    // The highest order among the bots (1 and 0), not that of the last one.
    EXPECT_EQ(level->maxOrder, 1);
    EXPECT_EQ(level->weapons[0].weaponID, 5);
}

TEST(MapDocument, BadValuesAreReportedAndGetSoundDefaults) {
    ContentIssues issues("MapData");
    // Nearly every field is broken in its own way, so that one bad value can't hide another.
    // "speed" is a key the parser does not know, and that is reported as well.
    auto level = ParseOne(R"({"prefab": "3--x", "time": "soon", "star": [{"sid": 5, "number": 2}],
        "players": [],
        "boss": [{"status": 1, "order": -2, "color": "12G", "costume": 0, "weapon": -7, "positionid": -9,
                  "hp": 0, "difficult": 1, "money": -5, "speed": 3}],
        "weapons": [7]})",
                          issues);
    ASSERT_TRUE(level);
    // Of the parts between the dashes only "3" is a number; the empty one and "x" are dropped.
    EXPECT_EQ(level->prefabs, std::vector<int>{3});
    EXPECT_EQ(level->mapTime, 0);
    ASSERT_EQ(level->missions.size(), 3u);  // padded to the three the match judges
    // The document has one star, so the second and third missions are filler, of type KillAll.
    EXPECT_EQ(level->missions[1].missionType, static_cast<int>(MissionType::KillAll));
    EXPECT_EQ(level->player.health, 100);
    const MapBot& b = level->bots.at(0);
    EXPECT_EQ(b.order, 0);
    EXPECT_EQ(b.color, Color::White());
    // -1 is accepted for weapon and position, and lower values such as -7 and -9 are brought back
    // to it.
    EXPECT_EQ(b.weapon, -1);
    EXPECT_EQ(b.position, -1);
    // A health of 0 is replaced by 100, the same figure the player gets when the list of players
    // is empty.
    EXPECT_EQ(b.health, 100);
    EXPECT_EQ(b.killReward, 0);
    // The 7 is not an object, so no weapon is made from it.
    EXPECT_TRUE(level->weapons.empty());
    // The full prefix is searched for, which also checks that each issue names the world and level
    // it came from.
    for (const char* path :
         {"prefab", "time", "star", "players", "boss[0].order", "boss[0].color", "boss[0].weapon",
          "boss[0].positionid", "boss[0].hp", "boss[0].money", "boss[0].speed", "weapons[0]"})
        EXPECT_TRUE(Mentions(issues, std::string("world 0 level 0.") + path)) << path;
}

TEST(MapDocument, DocumentsOfTheWrongShapeGiveNoLevels) {
    // "[]" is valid JSON, yet a document without worlds must still raise an issue. The list is new
    // on each pass, so an issue from one text can't cover for the next.
    for (const char* text : {"", "not json", "{\"worlds\": []}", "[]", "42"}) {
        ContentIssues issues("MapData");
        MapDocument doc = MapDocument::Parse(text, issues);
        EXPECT_EQ(doc.WorldCount(), 0) << text;
        EXPECT_FALSE(doc.GetMap(0, 0)) << text;
        EXPECT_FALSE(issues.Empty()) << text;
    }
    // A broken world or level keeps the others where they were.
    ContentIssues issues("MapData");
    // World 0 is an object instead of an array and counts as a world with no levels. In world 1
    // the 3 takes up index 0 without giving a level, so the real level stays at index 1.
    // LevelCount therefore includes entries for which GetMap returns nothing.
    MapDocument doc = MapDocument::Parse(R"([{"a": 1}, [3, {"prefab": "1"}]])", issues);
    EXPECT_EQ(doc.WorldCount(), 2);
    EXPECT_EQ(doc.LevelCount(0), 0);
    EXPECT_EQ(doc.LevelCount(1), 2);
    EXPECT_FALSE(doc.GetMap(1, 0));
    auto level = doc.GetMap(1, 1);
    ASSERT_TRUE(level);
    EXPECT_EQ(level->prefabs, std::vector<int>{1});
    EXPECT_TRUE(Mentions(issues, "world 1 level 0"));
    // A level without a boss list is reported but still delivered.
    EXPECT_TRUE(Mentions(issues, "world 1 level 1.boss"));
}

TEST(MapDocument, HexColours) {
    struct Case {
        const char* hex;
        std::optional<Color> color;
    };
    // The first six characters must be hex digits of either case. "#FF000" has six characters but
    // fails on the '#', and "12345" is one short. The AA after the sixth digit does not become the
    // alpha.
    const Case cases[] = {
        {"FF0000", Color{1, 0, 0, 1}},
        {"00ff00AA", Color{0, 1, 0, 1}},  // anything after six digits is
                                          // ignored
        {"#FF000", std::nullopt},
        {"12345", std::nullopt},
        {"GG0000", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseHexColor(c.hex), c.color) << c.hex;
}
