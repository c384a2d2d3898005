/*
 * Builds a small map piece from a template and follows it from its passive state to a solid arena.
 * The template mixes a static floor, a loose crate, markers whose names give their role, and a
 * limit box, and the tests read what the piece collected from them. Bodies stay frozen until
 * SetSolid is called, while the arena slides in on its own and the markers keep their places. The
 * last tests cover the choice of a player marker, including how many random numbers it uses up.
 */
#include <gtest/gtest.h>

#include "levels/Ground.h"
#include "levels/MapPrefab.h"
#include "levels/Traps.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Template.h"
#include "platform/physics/Physics.h"
#include "support/SimulationFixture.h"

using namespace rb;

namespace {

class MapPrefabTest : public test::SimulationTest {
  public:
    // The bot markers are listed out of order, at x = 12, -12 and 0, so the sorting has work to
    // do. Floor and crate share the Ground layer, and only the crate has a body.
    GameObject* Piece() {
        Template t(nlohmann::json::parse(
            R"({"name": "Piece", "components": [{"type": "MapPrefab", "prefabID": 7, "prefabWorld": "LUA"}],
          "children": [
            {"name": "ground2", "layer": "Ground", "position": [0, -1], "components": [{"type": "BoxCollider", "size": [60, 2]}]},
            {"name": "crate", "layer": "Ground", "position": [5, 6], "components": [{"type": "Rigidbody", "mass": 1}, {"type": "BoxCollider", "size": [1, 1]}]},
            {"name": "bot_b", "position": [12, 1]}, {"name": "bot_a", "position": [-12, 1]}, {"name": "bot_c", "position": [0, 1]},
            {"name": "player1", "position": [-20, 1]},
            {"name": "weapon1", "position": [3, 1]},
            {"name": "Limit", "position": [0, 15], "components": [{"type": "MapLimit", "size": [80, 40]}]}]})"));
        return Instantiate(t, {0, 0});
    }
};

TEST_F(MapPrefabTest, APieceIsPassiveUntilTheMatchMakesItSolid) {
    world().SetGravity({0, -30});
    GameObject* o = Piece();
    auto* piece = o->GetComponent<MapPrefab>();
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->prefabID, 7);
    // The document's theme string "LUA" is read as the Fire theme.
    EXPECT_EQ(piece->prefabWorld, MapTheme::Fire);
    EXPECT_FALSE(piece->solid);
    ASSERT_EQ(piece->frozenBodies.size(), 1u);
    Rigidbody* crate = piece->frozenBodies[0].get();
    EXPECT_TRUE(crate->isKinematic());
    Vec2 start = crate->position();
    Steps(60);  // the slide and the countdown: the crate stays where it was made
    EXPECT_NEAR(crate->position().y, start.y, 1e-4);
    piece->SetSolid(true);
    EXPECT_TRUE(piece->solid);
    EXPECT_FALSE(crate->isKinematic());
    Steps(60);
    // The floor is centred at y = -1 and 2 high, so its top is at 0 and the crate, 1 high, comes
    // to rest with its centre near 0.5. From 6 that is a fall of about 5.5; without a solid floor
    // it would drop past the lower bound below.
    EXPECT_LT(crate->position().y, start.y - 4);  // fell onto the ground…
    EXPECT_GT(crate->position().y, -0.5f);        // …which is solid now
}

TEST_F(MapPrefabTest, MarkersAreSortedByXAndGroundPiecesGetTheirBehaviour) {
    GameObject* o = Piece();
    auto* piece = o->GetComponent<MapPrefab>();
    ASSERT_EQ(piece->botSpawnPosition.size(), 3u);
    EXPECT_EQ(piece->botSpawnPosition[0].x, -12);
    EXPECT_EQ(piece->botSpawnPosition[1].x, 0);
    EXPECT_EQ(piece->botSpawnPosition[2].x, 12);
    EXPECT_EQ(piece->playerSpawnPosition.size(), 1u);
    EXPECT_EQ(piece->weaponsSpawnPosition.size(), 1u);
    EXPECT_TRUE(piece->hasLimit);
    // The centre (0, 15) less half the size of (80, 40) gives (-40, -5).
    EXPECT_EQ(piece->limitMin, (Vec2{-40, -5}));
    EXPECT_NE(o->transform().Find("ground2")->GetComponent<rb::Ground>(), nullptr);
    // The crate is on the Ground layer too but has a body of its own, and gets no Ground
    // component.
    EXPECT_EQ(o->transform().Find("crate")->GetComponent<rb::Ground>(), nullptr);
    // The arena slides in from the right; the markers stay put.
    GameObject* tweener = o->transform().Find("tweener");
    ASSERT_NE(tweener, nullptr);
    Steps(1);
    EXPECT_GT(tweener->transform().localPosition.x, 100);
    // Checked while the arena is still more than 100 units away, so the marker cannot be moving
    // with it.
    EXPECT_EQ(o->transform().Find("bot_a")->transform().position().x, -12);
    // Two seconds are enough for the slide to end at its resting place.
    engine->RunFor(2.0, 0.02f);
    EXPECT_NEAR(tweener->transform().localPosition.x, 0, 1e-3);
}

TEST_F(MapPrefabTest, RevivalPointsAboveAKillZoneWhenAsked) {
    GameObject* o = Piece();
    auto* piece = o->GetComponent<MapPrefab>();
    piece->SetSolid(true);
    Steps(1);
    // Without the filter any player marker serves.
    EXPECT_EQ(piece->PickRespawnPoint(), piece->playerSpawnPosition[0]);
    piece->respawnOverKillZones = true;
    EXPECT_EQ(piece->PickRespawnPoint(), piece->playerSpawnPosition[0]);  // no kill zone below: all markers
    // The filter found no marker above a kill zone. The candidate list stays empty, and the pick
    // falls back on the full list without returning nothing.
    EXPECT_TRUE(piece->respawnCandidates.empty());
}

// The campaign and the endless run both land the player through this one draw, so it must take
// exactly one number from the match's sequence, and none on a piece without a marker.
TEST_F(MapPrefabTest, ARandomPlayerMarkerTakesOneDrawAndNoneOnAPieceWithout) {
    struct Case {
        const char* name;
        const char* children;
        std::vector<Vec2> markers;
    };
    const Case cases[] = {
        {"three markers",
         R"([{"name": "player_a", "position": [-20, 1]}, {"name": "player_b", "position": [0, 1]},
             {"name": "player_c", "position": [20, 1]}, {"name": "bot1", "position": [5, 1]}])",
         {{-20, 1}, {0, 1}, {20, 1}}},
        {"no marker", R"([{"name": "bot1", "position": [5, 1]}])", {}},
    };
    for (const Case& c : cases) {
        nlohmann::json j = nlohmann::json::parse(
            R"({"name": "Piece", "components": [{"type": "MapPrefab", "prefabID": 4}]})");
        // Swaps in the children of the case. Both cases include a bot marker, which must not be
        // counted as a player marker.
        j["children"] = nlohmann::json::parse(c.children);
        auto* piece = Instantiate(Template(j), {0, 0})->GetComponent<MapPrefab>();
        ASSERT_NE(piece, nullptr) << c.name;
        ASSERT_EQ(piece->playerSpawnPosition, c.markers) << c.name;
        // A copy of the engine's generator in its present state. It can draw ahead to predict the
        // pick without moving the real sequence.
        Random expected = engine->random();
        rb::log::SetCapture(true);
        rb::log::ClearCaptured();
        std::optional<Vec2> got = piece->RandomPlayerMarker();
        rb::log::SetCapture(false);
        if (c.markers.empty()) {
            EXPECT_FALSE(got) << c.name;
            EXPECT_NE(rb::log::Captured().find("map piece 4 has no player marker"), std::string::npos)
                << c.name;
        } else {
            ASSERT_TRUE(got) << c.name;
            // The upper end of Range is exclusive: three markers give an index from 0 to 2. This
            // also takes the one expected draw from the copy, which the comparison of Next relies
            // on.
            EXPECT_EQ(*got, c.markers[expected.Range(0, static_cast<int>(c.markers.size()))]) << c.name;
        }
        // The sequence goes on where the expected draws left it.
        EXPECT_EQ(engine->random().Next(), expected.Next()) << c.name;
    }
}

}  // namespace
