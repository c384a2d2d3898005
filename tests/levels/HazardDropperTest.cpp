/*
 * Drives the hazard dropper through its four modes, and the snake on its own, by stepping a small
 * scene and reading the state after the steps. The dropper tests build one from tiny templates,
 * wait until its drop count changes and then inspect the last hazard made. The random seed is set
 * in the tests that loop over modes, so their draws can be repeated. The snake tests put fighters
 * into a match list, let them settle, and touch the snake to wake it before measuring its chase.
 * Both fixtures can rebuild the whole scene in the middle of a test, after which pointers taken
 * earlier must not be used.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "ai/BotWorld.h"
#include "fighter/FighterFixture.h"
#include "levels/HazardDropper.h"
#include "levels/Snake.h"
#include "levels/TrapBomb.h"
#include "levels/Traps.h"
#include "platform/core/Engine.h"
#include "platform/physics/Physics.h"
#include "weapons/Bullet.h"

using namespace rb;

namespace {

constexpr int kStepsPerSecond = 50;  // the fixture's frames are 0.02 s

// Tiny stand-ins for the shipped hazards: a bomb that waits for knocks, a falling spike, a snake
// projectile and a jaw-trap stand-in, none of them with a body, so each stays where it was made.
Template BombTemplate() {
    return Template(nlohmann::json::parse(R"({"name": "bomb", "components": [{"type": "Bomb"}]})"), "bomb");
}
// The extra text is pasted between the brackets of the component list, so it must be empty or
// valid JSON objects. The uneven scale of 1 by 2 lets a test tell whether a hazard kept its
// template's proportions.
Template HazardTemplate(const char* name, const char* extra = "") {
    std::string text =
        std::string(R"({"name": ")") + name + R"(", "scale": [1, 2], "components": [)" + extra + "]}";
    return Template(nlohmann::json::parse(text), name);
}

class HazardDropperTest : public test::FighterTest {
  protected:
    const Vec2 spotA{-6, 3}, spotB{6, 3};

    // Gives each pass of a loop a new scene. Seeding comes after SetUp, so nothing drawn while the
    // scene is built can shift the sequence the test relies on.
    void Fresh(uint64_t seed) {
        TearDown();
        SetUp();
        engine->random().Seed(seed);
    }
    // An empty list of spots means the two default ones here; a test that wants no spots has to
    // clear them on the returned dropper. The object stands at (0, 10), away from the spots, so a
    // spot wrongly taken as an offset from it would show in the world position.
    HazardDropper* Dropper(HazardMode mode, std::vector<Vec2> spots = {}) {
        GameObject* o = scene().CreateObject("dropper");
        o->transform().localPosition = {0, 10};
        auto* d = o->AddComponent<HazardDropper>();
        d->mode = mode;
        d->spots = spots.empty() ? std::vector<Vec2>{spotA, spotB} : std::move(spots);
        d->bombTemplate = BombTemplate();
        d->hazardTemplate = mode == HazardMode::Snake
                                ? HazardTemplate("snake", R"({"type": "Bullet"})")
                                : HazardTemplate(mode == HazardMode::Bite ? "jaw" : "spike");
        // rightX holds the smaller number: the strip that spikes and snakes fall from runs from x
        // = -4 to x = 5.
        d->rightX = -4;
        d->leftX = 5;
        d->dropY = 14;
        return d;
    }
    // Runs until the dropper made one more hazard (or the limit); the steps it took.
    int UntilNextDrop(HazardDropper* d, int limit) {
        // Compares with the count at entry and moves one step at a time, so the returned number is
        // the exact step of the next drop. -1 means the limit passed without one.
        const int before = d->Dropped();
        for (int i = 1; i <= limit; ++i) {
            Steps(1);
            if (d->Dropped() != before) return i;
        }
        return -1;
    }
};

// The periods are whole seconds. skipsFirst marks the modes whose first run, one second in, makes
// no hazard.
struct ModeCase {
    HazardMode mode;
    std::set<int> periods;
    bool skipsFirst;
};
const ModeCase kModes[] = {
    {HazardMode::Bomber, {5, 6, 7}, true},
    {HazardMode::Spike, {4, 5}, true},
    {HazardMode::Snake, {4, 5, 6, 7}, true},
    {HazardMode::Bite, {6, 7, 8, 9}, false},
};

TEST_F(HazardDropperTest, PeriodIsAWholeNumberOfSecondsFromTheModesTable) {
    for (const ModeCase& c : kModes) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        std::set<int> seen;
        // Forty fixed seeds give the same draws on every run, so whether the whole table gets
        // covered does not depend on luck.
        for (uint64_t seed = 1; seed <= 40; ++seed) {
            Fresh(seed);
            HazardDropper* d = Dropper(c.mode);
            // The period is read after one step, once the dropper has had a chance to draw it.
            Steps(1);
            EXPECT_TRUE(c.periods.count(d->Period())) << d->Period();
            seen.insert(d->Period());
        }
        // Equal sets prove both directions: no period from outside the table, and none of its
        // entries left out.
        EXPECT_EQ(seen, c.periods) << "some period of the table is never drawn";
    }
}

TEST_F(HazardDropperTest, FirstHazardComesOnePeriodAfterTheFirstRunExceptJawTraps) {
    for (const ModeCase& c : kModes) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        Fresh(3);
        HazardDropper* d = Dropper(c.mode);
        // 47 steps are 0.94 s and the six below make 1.06 s, so the first run is caught within a
        // few steps of 1 s without depending on the exact frame.
        Steps(kStepsPerSecond - 3);
        EXPECT_FALSE(d->FirstCallSeen()) << "ran before 1 s";
        Steps(6);
        EXPECT_TRUE(d->FirstCallSeen()) << "no run at 1 s";
        EXPECT_EQ(d->Dropped(), c.skipsFirst ? 0 : 1);

        const int period = d->Period();
        const int periodSteps = period * kStepsPerSecond;
        // Two more drops, each one period later: the period is drawn once and stays.
        for (int i = 0; i < 2; ++i) {
            int took = UntilNextDrop(d, periodSteps + 10);
            // Counting starts a little after the first run, at step 53 and not 50. With a period
            // of 5 s the next drop is due near step 300, so about 247 steps are counted where 250
            // are expected, and the tolerance of 5 covers that.
            EXPECT_NEAR(took, periodSteps, 5) << "drop " << i;
        }
        EXPECT_EQ(d->Period(), period);
        // The two drops just awaited come on top of the 0 or 1 from the first run.
        EXPECT_EQ(d->Dropped(), c.skipsFirst ? 2 : 3);
    }
}

TEST_F(HazardDropperTest, BombsAlternateBetweenTwoSpotsAndHangOnTheDropper) {
    HazardDropper* d = Dropper(HazardMode::Bomber);
    std::vector<Vec2> at;
    for (int i = 0; i < 5; ++i) {
        // The limit is 1000 steps, or 20 s, well above the longest wait of one second plus a
        // period of 7 s.
        ASSERT_GT(UntilNextDrop(d, 20 * kStepsPerSecond), 0);
        GameObject* bomb = d->LastHazard();
        ASSERT_NE(bomb, nullptr);
        ASSERT_NE(bomb->GetComponent<Bomb>(), nullptr);
        EXPECT_EQ(bomb->transform().parent(), d->gameObject());
        EXPECT_EQ(bomb->transform().localScale, (Vec2{1.5f, 1.5f}));
        float degrees = bomb->transform().rotation() * kRad2Deg;
        // Brings a negative angle into the range from 0 to 360: -90 becomes 270. Values just under
        // zero are left alone, because a rounding error of -0.005 would otherwise become 359.995,
        // round to 360 and fail the limit of 358.
        if (degrees < -0.01f) degrees += 360;
        EXPECT_NEAR(degrees, std::round(degrees), 0.01f);
        EXPECT_LE(std::round(degrees), 358);
        at.push_back(bomb->transform().position());
    }
    for (size_t i = 0; i < at.size(); ++i) {
        EXPECT_TRUE(at[i] == spotA || at[i] == spotB) << at[i].x << ", " << at[i].y;
        if (i > 0) {
            // With only two spots, never repeating the last one is the same as strict alternation.
            EXPECT_FALSE(at[i] == at[i - 1]) << "the same spot twice in a row at drop " << i;
        }
    }
}

TEST_F(HazardDropperTest, SpotPickNeverRepeatsAmongThree) {
    HazardDropper* d = Dropper(HazardMode::Bite, {{0, 0}, {1, 0}, {2, 0}});
    std::set<float> used;
    std::optional<Vec2> last;
    for (int i = 0; i < 60; ++i) {
        // Calls the pick directly, with no steps in between, so sixty picks cost no simulated
        // time. The three x values differ, which lets the set tell the spots apart.
        std::optional<Vec2> p = d->PickSpot();
        ASSERT_TRUE(p);
        if (last) {
            EXPECT_FALSE(*p == *last) << "pick " << i;
        }
        used.insert(p->x);
        last = p;
    }
    EXPECT_EQ(used.size(), 3u) << "a spot is never picked";
}

TEST_F(HazardDropperTest, SpikesAndSnakesFallFromTheStripAndTrapsSitOnTheSpots) {
    for (HazardMode mode : {HazardMode::Spike, HazardMode::Snake, HazardMode::Bite}) {
        SCOPED_TRACE(static_cast<int>(mode));
        Fresh(5);
        HazardDropper* d = Dropper(mode);
        for (int i = 0; i < 3; ++i) {
            ASSERT_GT(UntilNextDrop(d, 20 * kStepsPerSecond), 0);
            GameObject* h = d->LastHazard();
            ASSERT_NE(h, nullptr);
            const Vec2 p = h->transform().position();
            // The absolute value makes half a turn read as 180 whether the wrapped angle comes out
            // as plus or minus pi.
            const float turn = std::fabs(WrapAngle(h->transform().rotation())) * kRad2Deg;
            if (mode == HazardMode::Bite) {
                EXPECT_TRUE(p == spotA || p == spotB);
                EXPECT_NEAR(turn, 0, 0.01f);
                // Jaw traps belong to the dropper and keep the template's own scale and rotation,
                // whereas falling hazards are turned upside down and have no parent.
                EXPECT_EQ(h->transform().parent(), d->gameObject());
                EXPECT_EQ(h->transform().localScale, (Vec2{1, 2}));
                continue;
            }
            EXPECT_GE(p.x, -4);
            EXPECT_LE(p.x, 5);
            EXPECT_FLOAT_EQ(p.y, 14);
            EXPECT_NEAR(turn, 180, 0.01f);
            EXPECT_EQ(h->transform().parent(), nullptr);
            if (mode == HazardMode::Spike) {
                // The template's own scale times one factor from 2.5 to 4.
                const float k = h->transform().localScale.x;
                EXPECT_GE(k, 2.5f);
                EXPECT_LE(k, 4.0f);
                // Both axes get the same factor: with k = 3 the template's 1 by 2 becomes 3 by 6.
                EXPECT_FLOAT_EQ(h->transform().localScale.y, 2 * k);
            } else {
                EXPECT_EQ(h->tag, "Snake");
                ASSERT_NE(h->GetComponent<Bullet>(), nullptr);
                EXPECT_TRUE(h->GetComponent<Bullet>()->noChildPush);
            }
        }
    }
}

TEST_F(HazardDropperTest, TooFewSpotsUseTheOneOrDropNothing) {
    struct Case {
        HazardMode mode;
        std::vector<Vec2> spots;
        int drops;  // after three periods and a bit
    };
    const Vec2 only{2, 4};
    for (const Case& c : {Case{HazardMode::Bomber, {only}, 3}, Case{HazardMode::Bite, {only}, 4},
                          Case{HazardMode::Bomber, {}, 0}, Case{HazardMode::Bite, {}, 0}}) {
        SCOPED_TRACE(static_cast<int>(c.mode) * 10 + static_cast<int>(c.spots.size()));
        Fresh(2);
        HazardDropper* d = Dropper(c.mode);
        // Set after Dropper, which would swap an empty list for the default pair, and before the
        // first step.
        d->spots = c.spots;
        Steps(1);
        // With a period of P seconds, drops fall due at 1+P, 1+2P and 1+3P, which makes three for
        // bombs; jaw traps add one at 1 s and reach four. The five extra steps keep the last drop
        // clear of the edge.
        Steps(kStepsPerSecond + 3 * d->Period() * kStepsPerSecond + 5);
        EXPECT_EQ(d->Dropped(), c.drops);
        for (GameObject* o : d->gameObject()->transform().children())
            EXPECT_EQ(o->transform().position(), only);
    }
}

// ---- snakes ----

class SnakeTest : public test::FighterTest {
  protected:
    test::TestBotWorld* match = nullptr;  // the fighter list a snake asks for
    void SetUp() override {
        test::FighterTest::SetUp();
        // The match object lives in the scene, so each SetUp, including the one in Fresh, has to
        // make a new one.
        match = scene().CreateObject("match")->AddComponent<test::TestBotWorld>();
    }
    void Fresh() {
        TearDown();
        SetUp();
    }
    Stickman* Fighter(Vec2 feet) {
        Stickman* s = Spawn(feet, true);
        // Spawning alone does not put a fighter on the list that the snake searches.
        match->players.push_back(s);
        return s;
    }
    void Settle() {
        // Half a second of standing orders, repeated every frame, brings the fighters to rest
        // before their torsos are used for measuring.
        StepWith(25, [&](int) {
            for (const Ref<Stickman>& s : match->players)
                if (s && s->IsAlive()) Move(s.get())->Standing();
        });
    }
    // A snake with a body that floats, or without a body (it cannot move) when floating is false.
    Snake* MakeSnake(Vec2 at, bool floating = true, float forceMove = 10) {
        GameObject* o = scene().CreateObject("snake");
        o->transform().localPosition = at;
        // Without a body the snake stays exactly where it was put; Speed reads the body and is
        // meant for a floating snake.
        if (floating) {
            auto* b = o->AddComponent<Rigidbody>();
            b->SetGravityScale(0);
        }
        o->AddComponent<CircleCollider>()->radius = 0.3f;
        auto* s = o->AddComponent<Snake>();
        s->forceMove = forceMove;
        return s;
    }
    // Something brushes the snake: a small loose box laid over it for one step (a body that is new
    // is awake, so it touches a snake that has gone to sleep).
    void Poke(Snake* s) {
        GameObject* box = scene().CreateObject("poke");
        // The box is centred 0.2 below the snake's middle, inside its radius of 0.3, so the two
        // overlap from the start. After Destroy one more step runs, so the box is gone before the
        // test goes on measuring.
        box->transform().localPosition = s->transform().position() + Vec2{0, -0.2f};
        box->AddComponent<Rigidbody>()->SetGravityScale(0);
        box->AddComponent<BoxCollider>()->size = {0.3f, 0.3f};
        Steps(1);
        Destroy(box);
        Steps(1);
    }
    static Vec2 TorsoOf(const Stickman* s) { return s->torso->transform().position(); }
    static float Speed(Snake* s) { return s->body->velocity().Length(); }
};

TEST_F(SnakeTest, LiesStillUntilTouchedThenTurnsToAndSpeedsAtTheNearestFighter) {
    // From the snake at x = 12 the fighter at 20 is 8 away and the one at -12 is 24 away. The
    // right target is the farther one from the origin, so a search measured from there would
    // choose wrongly.
    Stickman* far = Fighter({-12, 0});
    Stickman* near = Fighter({20, 0});
    Settle();
    Snake* snake = MakeSnake({12, 3});
    Steps(50);
    EXPECT_FALSE(snake->active);
    EXPECT_FALSE(snake->target);
    EXPECT_NEAR(Vec2::Distance(snake->transform().position(), {12, 3}), 0, 1e-4f);
    EXPECT_NEAR(snake->transform().rotation(), 0, 1e-4f);

    Poke(snake);
    ASSERT_TRUE(snake->active);
    const float startGap = Vec2::Distance(TorsoOf(near), snake->transform().position());
    Steps(10);
    EXPECT_EQ(snake->target.get(), near);
    EXPECT_NE(snake->target.get(), far);
    const Vec2 toTorso = (TorsoOf(near) - snake->transform().position()).Normalized();
    // A dot product of 0.99 between unit vectors allows about 8 degrees of error.
    EXPECT_GT(Vec2::Dot(snake->transform().up(), toTorso), 0.99f) << "its up axis is off the torso";
    // Ten steps are 0.2 s, enough for a speed of 12 at full push; the bound of 5 leaves room for
    // the turn.
    EXPECT_GT(Speed(snake), 5.0f);  // 60 per second squared along its up axis
    EXPECT_LT(Vec2::Distance(TorsoOf(near), snake->transform().position()), startGap);
}

TEST_F(SnakeTest, NoFighterWithinTheSearchRadiusMeansNoTargetAndNoPush) {
    struct Case {
        float gap;
        bool chases;
    };
    // The two gaps lie on either side of the search radius. The touch wakes the snake in both
    // cases, and only the target and the push differ.
    for (Case c : {Case{990, true}, Case{1005, false}}) {
        SCOPED_TRACE(c.gap);
        Fresh();
        Stickman* s = Fighter({0, 0});
        Settle();
        Snake* snake = MakeSnake(TorsoOf(s) + Vec2{c.gap, 0});
        Poke(snake);
        ASSERT_TRUE(snake->active);
        // Taken after the poke, whose contact may already have given the snake some speed.
        const float before = Speed(snake);
        Steps(20);
        EXPECT_EQ(snake->target.get() != nullptr, c.chases);
        if (c.chases) {
            EXPECT_GT(Speed(snake), before + 10);
        } else {
            EXPECT_LE(Speed(snake), before + 1e-3f);
        }
    }
}

TEST_F(SnakeTest, BitesAFighterByThreeAndDiesInAKillZone) {
    Stickman* s = Fighter({0, 0});
    Settle();
    // Just over the head, without a body: the fighter's first touch starts now and is the only one
    // in 0.1 s.
    Snake* snake = MakeSnake(s->head->transform().position() + Vec2{0, 0.5f}, false, 0);
    Steps(5);
    // An exact difference, so a second bite within these five steps would fail the test.
    EXPECT_EQ(s->maxHealth - s->currentHealth, Snake::kBite);
    EXPECT_TRUE(snake->active);

    for (bool kills : {false, true}) {
        SCOPED_TRACE(kills ? "kill zone" : "plain floor");
        GameObject* floor = scene().CreateObject("floor");
        // The two floors stand far from each other and from the fighter at the origin, so each
        // falling snake meets only its own floor.
        floor->transform().localPosition = {kills ? 40.0f : 60.0f, 2};
        floor->AddComponent<BoxCollider>()->size = {4, 1};
        if (kills) floor->AddComponent<InstantKill>();
        Snake* falling = MakeSnake(floor->transform().position() + Vec2{0, 2}, true, 0);
        falling->body->SetGravityScale(1);
        // The Ref turns empty once the object is destroyed, so it can be tested after the snake
        // has died. The raw pointer is used below only when the snake survived.
        Ref<GameObject> obj = falling->gameObject();
        Steps(60);
        EXPECT_EQ(static_cast<bool>(obj), !kills);
        if (!kills) {
            EXPECT_TRUE(falling->active);
        }
    }
}

}  // namespace
