/*
 * Checks the content checker against small throwaway content folders holding one level and a few
 * map pieces, and tests two polygon helpers directly. Piece builds the JSON of an arena with fixed
 * ground and slope, Folder writes it to disk, and Issues joins the checker's findings into one
 * text. The tests then search that text for phrases, so changing the wording of a finding means
 * changing it here too.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "levels/ContentCheck.h"
#include "levels/PieceCheck.h"

using namespace rb;
namespace fs = std::filesystem;

namespace {

// A content folder with one level and the pieces given.
struct Folder {
    // The folder belongs to this object and is deleted with it. Don't copy a Folder: the first
    // copy destroyed would remove the files under the other.
    fs::path dir;
    explicit Folder(const std::vector<std::string>& pieces, const std::string& botPosition = "0") {
        // The random seed and the object's own address go into the name, so two folders alive at
        // once in one process don't collide.
        dir = fs::temp_directory_path() /
              ("rb-piece-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               std::to_string(reinterpret_cast<uintptr_t>(this)));
        fs::create_directories(dir / "maps");
        // The streams are temporaries that close at the end of their statement, so the files are
        // complete on disk before the checker reads them.
        for (size_t i = 0; i < pieces.size(); ++i)
            std::ofstream(dir / "maps" / ("p" + std::to_string(i) + ".json")) << pieces[i];
        // botPosition is pasted in as raw text for the boss's positionid, so it must be a valid
        // JSON number. "0" refers to the marker bot0.
        std::ofstream(dir / "MapData.json") << R"([[{"prefab": "0", "time": 60,
            "star": [{"sid": 0, "number": 0}, {"sid": 1, "number": 0}, {"sid": 2, "number": 50}],
            "players": [{"color": "96AF96", "costume": -1, "weapon": -1, "positionid": -1, "hp": 100}],
            "boss": [{"status": 1, "order": 0, "color": "808080", "costume": -1, "weapon": -1, "positionid": )" +
                                                   botPosition +
                                                   R"(, "hp": 40, "difficulty": 0, "money": 10}],
            "weapons": []}]])";
    }
    ~Folder() { fs::remove_all(dir); }
};

// The ground box spans x -20 to 20 with its top at y 0, and the slope rises from (20, 0) to (40,
// 10). The default bounds run from x -40 to 40 and y -5 to 35. `markers` needs at least one
// object, since a comma stands before it; an empty `limit` drops the bounds together with their
// comma.
std::string Piece(int id, const std::string& markers,
                  const std::string& limit = R"({"name": "Limit", "position": [0, 15],
    "components": [{"type": "MapLimit", "size": [80, 40]}]})") {
    return R"({"name": "P", "components": [{"type": "MapPrefab", "prefabID": )" + std::to_string(id) +
           R"(}], "children": [
        {"name": "ground", "layer": "Ground", "position": [0, -2], "components": [{"type": "BoxCollider", "size": [40, 4]}]},
        {"name": "slope", "layer": "Ground", "components": [{"type": "PolygonCollider", "points": [[20, 0], [40, 0], [40, 10]]}]},
        )" +
           markers + (limit.empty() ? "" : "," + limit) + "]}";
}

// Holds whatever else the checker says about this tiny folder as well, which is why the tests look
// for certain phrases and don't demand an empty text.
std::string Issues(const fs::path& dir) {
    std::string all;
    for (auto& i : CheckContent(dir.string())) all += i.ToString() + "\n";
    return all;
}

TEST(PieceCheck, AGoodPieceIsClean) {
    // Two edge cases must pass: bot0 stands exactly on the ground's top at y 0, and bot1 at (35,
    // 8) is just above the slope, whose surface there is at 7.5.
    Folder f({Piece(0, R"({"name": "player0", "position": [-10, 1]}, {"name": "bot0", "position": [10, 0]},
                          {"name": "bot1", "position": [35, 8]})")});
    std::string issues = Issues(f.dir);
    EXPECT_EQ(issues.find("piece 0"), std::string::npos) << issues;
    EXPECT_EQ(issues.find("marker"), std::string::npos) << issues;
}

TEST(PieceCheck, MarkerFaultsAreReportedWithTheirPath) {
    struct Case {
        const char* name;
        std::string piece;
        const char* expect;
    };
    // Each position is picked for its one fault. At x 38 the slope reaches y 9, so y 2 is inside
    // it; x -30 is past the ground's edge at -20 but within the bounds; y 50 is above their top at
    // 35.
    const std::vector<Case> cases = {
        {"inside the ground",
         Piece(0, R"({"name": "player0", "position": [0, -1]}, {"name": "bot0", "position": [5, 1]})"),
         "player0: lies inside the ground"},
        {"inside a slope",
         Piece(0, R"({"name": "player0", "position": [0, 1]}, {"name": "bot0", "position": [38, 2]})"),
         "bot0: lies inside the ground"},
        {"over a hole",
         Piece(0, R"({"name": "player0", "position": [0, 1]}, {"name": "bot0", "position": [-30, 1]})"),
         "bot0: has no ground below it"},
        {"outside the bounds",
         Piece(0, R"({"name": "player0", "position": [0, 50]}, {"name": "bot0", "position": [5, 1]})"),
         "player0: outside the arena's bounds"},
        {"no player marker", Piece(0, R"({"name": "bot0", "position": [5, 1]})"), "no player marker"},
        {"no bounds",
         Piece(0, R"({"name": "player0", "position": [0, 1]}, {"name": "bot0", "position": [5, 1]})", ""),
         "no \"Limit\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Folder f({c.piece});
        std::string issues = Issues(f.dir);
        EXPECT_NE(issues.find(c.expect), std::string::npos) << issues;
    }
}

TEST(PieceCheck, DuplicateIdsAndMissingMarkersOfALevel) {
    std::string good = R"({"name": "player0", "position": [0, 1]}, {"name": "bot0", "position": [5, 1]})";
    // Both pieces claim id 0 and offer just bot0, while the level's boss asks for marker 3, so one
    // folder yields the duplicate and the dangling reference.
    Folder f({Piece(0, good), Piece(0, good)}, "3");
    std::string issues = Issues(f.dir);
    EXPECT_NE(issues.find("prefabID 0 is used twice"), std::string::npos) << issues;
    EXPECT_NE(issues.find("world 0 level 0.boss[0].positionid"), std::string::npos) << issues;
    EXPECT_NE(issues.find("marker 3 is not on map piece 0"), std::string::npos) << issues;
}

TEST(PieceCheck, Geometry) {
    std::vector<Vec2> square{{0, 0}, {2, 0}, {2, 2}, {0, 2}};
    EXPECT_TRUE(PointInPolygon({1, 1}, square));
    EXPECT_FALSE(PointInPolygon({3, 1}, square));
    float top = 0;
    EXPECT_TRUE(TopBelow(square, 1, 5, &top));
    EXPECT_NEAR(top, 2, 1e-5);
    EXPECT_FALSE(TopBelow(square, 5, 5, &top));
    std::vector<Vec2> slope{{0, 0}, {10, 0}, {10, 10}};
    // Seen from y 6, the surface under x 5 lies on the slanted edge y = x, so the height found
    // must be interpolated to 5 and not taken from a corner.
    EXPECT_TRUE(TopBelow(slope, 5, 6, &top));
    EXPECT_NEAR(top, 5, 1e-4);
}

}  // namespace
