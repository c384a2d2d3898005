/*
 * Runs the content checker over the shipped documents, which must pass, and over damaged or tiny
 * made-up folders, which must fail with known words. CheckContent returns the issues as a list,
 * while RunContentCheck writes its report to a stream and returns 0 for valid content or 1 when
 * there are problems. Damage is done to a fresh temporary copy of the content, so the source tree
 * stays as it is and cases can't affect one another. Messages are matched as fragments of the
 * joined report, so a change to the checker's wording or ranges has to be followed here.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>

#include "game/Game.h"
#include "levels/ContentCheck.h"
#include "platform/core/Template.h"
#include "progress/ProgressFixture.h"

using namespace rb;
namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

// Registration has to come first: the returned test asks the registry at the moment it is called,
// and a type not registered by then would be reported as unknown. The lambda captures nothing, so
// it can be copied and kept after this function returns.
KnownComponent GameComponents() {
    game::RegisterComponentTypes();
    return [](const std::string& type) { return ComponentRegistry::instance().Has(type); };
}

// Joins the issues with a newline after each, so an expected fragment must fit within a single
// issue. No issues give an empty string.
std::string Report(const std::vector<ContentIssue>& issues) {
    std::string all;
    for (const auto& i : issues) all += i.ToString() + "\n";
    return all;
}

// A copy of the shipped content in a fresh folder, for one document to be damaged.
struct ContentCopy {
    // Must stay declared before dir: members are initialised in declaration order, and dir is
    // built from folder.path(). The constructor body then copies into dir once both exist.
    rb::testing::TempFolder folder;
    fs::path dir = folder.path() / "content";
    ContentCopy() { fs::copy(RAGBRAWL_SOURCE_DIR "/content", dir, fs::copy_options::recursive); }
    // Json::parse throws on text that is not JSON, so a case that edits a document needs one that
    // is still well formed when it is read.
    Json Read(const std::string& name) const {
        std::string text;
        ReadTextFile((dir / name).string(), text);
        return Json::parse(text);
    }
    // Takes raw text rather than a Json value, so that a case can also write something no Json
    // value could produce, such as the cut-off fighter document.
    void Write(const std::string& name, const std::string& text) const {
        rb::testing::WriteFile(dir / name, text);
    }
};

// Text of a node nested `depth` levels deep through "children".
std::string DeepPiece(int depth) {
    // Put together as text, with no nested Json value to build or destroy, so a depth of 20000
    // costs no recursion here. Each level opens one node and its list, and the second loop closes
    // them again. Depth 2 gives {"name": "n", "children": [{"name": "n", "children": [{}]}]}, so
    // the empty node sits inside `depth` others.
    std::string text;
    for (int i = 0; i < depth; ++i) text += R"({"name": "n", "children": [)";
    text += "{}";
    for (int i = 0; i < depth; ++i) text += "]}";
    return text;
}

}  // namespace

// The shipped documents follow the schema: the game never has to fall back on them.
TEST(ContentCheck, ShippedContentIsClean) {
    // Filled in by the check. An empty issue list doesn't show how much was looked at, so the
    // number of documents is tested as well.
    int documents = 0;
    auto issues = CheckContent(RAGBRAWL_SOURCE_DIR "/content", GameComponents(), &documents);
    EXPECT_TRUE(issues.empty()) << Report(issues);
    // Levels, catalogue, fighter, crate, figure, and the folders of weapons, bullets, traps and pieces.
    EXPECT_GT(documents, 40);
}

// Each case damages one document of an otherwise clean copy; the report names the file and the
// field, and nothing else is reported.
TEST(ContentCheck, DamagedDocumentsAreReportedWithFileAndField) {
    // damage changes the copy in place, and every fragment in expected must then turn up in the
    // report. A message holding an index that depends on the shipped file is split in two around
    // that index, as in "components[" and the text after it.
    struct Case {
        const char* name;
        std::function<void(const ContentCopy&)> damage;
        std::vector<const char*> expected;
    };
    // Makes a damage function that reads a document, edits it and writes it back. The inner lambda
    // runs later, in the loop over the cases, when editJson's own parameters are gone, so it
    // captures file and edit by value. The file pointer stays good because the callers pass string
    // literals.
    auto editJson = [](const char* file, const std::function<void(Json&)>& edit) {
        return [file, edit](const ContentCopy& c) {
            Json doc = c.Read(file);
            edit(doc);
            c.Write(file, doc.dump(1));
        };
    };
    // The -> Json& matters: without it the lambda would return a copy, and the assignments in the
    // cases would change that copy and leave the document undamaged. The path is world 0, level 0,
    // first entry of "boss".
    auto firstBot = [](Json& d) -> Json& { return d[0][0]["boss"][0]; };
    const std::vector<Case> cases = {
        {"a kill reward that wraps the balance",
         editJson("MapData.json", [&](Json& d) { firstBot(d)["money"] = 2147483647; }),
         {"MapData.json: world 0 level 0.boss[0].money: 2147483647 is out of range 0..100000"}},
        {"a wave order near the top of int",
         editJson("MapData.json", [&](Json& d) { firstBot(d)["order"] = 2000000000; }),
         {"MapData.json: world 0 level 0.boss[0].order: 2000000000 is out of range 0..1000"}},
        {"a negative level time",
         editJson("MapData.json", [](Json& d) { d[0][1]["time"] = -5; }),
         {"MapData.json: world 0 level 1.time: -5 is out of range 0..86400"}},
        {"no health",
         editJson("MapData.json", [](Json& d) { d[0][2]["players"][0]["hp"] = 0; }),
         {"MapData.json: world 0 level 2.players[0].hp: 0 is out of range 1..100000"}},
        {"a price beyond any balance",
         editJson("ShopData.json", [](Json& d) { d["heroes"][2]["coin"] = 2000000000; }),
         {"ShopData.json: heroes[2].coin: 2000000000 is out of range 0..1000000"}},
        {"an upgrade step that overflows",
         editJson("ShopData.json", [](Json& d) { d["heroes"][0]["damageupgradeinc"] = 2147483647; }),
         {"ShopData.json: heroes[0].damageupgradeinc: 2147483647 is out of range 0..1000000"}},
        {"a fighter part far outside the arena",
         editJson("fighter.json",
                  [](Json& d) {
                      // 1e39 is an ordinary double but lies above the largest float, about 3.4e38,
                      // so it would not survive being stored as one. The message quotes the whole
                      // pair, not just the bad half.
                      d["children"][0]["position"] = Json::array({1e39, 0});
                  }),
         {"fighter.json: children[0].position: [1e+39,0] is out of range -1000..1000"}},
        {"a fighter rotation of 1e308",
         editJson("fighter.json", [](Json& d) { d["children"][1]["rotation"] = 1e308; }),
         {"fighter.json: children[1].rotation: 1e+308 is not a rotation"}},
        {"a malformed fighter",
         [](const ContentCopy& c) { c.Write("fighter.json", R"({"name": "Stickman", )"); },
         {"fighter.json: not valid JSON"}},
        {"no fighter",
         [](const ContentCopy& c) { fs::remove(c.dir / "fighter.json"); },
         {"fighter.json: missing or unreadable"}},
        {"a fighter without its brain",
         [](const ContentCopy& c) { c.Write("fighter.json", R"({"name": "Stickman"})"); },
         {"fighter.json: has no Stickman component"}},
        {"a bullet name that leaves the content folder",
         editJson("weapons/weapon4.json",
                  [](Json& d) {
                      // Looks the component up by type, so the case doesn't depend on its place in
                      // the file. Were there no Weapon component, nothing would be damaged and the
                      // expected text would be missing, which fails the case.
                      for (auto& comp : d["components"])
                          if (comp["type"] == "Weapon") comp["bullet"] = "../../x";
                  }),
         {"weapons/weapon4.json: components[", "bullet: '../../x' is a path that leaves the content folder"}},
        {"a bullet that does not exist",
         editJson("weapons/weapon4.json",
                  [](Json& d) {
                      // This path stays inside the content folder, unlike the one in the case
                      // above, so the complaint expected is that the file doesn't exist.
                      for (auto& comp : d["components"])
                          if (comp["type"] == "Weapon") comp["bullet"] = "bullets/nothing.json";
                  }),
         {"names 'bullets/nothing.json', which does not exist"}},
        {"an ice stream whose block does not exist",
         [](const ContentCopy& c) {
             // The whole document is replaced, so the component's index is known to be 0 and the
             // message can be matched in one piece. The name is given without an extension and is
             // quoted back as written.
             c.Write("traps/ice_stream.json",
                     R"({"name": "stream", "components": [{"type": "SpilkeMapbang", "modemap": 2,
                         "IceBullet": "bullets/no_block"}]})");
         },
         {"traps/ice_stream.json: components[0].IceBullet: names 'bullets/no_block', which does not exist"}},
        {"two weapons with one id",
         [](const ContentCopy& c) {
             // The copy keeps id 3, so two files now claim it. The expected text blames
             // weapon3b.json and names weapon3.json as the other holder, which fits reading the
             // folder in name order, where '.' sorts before 'b'. Another order would swap the two
             // names.
             fs::copy_file(c.dir / "weapons/weapon3.json", c.dir / "weapons/weapon3b.json");
         },
         {"weapons/weapon3b.json: weapon id 3 is also used by weapons/weapon3.json"}},
        {"a negative bullet damage",
         editJson("bullets/pistol.json",
                  [](Json& d) {
                      for (auto& comp : d["components"])
                          if (comp["type"] == "Bullet") comp["damage"] = -5;
                  }),
         {"bullets/pistol.json: components[", "damage: -5 is out of range 0..100000"}},
        {"a crate that is not a node",
         [](const ContentCopy& c) { c.Write("supplybox.json", "[1, 2]"); },
         {"supplybox.json: not a JSON object"}},
        {"a trap of an unknown kind",
         editJson("traps/bomb.json",
                  [](Json& d) {
                      // The new component goes at the end, so its index is the number of
                      // components the shipped file already has. That is why the expected fragment
                      // stops at "components[".
                      d["components"].push_back({{"type", "Nope"}});
                  }),
         {"traps/bomb.json: components[", "unknown component type 'Nope'"}},
        {"a trap speed that is not finite in float",
         editJson("traps/spike_roller.json",
                  [](Json& d) {
                      d["components"].push_back({{"type", "Rigidbody"}, {"mass", 1e39}});
                  }),
         {"traps/spike_roller.json: components[", "mass: 1e+39 is out of range"}},
        {"a map piece nested 20000 deep",
         [](const ContentCopy& c) { c.Write("maps/piece5.json", DeepPiece(20000)); },
         {"maps/piece5.json: nested deeper than 64 levels; refused"}},
        {"a map piece ground far away",
         editJson("maps/piece0.json",
                  [](Json& d) {
                      // The fighter case has its bad number in x and this one has it in y, so both
                      // halves of a position are covered.
                      d["children"][0]["position"] = Json::array({0, 1e308});
                  }),
         {"maps/piece0.json: children[0].position: [0,1e+308] is out of range -1000..1000"}},
        {"a collider point outside the arena",
         editJson("maps/piece1.json",
                  [](Json& d) {
                      // Adds a child whose middle point alone is bad, so the message must pick out
                      // points[1] and not the good points on either side. Json::array spells out
                      // which lists are arrays, because plain braces turn a list of string and
                      // value pairs into an object.
                      d["children"].push_back(
                          {{"name", "rock"},
                           {"components",
                            Json::array({{{"type", "PolygonCollider"},
                                          {"points", Json::array({Json::array({0, 0}), Json::array({1e39, 0}),
                                                                  Json::array({0, 1})})}}})}});
                  }),
         {"maps/piece1.json: children[", "].components[0].points[1]: [1e+39,0] is out of range -1000..1000"}},
        {"an unknown node key",
         editJson("traps/laser.json",
                  [](Json& d) {
                      // The misspelt key is the point of the case. Assigning to it adds a new key
                      // beside the existing ones, and correcting the spelling would leave no
                      // unknown key to report.
                      d["positon"] = Json::array({0, 0});
                  }),
         {"traps/laser.json: positon: unknown key"}},
        {"a broken figure",
         [](const ContentCopy& c) { c.Write("figures/hero_figure.json", R"({"bones": 3})"); },
         {"figures/hero_figure.json: the figure's bones cannot be read"}},
        {"a hero's health as text",
         editJson("heroes.json", [](Json& d) { d["heroes"][2]["health"] = "lots"; }),
         {"heroes.json: heroes[2].health: \"lots\" is not a whole number"}},
        {"a hero's damage out of range",
         editJson("heroes.json", [](Json& d) { d["heroes"][0]["damage"] = -3; }),
         {"heroes.json: heroes[0].damage: -3 is out of range 0..100000"}},
        {"a hero holding a weapon that does not exist",
         editJson("heroes.json", [](Json& d) { d["heroes"][4]["ownWeapon"] = 77; }),
         {"heroes.json: heroes[4].ownWeapon: weapon 77 does not exist"}},
        {"a hero without its name key",
         editJson("heroes.json", [](Json& d) { d["heroes"][6].erase("key"); }),
         {"heroes.json: heroes[6].key: missing"}},
        {"a hero listed twice and one missing",
         editJson("heroes.json", [](Json& d) { d["heroes"][7]["id"] = 1; }),
         {"heroes.json: heroes[7].id: hero 1 is listed twice", "heroes.json: heroes: hero 7 is missing"}},
        {"a misspelt hero field",
         editJson("heroes.json", [](Json& d) { d["heroes"][3]["jumpFactr"] = 1; }),
         {"heroes.json: heroes[3].jumpFactr: unknown key"}},
        {"a hero colour that is no colour",
         editJson("heroes.json", [](Json& d) { d["heroes"][5]["colours"]["head"] = "blue"; }),
         {"heroes.json: heroes[5].colours.head: \"blue\" is not a colour"}},
        {"a hero shooter of no known kind",
         editJson("heroes.json", [](Json& d) { d["heroes"][1]["shooter"] = "laser"; }),
         {"heroes.json: heroes[1].shooter: \"laser\" is not one of"}},
        {"no heroes",
         [](const ContentCopy& c) { fs::remove(c.dir / "heroes.json"); },
         {"heroes.json: missing or unreadable"}},
        {"no traps folder",
         [](const ContentCopy& c) { fs::remove_all(c.dir / "traps"); },
         {"content: traps: no such folder"}},
    };
    // Made once and shared by all the cases, since the registered types don't change between them.
    const KnownComponent known = GameComponents();
    for (const Case& c : cases) {
        // The cases share the same assertions, so this name is what tells a reader which of them
        // failed.
        SCOPED_TRACE(c.name);
        // A new copy on each pass, so the damage of one case is not still there for the next.
        ContentCopy copy;
        c.damage(copy);
        std::ostringstream out;
        std::vector<ContentIssue> issues = CheckContent(copy.dir.string(), known);
        const std::string report = Report(issues);
        for (const char* expected : c.expected)
            EXPECT_NE(report.find(expected), std::string::npos) << expected << "\nnot in\n" << report;
        // The second run over the same damaged copy checks the return value, 1 for problems. The
        // text it writes to out is not looked at here.
        EXPECT_EQ(RunContentCheck(copy.dir.string(), out, {}, known), 1);
    }
}

// A trap document with the moving parts and the small animators is clean, so pieces can use them.
TEST(ContentCheck, MovingMapPartsAndAnimatorsPass) {
    // Starts from the full content because the issue list must be empty at the end, and a folder
    // holding just this trap would bring reports of missing documents.
    ContentCopy copy;
    // modemap appears both as a name, "DOC" and "LAZE", and as a number, 1 and 2, and both forms
    // must pass. ObjMove names the child "tip" of the same node. IceBullet points at the shipped
    // bullets/ice_block.json, so removing or renaming that file breaks this test too.
    copy.Write("traps/moving_parts.json", R"({"name": "moving", "children": [
        {"name": "spike", "components": [{"type": "SpilkeMapbang", "modemap": "DOC", "ObjMove": "tip",
            "posR": [-5, 0], "posL": [5, 0], "timedelay": 1, "yStart": 3, "chekMove": true}],
         "children": [{"name": "tip"}]},
        {"name": "slide", "components": [{"type": "SpilkeMapbang", "modemap": 1, "chekDir": -1,
            "posStartNgag": [0, 2]}]},
        {"name": "rows", "components": [{"type": "SpilkeMapbang", "modemap": "LAZE", "disBox": 20,
            "timerandomLze": 2.5, "leckR": 1, "IceBullet": "bullets/ice_block.json"}]},
        {"name": "stream", "components": [{"type": "SpilkeMapbang", "modemap": 2, "timerandom": 0.75,
            "IceBullet": "bullets/ice_block.json"}]},
        {"name": "light", "components": [{"type": "LightMove", "currentX": 0, "targetX": 8, "duration": 2}]},
        {"name": "water", "components": [{"type": "SpriteRenderer"}, {"type": "WaterUpDown", "scrollSpeed": 0.5}]},
        {"name": "joy", "components": [{"type": "MoveRepeat", "side": -1}]}]})");
    const std::vector<ContentIssue> issues = CheckContent(copy.dir.string(), GameComponents());
    EXPECT_TRUE(issues.empty()) << Report(issues);
}

// Builds a small folder from nothing, with many faults at once, where the cases above damage one
// document at a time. It goes through RunContentCheck without a list of known components and reads
// the messages from the stream.
TEST(ContentCheck, ReportsEachProblemWithItsPlace) {
    rb::testing::TempFolder folder;
    // The lists are present but empty, so the reports are about entries that should be there: the
    // first booster, the price of world 1 and hero 7.
    rb::testing::WriteFile(folder.path() / "ShopData.json",
                           R"({"worlds": [], "boosters": [], "heroes": []})");
    // One good text and one number, so the report can name the key "bad". This message gives the
    // document as langEnglish, without its extension.
    rb::testing::WriteFile(folder.path() / "langEnglish.json", R"({"ok": "fine", "bad": 3})");
    // Just these two folders are made. Leaving out bullets is what brings "bullets: no such
    // folder".
    std::filesystem::create_directories(folder.path() / "maps");
    std::filesystem::create_directories(folder.path() / "weapons");
    // The level below asks for prefab "1-2". With piece 1 present, piece 2 is the one reported.
    rb::testing::WriteFile(folder.path() / "maps" / "piece.json",
                           R"({"components": [{"type": "MapPrefab", "prefabID": 1}]})");
    // Supplies weapon 4, which the level's player holds, from a component in a child node. The
    // level's other weapon, wid 5, is then the one that doesn't exist.
    rb::testing::WriteFile(folder.path() / "weapons" / "gun.json",
                           R"({"children": [{"components": [{"type": "Weapon", "id": 4}]}]})");
    // World 0 has a level with its fields present but wrong in content: an empty star list where 3
    // missions are wanted, and no bots. The level of world 1 has nothing but a prefab that is no
    // piece number, so its time is reported as missing.
    rb::testing::WriteFile(folder.path() / "MapData.json", R"([[{"prefab": "1-2", "time": 1, "star": [],
        "players": [{"color": "FFFFFF", "costume": 0, "weapon": 4, "positionid": -1, "hp": 10}], "boss": [],
        "weapons": [{"wid": 5, "positionid": -1}]}], [{"prefab": "x"}]])");
    std::ostringstream out;
    EXPECT_EQ(RunContentCheck(folder.path().string(), out), 1);
    const std::string report = out.str();
    for (const char* expected :
         {"MapData.json: world 0 level 0.star: has 0 missions instead of 3",
          "MapData.json: world 0 level 0.prefab: map piece 2",
          "MapData.json: world 0 level 0.weapons[0].wid: weapon 5 does not exist",
          "MapData.json: world 0 level 0.boss: the level has no bots", "MapData.json: world 1 level 0.prefab",
          "MapData.json: world 1 level 0.time: missing", "ShopData.json: boosters[0]",
          "ShopData.json: worlds: world 1 has no price", "ShopData.json: heroes: hero 7 is missing",
          "langEnglish: bad: not a text", "fighter.json: missing or unreadable",
          "supplybox.json: missing or unreadable", "content: bullets: no such folder",
          "figures/hero_figure.json: missing or unreadable", "problems in '"})
        EXPECT_NE(report.find(expected), std::string::npos) << expected << "\nnot in\n" << report;
}

TEST(ContentCheck, TheSummaryLineCountsTheDocuments) {
    std::ostringstream out;
    // The counterpart of the runs above: valid content returns 0 and still writes a summary.
    EXPECT_EQ(RunContentCheck(RAGBRAWL_SOURCE_DIR "/content", out, {}, GameComponents(), 3), 0);
    const std::string report = out.str();
    // rfind with position 0 can match only at the very start, so a result of 0 means the report
    // begins with this text and no issue line comes before it. The fragments checked next leave
    // the number of documents open, so adding content doesn't break the test.
    EXPECT_EQ(report.rfind("content in '", 0), 0u) << report;
    EXPECT_NE(report.find("' is valid ("), std::string::npos) << report;
    EXPECT_NE(report.find(" documents checked)"), std::string::npos) << report;
}
