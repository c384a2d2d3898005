/*
 * Drives moving pieces of a level, and three small animators, through simulated time and checks
 * where they are at chosen moments. A test builds an object from a JSON template, advances the
 * world in fixed 0.02 s steps and reads public fields and transforms between steps. Many timing
 * checks come in pairs, one sample just before an event is due and one just after. The restartable
 * parts follow a fixed order: run, RestartTrap to stop and park, then StartNew to go on after a
 * delay. Type names in the templates differ from the C++ classes they create, so "SpilkeMapbang"
 * yields a MovingMapPart.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "fighter/FighterFixture.h"
#include "levels/MapAnimators.h"
#include "levels/MovingMapPart.h"
#include "platform/core/Engine.h"
#include "platform/physics/Physics.h"
#include "weapons/Bullet.h"

using namespace rb;
using Json = nlohmann::json;

namespace {

// Length of one simulation step as these tests count it, 50 to the second. StepsFor depends on it
// matching what Steps really advances; if the two differed, the sampled moments would drift.
constexpr float kDt = 0.02f;

// Rounds instead of truncating, because a quotient such as 0.54 / 0.02 may land a hair below 27
// and a plain cast would then lose a step.
int StepsFor(double seconds) {
    return static_cast<int>(std::lround(seconds / kDt));
}

class MovingMapPartTest : public test::FighterTest {
  protected:
    // Gives a looped case a new world inside one test body. Pointers fetched earlier belong to the
    // old scene, so the tests build their objects again after calling it.
    void Fresh() {
        TearDown();
        SetUp();
    }
    // One object with the part's component as a template describes it (and more components).
    MovingMapPart* Part(Json settings, Vec2 at, Json more = Json::array(), Json children = Json::array()) {
        // Settings come in by value, so adding the type leaves the caller's JSON alone. The part
        // goes in behind the components from `more`, which puts a body and collider ahead of it in
        // the list.
        settings["type"] = "SpilkeMapbang";
        more.push_back(settings);
        Json doc = {{"name", "part"}, {"components", more}, {"children", children}};
        GameObject* o = Instantiate(Template(doc), at, 0);
        // EXPECT and not ASSERT, since a fatal assertion can't be used in a function that returns
        // a value. Failure therefore comes back as null, and callers test the result with
        // ASSERT_NE before using it.
        EXPECT_NE(o, nullptr);
        return o ? o->GetComponent<MovingMapPart>() : nullptr;
    }
    // A small floating block that waits `delay` s before it moves left at 8 units/s (kinematic
    // until then, so that blocks made on top of each other stay where they were made).
    static Template Ice(int delay) {
        return Template(Json{{"name", "ice"},
                             {"components",
                              {{{"type", "Rigidbody"}, {"useGravity", false}, {"isKinematic", true}},
                               {{"type", "BoxCollider"}, {"size", {1, 1}}},
                               {{"type", "BulletIce"}, {"chekMode", 1}, {"timedelay", delay}}}}});
    }
    static std::vector<IceBlock*> Live(MovingMapPart* p) {
        std::vector<IceBlock*> out;
        // An entry can be an empty reference, or point at a block already marked destroyed; both
        // are skipped. The raw pointers returned are meant for use before the next step, after
        // which a block may be gone.
        for (auto& b : p->blocks)
            if (b && !b->gameObject()->destroyed()) out.push_back(b.get());
        return out;
    }
};

// ---- the sinking spike ----

TEST_F(MovingMapPartTest, SpikeSinksHidesForWholeSecondsAndPopsUpWhereItMay) {
    struct Case {
        bool jumps;
    };
    for (Case c : {Case{false}, Case{true}}) {
        SCOPED_TRACE(c.jumps ? "jumps sideways" : "stays put");
        Fresh();
        // ObjMove names the child given in the last argument, and that child is what sinks. Here
        // posR holds the smaller x and posL the larger, so a sideways jump has to land between -6
        // and 6.
        MovingMapPart* p = Part({{"modemap", "DOC"},
                                 {"ObjMove", "spike"},
                                 {"posR", {-6, 0}},
                                 {"posL", {6, 0}},
                                 {"timedelay", 1},
                                 {"yStart", 3},
                                 {"chekMove", c.jumps}},
                                {0, 10}, Json::array(), Json::array({{{"name", "spike"}}}));
        ASSERT_NE(p, nullptr);
        // Hiding only deactivates the spike, so this one reference serves through all its cycles.
        Ref<GameObject> spike = p->spike;
        ASSERT_TRUE(spike);
        std::vector<float> popXs;
        double hiddenSince = -1;
        bool wasActive = true;
        // Single steps are needed to catch the very step in which the spike turns on or off; the
        // time read there is then at most one step late.
        for (int i = 0; i < StepsFor(40); ++i) {
            Steps(1);
            const bool active = spike->activeSelf();
            const double now = Time::time();
            // A fall from active to inactive marks the moment of hiding. Because wasActive starts
            // true, a hide is seen before the first pop, so hiddenSince is set by the time it is
            // subtracted.
            if (!active && wasActive) {
                hiddenSince = now;
                // Sunk by yStart when it hides; the first time 1 + 0.8 s in.
                EXPECT_NEAR(spike->transform().localPosition.y, -3, 1e-4);
                // The list is still empty only at the first hide; later hides follow a recorded
                // pop, and their absolute time depends on how long the spike stayed hidden.
                if (popXs.empty()) {
                    EXPECT_NEAR(now, 1.8, 0.05);
                }
            }
            if (active && !wasActive) {
                popXs.push_back(spike->transform().position().x);
                // Hidden for a whole number of seconds, 1 to 4.
                const double hidden = now - hiddenSince;
                // The tolerance leaves room for one step of 0.02 s: a measured 2.02 s passes as 2,
                // while 2.5 s fails.
                EXPECT_NEAR(hidden, std::round(hidden), 0.03) << hidden;
                EXPECT_GE(std::round(hidden), 1);
                EXPECT_LE(std::round(hidden), 4);
            }
            wasActive = active;
        }
        // Popped several times in 40 s, and back up at local y 0 after its bounce.
        ASSERT_GE(popXs.size(), 4U);
        // The loop may stop in the middle of a bounce, so it gets time to finish. It may also stop
        // while the spike is hidden, hence the check on being active.
        Steps(StepsFor(0.4));
        if (spike->activeSelf()) {
            EXPECT_NEAR(spike->transform().localPosition.y, 0, 1e-4);
        }
        std::set<float> distinct(popXs.begin(), popXs.end());
        for (float x : popXs) {
            if (c.jumps) {
                EXPECT_GE(x, -6);
                EXPECT_LE(x, 6);
            } else {
                EXPECT_FLOAT_EQ(x, 0);
            }
        }
        // A spike that stays put yields one distinct x, giving false on both sides. A jumping one
        // must show at least two different positions among its pops.
        EXPECT_EQ(distinct.size() > 1, c.jumps);
    }
}

// ---- the sliding part ----

TEST_F(MovingMapPartTest, SlidingPartGoesTheWayItFacesFirstAndComesBack) {
    for (float dir : {-1.0f, 1.0f}) {
        SCOPED_TRACE(dir);
        Fresh();
        MovingMapPart* p = Part({{"modemap", 1}, {"chekDir", dir}, {"timedelay", 0.5}}, {0, 20});
        ASSERT_NE(p, nullptr);
        Transform& t = p->transform();
        float farthest = 0;  // signed in the slide's direction
        float firstMove = 0;
        float distance = 0;
        bool cameBack = false;
        // Out and back within 0.5 + 5 + 4 s.
        for (int i = 0; i < StepsFor(9.6) && !cameBack; ++i) {
            Steps(1);
            const float x = t.localPosition.x;
            // The part starts at exactly x 0, so the first other value shows which way it set off.
            // The slide distance is read in the same step, to be compared later with how far the
            // part really went.
            if (firstMove == 0 && x != 0) {
                firstMove = x;
                distance = p->slideDistance;
            }
            // Multiplying by dir makes both directions count upwards: x = -30 with dir -1 gives
            // 30.
            farthest = std::max(farthest, x * dir);
            // Without the test on firstMove, the wait at x 0 before the slide would already count
            // as having come back.
            cameBack = firstMove != 0 && std::fabs(x) < 1e-3f;
        }
        EXPECT_GT(firstMove * dir, 0) << "moved the other way first";
        EXPECT_GE(distance, 20);
        EXPECT_LE(distance, 47);
        // Equality with its own rounded value shows that the chosen distance is a whole number of
        // units.
        EXPECT_EQ(distance, std::round(distance));
        EXPECT_TRUE(cameBack);
        EXPECT_NEAR(farthest, distance, 1e-3);
    }
}

TEST_F(MovingMapPartTest, SlidingPlatformCarriesAFighterStandingOnIt) {
    // The box is 1 high and centred on y 0.5, which puts its top at y 1, exactly where the fighter
    // is spawned. It is 30 wide so there is room to stand while it moves.
    MovingMapPart* p = Part({{"modemap", "NGANG"}, {"chekDir", -1}, {"timedelay", 1}}, {0, 0.5f},
                            Json::array({{{"type", "Rigidbody"}, {"isKinematic", true}},
                                         {{"type", "BoxCollider"}, {"size", {30, 1}}, {"friction", 1}}}));
    ASSERT_NE(p, nullptr);
    Stickman* s = Spawn({0, 1}, true);
    // The platform's own delay of 1 s is used to let the fighter settle, so both starting
    // positions below are taken before much sliding has happened.
    StepWith(StepsFor(1), [&](int) { Move(s)->Standing(); });
    const float hip0 = HipOf(s).x;
    const float part0 = p->transform().position().x;
    StepWith(StepsFor(2.5), [&](int) { Move(s)->Standing(); });
    const float partMoved = p->transform().position().x - part0;
    // The carry check compares against half of this movement, so it would mean little if the
    // platform had hardly moved. That is why this one is fatal.
    ASSERT_LT(partMoved, -8) << "the platform did not slide left";
    // It rides along, more than half the way (a platform that jumped from place to place would
    // slide out from under it), and is still on top.
    EXPECT_LT(HipOf(s).x - hip0, partMoved * 0.5f);
    EXPECT_GT(HipOf(s).y, 1);
}

TEST_F(MovingMapPartTest, RestartParksTheSlidingPartAndStartNewSendsItOffThreeSecondsOn) {
    // The parking place (2, 20) differs from the spawn point (0, 20) on purpose: the test can then
    // tell parking at posStartNgag from a return to the start.
    MovingMapPart* p =
        Part({{"modemap", "NGANG"}, {"chekDir", 1}, {"timedelay", 0}, {"posStartNgag", {2, 20}}}, {0, 20});
    ASSERT_NE(p, nullptr);
    Steps(StepsFor(2));
    // The part must be beyond x 2 before the restart, otherwise the jump back to the parking place
    // could not be told from standing still.
    ASSERT_GT(p->transform().localPosition.x, 2);
    p->RestartTrap();
    EXPECT_EQ(p->transform().localPosition, (Vec2{2, 20}));
    Steps(StepsFor(4));
    EXPECT_EQ(p->transform().localPosition, (Vec2{2, 20})) << "still until StartNew";
    p->StartNew();
    // 2.9 s after StartNew the part is still parked, and at 3.4 s it has left, which brackets the
    // 3 s delay. That delay replaces the configured 0, as startDelay shows at the end.
    Steps(StepsFor(2.9));
    EXPECT_EQ(p->transform().localPosition, (Vec2{2, 20}));
    Steps(StepsFor(0.5));
    EXPECT_GT(p->transform().localPosition.x, 2);
    EXPECT_FLOAT_EQ(p->startDelay, 3);
}

// ---- the ice rows ----

TEST_F(MovingMapPartTest, IceRowsAlternateBetweenTwoOffsets) {
    MovingMapPart* p = Part({{"modemap", "LAZE"}, {"timedelay", 0}, {"disBox", 20}}, {0, 30});
    ASSERT_NE(p, nullptr);
    // Assigning the template after the part is built is early enough, because the first row isn't
    // made until 2.5 s have passed.
    p->iceBlock = Ice(1000);  // blocks stay where they were made
    // Blocks are stored in the order they are made, four to a row, so row 2 is entries 8 to 11.
    // The bound on k makes a missing row come back short, and the size check then fails instead of
    // reading past the end.
    auto rowXs = [&](size_t row) {
        std::vector<float> xs;
        for (size_t k = row * 4; k < row * 4 + 4 && k < p->blocks.size(); ++k)
            xs.push_back(p->blocks[k]->transform().position().x);
        return xs;
    };
    Steps(StepsFor(2.4));
    EXPECT_TRUE(p->blocks.empty()) << "the first row comes after 2.5 s";
    // Rows are due at 2.5, 4.5 and 6.5 s. The samples at 2.4, 2.6, 4.4 and 6.6 s therefore see 0,
    // 4, 4 and 12 blocks.
    Steps(StepsFor(0.2));
    ASSERT_EQ(p->blocks.size(), 4U);
    Steps(StepsFor(1.8));
    EXPECT_EQ(p->blocks.size(), 4U) << "rows come 2 s apart";
    Steps(StepsFor(2.2));
    ASSERT_EQ(p->blocks.size(), 12U);
    // Blocks in a row stand disBox = 20 apart, and odd rows are shifted by half of that, 10, so
    // they fall into the gaps of the even ones.
    const std::vector<float> even = {0, 20, 40, 60}, odd = {10, 30, 50, 70};
    for (size_t row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        const std::vector<float> xs = rowXs(row);
        const std::vector<float>& want = row % 2 == 0 ? even : odd;
        ASSERT_EQ(xs.size(), 4U);
        for (size_t k = 0; k < 4; ++k) EXPECT_NEAR(xs[k], want[k], 1e-4);
    }
    for (auto& b : p->blocks) {
        // Only the width varies from block to block; height scale and world y are the same for the
        // whole row.
        const Vec2 s = b->transform().localScale;
        EXPECT_GE(s.x, 0.8f);
        EXPECT_LE(s.x, 1.2f);
        EXPECT_FLOAT_EQ(s.y, 1);
        EXPECT_EQ(b->transform().parent(), p->gameObject());
        EXPECT_FLOAT_EQ(b->transform().position().y, 30);
    }
}

// ---- the ice stream ----

TEST_F(MovingMapPartTest, IceStreamFreezesOnRestartAndGoesOnThreeAndAHalfSecondsLater) {
    MovingMapPart* p = Part({{"modemap", "BANGTUON"}, {"timedelay", 0}}, {0, 30});
    ASSERT_NE(p, nullptr);
    p->iceBlock = Ice(0);
    Steps(StepsFor(4));
    const size_t made = p->blocks.size();
    ASSERT_GE(made, 3U);  // gaps of 0.75 to 1.75 s
    // The blocks have no gravity and travel left, so their height is still the one they were made
    // at and x can't exceed the part's own 0.
    for (auto& b : p->blocks) {
        const float dy = b->transform().position().y - 30;
        EXPECT_GE(dy, -1.5f);
        EXPECT_LE(dy, 12);
        EXPECT_LE(b->transform().position().x, 0);
    }
    // The front block is the oldest. At 8 units/s it needs 1.25 s to get 10 units away, well
    // within the 4 s run.
    EXPECT_LT(p->blocks.front()->transform().position().x, -10) << "moving left";
    p->RestartTrap();
    EXPECT_FALSE(p->spawning);
    // The snapshot is taken after the restart, so it holds the places where the blocks were
    // stopped.
    std::vector<Vec2> at;
    for (IceBlock* b : Live(p)) at.push_back(b->transform().position());
    // True only while the same number of blocks stands at exactly the recorded positions with
    // `moving` off. A newly made block, a destroyed one or the slightest shift makes it false, so
    // its use below covers both movement and spawning.
    auto still = [&] {
        std::vector<IceBlock*> live = Live(p);
        if (live.size() != at.size()) return false;
        for (size_t i = 0; i < live.size(); ++i)
            if (live[i]->transform().position() != at[i] || live[i]->moving) return false;
        return true;
    };
    Steps(StepsFor(3));
    EXPECT_TRUE(still());
    EXPECT_EQ(p->blocks.size(), made) << "no new blocks while stopped";
    p->StartNew();
    // 3.4 s after StartNew nothing has changed, and 0.2 s later everything runs again; the resume
    // lies between, at 3.5 s. Until then the bodies stay kinematic, which holds the blocks in
    // place.
    Steps(StepsFor(3.4));
    EXPECT_TRUE(still()) << "resumed too early";
    for (IceBlock* b : Live(p)) EXPECT_TRUE(b->ownBody->isKinematic());
    Steps(StepsFor(0.2));
    EXPECT_FALSE(still());
    EXPECT_GT(p->blocks.size(), made) << "spawning again";
    for (IceBlock* b : Live(p)) EXPECT_TRUE(b->moving);
}

// ---- the turning platform, and StartNew without a restart first ----

TEST_F(MovingMapPartTest, TurningPartTurnsFiveDegreesASecondAndEachRestartAddsAsMuch) {
    struct Case {
        const char* name;
        bool restartFirst;
        float degreesPerSecond;  // after StartNew
    };
    // RestartTrap followed by StartNew adds another 5 degrees a second to the first 5, making 10.
    // StartNew without a restart leaves the speed at 5.
    for (Case c : {Case{"StartNew alone does nothing", false, 5}, Case{"after a restart", true, 10}}) {
        SCOPED_TRACE(c.name);
        Fresh();
        MovingMapPart* p = Part({{"modemap", "BANGXOAY"}, {"timedelay", 0}}, {0, 20});
        ASSERT_NE(p, nullptr);
        // The tolerance is 0.01 degrees while one step at 5 degrees a second turns 0.1, so being a
        // single step out would fail. One step is run first, here and after StartNew, so the
        // measured span holds turning steps only.
        Steps(1);
        float a0 = p->transform().localRotation;
        Steps(StepsFor(4));
        // Rotations are kept in radians, hence the conversion. Four seconds at 5 degrees a second
        // make 20.
        EXPECT_NEAR((p->transform().localRotation - a0) * kRad2Deg, 20, 0.01);
        if (c.restartFirst) p->RestartTrap();
        p->StartNew();
        EXPECT_EQ(p->restarted, c.restartFirst);
        Steps(1);
        a0 = p->transform().localRotation;
        Steps(StepsFor(2));
        EXPECT_NEAR((p->transform().localRotation - a0) * kRad2Deg, 2 * c.degreesPerSecond, 0.01);
    }
}

TEST_F(MovingMapPartTest, StartNewBeforeAnyRestartLeavesEveryKindAlone) {
    // The numbers 0 to 4 select the five kinds directly, where other tests select one by name.
    for (int kind = 0; kind < 5; ++kind) {
        SCOPED_TRACE(kind);
        Fresh();
        MovingMapPart* p = Part({{"modemap", kind}, {"timedelay", 0}}, {0, 20});
        ASSERT_NE(p, nullptr);
        p->iceBlock = Ice(0);
        Steps(StepsFor(1));
        // Read after one second of running, so the comparison shows what StartNew alone does to
        // the delay.
        const float delay = p->startDelay;
        p->StartNew();
        EXPECT_FALSE(p->restarted);
        EXPECT_FLOAT_EQ(p->startDelay, delay) << "a sliding part would have set it to 3";
        // Resuming is scheduled by method name, so a pending call would betray an ice part that
        // reacted although nothing had been stopped.
        EXPECT_FALSE(p->IsInvoking("ResumeBlocks"));
    }
}

TEST_F(MovingMapPartTest, BadSettingsFallBackToSoundDefaults) {
    // Three faults at once: an unknown kind name falls back to the sinking spike, a negative delay
    // becomes 0, and a child name that matches nothing leaves the spike reference empty.
    MovingMapPart* p = Part({{"modemap", "SIDEWAYS"}, {"timedelay", -2}, {"ObjMove", "nothing"}}, {0, 20});
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->kind, MovingMapPart::Kind::SinkingSpike);
    EXPECT_FLOAT_EQ(p->startDelay, 0);
    EXPECT_FALSE(p->spike);
    Steps(StepsFor(10));  // a spike cycle with nothing to move ends quietly
    MovingMapPart* q = Part({{"modemap", 9}}, {0, 20});
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->kind, MovingMapPart::Kind::SinkingSpike);
    // Five seconds take in the rows due at 2.5 and 4.5 s, so the spawning code does run without a
    // template and must add no empty entries.
    MovingMapPart* stream = Part({{"modemap", "LAZE"}, {"timedelay", 0}}, {0, 20});
    ASSERT_NE(stream, nullptr);
    Steps(StepsFor(5));  // no block template: rows of nothing
    EXPECT_TRUE(stream->blocks.empty());
}

// ---- the small animators ----

TEST_F(MovingMapPartTest, LightSweepsOutPausesAndComesHome) {
    GameObject* o = Instantiate(
        Template(Json{
            {"name", "light"},
            {"components", {{{"type", "LightMove"}, {"currentX", 0}, {"targetX", 10}, {"duration", 1}}}}}),
        {0, 5}, 0);
    ASSERT_NE(o, nullptr);
    struct Sample {
        double at;
        float lo, hi;  // where its local x is
    };
    // One second out, 0.1 s pause and one second back bring the light home at 2.1 s; with 2 s of
    // rest it leaves again at 4.1 s. Samples taken in motion allow a wide range, as the shape of
    // the easing isn't tested, while those at rest demand one value.
    const Sample samples[] = {
        {0.5, 0.5f, 9.5f},                     // on the way out
        {1.06, 10, 10},                        // out, pausing 0.1 s
        {1.6, 0.5f, 9.5f},                     // on the way back
        {2.2, 0, 0},                           // home for 2 s
        {4.0, 0, 0},       {4.7, 0.5f, 9.5f},  // out again
    };
    double now = 0;
    for (const Sample& s : samples) {
        SCOPED_TRACE(s.at);
        // Sample times count from the start, so only the gap since the previous sample is stepped:
        // from 0.5 to 1.06 s is 28 steps.
        Steps(StepsFor(s.at - now));
        now = s.at;
        const float x = o->transform().localPosition.x;
        EXPECT_GE(x, s.lo - 1e-4f);
        EXPECT_LE(x, s.hi + 1e-4f);
        EXPECT_FLOAT_EQ(o->transform().localPosition.y, 5);
    }
}

TEST_F(MovingMapPartTest, WaterOffsetGrowsWithTime) {
    GameObject* o = Instantiate(
        Template(Json{
            {"name", "water"},
            {"components", {{{"type", "SpriteRenderer"}}, {{"type", "WaterUpDown"}, {"scrollSpeed", 0.5}}}}}),
        {}, 0);
    ASSERT_NE(o, nullptr);
    auto* w = o->GetComponent<WaterScroll>();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->renderer);
    float last = -1;
    for (int second = 1; second <= 4; ++second) {
        Steps(StepsFor(1));
        // The offset is speed times elapsed time, within two steps' worth of scrolling (0.02). It
        // isn't wrapped at 1: after 4 s it is expected to be 2.
        EXPECT_NEAR(w->textureOffset.x, 0.5f * second, 0.5f * 2 * kDt);
        EXPECT_GT(w->textureOffset.x, last);
        EXPECT_FLOAT_EQ(w->textureOffset.y, 0);
        last = w->textureOffset.x;
    }
}

TEST_F(MovingMapPartTest, CompassStepperWalksTheEightPointsInItsDirection) {
    for (int side : {1, -1}) {
        SCOPED_TRACE(side);
        Fresh();
        GameObject* o = Instantiate(
            Template(Json{{"name", "joy"},
                          {"components", {{{"type", "MoveRepeat"}, {"side", side}, {"duration", 0.5}}}}}),
            {}, 0);
        ASSERT_NE(o, nullptr);
        auto* m = o->GetComponent<CompassStepper>();
        ASSERT_NE(m, nullptr);
        ASSERT_TRUE(m->tween);
        std::vector<Vec2> targets;
        // Nine targets are the eight points plus one more to prove that the walk wraps round. The
        // 30 s are just a cap that keeps a stuck stepper from looping on.
        for (int i = 0; i < StepsFor(30) && targets.size() < 9; ++i) {
            const Vec2 before = m->tween->to;
            Steps(1);
            // A change of the tween's end point marks the start of a new step. The target already
            // set at creation isn't recorded, so the list begins with the second one.
            if (m->tween->to != before) {
                targets.push_back(m->tween->to);
                // Each step starts from the centre (a frame of a 0.5 s move at most).
                EXPECT_LT(o->transform().localPosition.Length(), 3);
            }
        }
        ASSERT_EQ(targets.size(), 9U);
        std::vector<size_t> index;
        for (Vec2 t : targets) {
            EXPECT_NEAR(t.Length(), 50, 1e-3);
            auto it = std::find(CompassStepper::kOffsets.begin(), CompassStepper::kOffsets.end(), t);
            ASSERT_NE(it, CompassStepper::kOffsets.end());
            index.push_back(static_cast<size_t>(it - CompassStepper::kOffsets.begin()));
        }
        // Adding 8 before the modulo keeps the unsigned index from wrapping below zero: from 0
        // with side -1 it is (0 + 7) % 8 = 7, and from 7 with side 1 it is (7 + 9) % 8 = 0.
        for (size_t i = 1; i < index.size(); ++i)
            EXPECT_EQ(index[i], (index[i - 1] + static_cast<size_t>(8 + side)) % 8) << i;
        EXPECT_EQ(index.front(), index.back()) << "round the eight and back";
        // The tween carries it all the way out.
        Steps(StepsFor(0.6));
        EXPECT_NEAR((o->transform().localPosition - targets.back()).Length(), 0, 1e-3);
    }
}

}  // namespace
