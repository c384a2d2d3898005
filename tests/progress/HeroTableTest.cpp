/*
 * Checks how the hero table is built from a JSON document and what replaces the parts that cannot
 * be read. Parse() returns a table in each case here and reports problems through the issue list,
 * so a test has to look at both. Most tests take the shipped document, spoil or change a few
 * fields, parse the result and compare rows with BuiltIn(). The last one goes through Current(),
 * which depends on the global content folder.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/core/Paths.h"
#include "progress/HeroTable.h"
#include "progress/ProgressFixture.h"
#include "support/ShippedContent.h"

using namespace rb;
using Json = nlohmann::json;

namespace {

// The shipped document and the rows a damaged one falls back on are the same heroes.
TEST(HeroTable, TheShippedDocumentMatchesTheBuiltInRows) {
    std::vector<HeroTableIssue> issues;
    HeroTable t = HeroTable::Parse(test::ShippedContent("heroes.json"), issues);
    EXPECT_TRUE(issues.empty()) << issues.front().path << ": " << issues.front().message;
    // ASSERT, since the loop dereferences what Find() returns for each id.
    ASSERT_EQ(t.Count(), 8);
    for (int id = 0; id < t.Count(); ++id)
        EXPECT_TRUE(*t.Find(id) == *HeroTable::BuiltIn().Find(id)) << "hero " << id;
}

// An unknown id gives a null pointer, and Free() answers false for it.
TEST(HeroTable, FindKnowsOnlyTheHeroes) {
    const HeroTable& t = HeroTable::BuiltIn();
    EXPECT_EQ(t.Find(-1), nullptr);
    EXPECT_EQ(t.Find(8), nullptr);
    ASSERT_NE(t.Find(5), nullptr);
    EXPECT_EQ(t.Find(5)->id, 5);
    // At level 3 this hero has gained 30 health and 3 damage, that is 10 and 1 for each level.
    EXPECT_EQ(t.Find(5)->Health(3), 170 + 30);
    EXPECT_EQ(t.Find(5)->Damage(3), 15 + 3);
    EXPECT_FALSE(t.Free(-1));
    EXPECT_TRUE(t.Free(7));
}

// A bad value costs only that value: the rest of the row, and the other rows, are read.
TEST(HeroTable, ABadFieldKeepsItsBuiltInValueAndTheRestIsRead) {
    Json doc = Json::parse(test::ShippedContent("heroes.json"));
    doc["heroes"][2]["health"] = "lots";
    doc["heroes"][2]["damage"] = 40;
    doc["heroes"][6]["colours"]["body"] = "nope";
    doc["heroes"][6]["attackFactor"] = 2.0;
    std::vector<HeroTableIssue> issues;
    HeroTable t = HeroTable::Parse(doc.dump(), issues);
    // Two of the four edits are bad, and the paths name them in document order. The good
    // neighbours, 40 and 2.0, must still be taken over.
    ASSERT_EQ(issues.size(), 2u);
    EXPECT_EQ(issues[0].path, "heroes[2].health");
    EXPECT_EQ(issues[1].path, "heroes[6].colours.body");
    EXPECT_EQ(t.Find(2)->health, 200);
    EXPECT_EQ(t.Find(2)->damage, 40);
    EXPECT_EQ(t.Find(6)->colours.body, HeroTable::BuiltIn().Find(6)->colours.body);
    EXPECT_FLOAT_EQ(t.Find(6)->attackFactor, 2.0f);
}

// Whole numbers and real numbers are read alike: the wrong kind or a value out of range is named
// with the range, and the built-in value stays.
TEST(HeroTable, ANumberOfTheWrongKindOrOutOfRangeIsNamed) {
    // Each case spoils one field of hero 4. The message quotes the value as JSON writes it, so
    // text keeps its quotes and 10001.0 its decimal.
    struct Case {
        const char* key;
        Json value;
        const char* message;
    } cases[] = {
        {"health", "lots", "\"lots\" is not a whole number"},
        {"health", 1.5, "1.5 is not a whole number"},
        {"health", 0, "0 is out of range 1..100000"},
        {"ownWeapon", -2, "-2 is out of range -1..10000"},
        {"healthPerLevel", 10001.0, "10001.0 is out of range 0..10000"},
        {"scale", "big", "\"big\" is not a number"},
        {"scale", 5.0, "5.0 is out of range 0.25..4"},
        {"cryVolume", -0.5, "-0.5 is out of range 0..1"},
        {"repeatAttackAfter", 11, "11 is out of range 0..10"},
    };
    for (const Case& c : cases) {
        Json doc = Json::parse(test::ShippedContent("heroes.json"));
        doc["heroes"][4][c.key] = c.value;
        std::vector<HeroTableIssue> issues;
        HeroTable t = HeroTable::Parse(doc.dump(), issues);
        ASSERT_EQ(issues.size(), 1u) << c.key << " = " << c.value.dump();
        EXPECT_EQ(issues[0].path, std::string("heroes[4].") + c.key);
        EXPECT_EQ(issues[0].message, c.message);
        // Comparing the whole row also shows that no other field was disturbed.
        EXPECT_TRUE(*t.Find(4) == *HeroTable::BuiltIn().Find(4)) << c.key << " = " << c.value.dump();
    }
    // A whole number written as a real one is still a whole number.
    Json doc = Json::parse(test::ShippedContent("heroes.json"));
    // The reverse also holds: scale, a real number, accepts the whole number 2.
    doc["heroes"][4]["health"] = 250.0;
    doc["heroes"][4]["scale"] = 2;
    std::vector<HeroTableIssue> issues;
    HeroTable t = HeroTable::Parse(doc.dump(), issues);
    EXPECT_TRUE(issues.empty()) << issues.front().path << ": " << issues.front().message;
    EXPECT_EQ(t.Find(4)->health, 250);
    EXPECT_FLOAT_EQ(t.Find(4)->scale, 2.0f);
}

// The damage sits at three depths: the text itself, the list of heroes and a single row. In each
// case all 8 heroes are there, even when the list has one entry.
TEST(HeroTable, AnUnreadableDocumentGivesTheBuiltInHeroes) {
    struct Case {
        const char* text;
        const char* issue;
    } cases[] = {
        {"{\"heroes\": [", "not valid JSON"},
        {"[1, 2]", "missing, or not a list of heroes"},
        {"{\"heroes\": [3]}", "not an object"},
    };
    for (const Case& c : cases) {
        std::vector<HeroTableIssue> issues;
        HeroTable t = HeroTable::Parse(c.text, issues);
        ASSERT_FALSE(issues.empty()) << c.text;
        EXPECT_EQ(issues.front().message, c.issue) << c.text;
        ASSERT_EQ(t.Count(), 8);
        EXPECT_TRUE(*t.Find(3) == *HeroTable::BuiltIn().Find(3)) << c.text;
    }
}

// The table follows the content folder: a test or a --content-dir run reads its own.
TEST(HeroTable, CurrentReadsTheContentFolderInUse) {
    // The folder is a global setting, so it is kept here and put back at the end for the tests
    // that follow.
    const std::string saved = Paths::contentDir;
    rb::testing::TempFolder folder;
    Json doc = Json::parse(test::ShippedContent("heroes.json"));
    doc["heroes"][0]["health"] = 999;
    rb::testing::WriteFile(folder.path() / "heroes.json", doc.dump());
    Paths::contentDir = folder.path().string();
    // EXPECT is used throughout, so a failure does not skip putting the folder back.
    EXPECT_EQ(HeroTable::Current().Find(0)->health, 999);
    Paths::contentDir = (folder.path() / "none").string();
    EXPECT_EQ(HeroTable::Current().Find(0)->health, 140) << "no document: the built-in heroes";
    Paths::contentDir = saved;
    // Back in the first folder the value is 140 again: the 999 was not carried over.
    EXPECT_EQ(HeroTable::Current().Find(0)->health, 140);
}

}  // namespace
