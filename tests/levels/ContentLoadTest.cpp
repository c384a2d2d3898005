// Damaged documents reach the loaders: each is refused or read with defaults, logged with its file
// and field, and the physics never sees a number it cannot take.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "fighter/Stickman.h"
#include "levels/ContentCheck.h"
#include "platform/core/Log.h"
#include "platform/core/Template.h"
#include "platform/physics/Physics.h"
#include "progress/ProgressFixture.h"
#include "support/GameFixture.h"

using namespace rb;
namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

class ContentLoadTest : public test::GameTest {
  protected:
    // The log is emptied after the fixture's own SetUp has run, so a line that Logged finds later
    // was written during the test and not while the fixture was built.
    void SetUp() override {
        GameTest::SetUp();
        log::SetCapture(true);
        log::ClearCaptured();
        json::ForgetRefusals();
    }
    void TearDown() override {
        log::SetCapture(false);
        // Paths::contentDir is static and outlives a test. One test points it at a temporary copy,
        // so it goes back to the source tree here, or the next test would look for its content in
        // that copy.
        Paths::contentDir = std::string(RAGBRAWL_SOURCE_DIR) + "/content";
        GameTest::TearDown();
    }
    // Matches any part of the log, so a caller can leave out the folder in front of a file name or
    // the end of a message.
    bool Logged(const std::string& fragment) { return log::Captured().find(fragment) != std::string::npos; }
    static bool Finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
};

// The damaged values are valid JSON and finite as doubles. As a float, though, 1e39 is past the
// largest value of about 3.4e38 and would turn into infinity, so testing the double with isfinite
// would not be enough to keep it out.
TEST_F(ContentLoadTest, NumbersThePhysicsCannotTakeAreReplacedByDefaults) {
    world().SetGravity({0, -30});
    Ground({0, -1}, {60, 2});
    // One value of each kind a template can give; none of them may reach the physics.
    Template t(Json::parse(R"({"name": "Crate", "components": [
        {"type": "Rigidbody", "mass": 1e39, "linearDamping": 1e308, "gravityScale": -1e39}],
      "children": [
        {"name": "lid", "position": [1e39, 2], "rotation": 1e308, "scale": [1e39, 1],
         "components": [{"type": "Rigidbody", "mass": 2}, {"type": "BoxCollider", "size": [1e39, 1], "offset": [0, 1e308]}]},
        {"name": "wedge", "position": [2, 3], "components": [{"type": "Rigidbody"},
         {"type": "PolygonCollider", "points": [[0, 0], [1, 0], [3e39, 1], [0, 1]]}]},
        {"name": "ball", "position": [-2, 3], "components": [{"type": "Rigidbody"}, {"type": "CircleCollider", "radius": 1e39}]},
        {"name": "hinged", "position": [4, 3], "components": [{"type": "Rigidbody"}, {"type": "BoxCollider", "size": [1, 1]},
         {"type": "HingeJoint", "anchor": [1e39, 0], "lowerAngle": -1e39, "upperAngle": 1e39, "spring": 1e39}]}]})"),
               "damaged.json");
    GameObject* o = Instantiate(t, {0, 5});
    ASSERT_NE(o, nullptr);
    // A hundred steps let a bad number spread through bodies, contacts and the hinge before the
    // results are read.
    Steps(100);
    for (auto* rb : o->GetComponentsInChildren<Rigidbody>()) {
        EXPECT_TRUE(Finite(rb->position())) << rb->gameObject()->name;
        EXPECT_TRUE(Finite(rb->velocity())) << rb->gameObject()->name;
    }
    // Each path counts from zero in document order: children[3].components[2] is the third
    // component of "hinged". A vector is replaced whole, so [1e+39,2] becomes [0, 0] and the good
    // 2 is not kept.
    for (const char* expected :
         {"damaged.json: components[0] (Rigidbody).mass: 1e+39 is out of range -1e+06..1e+06; using 1",
          "damaged.json: children[0].position: [1e+39,2] is out of range -1000..1000; using [0, 0]",
          "damaged.json: children[0].rotation: 1e+308 is out of range -3600..3600; using 0",
          "damaged.json: children[0].components[1] (BoxCollider).size: [1e+39,1] is out of range",
          "damaged.json: children[1].components[1] (PolygonCollider).points: [3e+39,1]",
          "damaged.json: children[3].components[2] (HingeJoint).anchor: [1e+39,0]"})
        EXPECT_TRUE(Logged(expected)) << expected << "\nnot in\n" << log::Captured();
}

TEST_F(ContentLoadTest, ADocumentNestedTooDeeplyIsRefusedWhenRead) {
    rb::testing::TempFolder folder;
    std::string text;
    // Each round opens an object and an array, and the second loop closes both around the
    // innermost {}. The text is therefore well formed, and only its depth can be the reason for
    // refusing it.
    for (int i = 0; i < 20000; ++i) text += R"({"name": "n", "children": [)";
    text += "{}";
    for (int i = 0; i < 20000; ++i) text += "]}";
    rb::testing::WriteFile(folder.path() / "deep.json", text);
    Template t = Template::FromFile((folder.path() / "deep.json").string());
    EXPECT_TRUE(t.empty());
    EXPECT_TRUE(Logged("deep.json' is nested deeper than 64 levels; refused")) << log::Captured();
    EXPECT_EQ(Instantiate(t), nullptr);

    // A tree built in code gets the same limit when it is instantiated.
    Json deep = Json::object();
    // Each pass makes the tree so far the single child of a new node. A hundred passes give 101
    // nested nodes, well past the limit of 64.
    for (int i = 0; i < 100; ++i) deep = Json{{"name", "n"}, {"children", Json::array({deep})}};
    GameObject* o = Instantiate(Template(deep, "inline-deep"));
    // Unlike the file, which is refused whole, a tree built in code still gives an object; just
    // the nodes below the limit are left out.
    ASSERT_NE(o, nullptr);
    EXPECT_TRUE(Logged("nodes nested deeper than 64 levels; left out")) << log::Captured();
}

TEST_F(ContentLoadTest, TemplateNamesThatArePathsAreRefused) {
    // One name climbs at once, one is absolute, and the last goes down one folder and then up two,
    // so a look at the first characters alone would miss it.
    for (const char* name : {"../../x", "/etc/passwd", "bullets/../../x.json"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(Template::FromContent(name).empty());
        EXPECT_FALSE(json::IsContentName(name));
    }
    EXPECT_TRUE(Logged("template name '../../x' leaves the content folder")) << log::Captured();
    // An ordinary name with a folder in it still has to pass, which shows that a slash alone is no
    // ground for refusal.
    EXPECT_TRUE(json::IsContentName("bullets/pistol.json"));
    EXPECT_FALSE(Template::FromContent("bullets/pistol.json").empty());
}

// The match built from a damaged fighter and damaged map pieces plays on: every fighter stays
// somewhere finite.
TEST_F(ContentLoadTest, AMatchOnDamagedTemplatesPlaysOn) {
    rb::testing::TempFolder folder;
    const fs::path dir = folder.path() / "content";
    fs::copy(RAGBRAWL_SOURCE_DIR "/content", dir, fs::copy_options::recursive);
    // Rewrites one document of the copy: read, parse, let fn change it, write it back. ASSERT_TRUE
    // returns from the lambda only, so an unreadable file fails the test but does not end it.
    auto edit = [&](const std::string& name, const std::function<void(Json&)>& fn) {
        std::string text;
        ASSERT_TRUE(ReadTextFile((dir / name).string(), text));
        Json doc = Json::parse(text);
        fn(doc);
        rb::testing::WriteFile(dir / name, doc.dump());
    };
    edit("fighter.json", [](Json& d) {
        d["children"][0]["position"] = Json::array({2e39, 0});
        d["children"][2]["rotation"] = 1e308;
        d["gravity"] = Json::array({0, -1e39});
    });
    for (int i = 0; i < 6; ++i)
        edit("maps/piece" + std::to_string(i) + ".json", [](Json& d) {
            d["children"][0]["position"] = Json::array({1e308, -4e39});
        });
    // Has to come before LoadGameplay, or the match would be built from the intact documents.
    Paths::contentDir = dir.string();
    LoadGameplay();
    auto* gc = GameplayController::Instance();
    ASSERT_NE(gc, nullptr);
    ASSERT_FALSE(gc->players.empty());
    gc->StartGame();
    // Six seconds in frames of 0.02 s, that is 300 frames.
    engine->RunFor(6.0, 1 / 50.f);
    for (auto& p : gc->players) {
        // A fighter or its hip may be gone by now, so the entry is checked before its position is
        // read.
        if (p && p->hip) {
            EXPECT_TRUE(Finite(p->hip->transform().position()));
        }
    }
    EXPECT_TRUE(Logged("fighter.json: children[0].position: [2e+39,0] is out of range")) << log::Captured();
    EXPECT_TRUE(Logged("piece0.json: children[0].position: [1e+308,-4e+39] is out of range"))
        << log::Captured();
    EXPECT_TRUE(Logged("fighter.json: gravity: [0,-1e+39] is out of range -1000..1000; using [0, -30]"))
        << log::Captured();
}

}  // namespace
