/*
 * Fires bullets built from templates at spawned fighters and steps the engine to see who is hurt,
 * who is credited with a kill and when a shot, blast, flame or ice block disappears. The usual
 * path is to spawn, Settle, Fire, step, and then read the health through Lost. A step is 0.02 s,
 * so step counts place one look just before a timed event and another just after it. A Ref to the
 * shot's object is taken right after launch because it turns false once the object is destroyed,
 * which a raw pointer cannot show. Looped cases call Fresh first, so pointers must not be carried
 * from one case to the next.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "fighter/FighterFixture.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics.h"
#include "weapons/Bullet.h"

using namespace rb;

namespace {

// Fighters on flat ground (top at y = 0) and bullets made from the shipped templates.
class BulletTest : public test::FighterTest {
  protected:
    static Template Shot(const std::string& name) {
        return Template::FromContent("bullets/" + name + ".json");
    }
    // Made and launched the way a gun does it: shooter, launch, damage.
    Bullet* Fire(const std::string& name, Vec2 at, float degrees, Stickman* shooter, int damage) {
        // Angles are given in degrees and handed on in radians; 0 flies toward +x and -90 straight
        // down.
        GameObject* o = Instantiate(Shot(name), at, degrees * kDeg2Rad);
        Bullet* b = o ? o->GetComponent<Bullet>() : nullptr;
        // An EXPECT, since gtest's ASSERT macros return void and cannot be used in a function that
        // returns a pointer. The null return below then ends the helper.
        EXPECT_NE(b, nullptr) << name;
        if (!b) return nullptr;
        b->shooter = shooter;
        b->SetVelocity();
        // Damage is set after the launch, so SetVelocity still runs with whatever damage the
        // template gave.
        b->damage = damage;
        return b;
    }
    // Fighters stand for half a second before anything is fired.
    void Settle() {
        // 25 steps of 0.02 s make the half second. The standing order is renewed on each step, and
        // a fighter without a mover is passed over.
        StepWith(25, [&](int) {
            for (Stickman* s : scene().FindObjectsOfType<Stickman>())
                if (Move(s)) Move(s)->Standing();
        });
    }
    // A new engine and ground for one case of a table.
    void Fresh() {
        // gtest has already run SetUp once before the test body and will run TearDown once after
        // it, so tearing down first keeps the two in pairs.
        TearDown();
        SetUp();
    }
    static Vec2 TorsoOf(Stickman* s) { return s->torso->transform().position(); }
    // Counts from maxHealth, so it means damage taken only for a fighter that started full. Tests
    // that set currentHealth by hand read that field or count deaths instead.
    static int Lost(Stickman* s) { return s->maxHealth - s->currentHealth; }
};

TEST_F(BulletTest, OneBulletHurtsOnlyTheFirstEnemyItReaches) {
    struct Case {
        const char* shot;
        float secondX;  // the bouncing shot comes back toward a fighter behind it
    };
    for (Case c : {Case{"pistol", 10}, Case{"bounce", -6}}) {
        SCOPED_TRACE(c.shot);
        Fresh();
        Stickman* shooter = Spawn({-20, 0}, false);
        Stickman* first = Spawn({6, 0}, true);
        Stickman* second = Spawn({c.secondX, 0}, true);
        Settle();
        // Starts at the torso height of the first fighter, 6 units in front of it, with the
        // shooter well behind the muzzle.
        Bullet* b = Fire(c.shot, {0, TorsoOf(first).y}, 0, shooter, 10);
        Ref<GameObject> shot = b->gameObject();
        bool reachedSecondSide = false;
        StepWith(60, [&](int) {
            if (shot && (shot->transform().position().x - 6) * (c.secondX - 6) > 0 &&
                std::fabs(shot->transform().position().x - 6) > 4)
                reachedSecondSide = true;
        });
        EXPECT_EQ(Lost(first), 10);
        EXPECT_EQ(Lost(second), 0);
        if (std::string(c.shot) == "bounce") {
            EXPECT_TRUE(reachedSecondSide) << "the shot never flew back";
        }
    }
}

TEST_F(BulletTest, ContactShotSparesTheShootersTeamEvenAfterTheShooterIsGone) {
    for (bool shooterGone : {false, true}) {
        SCOPED_TRACE(shooterGone ? "shooter gone" : "shooter present");
        Fresh();
        Stickman* shooter = Spawn({-20, 0}, false);
        Stickman* mate = Spawn({5, 0}, false);
        Settle();
        Bullet* b = Fire("pistol", TorsoOf(mate) + Vec2{-6, 0}, 0, shooter, 10);
        Ref<GameObject> shot = b->gameObject();
        // The shooter goes while the shot is in flight, so the team-mate has to be spared without
        // a living shooter to ask for its team.
        if (shooterGone) Destroy(shooter->gameObject());
        Steps(20);
        EXPECT_FALSE(shot) << "a shot that reaches a team-mate is still spent";
        EXPECT_EQ(Lost(mate), 0);
    }
}

TEST_F(BulletTest, DamageBuffDoublesContactHitsButNotTriggerHits) {
    struct Case {
        const char* shot;
        Vec2 from;  // relative to the victim's torso
        float degrees;
        int expectedLoss;
    };
    // With damage 10 and a multiplier of 2, the pistol's contact hit costs 10 * 2 = 20, while the
    // flame and the beam act as triggers and cost the plain 10.
    for (Case c : {Case{"pistol", {-4, 0}, 0, 20}, Case{"flame", {-2.5f, 0.5f}, 0, 10},
                   Case{"laser_beam", {-4, 0}, 0, 10}}) {
        SCOPED_TRACE(c.shot);
        Fresh();
        Stickman* shooter = Spawn({-15, 0}, false);
        Stickman* victim = Spawn({5, 0}, true);
        Settle();
        shooter->hitMultiplier = 2;
        Bullet* b = Fire(c.shot, TorsoOf(victim) + c.from, c.degrees, shooter, 10);
        ASSERT_NE(b, nullptr);
        Steps(40);
        EXPECT_EQ(Lost(victim), c.expectedLoss);
        EXPECT_EQ(Lost(shooter), 0);
    }
}

TEST_F(BulletTest, TriggerHurtsTheShootersTeamMatesButNeverTheShooter) {
    // A blast is launched by its rocket; a beam is only switched on by its gun, never launched.
    struct Case {
        const char* shot;
        Vec2 at;
        bool launch;
    };
    // The shooter and the mate stand 2.2 units either side of x = 0, where the blast appears. Both
    // are equally close, so a shooter without loss is explained by being the shooter and not by
    // distance.
    for (Case c : {Case{"blast", {0, 4}, true}, Case{"laser_beam", {-3.5f, 5.3f}, false}}) {
        SCOPED_TRACE(c.shot);
        Fresh();
        Stickman* shooter = Spawn({-2.2f, 0}, false);
        Stickman* mate = Spawn({2.2f, 0}, false);
        Stickman* enemy = Spawn({0, 0}, true, -1);
        Settle();
        Bullet* b = nullptr;
        if (c.launch) {
            b = Fire(c.shot, c.at, 0, shooter, 15);
        } else {
            // SetVelocity is left out on purpose here: the beam has to hurt with nothing but a
            // shooter and a damage value set.
            b = Instantiate(Shot(c.shot), c.at, 0)->GetComponent<Bullet>();
            b->shooter = shooter;
            b->damage = 15;
        }
        // 0.1 s is enough for the trigger to report those inside it, and a loss of exactly 15 also
        // shows that a fighter made of several parts is charged once.
        Steps(5);
        EXPECT_EQ(Lost(shooter), 0);
        EXPECT_EQ(Lost(mate), 15);
        EXPECT_EQ(Lost(enemy), 15);
    }
}

TEST_F(BulletTest, BlastHurtsOnlyAsItAppearsAndIsGoneInHalfASecond) {
    Stickman* victim = Spawn({8, 0}, true);
    Settle();
    // Without a shooter there is no team to spare, so a missing loss later can only come from the
    // blast no longer hurting.
    Bullet* blast = Fire("blast", {4, 4}, 0, nullptr, 15);
    Ref<GameObject> b = blast->gameObject();
    Steps(8);  // 0.16 s: its collider is off by now
    // The victim is pushed into the blast's old reach.
    victim->hip->GetComponent<Rigidbody>()->SetPositionAndRotation({4.5f, 4}, 0);
    Steps(10);
    EXPECT_EQ(Lost(victim), 0);
    // 18 steps, or 0.36 s, have passed and the blast still exists. This shows that the victim was
    // unhurt beside a live object, not because the blast had already gone.
    ASSERT_TRUE(b);
    Steps(8);  // 0.52 s
    EXPECT_FALSE(b);
}

TEST_F(BulletTest, BeamSwitchedOffAndOnHitsAgain) {
    Stickman* shooter = Spawn({-10, 0}, false);
    Stickman* victim = Spawn({5, 0}, true);
    Settle();
    GameObject* beam = Instantiate(Shot("laser_beam"), TorsoOf(victim) + Vec2{-6, 0}, 0);
    Bullet* b = beam->GetComponent<Bullet>();
    b->shooter = shooter;
    b->damage = 8;
    Steps(10);
    EXPECT_EQ(Lost(victim), 8);
    Steps(10);  // staying inside is no new hit
    EXPECT_EQ(Lost(victim), 8);
    // Switching the beam off must make it forget whom it has hit. When it comes back, the fighter
    // still in its path counts as newly entered, so the loss goes from 8 to 8 + 8 = 16.
    beam->SetActive(false);
    Steps(5);
    EXPECT_EQ(Lost(victim), 8);
    beam->SetActive(true);
    Steps(5);
    EXPECT_EQ(Lost(victim), 16);
}

TEST_F(BulletTest, IceShotStunsForThreeSecondsWithoutDamage) {
    Stickman* shooter = Spawn({-15, 0}, false);
    Stickman* victim = Spawn({5, 0}, true);
    Settle();
    // Fired with a damage of 25 so that a loss would show if the ice shot passed its damage on.
    Fire("ice", TorsoOf(victim) + Vec2{-4, 0}, 0, shooter, 25);
    Steps(15);  // 0.3 s: the shot has landed
    EXPECT_EQ(Lost(victim), 0);
    EXPECT_TRUE(Move(victim)->onOutControl);
    ASSERT_NE(scene().Find("IceBlock"), nullptr);
    Ref<GameObject> block = scene().Find("IceBlock");
    int joints = 0;
    // The comparison adds 0 or 1 for each body part, so the sum is the number of parts held by a
    // fixed joint. One is expected: the ice grips a single part.
    for (auto& p : victim->parts) joints += p->GetComponent<FixedJoint>() != nullptr;
    EXPECT_EQ(joints, 1);
    Steps(125);  // 2.8 s
    // 15 + 125 = 140 steps, 2.8 s after firing: still held. The next look comes at 165 steps, 3.3
    // s, which brackets the three seconds.
    EXPECT_TRUE(Move(victim)->onOutControl);
    Steps(25);  // 3.3 s
    EXPECT_FALSE(Move(victim)->onOutControl);
    EXPECT_FALSE(block);
    // The joint must go together with the block, or the part would stay fixed after the stun ends.
    joints = 0;
    for (auto& p : victim->parts) joints += p->GetComponent<FixedJoint>() != nullptr;
    EXPECT_EQ(joints, 0);
    // It acts again: a walk order moves it.
    float x0 = HipOf(victim).x;
    StepWith(50, [&](int) { Move(victim)->Move(1); });
    EXPECT_GT(HipOf(victim).x, x0 + 1);
}

TEST_F(BulletTest, RocketBurstIsCreditedToTheRocketsShooter) {
    Stickman* shooter = Spawn({-20, 0}, false);
    Stickman* victim = Spawn({2.5f, 0}, true);
    Settle();
    // Low enough for the burst to kill, because the credit can be read only from the death event.
    victim->currentHealth = 5;
    Stickman* killer = nullptr;
    int deaths = 0;
    victim->onDied.Add([&](Stickman*, Stickman* attacker) {
        killer = attacker;
        ++deaths;
    });
    // Straight down onto the ground beside the victim.
    Bullet* rocket = Fire("rocket", {0, 3}, -90, shooter, 10);
    Ref<GameObject> r = rocket->gameObject();
    Steps(30);
    EXPECT_FALSE(r);
    EXPECT_EQ(deaths, 1);
    // The blast is a bullet of its own, so the rocket has to hand its shooter on to it for the
    // kill to be credited here.
    EXPECT_EQ(killer, shooter);
}

TEST_F(BulletTest, LaunchWithoutMarkerLeavesTheBulletStillAndHarmless) {
    Stickman* shooter = Spawn({-15, 0}, false);
    Stickman* victim = Spawn({5, 0}, true);
    Settle();
    nlohmann::json d = Shot("pistol").description();
    // The direction marker is among the template's children. Erasing them from this copy of the
    // description leaves SetVelocity without a direction to launch in.
    d.erase("children");
    Template bare(d, "bare pistol");
    log::SetCapture(true);
    // Cleared before the bullets are made, so the message searched for below must come from them.
    log::ClearCaptured();
    GameObject* still = Instantiate(bare, {-5, 6}, 0);
    // Placed 0.6 units from the torso, so it touches the victim from the start, while the other
    // bullet hangs in free air.
    GameObject* touching = Instantiate(bare, TorsoOf(victim) + Vec2{-0.6f, 0}, 0);
    for (GameObject* o : {still, touching}) {
        Bullet* b = o->GetComponent<Bullet>();
        b->shooter = shooter;
        b->SetVelocity();
        b->damage = 30;
        // A failed launch must leave this flag down, so that the bullet resting against the victim
        // has no hit to give.
        EXPECT_FALSE(b->firstHitPending);
    }
    std::string logged = log::Captured();
    log::SetCapture(false);
    EXPECT_NE(logged.find("no direction marker"), std::string::npos);
    Ref<GameObject> s = still;
    Steps(40);
    ASSERT_TRUE(s);
    // After 0.8 s it has neither flown nor fallen, so a bullet that was not launched is not pulled
    // down either.
    EXPECT_NEAR(s->transform().position().x, -5, 1e-3);
    EXPECT_NEAR(s->transform().position().y, 6, 1e-3);
    EXPECT_EQ(Lost(victim), 0);
}

TEST_F(BulletTest, BulletWithoutShooterHurtsAnybodyAndCreditsNobody) {
    for (bool bot : {false, true}) {
        SCOPED_TRACE(bot ? "bot" : "player");
        Fresh();
        Stickman* victim = Spawn({5, 0}, bot);
        Settle();
        victim->hitMultiplier = 2;  // the victim's own buff has nothing to do with the shot
        // Chosen so that one shot wounds and two kill: 12 - 7 = 5, and 5 is less than the next 7.
        // If the victim's own buff counted, the first shot would cost 14 and kill at once.
        victim->currentHealth = 12;
        int deaths = 0;
        // Starts as the victim and not as null, so the null expected at the end proves that the
        // handler ran and was given no attacker.
        Stickman* killer = victim;
        victim->onDied.Add([&](Stickman*, Stickman* attacker) {
            killer = attacker;
            ++deaths;
        });
        Fire("pistol", TorsoOf(victim) + Vec2{-4, 0}, 0, nullptr, 7);
        Steps(20);
        EXPECT_EQ(victim->currentHealth, 5);
        Fire("pistol", TorsoOf(victim) + Vec2{-4, 0}, 0, nullptr, 7);
        Steps(20);
        EXPECT_EQ(deaths, 1);
        EXPECT_EQ(killer, nullptr);
    }
}

TEST_F(BulletTest, BouncingShotOutlivesItsContactsForThreeSeconds) {
    // Shot down at the ground at an angle: it bounces instead of vanishing.
    Bullet* b = Fire("bounce", {0, 4}, -60, nullptr, 5);
    Ref<GameObject> shot = b->gameObject();
    bool wentUp = false;
    StepWith(145, [&](int) {
        // The shot is launched downward, so an upward speed above 1 can come only from a bounce.
        // The Ref is tested first, because the body must not be read once the shot is gone.
        if (shot && b->ownBody->velocity().y > 1) wentUp = true;
    });  // 2.9 s
    EXPECT_TRUE(wentUp) << "never bounced off the ground";
    EXPECT_TRUE(shot);
    Steps(10);  // 3.1 s
    EXPECT_FALSE(shot);
}

TEST_F(BulletTest, FlameStopsWhereItLandsAndBurnsOutTwoSecondsLater) {
    Bullet* flame = Fire("flame", {0, 3}, 0, nullptr, 5);
    Ref<GameObject> f = flame->gameObject();
    int landedStep = -1;
    Vec2 landedAt;
    StepWith(100, [&](int i) {
        // Landing is taken as the first step, after step 0, at which the speed is practically
        // zero. The landedStep < 0 test keeps later steps from overwriting it.
        if (landedStep < 0 && f && i > 0 && flame->ownBody->velocity().Length() < 1e-4f) {
            landedStep = i;
            landedAt = f->transform().position();
        }
    });
    ASSERT_GE(landedStep, 0) << "the flame never stopped";
    EXPECT_GT(landedAt.x, 3);  // it flew forward first
    EXPECT_LT(landedAt.y, 0.6f);
    // 100 steps have passed; it landed at landedStep and lives 2 s (100 steps) more.
    Steps(landedStep - 5);
    // Now at step 95 + landedStep, five steps before the end. If it landed at step 40, this is
    // step 135, burning out is due at 140, and the last check comes at 145.
    ASSERT_TRUE(f);
    EXPECT_NEAR(f->transform().position().x, landedAt.x, 1e-3);
    EXPECT_NEAR(f->transform().position().y, landedAt.y, 1e-3);
    Steps(10);
    EXPECT_FALSE(f);
}

TEST_F(BulletTest, MovingBlockStartsAfterItsDelayAndGoesPastTheLeftEdge) {
    // The block has to travel the same way with a kinematic body as with nothing but a transform.
    for (bool withBody : {true, false}) {
        SCOPED_TRACE(withBody ? "body" : "no body");
        Fresh();
        GameObject* o = scene().CreateObject("Block");
        o->transform().localPosition = {-60, 10};
        if (withBody) {
            auto* rb = o->AddComponent<Rigidbody>();
            rb->SetUseGravity(false);
            rb->SetKinematic(true);
        }
        o->AddComponent<BoxCollider>()->size = {1, 1};
        auto* ice = o->AddComponent<IceBlock>();
        ice->scaleMode = 1;
        ice->startDelay = 1;
        Ref<GameObject> block = o;
        Steps(45);  // 0.9 s
        EXPECT_FALSE(ice->moving);
        EXPECT_NEAR(block->transform().position().x, -60, 1e-3);
        Steps(50);  // 1.9 s: 0.9 s of travel at 8 units/s
        ASSERT_TRUE(block);
        EXPECT_TRUE(ice->moving);
        // 0.9 s at 8 units/s is 7.2, so x should be near -67.2. The tolerance of 0.5 allows for
        // about three steps of 0.16 units.
        EXPECT_NEAR(block->transform().position().x, -60 - 8 * 0.9f, 0.5f);
        EXPECT_NEAR(block->transform().position().y, 10, 1e-3);
        // 120 steps in all. The 10 units from -60 to -70 take 1.25 s after the 1 s delay, so the
        // block should have gone at about 2.25 s.
        Steps(25);  // 2.4 s: past x = -70 at about 2.25 s
        EXPECT_FALSE(block);
    }
}

TEST_F(BulletTest, MovingBlockScalesUpAtRandomOnlyInModeZero) {
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        Fresh();
        GameObject* o = scene().CreateObject("Block");
        auto* ice = o->AddComponent<IceBlock>();
        ice->scaleMode = mode;
        ice->startDelay = 5;
        // One step is enough for the block to choose its scale; the long delay keeps it from
        // setting off meanwhile.
        Steps(1);
        float s = o->transform().localScale.x;
        EXPECT_FLOAT_EQ(o->transform().localScale.y, s);
        if (mode == 0) {
            EXPECT_GE(s, 1.5f);
            EXPECT_LE(s, 3.0f);
        } else {
            EXPECT_FLOAT_EQ(s, 1.0f);
        }
    }
}

TEST_F(BulletTest, BadValuesInATemplateAreReportedAndReplaced) {
    log::SetCapture(true);
    log::ClearCaptured();
    nlohmann::json d = Shot("pistol").description();
    for (auto& c : d["components"])
        if (c["type"] == "Bullet") {
            c["bulletType"] = "laserish";
            c["speed"] = -5;
            // The path climbs out of the content folder, so it must be dropped and not loaded.
            c["explode"] = "../../outside.json";
        }
    GameObject* o = Instantiate(Template(d, "bad pistol"), {0, 5}, 0);
    std::string logged = log::Captured();
    log::SetCapture(false);
    Bullet* b = o->GetComponent<Bullet>();
    EXPECT_EQ(b->type, BulletType::Normal);
    // The bad speed is replaced by a default of 50; it is not turned into its positive value, 5.
    EXPECT_FLOAT_EQ(b->bulletSpeed, 50);
    EXPECT_TRUE(b->burstTemplate.empty());
    EXPECT_NE(logged.find("laserish"), std::string::npos);
    EXPECT_NE(logged.find("negative speed"), std::string::npos);
    EXPECT_NE(logged.find("leaves the content folder"), std::string::npos);
}

}  // namespace
