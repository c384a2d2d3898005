#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "FighterFixture.h"
#include "fighter/FighterLooks.h"
#include "fighter/PartAnimationController.h"
#include "platform/physics/Physics.h"

using namespace rb;

namespace {

class MovementTest : public test::FighterTest {
  protected:
    HingeJoint* Hinge(Stickman* s, const char* part) { return Part(s, part)->GetComponent<HingeJoint>(); }
    // A fighter that has stood for half a second.
    Stickman* Standing(Vec2 feet, bool bot, int look = 1) {
        Stickman* s = Spawn(feet, bot, look);
        StepWith(25, [&](int) { Move(s)->Standing(); });
        return s;
    }
};

TEST_F(MovementTest, DroppedOntoFlatGroundStandsFor30Seconds) {
    Stickman* s = Spawn({0, 1.5f}, false);  // dropped from 1.5 above the ground
    const int steps = 1500;
    int upright = 0, atHeight = 0;
    StepWith(steps, [&](int) {
        Move(s)->Standing();
        if (TorsoTiltDeg(s) <= 20) ++upright;
        if (std::fabs(HipOf(s).y - DesiredHeight(s)) <= 0.2f) ++atHeight;
    });
    engine->Frame(0.02f);
    EXPECT_GE(upright, steps * 95 / 100);
    EXPECT_GE(atHeight, steps * 95 / 100);
    EXPECT_NEAR(HipOf(s).y, DesiredHeight(s), 0.2f);
    EXPECT_NEAR(HipOf(s).x, 0, 0.5f);  // it does not wander off
}

struct WalkCase {
    const char* name;
    bool bot;
    float speedFactor;  // 15 for a player, 12 for a bot
};

TEST_F(MovementTest, HoldingRightWalksAtTheWalkingPush) {
    float walked[2] = {0, 0};
    const WalkCase cases[] = {{"player", false, 15}, {"bot", true, 12}};
    for (int c = 0; c < 2; ++c) {
        SCOPED_TRACE(cases[c].name);
        Stickman* s = Standing({c * 100.0f, 0}, cases[c].bot);
        StickmanMovement* m = Move(s);
        // The hip's sideways speed never carries over, so each step's push is the speed.
        const float dt = 0.02f;
        const float pushSpeed = m->moveForce * cases[c].speedFactor * dt * dt;
        float x0 = HipOf(s).x;
        int upright = 0;
        StepWith(150, [&](int) {
            m->MoveRight(1);
            if (TorsoTiltDeg(s) <= 30) ++upright;
        });
        walked[c] = HipOf(s).x - x0;
        std::printf("[ walk ] %s: %.1f units in 3 s (push speed %.1f/s)\n", cases[c].name, walked[c],
                    pushSpeed);
        EXPECT_EQ(m->look, 1);
        EXPECT_GT(walked[c], pushSpeed * 3 * 0.6f);
        EXPECT_LT(walked[c], pushSpeed * 3 * 1.2f);
        EXPECT_GE(upright, 140);
        EXPECT_TRUE(s->CheckGrounded());
        EXPECT_TRUE(m->anima->running);
    }
    EXPECT_GT(walked[0], walked[1] * 1.1f);
}

TEST_F(MovementTest, ZeroInputAddsNoPushButStillClearsSidewaysSpeed) {
    Stickman* s = Standing({0, 0}, false);
    Stickman* t = Standing({20, 0}, false);
    Rigidbody* hip = Move(s)->stickmanHip.get();
    hip->SetVelocity({30, 0});  // cleared before the next step: it never carries the hip
    float xs = HipOf(s).x, xt = HipOf(t).x;
    StepWith(10, [&](int) {
        Move(s)->MoveRight(0);
        Move(t)->MoveRight(1);
    });
    EXPECT_LT(std::fabs(HipOf(s).x - xs), 0.5f);
    EXPECT_GT(HipOf(t).x - xt, 1.5f);
}

TEST_F(MovementTest, TurningFlipsTheLegLimitsAndTheFacing) {
    Stickman* s = Standing({0, 0}, false);
    StickmanMovement* m = Move(s);
    struct Expect {
        const char* part;
        float right[2], left[2];
    };
    const Expect table[] = {{"UpperLegR", {-45, 90}, {-90, 45}},
                            {"LowerLegR", {-90, 0}, {0, 90}},
                            {"UpperLegL", {-45, 90}, {-90, 45}},
                            {"LowerLegL", {-90, 0}, {0, 90}}};
    for (auto& e : table) {
        EXPECT_EQ(Hinge(s, e.part)->lowerAngle, e.right[0]) << e.part;
        EXPECT_EQ(Hinge(s, e.part)->upperAngle, e.right[1]) << e.part;
    }
    GameObject* pack = scene().CreateObject("costumepack", s->gameObject());
    s->looks->costumePack = pack;
    m->MoveLeft(1);
    EXPECT_EQ(m->look, -1);
    EXPECT_EQ(pack->transform().localScale, Vec2(-1, 1));  // the costume is mirrored too
    for (auto& e : table) {
        EXPECT_EQ(Hinge(s, e.part)->lowerAngle, e.left[0]) << e.part;
        EXPECT_EQ(Hinge(s, e.part)->upperAngle, e.left[1]) << e.part;
    }
    // Turning to the facing it already has touches no limit.
    Hinge(s, "LowerLegR")->SetLimits(-10, 10);
    m->SetLookSide(-1);
    m->LookAtTarget(-3);
    EXPECT_EQ(Hinge(s, "LowerLegR")->lowerAngle, -10);
    EXPECT_EQ(Hinge(s, "LowerLegR")->upperAngle, 10);
    // Walking left for a while keeps it upright with the flipped legs.
    StepWith(100, [&](int) { m->MoveLeft(1); });
    EXPECT_LT(HipOf(s).x, -10);
    EXPECT_LE(TorsoTiltDeg(s), 30);
    // The sign of 0 counts as right.
    m->LookAtTarget(0);
    EXPECT_EQ(m->look, 1);
}

TEST_F(MovementTest, JumpFromTheGroundRisesAndLandsUpright) {
    Stickman* s = Standing({0, 0}, false);
    float y0 = HipOf(s).y, top = y0;
    Move(s)->Jump();
    EXPECT_TRUE(Move(s)->jumping);
    bool leftGround = false;
    StepWith(150, [&](int) {
        top = std::max(top, HipOf(s).y);
        if (!s->CheckGrounded()) leftGround = true;
        Move(s)->Standing();
    });
    std::printf("[ jump ] the hip rose %.2f\n", top - y0);
    EXPECT_GE(top - y0, 2.0f);
    EXPECT_TRUE(leftGround);
    EXPECT_FALSE(Move(s)->jumping);  // recovered on landing
    EXPECT_NEAR(HipOf(s).y, DesiredHeight(s), 0.3f);
    EXPECT_LE(TorsoTiltDeg(s), 20);
}

TEST_F(MovementTest, SecondJumpWithinTheCooldownIsRefused) {
    Stickman* s = Standing({0, 0}, true);
    StickmanMovement* m = Move(s);
    m->Jump();
    Steps(3);  // 0.06 s: jumpTime 0.16, still grounded
    ASSERT_LT(m->jumpTime, m->jumpDelay);
    float v = m->stickmanHip->velocity().y;
    m->Jump();
    EXPECT_GT(m->stickmanHip->velocity().y, 0);  // a new jump would have zeroed every velocity
    EXPECT_NEAR(m->stickmanHip->velocity().y, v, 1e-4f);
    EXPECT_GT(m->jumpTime, 0.15f);
}

// A fighter hovering (gravity off) with a ledge beside its hip: the wall probe sees the ledge, the
// ground probe around the lower legs does not.
class AirTest : public MovementTest {
  protected:
    Stickman* Hovering(bool bot) {
        Stickman* s = Spawn({-1.5f, 12}, bot);
        for (auto& r : Move(s)->listRigs) r->SetUseGravity(false);
        Ground({-3, 16.55f}, {1, 1.7f}, "Ledge");  // face at x = -2.5, from y = 15.7 to 17.4
        Steps(2);
        return s;
    }
};

TEST_F(AirTest, PlayerInTheAirCannotJumpEvenNextToAWall) {
    Stickman* s = Hovering(false);
    ASSERT_FALSE(s->CheckGrounded());
    ASSERT_EQ(s->NearWallOffset(), -1);
    Move(s)->Jump();
    EXPECT_FALSE(Move(s)->jumping);
    EXPECT_EQ(Move(s)->jumpTime, 0);
}

TEST_F(AirTest, BotNextToAWallInTheAirJumpsAwayFromIt) {
    Stickman* s = Hovering(true);
    ASSERT_FALSE(s->CheckGrounded());
    ASSERT_EQ(s->NearWallOffset(), -1);
    float x0 = HipOf(s).x, y0 = HipOf(s).y;
    Move(s)->Jump();
    ASSERT_TRUE(Move(s)->jumping);
    Steps(5);
    EXPECT_GT(HipOf(s).x, x0 + 0.3f);  // pushed away from the wall
    EXPECT_GT(HipOf(s).y, y0 + 0.3f);  // and up
}

TEST_F(AirTest, BotInTheAirAwayFromWallsCannotJump) {
    Stickman* s = Spawn({50, 12}, true);
    for (auto& r : Move(s)->listRigs) r->SetUseGravity(false);
    Steps(2);
    ASSERT_EQ(s->NearWallOffset(), 0);
    Move(s)->Jump();
    EXPECT_FALSE(Move(s)->jumping);
}

TEST_F(MovementTest, CrouchPullsTheHipDownAndTheKeeperBringsItBack) {
    Stickman* s = Standing({0, 0}, false);
    float low = HipOf(s).y;
    StepWith(30, [&](int) {
        Move(s)->Down();
        low = std::min(low, HipOf(s).y);
    });
    EXPECT_LT(low, DesiredHeight(s) - 1.0f);
    EXPECT_GT(low, 0.3f);  // crouched, not flattened
    StepWith(100, [&](int) { Move(s)->Standing(); });
    EXPECT_NEAR(HipOf(s).y, DesiredHeight(s), 0.2f);
    EXPECT_LE(TorsoTiltDeg(s), 20);
}

TEST_F(MovementTest, FreezeHoldsTheBodyAndOneDeFreezeReleasesIt) {
    Stickman* s = Standing({0, 0}, false);
    StickmanMovement* m = Move(s);
    m->Freeze();
    m->Freeze();
    Vec2 at = HipOf(s);
    StepWith(50, [&](int) { m->MoveRight(1); });
    EXPECT_EQ(HipOf(s), at);
    EXPECT_TRUE(m->stickmanHip->isKinematic());
    EXPECT_FALSE(Part(s, "Head")->PartCollider()->enabled());
    m->DeFreeze();
    EXPECT_FALSE(m->freeze);
    EXPECT_FALSE(m->onOutControl);
    EXPECT_TRUE(Part(s, "Head")->PartCollider()->enabled());
    StepWith(50, [&](int) { m->MoveRight(1); });
    EXPECT_GT(HipOf(s).x, at.x + 5);
}

TEST_F(MovementTest, StunHoldsTheFighterAndLetsItGoAfterItsTime) {
    Stickman* s = Standing({0, 0}, false);
    StickmanMovement* m = Move(s);
    float held = DesiredHeight(s);
    m->Stun(1.0f);
    m->Stun(1.0f);  // a stun during a stun keeps the first saved height
    float x0 = HipOf(s).x;
    StepWith(40, [&](int) {
        m->MoveRight(1);
        m->Jump();
        m->Attack({1, 0});
    });
    EXPECT_TRUE(m->onOutControl);
    EXPECT_FALSE(m->jumping);
    EXPECT_FALSE(m->nonWeaponAttack);
    EXPECT_NEAR(HipOf(s).x, x0, 0.5f);
    EXPECT_LT(HipOf(s).y, held - 0.1f);  // sagging: the keeper pulls the hip toward the ground
    EXPECT_EQ(DesiredHeight(s), 0);
    StepWith(60, [&](int) { m->Standing(); });
    EXPECT_FALSE(m->onOutControl);
    EXPECT_EQ(DesiredHeight(s), held);
    EXPECT_NEAR(HipOf(s).y, held, 0.3f);
}

}  // namespace

namespace {

struct FallOutCase {
    const char* name;
    Vec2 shift;  // of every body
    bool dies;
};

// However a fighter left the arena, it is out of the match (the fall-out rule), so a match whose
// last bot was flung away still ends; inside the bounds nobody is touched.
TEST_F(MovementTest, AFighterFarOffTheArenaIsKilledByTheFallOutRule) {
    const FallOutCase cases[] = {
        {"far below", {0, -70}, true},          {"far above", {0, 205}, true},
        {"far right", {205, 20}, true},         {"far left", {-205, 20}, true},
        {"high but inside", {150, 150}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Stickman* s = Standing({0, 0}, true);
        int deaths = 0;
        s->onDied.Add([&](Stickman*, Stickman* by) {
            ++deaths;
            EXPECT_EQ(by, nullptr);
        });
        StickmanMovement* m = Move(s);
        for (auto& r : m->listRigs) {
            r->SetPositionAndRotation(r->position() + c.shift, r->rotation());
            r->SetUseGravity(false);
        }
        Steps(2);
        EXPECT_EQ(deaths, c.dies ? 1 : 0);
        EXPECT_EQ(s->IsAlive(), !c.dies);
        Destroy(s->gameObject());
        Steps(1);
    }
}

// A stun that lands during a push-back keeps the fighter for the stun's time; the gravity that the
// push-back took comes back when the shove ends.
TEST_F(MovementTest, AStunDuringAPushBackOutlastsIt) {
    Stickman* s = Standing({0, 0}, true);
    StickmanMovement* m = Move(s);
    m->PushBackFromHit(s->torso->transform().position(), {1, -0.5f}, m->stickmanNeck.get());
    Steps(2);
    m->Stun(0.6f);
    Steps(10);  // the push-back is over
    EXPECT_TRUE(m->onOutControl);
    EXPECT_TRUE(m->stickmanHip->useGravity());
    EXPECT_TRUE(m->listRigs.back()->useGravity());
    Steps(25);  // and so is the stun
    EXPECT_FALSE(m->onOutControl);
}

}  // namespace
