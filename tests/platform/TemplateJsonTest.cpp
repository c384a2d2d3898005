/*
 * Feeds the JSON helpers texts and values at and past their limits and checks what comes back.
 * Depth is measured on raw text, and the parsers use a nesting limit to turn a text away. The
 * readers work on a parsed document and return the caller's default for a bad value. Their
 * messages begin with the text of the enclosing ReadScope, so the log checks depend on which scope
 * was open.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/TemplateJson.h"

using namespace rb;
using Json = nlohmann::json;

// Brackets inside texts, escaped quotes and unbalanced closers do not fool the count.
TEST(TemplateJson, NestingDepthCountsOnlyStructure) {
    struct Case {
        const char* text;
        int depth;
    };
    // A closer with nothing open does not push the count below zero, so "]]]][" gives 1. In the
    // case with two backslashes the second is itself escaped, so the next quote ends the text and
    // the brackets after it count: 3.
    const Case cases[] = {
        {"", 0},
        {"3", 0},
        {"[]", 1},
        {R"({"a": [1, {"b": []}]})", 4},
        {R"(["[[[[", "\"]]]"])", 1},
        {R"(["\\", [[]]])", 3},
        {"]]]][", 1},
        {R"({"a": "unterminated [[[)", 1},
    };
    for (const Case& c : cases) EXPECT_EQ(json::NestingDepth(c.text), c.depth) << c.text;

    std::string deep(json::kMaxDepth, '[');
    deep += std::string(json::kMaxDepth, ']');
    // Starts as true so that the check below proves the call clears it on success.
    bool tooDeep = true;
    EXPECT_TRUE(json::ParseQuiet(deep, &tooDeep).is_array());
    EXPECT_FALSE(tooDeep);
    std::string deeper = "[" + deep + "]";
    EXPECT_TRUE(json::ParseQuiet(deeper, &tooDeep).is_discarded());
    EXPECT_TRUE(tooDeep);
    // For the same refused text ParseQuiet gives a discarded value, while Parse gives null.
    EXPECT_TRUE(json::Parse(deeper, "deeper").is_null());
}

// What each reader gives for values the physics cannot take, and the place it names in the log.
TEST(TemplateJson, ReadersRefuseNumbersOutOfRangeAndSayWhere) {
    log::SetCapture(true);
    log::ClearCaptured();
    json::ForgetRefusals();
    // 1e39 and 1e308 fit a double but not a float, and 3000000000 is above the largest 32-bit int,
    // 2147483647.
    const Json j = Json::parse(R"({"big": 1e39, "huge": 1e308, "fine": 2.5, "far": [1e39, 0], "near": [3, -4],
        "whole": 3000000000, "angle": 4000, "colour": [1, 1e39, 0]})");
    {
        json::ReadScope scope("readers.json: children[1]");
        EXPECT_EQ(json::Float(j, "big", 7), 7);
        EXPECT_EQ(json::Float(j, "huge", 7), 7);
        EXPECT_EQ(json::Float(j, "fine", 7), 2.5f);
        // One bad component refuses the whole vector: the result is {1, 2}, not a mix such as {1,
        // 0}.
        EXPECT_EQ(json::Vector(j, "far", {1, 2}), (Vec2{1, 2}));
        EXPECT_EQ(json::Vector(j, "near"), (Vec2{3, -4}));
        EXPECT_EQ(json::Int(j, "whole", 5), 5);
        EXPECT_EQ(json::FloatIn(j, "angle", -3600, 3600, 0), 0);
        EXPECT_EQ(json::ColorValue(j, "colour", Color::White()), Color::White());
        Vec2 p;
        EXPECT_FALSE(json::Point(j["far"], "points", p));
        EXPECT_TRUE(json::Point(j["near"], "points", p));
    }
    {
        // A scope ending in a colon is joined to the key with a space, the earlier one with a dot:
        // "readers.json: far" against "children[1].far".
        json::ReadScope scope("readers.json:");
        EXPECT_EQ(json::Vector(j, "far", {0, -30}), (Vec2{0, -30}));
    }
    const std::string logged = log::Captured();
    log::SetCapture(false);
    for (const char* expected :
         {"readers.json: children[1].big: 1e+39 is out of range -1e+06..1e+06; using 7",
          "readers.json: children[1].far: [1e+39,0] is out of range -1000..1000; using [1, 2]",
          "readers.json: children[1].whole: 3000000000 is out of range of a whole number; using 5",
          "readers.json: children[1].angle: 4000 is out of range -3600..3600; using 0",
          "readers.json: far: [1e+39,0] is out of range -1000..1000; using [0, -30]"})
        EXPECT_NE(logged.find(expected), std::string::npos) << expected << "\nnot in\n" << logged;
}

TEST(TemplateJson, ComponentIntReadsTheFirstComponentOfItsType) {
    struct Case {
        const char* description;
        int expected;
    };
    // The first component of the wanted type decides: the Bullet's 3 is passed over and the
    // Weapon's 4 wins over the later 5. A missing id, a wrong type and a wrong shape all give -1.
    const Case cases[] = {
        {R"({"components":[{"type":"Weapon","id":7}]})", 7},
        {R"({"components":[{"type":"Bullet","id":3},{"type":"Weapon","id":4},{"type":"Weapon","id":5}]})", 4},
        {R"({"components":[{"type":"Weapon"}]})", -1},               // no id
        {R"({"components":[{"type":"Weapon","id":"seven"}]})", -1},  // not a number
        {R"({"components":[{"type":"MapPrefab","prefabID":2}]})", -1},
        {R"({"components":[3, null, {"type":"Weapon","id":9}]})", 9},  // entries that are no object
        {R"({"components":{"type":"Weapon","id":1}})", -1},            // not a list
        {R"({"name":"crate"})", -1},
        {R"([1, 2])", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(json::ComponentInt(nlohmann::json::parse(c.description), "Weapon", "id"), c.expected)
            << c.description;
}
