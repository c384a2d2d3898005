#include <gtest/gtest.h>

#include <sstream>

#include "levels/ContentCheck.h"
#include "progress/ProgressFixture.h"

using namespace rb;

// The shipped documents follow the schema: the game never has to fall back on them.
TEST(ContentCheck, ShippedContentIsClean) {
    auto issues = CheckContent(RAGBRAWL_SOURCE_DIR "/content");
    std::string all;
    for (const auto& i : issues) all += i.ToString() + "\n";
    EXPECT_TRUE(issues.empty()) << all;
}

TEST(ContentCheck, ReportsEachProblemWithItsPlace) {
    rb::testing::TempFolder folder;
    rb::testing::WriteFile(
        folder.path() / "MapData.json",
        R"([[{"prefab": "1", "time": 1, "star": [], "players": [], "boss": [], "weapons": []}],
                               [{"prefab": "x"}]])");
    rb::testing::WriteFile(folder.path() / "ShopData.json",
                           R"({"worlds": [], "boosters": [], "heroes": []})");
    rb::testing::WriteFile(folder.path() / "langEnglish.json", R"({"ok": "fine", "bad": 3})");
    std::filesystem::create_directories(folder.path() / "maps");
    std::filesystem::create_directories(folder.path() / "weapons");
    rb::testing::WriteFile(folder.path() / "maps" / "piece.json",
                           R"({"components": [{"type": "MapPrefab", "prefabID": 1}]})");
    rb::testing::WriteFile(folder.path() / "weapons" / "gun.json",
                           R"({"children": [{"components": [{"type": "Weapon", "id": 4}]}]})");
    rb::testing::WriteFile(folder.path() / "MapData.json", R"([[{"prefab": "1-2", "time": 1, "star": [],
        "players": [{"color": "FFFFFF", "costume": 0, "weapon": 4, "positionid": -1, "hp": 10}], "boss": [],
        "weapons": [{"wid": 5, "positionid": -1}]}], [{"prefab": "x"}]])");
    std::ostringstream out;
    EXPECT_EQ(RunContentCheck(folder.path().string(), out), 1);
    const std::string report = out.str();
    for (const char* expected : {"MapData: world 0 level 0.star: has 0 missions instead of 3",
                                 "MapData: world 0 level 0.prefab: map piece 2",
                                 "MapData: world 0 level 0.weapons[0].wid: weapon 5 does not exist",
                                 "MapData: world 0 level 0.boss: the level has no bots",
                                 "MapData: world 1 level 0.prefab", "MapData: world 1 level 0.time: missing",
                                 "ShopData: boosters[0]", "ShopData: worlds: world 1 has no price",
                                 "ShopData: heroes: hero 7 is missing", "langEnglish: bad: not a text"})
        EXPECT_NE(report.find(expected), std::string::npos) << expected << "\nnot in\n" << report;
}
