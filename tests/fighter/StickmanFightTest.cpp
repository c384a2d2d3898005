#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "FighterFixture.h"
#include "fighter/AimTarget.h"
#include "fighter/PartAnimationController.h"
#include "fighter/StickmanHolder.h"
#include "platform/core/Trace.h"
#include "platform/physics/Physics.h"
#include "weapons/Weapon.h"

using namespace rb;

namespace {

// Two fighters on flat ground, the attacker left of the defender.
class FightTest : public test::FighterTest {
  protected:
    Stickman* a = nullptr;  // the attacker, a player
    Stickman* b = nullptr;  // the defender, a bot
    void Pair(float gap, int defenderLook = -1) {
        a = Spawn({0, 0}, false, 1);
        b = Spawn({gap, 0}, true, defenderLook);
        b->maxHealth = b->currentHealth = 1000;
        StepWith(25, [&](int) {
            Move(a)->Standing();
            Move(b)->Standing();
        });
    }
    Vec2 AtDefender() const { return b->torso->transform().position() - a->torso->transform().position(); }
    // Damage events dealt to the defender, as (time, damage).
    std::vector<std::pair<double, int>> Hits() const {
        std::vector<std::pair<double, int>> out;
        for (auto& e : Events("damage"))
            if (e.value("victim", "") == "Bot") out.push_back({e.value("t", 0.0), e.value("damage", 0)});
        return out;
    }
    // The attacker holds attack toward the defender for n steps; defenderEach runs for the defender.
    template <class F>
    void HoldAttack(int n, F defenderEach) {
        StepWith(n, [&](int) {
            if (Move(b)) defenderEach(Move(b));
            if (Move(a)) Move(a)->Attack(AtDefender());
        });
    }
};

TEST_F(FightTest, HoldingAttackLandsAlternatingStrikesOncePerCooldown) {
    trace::Enable(true);
    Pair(3.5f);
    a->unarmedAttackDamage = 15;
    a->hitMultiplier = 1.5f;
    std::vector<std::string> strikers;
    StepWith(150, [&](int) {
        Move(b)->Standing();
        StickmanMovement* m = Move(a);
        bool before = m->nonWeaponAttack;
        m->Attack(AtDefender());
        if (!before && m->nonWeaponAttack)
            for (auto* p : {m->leftHandPart.get(), m->rightHandPart.get(), m->leftKneePart.get(),
                            m->rightKneePart.get()})
                if (p->onAttackState) strikers.push_back(p->gameObject()->name);
    });
    // Side 0 strikes with the left hand (the right knee when the hip is high), side 1 with the right
    // hand (the left knee); the sides alternate from a fresh fighter's 0.
    ASSERT_GE(strikers.size(), 8u);
    EXPECT_EQ(strikers[0], "LowerArmL");
    EXPECT_EQ(strikers[1], "LowerArmR");
    for (size_t i = 0; i < strikers.size(); ++i) {
        if (i % 2 == 0)
            EXPECT_TRUE(strikers[i] == "LowerArmL" || strikers[i] == "LowerLegR")
                << "strike " << i << " " << strikers[i];
        else
            EXPECT_TRUE(strikers[i] == "LowerArmR" || strikers[i] == "LowerLegL")
                << "strike " << i << " " << strikers[i];
    }
    auto hits = Hits();
    std::printf("[ fight ] %zu strikes, %zu hits landed\n", strikers.size(), hits.size());
    ASSERT_GE(hits.size(), 4u);
    for (size_t i = 0; i < hits.size(); ++i) {
        EXPECT_EQ(hits[i].second, 22);  // 15 x 1.5, truncated
        if (i > 0) {
            EXPECT_GE(hits[i].first - hits[i - 1].first, 0.12 - 1e-6);
        }
    }
    EXPECT_EQ(b->currentHealth, 1000 - 22 * static_cast<int>(hits.size()));
    EXPECT_GT(HipOf(b).x, 3.5f + 2);  // pushed away hit after hit
}

TEST_F(FightTest, ABlockFromTheFrontStopsDamageAndPush) {
    Pair(3.5f, -1);
    Move(b)->Block();
    ASSERT_TRUE(Move(b)->blocking);
    float x0 = HipOf(b).x;
    int outOfControl = 0;
    HoldAttack(60, [&](StickmanMovement* m) {
        m->Standing();
        if (m->onOutControl) ++outOfControl;
    });
    EXPECT_EQ(b->currentHealth, 1000);
    EXPECT_EQ(outOfControl, 0);
    EXPECT_TRUE(Hits().empty());
    (void)x0;  // the attacker's lunges may still shove it bodily; the push-back never comes
}

TEST_F(FightTest, TheSameHitOnABlockingBackLands) {
    Pair(3.5f, 1);  // the defender faces away
    Move(b)->Block();
    HoldAttack(60, [&](StickmanMovement* m) { m->Standing(); });
    EXPECT_LT(b->currentHealth, 1000);
}

TEST_F(FightTest, SameTeamStrikesDoNothing) {
    Pair(3.5f);
    b->allyFlag = a->allyFlag;
    float x0 = HipOf(b).x;
    int outOfControl = 0;
    HoldAttack(60, [&](StickmanMovement* m) {
        m->Standing();
        if (m->onOutControl) ++outOfControl;
    });
    EXPECT_EQ(b->currentHealth, 1000);
    EXPECT_EQ(outOfControl, 0);
    (void)x0;
}

TEST_F(FightTest, APartThatCannotBeHitIsStillPushed) {
    Pair(3.5f);
    for (auto& p : b->parts) p->canGetHit = false;
    int outOfControl = 0;
    HoldAttack(60, [&](StickmanMovement* m) {
        if (m->onOutControl) ++outOfControl;
    });
    EXPECT_EQ(b->currentHealth, 1000);
    EXPECT_GT(outOfControl, 0);
}

TEST_F(FightTest, PushBackTakesControlForSixStepsAndGivesItBack) {
    Pair(20);
    StickmanMovement* m = Move(b);
    float x0 = HipOf(b).x;
    m->PushBackFromHit(b->torso->transform().position(), {1, -0.5f}, m->stickmanNeck.get());
    std::vector<bool> out;
    std::vector<bool> gravity;
    StepWith(12, [&](int) {
        out.push_back(m->onOutControl);
        gravity.push_back(m->stickmanHip->useGravity());
        m->MoveLeft(1);  // ignored while out of control
    });
    for (int i = 0; i < 6; ++i) {
        EXPECT_TRUE(out[i]) << "step " << i;
        EXPECT_FALSE(gravity[i]) << "step " << i;
    }
    for (int i = 6; i < 12; ++i) EXPECT_FALSE(out[i]) << "step " << i;
    EXPECT_TRUE(m->stickmanHip->useGravity());
    EXPECT_GT(HipOf(b).x, x0 + 0.5f);  // shoved along the push despite walking left afterwards
    // A second push while the first holds it gives no push at all.
    m->PushBackFromHit(b->torso->transform().position(), {1, -0.5f}, m->stickmanNeck.get());
    EXPECT_TRUE(m->onOutControl);
    float x1 = HipOf(b).x;
    m->PushBackFromHit(b->torso->transform().position(), {-1, -0.5f}, m->stickmanNeck.get());
    Steps(6);
    EXPECT_GT(HipOf(b).x, x1);  // only the first push acted
    StepWith(100, [&](int) { m->Standing(); });
    EXPECT_FALSE(m->onOutControl);
    EXPECT_NEAR(HipOf(b).y, DesiredHeight(b), 0.3f);  // recovered and standing again
}

TEST_F(FightTest, KicksReplacePunchesWhenTheHipIsHigh) {
    Pair(20);
    StickmanMovement* m = Move(a);
    // Lift the whole fighter 4 units: the hip is more than 2 above its held height.
    for (auto& r : m->listRigs) r->SetPositionAndRotation(r->position() + Vec2{0, 4}, r->rotation());
    Steps(1);
    m->maintainHeight->groundHeight = 0;
    ASSERT_TRUE(m->maintainHeight->LiftOffGround());
    m->Attack({1, 0});
    EXPECT_TRUE(m->rightKneePart->onAttackState);
    EXPECT_FALSE(m->leftHandPart->onAttackState);
}

// A bot whose strike ends while it is in the air lets the limb go: the stop was once jittered
// like an airborne aim, into a pull 5 units up or down that stayed on for good.
TEST_F(FightTest, ABotStrikeThatEndsInTheAirLetsTheLimbGo) {
    Pair(30);
    StickmanMovement* m = Move(b);
    for (auto& r : m->listRigs) r->SetPositionAndRotation(r->position() + Vec2{0, 40}, r->rotation());
    Steps(1);
    ASSERT_FALSE(b->CheckGrounded());
    int strikes = 0, endedInAir = 0;
    bool striking = false;  // as of the step before
    StepWith(60, [&](int) {
        if (striking && !m->nonWeaponAttack && !b->CheckGrounded()) {
            ++endedInAir;
            for (AimTarget* aimer :
                 {m->leftElbowAim.get(), m->rightElbowAim.get(), m->leftKneeAim.get(), m->rightKneeAim.get()})
                EXPECT_EQ(aimer->target, Vec2{}) << aimer->gameObject()->name << " after strike " << strikes;
        }
        if (strikes < 3 && !m->nonWeaponAttack && !b->CheckGrounded()) {
            m->Attack({-1, 0});
            if (m->nonWeaponAttack) ++strikes;
        }
        striking = m->nonWeaponAttack;
    });
    EXPECT_EQ(strikes, 3);
    EXPECT_EQ(endedInAir, 3);
}

struct HeldAimCase {
    const char* name;
    bool weaponArm;  // the weapon arm, else the left forearm
    Vec2 target;
};

// A limb held on an aim while the fighter is in the air turns by the aim's direction alone: a
// long aim vector once multiplied the torque, and a bot whose forearm was held on (0, -5)
// whirled and climbed at some 50 units a second until it left the arena.
TEST_F(FightTest, ALimbHeldOnALongAimInTheAirDoesNotCarryTheFighterUp) {
    const HeldAimCase cases[] = {
        {"forearm 5 down (a jittered stop)", false, {0, -5}},
        {"weapon arm at a far target", true, {30, -40}},
    };
    for (int c = 0; c < 2; ++c) {
        SCOPED_TRACE(cases[c].name);
        Stickman* s = Spawn({c * 60.0f, 0}, true, -1);
        StepWith(25, [&](int) { Move(s)->Standing(); });
        StickmanMovement* m = Move(s);
        for (auto& r : m->listRigs) r->SetPositionAndRotation(r->position() + Vec2{0, 10}, r->rotation());
        Steps(1);
        const float startY = HipOf(s).y;
        AimTarget* limb = cases[c].weaponArm ? m->aimer.get() : m->leftElbowAim.get();
        float highest = startY;
        Ref<AimTarget> held = limb;
        Ref<StickmanMovement> driver = m;  // gone if the fighter leaves the arena and dies
        StepWith(400, [&](int) {
            if (!driver) return;
            held->target = cases[c].target;  // held, as a stuck aim or a gun's aim is
            driver->Standing();
            highest = std::max(highest, HipOf(s).y);
        });
        EXPECT_LT(highest, startY + 1);
        if (!s->IsAlive()) {
            ADD_FAILURE() << "left the arena";
            continue;
        }
        EXPECT_TRUE(s->CheckGrounded());
        EXPECT_NEAR(HipOf(s).y, DesiredHeight(s), 1.0f);
    }
}

TEST_F(FightTest, ThreeAttacksInTheAirThenRefusedUntilOneFromTheGround) {
    Pair(30);
    StickmanMovement* m = Move(a);
    for (auto& r : m->listRigs) r->SetPositionAndRotation(r->position() + Vec2{0, 30}, r->rotation());
    for (auto& r : m->listRigs) r->SetUseGravity(false);
    Steps(1);
    ASSERT_FALSE(a->CheckGrounded());
    int accepted = 0;
    for (int i = 0; i < 4; ++i) {
        int before = m->attackIndex;
        m->Attack({1, 0});
        if (m->attackIndex != before) ++accepted;
        Steps(15);  // let the strike end
    }
    EXPECT_EQ(accepted, 3);
    EXPECT_EQ(m->notGroundedCount, 3);
}

TEST_F(FightTest, AHeadHitKnocksAHeldWeaponAway) {
    Pair(20);
    GameObject* wo = scene().CreateObject("Stick");
    wo->tag = "Weapon";
    wo->transform().localPosition = b->holder->transform().position();
    wo->AddComponent<Rigidbody>();
    wo->AddComponent<BoxCollider>()->size = {0.3f, 2};
    Weapon* w = wo->AddComponent<Weapon>();
    b->holder->currentWeapon = w;
    Steps(1);
    StickmanPart* head = Part(b, "Head");
    head->DirectHit(head->transform().position(), {1, -0.5f}, 5, a);
    EXPECT_FALSE(b->HasWeapon());
    EXPECT_EQ(b->currentHealth, 995);
    EXPECT_TRUE(Move(b)->onOutControl);  // pushed back too
}

TEST_F(FightTest, BlockIsRefusedWhileArmedAndAReleaseOutOfControlIsKept) {
    Pair(20);
    StickmanMovement* m = Move(b);
    GameObject* wo = scene().CreateObject("Stick");
    wo->AddComponent<Rigidbody>();
    b->holder->currentWeapon = wo->AddComponent<Weapon>();
    m->Block();
    EXPECT_FALSE(m->blocking);
    b->holder->currentWeapon.reset();
    m->Block();
    EXPECT_TRUE(m->blocking);
    m->Stun(0.5f);
    m->EndBlock();
    EXPECT_TRUE(m->blocking);
    Steps(30);
    m->EndBlock();
    EXPECT_FALSE(m->blocking);
}

TEST_F(FightTest, RangedRequestsWaitForTheShotAndANewGunFiresLate) {
    Pair(20);
    GameObject* wo = scene().CreateObject("Gun");
    wo->transform().localPosition = {-30, 1};
    wo->AddComponent<Rigidbody>();
    wo->AddComponent<BoxCollider>();
    Weapon* gun = wo->AddComponent<Weapon>();
    gun->type = WeaponType::Ranged;
    gun->attackDelay = 0.25f;
    a->holder->currentWeapon = gun;
    std::vector<double> shots;
    a->onAttack.Add([&](Stickman*, Vec2) { shots.push_back(Time::time()); });
    StickmanMovement* m = Move(a);
    int index = m->attackIndex;
    m->Attack({1, 0});
    EXPECT_TRUE(m->weaponAttack);
    EXPECT_FALSE(m->nonWeaponAttack);  // no strike with a gun
    index = 1 - index;
    EXPECT_EQ(m->attackIndex, index);
    // Refused while the first shot waits (0.5 s for a new gun, then the shot's delay).
    StepWith(30, [&](int) { m->Attack({1, 0}); });
    EXPECT_EQ(shots.size(), 1u);
    EXPECT_EQ(m->attackIndex, index);
    StepWith(20, [&](int) {});
    EXPECT_FALSE(m->weaponAttack);
    m->Attack({1, 0});
    EXPECT_EQ(shots.size(), 2u);
    // The same gun again does not wait the 0.5 s.
    StepWith(14, [&](int) {});
    EXPECT_FALSE(m->weaponAttack);
}

TEST_F(FightTest, DeathBreaksTheBodyIntoLooseFlungPartsThatNeverMoveByThemselves) {
    Pair(20);
    std::vector<Vec2> before;
    for (auto& p : b->parts) before.push_back(p->transform().position());
    b->TakeDamage(a, 5000, Part(b, "Torso"));
    EXPECT_FALSE(b->IsAlive());
    Steps(2);
    EXPECT_FALSE(b->movement);
    for (auto& p : b->parts) EXPECT_FALSE(p->GetComponent<HingeJoint>()) << p->gameObject()->name;
    // Flung: every part moved away from where it stood.
    Steps(10);
    int moved = 0;
    for (size_t i = 0; i < before.size(); ++i)
        if (Vec2::Distance(before[i], b->parts[i]->transform().position()) > 0.3f) ++moved;
    EXPECT_GE(moved, 9);
    // Nothing drives it any more: once it has landed its energy only drains away (a rolling head
    // rolls to a stop), and the pieces end up lying on the ground.
    auto energy = [&] {
        float e = 0;
        for (auto& p : b->parts) {
            Rigidbody* r = p->RBody();
            e += 0.5f * r->mass() * r->velocity().LengthSquared() +
                 0.5f * r->inertia() * r->angularVelocity() * r->angularVelocity();
        }
        return e;
    };
    Steps(90);
    float last = energy();
    for (int i = 0; i < 8; ++i) {
        Steps(25);
        float now = energy();
        EXPECT_LE(now, last * 1.01f + 1e-4f) << "after " << (i + 1) * 0.5 << " s";
        last = now;
    }
    EXPECT_LT(last, 1.0f);
    for (auto& p : b->parts) EXPECT_LT(p->transform().position().y, 2.0f) << p->gameObject()->name;
}

}  // namespace
