// What the soak relies on: the process-wide counts of objects, components, bodies and joints go
// back down when a scene goes, a whole match leaves nothing once its scene is gone, a match that
// cannot be built says so and never starts, and --world/--level are refused outside the content.
#include <gtest/gtest.h>

#include <cmath>

#include "game/ContentCounts.h"
#include "game/Soak.h"
#include "match/MatchHud.h"
#include "platform/app/App.h"
#include "platform/core/Paths.h"
#include "platform/ui/UiButton.h"
#include "progress/GameConfig.h"
#include "support/GameFixture.h"

using namespace rb;

namespace {

struct Counts {
    long objects, components;
    PhysicsCounts physics;
    size_t timers, routines;
};
Counts Now(const Engine& e) {
    return {GameObject::LiveCount(), Component::LiveCount(), LivePhysicsCounts(), e.liveTimerCount(),
            e.liveRoutineCount()};
}

class SoakTest : public test::GameTest {
  public:
    void SetUp() override {
        GameTest::SetUp();
        engine->RegisterScene("empty", [](Scene&) {});
    }
    void Leave() {
        engine->LoadScene("empty");
        engine->Frame(0);
        engine->Frame(0);
    }
    void Select(GameMode mode, int world, int level) {
        GameConfig* cfg = GameConfig::Instance();
        ASSERT_NE(cfg, nullptr);
        cfg->selectingMode = static_cast<int>(mode);
        cfg->selectingWorld = world;
        cfg->selectingLevel = level;
    }
};

TEST_F(SoakTest, CountsFollowObjectsBodiesAndJointsOfAScene) {
    Leave();
    const Counts before = Now(*engine);
    GameObject* a = scene().CreateObject("A");
    a->AddComponent<Rigidbody>();
    a->AddComponent<CircleCollider>()->radius = 1;
    GameObject* b = scene().CreateObject("B");
    b->transform().localPosition = {2, 0};
    auto* bodyB = b->AddComponent<Rigidbody>();
    b->AddComponent<CircleCollider>()->radius = 1;
    a->AddComponent<HingeJoint>()->connectedBody = bodyB;
    Steps(2);
    const Counts during = Now(*engine);
    EXPECT_EQ(during.objects, before.objects + 2);
    EXPECT_GE(during.components, before.components + 5);
    EXPECT_EQ(during.physics.bodies, before.physics.bodies + 2);
    EXPECT_EQ(during.physics.joints, before.physics.joints + 1);
    Leave();
    const Counts after = Now(*engine);
    EXPECT_EQ(after.objects, before.objects);
    EXPECT_EQ(after.components, before.components);
    EXPECT_EQ(after.physics.bodies, before.physics.bodies);
    EXPECT_EQ(after.physics.joints, before.physics.joints);
    EXPECT_EQ(after.physics.worlds, before.physics.worlds);
}

// A fought match, then its scene replaced: the second match leaves exactly what the first did
// (the first one also makes the objects that live across scenes).
TEST_F(SoakTest, AFoughtMatchLeavesNothingOnceItsSceneIsGone) {
    Counts first{};
    for (int round = 0; round < 2; ++round) {
        engine->LoadScene("gameplay");
        engine->Frame(0);
        Select(GameMode::NORMAL, 0, 1);
        LoadGameplay();
        GameplayController* gc = GameplayController::Instance();
        ASSERT_NE(gc, nullptr);
        ASSERT_TRUE(gc->buildFailure.empty()) << gc->buildFailure;
        gc->StartGame();
        engine->RunFor(8, 1 / 50.f);  // the countdown, the release and some fighting
        EXPECT_EQ(gc->State(), GameplayState::PLAYING);
        EXPECT_GE(world().bodyCount(), 22);  // two fighters at least
        Leave();
        const Counts now = Now(*engine);
        if (round == 0) {
            first = now;
            continue;
        }
        EXPECT_EQ(now.objects, first.objects);
        EXPECT_EQ(now.components, first.components);
        EXPECT_EQ(now.physics.bodies, first.physics.bodies);
        EXPECT_EQ(now.physics.joints, first.physics.joints);
        EXPECT_EQ(now.timers, first.timers);
        EXPECT_EQ(now.routines, first.routines);
    }
}

// What the soak says between matches: an object kept across scenes by mistake is named, and a
// body whose position went bad is found.
TEST_F(SoakTest, TheSoakNamesWhatWasLeftAndFindsPositionsThatAreNotNumbers) {
    Leave();
    const game::Census base = game::TakeCensus(*engine);
    const std::multiset<std::string> names = game::ObjectNames(*engine);
    EXPECT_EQ(game::Grown(base, base), "");
    GameObject* kept = engine->persistentScene().CreateObject("LeftOver");
    kept->AddComponent<Rigidbody>();
    kept->AddComponent<CircleCollider>();
    engine->Frame(0.02f);
    const game::Census now = game::TakeCensus(*engine);
    // The persistent scene had no bodies, so its world came with this one.
    EXPECT_EQ(game::Grown(base, now), "objects +1, components +2, physics worlds +1, bodies +1");
    EXPECT_EQ(game::NewNames(names, game::ObjectNames(*engine)), " (among them 'LeftOver')");
    EXPECT_EQ(game::Grown(now, base), "");  // fewer is not a leak

    EXPECT_EQ(game::NotANumber(scene()), "");
    GameObject* lost = scene().CreateObject("Lost");
    scene().CreateObject("Child", lost);
    lost->transform().localPosition = {std::nanf(""), 0};
    EXPECT_EQ(game::NotANumber(scene()), "Lost");
}

TEST_F(SoakTest, AMatchWithNoLevelSaysSoAndNeverStarts) {
    engine->LoadScene("gameplay");
    engine->Frame(0);
    Select(GameMode::NORMAL, 7, 0);  // no such world
    LoadGameplay();
    events.clear();
    LoadGameplay();  // the match scene loaded afresh: its own build only
    GameplayController* gc = GameplayController::Instance();
    ASSERT_NE(gc, nullptr);
    EXPECT_EQ(gc->buildFailure, "no level 7:0 in the level document");
    EXPECT_EQ(gc->State(), GameplayState::NONE);
    EXPECT_TRUE(gc->players.empty());
    EXPECT_EQ(Events("unbuilt").size(), 1u);
    gc->StartGame();
    engine->RunFor(1, 1 / 50.f);
    EXPECT_EQ(gc->State(), GameplayState::NONE);
    EXPECT_TRUE(Events("beat").empty());
    MatchHud* hud = scene().FindObjectOfType<MatchHud>(true);
    ASSERT_NE(hud, nullptr);
    ASSERT_TRUE(hud->unbuilt);
    EXPECT_TRUE(hud->unbuilt->gameObject()->activeInHierarchy());
    EXPECT_EQ(hud->unbuiltReason->text, gc->buildFailure);
    // Its one button goes home.
    UiButton* home = nullptr;
    for (UiButton* b : hud->unbuilt->gameObject()->GetComponentsInChildren<UiButton>())
        if (b->traceName == "unbuilt.home") home = b;
    ASSERT_NE(home, nullptr);
    home->Click();
    engine->RunFor(1.5, 1 / 50.f);
    EXPECT_EQ(scene().name(), "Home");
}

TEST_F(SoakTest, AMatchWhoseFighterCannotBeMadeSaysSo) {
    for (GameMode mode : {GameMode::NORMAL, GameMode::ENDLESS}) {
        engine->LoadScene("gameplay");
        engine->Frame(0);
        Select(mode, 0, 0);
        // The scene builder reads the fighter template; a broken one leaves it empty.
        engine->onSceneLoaded = [](Scene& s) {
            if (auto* gc = s.FindObjectOfType<GameplayController>(true))
                gc->spawner.stickmanPrefab = Template();
        };
        LoadGameplay();
        engine->onSceneLoaded = nullptr;
        GameplayController* gc = GameplayController::Instance();
        ASSERT_NE(gc, nullptr);
        EXPECT_EQ(gc->buildFailure, "the player's fighter could not be built from the fighter template");
        EXPECT_EQ(gc->State(), GameplayState::NONE);
    }
}

TEST(LevelOptions, RefusedOutsideTheContent) {
    struct Case {
        std::vector<int> levels;
        int world, level;
        bool worldGiven, levelGiven;
        const char* refusal;  // empty: accepted
    };
    const Case cases[] = {
        {{10}, 0, 9, true, true, ""},
        {{10}, 0, 0, false, false, ""},
        {{10}, 0, 10, false, true, "--level 10: not a level of world 0 (it has levels 0 to 9)"},
        {{10}, 1, 0, true, false, "--world 1: not a world of the content in 'c' (it has only world 0)"},
        {{10, 1}, 1, 1, true, true, "--level 1: not a level of world 1 (it has only level 0)"},
        {{10, 0}, 1, 0, true, false, "--level 0: not a level of world 1 (it has no levels)"},
        {{10, 10}, 2, 0, true, false, "--world 2: not a world of the content in 'c' (it has worlds 0 to 1)"},
        {{}, 0, 0, true, false, "--world 0: not a world of the content in 'c' (it has no worlds)"},
        {{}, 0, 0, false, false, ""},  // not asked for: the match says what is wrong
    };
    const std::string saved = Paths::contentDir;
    Paths::contentDir = "c";
    for (const Case& c : cases) {
        AppOptions o;
        o.world = c.world;
        o.level = c.level;
        o.worldGiven = c.worldGiven;
        o.levelGiven = c.levelGiven;
        EXPECT_EQ(game::CheckLevelOptions(o, c.levels, true), c.refusal) << c.world << ":" << c.level;
    }
    // A document that cannot be read is left to the match, which cannot be built then.
    AppOptions o;
    o.worldGiven = true;
    EXPECT_EQ(game::CheckLevelOptions(o, {}, false), "");
    Paths::contentDir = saved;
}

TEST(LevelOptions, CountsComeFromTheContentFolder) {
    const std::string saved = Paths::contentDir;
    Paths::contentDir = std::string(RAGBRAWL_SOURCE_DIR) + "/content";
    bool readable = false;
    std::vector<int> levels = game::ContentLevelCounts(&readable);
    EXPECT_TRUE(readable);
    ASSERT_FALSE(levels.empty());
    EXPECT_GT(levels[0], 0);
    Paths::contentDir = std::string(RAGBRAWL_SOURCE_DIR) + "/no-such-folder";
    EXPECT_TRUE(game::ContentLevelCounts(&readable).empty());
    EXPECT_FALSE(readable);
    Paths::contentDir = saved;
}

TEST(SoakMemory, SanitizerSlackFollowsTheQuarantineSize) {
#if defined(__SANITIZE_ADDRESS__)
    EXPECT_EQ(game::SanitizerSlackBytes(nullptr), 256L << 20);
    EXPECT_EQ(game::SanitizerSlackBytes("detect_leaks=0:quarantine_size_mb=16"), 16L << 20);
#else
    EXPECT_EQ(game::SanitizerSlackBytes("quarantine_size_mb=16"), 0);
#endif
    EXPECT_GT(game::ResidentBytes(), 0);
}

}  // namespace
