/*
 * Runs the template checker on a map piece holding a hazard dropper, and on the snake it drops,
 * without building either in a scene. The component types are registered first, and a temporary
 * content folder gets the two trap documents that the piece refers to. Each case then parses the
 * same piece afresh, damages one field and expects exactly one issue naming that field, while the
 * undamaged piece must give none.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "game/Game.h"
#include "levels/ContentCheck.h"
#include "platform/core/Template.h"
#include "progress/ProgressFixture.h"

using namespace rb;
using Json = nlohmann::json;

namespace {

// A map piece with a hazard dropper, as a content document would hold it, and the snake it drops.
const char* kPiece = R"({"name": "piece", "components": [{"type": "InstntMapNhat", "chekmode": 2,
    "posInstnt": [[-5, 2], [5, 2]], "bomber": "traps/bomb.json", "Spike": "traps/snake.json",
    "mocR": -8, "mocL": 8, "posY": [0, 14]}]})";
// Serves twice: it is checked as a document of its own and written to disk as the target of the
// piece's Spike entry.
const char* kSnake = R"({"name": "snake", "tag": "Snake", "components": [{"type": "Rigidbody"},
    {"type": "CircleCollider", "radius": 0.3}, {"type": "Bullet", "bulletType": "snake"},
    {"type": "Snakecs", "forceMove": 2}]})";

}  // namespace

TEST(HazardContentCheck, DropperAndSnakeTemplatesPassAndBadValuesAreNamed) {
    struct Case {
        const char* name;
        std::function<void(Json&)> damage;
        const char* expected;  // none: clean
    };
    // The return type must be spelled out as a reference. Without it the lambda would return a
    // copy, and the damage would never reach the document.
    auto dropper = [](Json& d) -> Json& { return d["components"][0]; };
    const Case cases[] = {
        {"as authored", [](Json&) {}, nullptr},
        {"a mode past the four", [&](Json& d) { dropper(d)["chekmode"] = 4; },
         "chekmode: 4 is out of range 0..3"},
        {"a spot outside the arena",
         [&](Json& d) {
             dropper(d)["posInstnt"][1] = {1e7, 0};
         },
         "posInstnt[1]: [10000000.0,0] is out of range"},
        {"a missing hazard", [&](Json& d) { dropper(d)["Spike"] = "traps/none"; },
         "Spike: names 'traps/none', which does not exist"},
        {"a bomb outside the content", [&](Json& d) { dropper(d)["bomber"] = "../bomb.json"; },
         "bomber: '../bomb.json' is a path that leaves the content folder"},
    };
    // The known callback asks the registry for every type name it is given, so the types have to
    // be registered before the first check.
    game::RegisterComponentTypes();
    KnownComponent known = [](const std::string& type) { return ComponentRegistry::instance().Has(type); };
    rb::testing::TempFolder folder;
    std::filesystem::create_directories(folder.path() / "traps");
    rb::testing::WriteFile(folder.path() / "traps" / "bomb.json", R"({"components": [{"type": "Bomb"}]})");
    rb::testing::WriteFile(folder.path() / "traps" / "snake.json", kSnake);

    ContentIssues snakeIssues("traps/snake.json");
    CheckTemplateDocument(Json::parse(kSnake), folder.path(), snakeIssues, known);
    // The streamed message is evaluated only when the expectation fails, so front() is not called
    // on an empty list.
    EXPECT_TRUE(snakeIssues.Empty()) << snakeIssues.List().front().ToString();

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json doc = Json::parse(kPiece);
        c.damage(doc);
        ContentIssues issues("maps/piece.json");
        CheckTemplateDocument(doc, folder.path(), issues, known);
        std::string report;
        for (const auto& i : issues.List()) report += i.ToString() + "\n";
        if (!c.expected) {
            EXPECT_TRUE(issues.Empty()) << report;
            continue;
        }
        // A count of one also shows that a bad field raises no further complaints about its
        // neighbours. ASSERT guards the text search that follows.
        ASSERT_EQ(issues.List().size(), 1u) << report;
        EXPECT_NE(report.find(c.expected), std::string::npos) << report;
    }
}
