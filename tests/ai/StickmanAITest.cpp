#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "AiFixture.h"
#include "fighter/StickmanHolder.h"
#include "platform/physics/Physics.h"
#include "weapons/Weapon.h"

using namespace rb;

namespace {

class BotTest : public test::AiTest {
  protected:
    // Flat ground from x0 to x1, top at y = 0.
    void Floor(float x0, float x1) { Ground({(x0 + x1) / 2, -1}, {x1 - x0, 2}); }
    void Walls(float x0, float x1) {
        Ground({x0 - 1, 15}, {2, 30}, "wall_left");
        Ground({x1 + 1, 15}, {2, 30}, "wall_right");
    }
    // A player fighter that stands where it is put and takes any beating.
    Stickman* Dummy(Vec2 feet, int look = -1) {
        Stickman* p = Fighter(feet, false, look);
        p->maxHealth = p->currentHealth = 100000;
        return p;
    }
};

// ---- waking ----

struct WakeCase {
    const char* name;
    float distance;   // bot's torso to the player's torso along x
    bool hurtNearby;  // a fighter within 15 of the bot is below full health
    bool wakes;
};

class WakeTest : public BotTest, public ::testing::WithParamInterface<WakeCase> {};

TEST_P(WakeTest, BotWakesWhenPlayerOrHurtFighterNear) {
    const WakeCase& c = GetParam();
    Floor(-60, 60);
    Stickman* player = Dummy({0, 0}, 1);
    StickmanAI* ai = Bot({c.distance, 0}, player, 0, false);
    if (c.hurtNearby) {
        Stickman* other = Fighter({c.distance + 4, 0}, true);
        other->currentHealth = other->maxHealth - 1;
    }
    // Hold both bodies still so that the measured distance stays what the case says.
    Steps(1);
    float dx = Torso(ai).x - Torso(player).x;
    for (int i = 0; i < 60 && ai->readyAttack != c.wakes; ++i) {
        engine->Frame(0.02f);
        if (ai->movement) ai->movement->Standing();
    }
    SCOPED_TRACE(::testing::Message() << "torso gap at start " << dx);
    EXPECT_EQ(ai->readyAttack, c.wakes);
}

INSTANTIATE_TEST_SUITE_P(Cases, WakeTest,
                         ::testing::Values(WakeCase{"near", 14.9f, false, true},
                                           WakeCase{"far", 15.1f, false, false},
                                           WakeCase{"farButHurtNear", 15.1f, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A fighter never ends up with two brains: a second would take decisions of its own.
TEST_F(BotTest, EnsureBrainAddsOneBrainTiedToTheFighter) {
    Stickman* s = Fighter({0, 0}, true);
    ASSERT_NE(s, nullptr);
    StickmanAI& ai = EnsureBrain(*s);
    EXPECT_EQ(&EnsureBrain(*s), &ai);
    EXPECT_EQ(s->gameObject()->GetComponents<StickmanAI>().size(), 1u);
    EXPECT_EQ(s->brain.get(), &ai);
    EXPECT_EQ(ai.stickman.get(), s);
    ASSERT_TRUE(s->head);
    EXPECT_EQ(ai.head.get(), s->head.get());
}

TEST_F(BotTest, SleepingBotWakesWhenHitAndThenComesForThePlayer) {
    Floor(-60, 60);
    Stickman* player = Dummy({-20, 0}, 1);
    StickmanAI* ai = Bot({20, 0}, player, 0, false);
    Seconds(2);
    ASSERT_FALSE(ai->readyAttack);
    EXPECT_TRUE(ai->moveState == AiMovementState::IDLE || ai->moveState == AiMovementState::PATROL);
    ai->stickman->TakeDamage(player, 1, nullptr);
    EXPECT_TRUE(ai->readyAttack);
    const float before = std::fabs(Torso(ai).x - Torso(player).x);
    Seconds(3);
    EXPECT_EQ(ai->moveState, AiMovementState::TO_TARGET);
    EXPECT_LT(std::fabs(Torso(ai).x - Torso(player).x), before - 10);
}

// ---- going for the target ----

TEST_F(BotTest, BotWalksToItsTargetAndBeatsIt) {
    Floor(-60, 60);
    Stickman* player = Dummy({0, 0}, 1);
    StickmanAI* ai = Bot({25, 0}, player, 2);
    bool reached = RunUntil(8, [&] { return std::fabs(Torso(ai).x - Torso(player).x) < 5; });
    ASSERT_TRUE(reached) << "bot at " << Torso(ai).x;
    EXPECT_EQ(ai->moveState, AiMovementState::TO_TARGET);
    Seconds(10);
    EXPECT_LT(player->currentHealth, player->maxHealth) << "no strike landed";
    EXPECT_LT(std::fabs(Torso(ai).x - Torso(player).x), 15);  // it stays in the fight
}

// ---- holes, gaps and walls ----

struct PitCase {
    const char* name;
    float width;
    bool crosses;
};

class PitTest : public BotTest, public ::testing::WithParamInterface<PitCase> {};

TEST_P(PitTest, BotJumpsAGapItCanClearAndStopsBeforeOneItCannot) {
    const PitCase& c = GetParam();
    // The bot starts right of a bottomless pit, its target stands left of it.
    Floor(-60, 0);
    Floor(c.width, 60);
    Stickman* player = Dummy({-12, 0}, 1);
    StickmanAI* ai = Bot({c.width + 10, 0}, player, 2);
    ai->keepRange = 0;  // it comes all the way, even after a strike of its own
    float lowest = 1e9f;
    RunUntil(8, [&] {
        lowest = std::min(lowest, Torso(ai).y);
        return Torso(ai).x < -2;
    });
    SCOPED_TRACE(::testing::Message() << "reach " << ai->JumpReach() << ", bot at " << Torso(ai).x);
    if (c.crosses) {
        EXPECT_LT(Torso(ai).x, 0.0f);
        EXPECT_GT(Torso(ai).y, 2.0f);
    } else {
        EXPECT_GT(Torso(ai).x, c.width);  // waits on its own side
        EXPECT_GT(lowest, 2.0f);          // and never went down into the pit
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PitTest,
                         ::testing::Values(PitCase{"narrow", 3, true}, PitCase{"wide", 16, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct BlockCase {
    const char* name;
    Vec2 size;
};

class BlockTest : public BotTest, public ::testing::WithParamInterface<BlockCase> {};

// A block up to hip height stands between the bot and its target: the bot gets over it. The
// centre block of the second map piece is as high as the hip, and the probes at the torso's
// height once passed above it, so the bot walked into it for good.
TEST_P(BlockTest, BotGetsOverABlockBetweenItAndItsTarget) {
    const BlockCase& c = GetParam();
    Floor(-60, 60);
    Ground({0, c.size.y / 2}, c.size, "block");
    Stickman* player = Dummy({-c.size.x / 2 - 8, 0}, 1);
    StickmanAI* ai = Bot({c.size.x / 2 + 8, 0}, player, 2);
    ai->keepRange = 0;
    bool over = RunUntil(10, [&] { return Torso(ai).x < -c.size.x / 2; });
    EXPECT_TRUE(over) << "bot stayed at " << Torso(ai).x;
}

INSTANTIATE_TEST_SUITE_P(Cases, BlockTest,
                         ::testing::Values(BlockCase{"low", {6, 3}}, BlockCase{"hipHigh", {10, 4}}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ObstacleCase {
    const char* name;
    Vec2 center, size;  // of the piece of ground beside the bot (none when size is zero)
    float side;         // where the bot looks
    bool seen;
};

class ObstacleTest : public BotTest, public ::testing::WithParamInterface<ObstacleCase> {};

// What the bot jumps: ground between its hip and its shins ahead. A block as high as the hip
// (the centre block of the second map piece) once passed under the torso-high probes.
TEST_P(ObstacleTest, BotSeesGroundAheadBetweenHipAndShins) {
    const ObstacleCase& c = GetParam();
    Floor(-60, 60);
    if (c.size.x > 0) Ground(c.center, c.size, "obstacle");
    Stickman* player = Dummy({-40, 0}, 1);
    StickmanAI* ai = Bot({0, 0}, player, 2);
    ai->delayStartMove = 100;  // it stands where it was put
    Seconds(0.6);
    EXPECT_EQ(ai->ObstacleAhead(c.side, 2.5f), c.seen);
}

INSTANTIATE_TEST_SUITE_P(Cases, ObstacleTest,
                         ::testing::Values(ObstacleCase{"hipHighBlockAhead", {-6.2f, 2}, {10, 4}, -1, true},
                                           ObstacleCase{
                                               "kneeHighStepAhead", {-3.2f, 0.75f}, {4, 1.5f}, -1, true},
                                           ObstacleCase{"wallAhead", {-2.2f, 10}, {2, 20}, -1, true},
                                           ObstacleCase{"blockBehind", {-6.2f, 2}, {10, 4}, 1, false},
                                           ObstacleCase{"blockOutOfReach", {-9, 2}, {10, 4}, -1, false},
                                           ObstacleCase{"openGround", {0, 0}, {0, 0}, -1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A bot on a platform right above its target walks round the platform's edge and drops down; its
// detour once stopped at the edge as if at a pit, and it stood there for good.
TEST_F(BotTest, BotOnAPlatformAboveItsTargetDropsOffTheEdge) {
    Floor(-60, 60);
    Ground({0, 8}, {12, 1.5f}, "platform");  // top at 8.75, edges at x = -6 and 6
    Stickman* player = Dummy({2, 0}, 1);
    StickmanAI* ai = Bot({0, 8.75f}, player, 2);
    ai->keepRange = 0;
    bool down = RunUntil(8, [&] { return Torso(ai).y < 7; });
    EXPECT_TRUE(down) << "bot stayed at " << Torso(ai).x << ", " << Torso(ai).y;
    Seconds(3);
    EXPECT_LT(Torso(ai).y, 7);
    EXPECT_LT(std::fabs(Torso(ai).x - Torso(player).x), 6);
}

TEST_F(BotTest, PatrollingBotStopsBeforeAHole) {
    Floor(-60, 10);
    Stickman* player = Dummy({-50, 0}, 1);
    StickmanAI* ai = Bot({0, 0}, player, 0, false, 1);
    ai->moveState = AiMovementState::PATROL;
    engine->Frame(0.02f);  // Start picks its sleeping state; this test wants the walk
    ai->moveState = AiMovementState::PATROL;
    ai->patrolMove = 1;
    float lowest = 1e9f, farthest = -1e9f;
    RunUntil(6, [&] {
        lowest = std::min(lowest, Torso(ai).y);
        farthest = std::max(farthest, Torso(ai).x);
        return false;
    });
    EXPECT_GT(farthest, 6.0f) << "it walked";
    EXPECT_LT(farthest, 10.0f) << "it stopped before the edge";
    EXPECT_GT(lowest, 2.0f);
    EXPECT_FALSE(ai->readyAttack);
}

// ---- hazards ----

TEST_F(BotTest, BotStepsAwayFromASpikeInItsWay) {
    Floor(-40, 40);
    Walls(-40, 40);
    GameObject* spike = scene().CreateObject("Spike");
    spike->tag = "Damage";
    spike->transform().localPosition = {4, 5};
    spike->AddComponent<BoxCollider>()->size = {1, 10};
    Stickman* player = Dummy({20, 0}, -1);
    StickmanAI* ai = Bot({0, 0}, player, 2, true, 1);
    const float start = Torso(ai).x;
    float minX = start;
    RunUntil(4, [&] {
        minX = std::min(minX, Torso(ai).x);
        return false;
    });
    EXPECT_LT(minX, start - 3) << "it walked away from the spike";
    EXPECT_LT(Torso(ai).x, 3.0f) << "and never into it";
}

TEST_F(BotTest, WeakerUnarmedBotEvadesANearbyHazard) {
    Floor(-40, 40);
    GameObject* hazard = scene().CreateObject("Saw");
    hazard->tag = "Damage";
    hazard->transform().localPosition = {3, -0.5f};  // low: the bot jumps
    hazard->AddComponent<CircleCollider>()->radius = 0.5f;
    Stickman* player = Dummy({25, 0}, -1);
    StickmanAI* ai = Bot({0, 0}, player, 2, true, 1);
    ai->stickman->currentHealth = 30;
    float top = Torso(ai).y;
    RunUntil(3, [&] {
        top = std::max(top, Torso(ai).y);
        return false;
    });
    EXPECT_EQ(ai->moveState, AiMovementState::EVADE);
    EXPECT_EQ(ai->targetMovement.get(), hazard);
    EXPECT_GT(top, 8.0f) << "it jumped";
}

// ---- decisions and difficulty ----

struct PeriodCase {
    int difficulty;
    float period;
};

class PeriodTest : public BotTest, public ::testing::WithParamInterface<PeriodCase> {};

TEST_P(PeriodTest, DecisionPeriodFollowsTheDifficulty) {
    const PeriodCase& c = GetParam();
    Floor(-60, 60);
    Stickman* player = Dummy({-30, 0}, 1);
    StickmanAI* ai = Bot({30, 0}, player, c.difficulty);
    EXPECT_FLOAT_EQ(ai->decideMoveRate, c.period);
    Seconds(0.6);  // the first 0.5 s are spent standing
    const int before = ai->decisionCount;
    Seconds(3);
    const float expected = 3 / c.period;
    EXPECT_NEAR(ai->decisionCount - before, expected, expected * 0.1f + 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, PeriodTest,
                         ::testing::Values(PeriodCase{-1, 0.25f}, PeriodCase{0, 0.3f}, PeriodCase{1, 0.2f},
                                           PeriodCase{2, 0.1f}, PeriodCase{5, 0.1f}));

TEST_F(BotTest, DifficultyScalesTheBotsBodyAndItsRangeOnce) {
    Floor(-60, 60);
    Stickman* player = Dummy({-30, 0}, 1);
    Stickman* plain = Fighter({30, 0}, true);
    const float move = plain->movement->moveForce, jump = plain->movement->jumpForce;
    StickmanAI* ai = Bot({0, 0}, player, 3);
    engine->Frame(0.02f);
    engine->Frame(0.02f);
    EXPECT_FLOAT_EQ(ai->movement->moveForce, move * 1.0f);
    EXPECT_FLOAT_EQ(ai->movement->jumpForce, jump * 0.95f);
    EXPECT_FLOAT_EQ(ai->keepRange, 15);
    EXPECT_NEAR(ai->burstDelay, 0.8f, 1e-5);
    EXPECT_GE(ai->attackRate, 0.5f);
    EXPECT_LE(ai->attackRate, 2.5f);
}

// ---- weapons ----

// A bare weapon body; an untakeable one hangs still as a trigger that no touch picks up.
Weapon* LooseWeapon(Scene& scene, Vec2 at, WeaponType type, bool takeable = true) {
    GameObject* o = scene.CreateObject("Weapon");
    o->tag = "Weapon";
    o->transform().localPosition = at;
    auto* body = o->AddComponent<Rigidbody>();
    auto* box = o->AddComponent<BoxCollider>();
    box->size = {0.4f, 2};
    if (!takeable) {
        box->isTrigger = true;
        body->SetKinematic(true);
    }
    auto* w = o->AddComponent<Weapon>();
    w->type = type;
    if (type == WeaponType::Ranged) w->preferredRange = 15, w->attackDelay = 0.4f;
    return w;
}

TEST_F(BotTest, UnarmedBotGoesForALooseWeaponWithinFiftyAndGivesUpOneItCannotTake) {
    Floor(-80, 80);
    Stickman* player = Dummy({-40, 0}, 1);
    StickmanAI* ai = Bot({0, 0}, player, 2);
    Weapon* far = LooseWeapon(scene(), {51.5f, 1}, WeaponType::Melee, false);
    arena->weapons.push_back(far);
    Seconds(0.8);
    EXPECT_EQ(ai->GetWeaponTarget(), nullptr) << "51 away is too far";
    EXPECT_EQ(ai->targetMovement.get(), player->torso.get());
    // A held weapon is not loose.
    Stickman* other = Fighter({60, 0}, true);
    other->holder->PickUpWeapon(far, true);
    EXPECT_TRUE(far->HasOwner());
    Weapon* near = LooseWeapon(scene(), {30, 1}, WeaponType::Melee, false);
    arena->weapons.push_back(near);
    Seconds(0.4);
    EXPECT_EQ(ai->targetMovement.get(), near->gameObject());
    // This one cannot be taken, so after standing by it the bot turns to its target.
    bool back = RunUntil(12, [&] { return ai->targetMovement.get() == player->torso.get(); });
    EXPECT_TRUE(back);
    EXPECT_LT(std::fabs(Torso(ai).x - near->transform().position().x), 3) << "it had walked to the weapon";
}

TEST_F(BotTest, UnarmedBotTakesALooseWeaponByWalkingIntoItThenFightsAtItsRange) {
    Floor(-80, 80);
    Stickman* player = Dummy({-30, 0}, 1);
    StickmanAI* ai = Bot({0, 0}, player, 2);
    Weapon* blade = LooseWeapon(scene(), {12, 1}, WeaponType::Melee);
    blade->preferredRange = 5;
    arena->weapons.push_back(blade);
    bool taken = RunUntil(8, [&] { return ai->stickman->HasWeapon(); });
    ASSERT_TRUE(taken);
    EXPECT_EQ(ai->stickman->holder->currentWeapon.get(), blade);
    EXPECT_FLOAT_EQ(ai->weaponAttackRange, 5);
    Seconds(0.4);
    EXPECT_EQ(ai->targetMovement.get(), player->torso.get());
}

// The weapon a bot dropped is not worth a look for two seconds; then it is again.
TEST_F(BotTest, BotIgnoresTheWeaponItDroppedForTwoSeconds) {
    Floor(-80, 80);
    Stickman* player = Dummy({-40, 0}, 1);
    StickmanAI* ai = Bot({0, 0}, player, 2);
    Weapon* blade = LooseWeapon(scene(), {30, 1}, WeaponType::Melee);
    arena->weapons.push_back(blade);
    engine->Frame(0.02f);
    ai->stickman->holder->PickUpWeapon(blade, true);
    Seconds(0.5);
    ai->stickman->holder->ThrowWeapon();
    EXPECT_FALSE(blade->HasOwner());
    EXPECT_EQ(blade->recentOwner.get(), ai->stickman.get());
    Seconds(1.5);
    EXPECT_EQ(ai->GetWeaponTarget(), nullptr);
    Seconds(0.6);
    EXPECT_EQ(blade->recentOwner.get(), nullptr);
    EXPECT_EQ(ai->GetWeaponTarget(), blade);
}

TEST_F(BotTest, GunBotFiresInBurstsOfTwoToFourThenPauses) {
    Floor(-60, 60);
    Stickman* player = Dummy({-8, 0}, 1);
    StickmanAI* ai = Bot({8, 0}, player, 0);
    Weapon* gun = LooseWeapon(scene(), {40, 1}, WeaponType::Ranged, false);  // away from both bodies
    gun->currentNumRounds = 1000;
    engine->Frame(0.02f);  // the brain listens to its hand from its first frame
    ai->stickman->holder->PickUpWeapon(gun, true);
    ASSERT_EQ(ai->weaponAttackRange, 15);
    std::vector<double> shots;
    ai->stickman->onAttack.Add([&](Stickman*, Vec2) { shots.push_back(Time::time()); });
    Seconds(12);
    ASSERT_GE(shots.size(), 6u);
    // Shots of a burst are attackRate apart; a pause of at least burstDelay separates bursts.
    std::vector<int> bursts{1};
    for (size_t i = 1; i < shots.size(); ++i) {
        double gap = shots[i] - shots[i - 1];
        if (gap > ai->attackRate + ai->burstDelay - 0.03)
            bursts.push_back(1);
        else
            ++bursts.back();
        EXPECT_GE(gap, ai->attackRate - 0.03);
    }
    // The first shot of a newly held gun comes late, and the last burst may be cut short by the
    // end of the run.
    bursts.erase(bursts.begin());
    bursts.pop_back();
    ASSERT_GE(bursts.size(), 2u);
    for (int b : bursts) {
        EXPECT_GE(b, 2);
        EXPECT_LE(b, 4);
    }
}

}  // namespace
