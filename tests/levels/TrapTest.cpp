/*
 * Runs the level's traps in a simulated world and checks whom they hurt, by how much and when.
 * Some traps are assembled by hand to isolate one rule, others are loaded from the shipped
 * templates. Settle and StandFor keep fighters upright while time passes, and Lost reads the
 * damage from their health afterwards. Timed traps are sampled shortly before and after each
 * expected change, so altering a delay in a trap or its template shifts the samples here.
 * Restartable traps are stopped and started again through scene-wide calls.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <string>

#include "fighter/FighterFixture.h"
#include "fighter/StickmanMovement.h"
#include "levels/TrapBomb.h"
#include "levels/TrapJaw.h"
#include "levels/TrapLaser.h"
#include "levels/TrapSpikeRow.h"
#include "levels/Traps.h"
#include "platform/physics/Physics.h"
#include "platform/render/Sprite.h"
#include "weapons/Bullet.h"
#include "weapons/Weapon.h"

using namespace rb;

namespace {

class TrapTest : public test::FighterTest {
  protected:
    static Template Trap(const std::string& name) { return Template::FromContent("traps/" + name + ".json"); }
    // May return null after recording the failure; being a function with a result, it can't use a
    // fatal assertion.
    GameObject* Place(const std::string& name, Vec2 at) {
        GameObject* o = Instantiate(Trap(name), at, 0);
        EXPECT_NE(o, nullptr) << name;
        return o;
    }
    // Starts a looped case in a new world; objects from before the call must be fetched or built
    // again.
    void Fresh() {
        TearDown();
        SetUp();
    }
    // Fighters stand still for a moment before anything happens to them.
    void Settle(int steps = 25) {
        // Fighters are looked up anew in each step, so one that was destroyed meanwhile is simply
        // not found. The default of 25 steps is half a second.
        StepWith(steps, [&](int) {
            for (Stickman* s : scene().FindObjectsOfType<Stickman>())
                if (Move(s) && s->IsAlive()) Move(s)->Standing();
        });
    }
    // Rounds to the nearest step, since the division can fall just short of a whole number: 1.5 s
    // is 75 steps.
    void StandFor(double seconds) { Settle(static_cast<int>(std::lround(seconds / 0.02))); }
    // Measured from full health, so the value covers everything since the spawn and not just the
    // latest hit.
    static int Lost(Stickman* s) { return s->maxHealth - s->currentHealth; }
    static Vec2 TorsoOf(Stickman* s) { return s->torso->transform().position(); }
    // Adds no Rigidbody, so a plain box stays where it is put until a test gives it one.
    GameObject* Box(const char* name, Vec2 at, Vec2 size, bool trigger) {
        GameObject* o = scene().CreateObject(name);
        o->transform().localPosition = at;
        auto* c = o->AddComponent<BoxCollider>();
        c->size = size;
        c->isTrigger = trigger;
        return o;
    }
};

// ---- spikes ----

TEST_F(TrapTest, SpikeDealsTenOnContactAndItsOwnDamageThroughItsTrigger) {
    struct Case {
        bool trigger;
        int triggerDamage;
        int expected;
    };
    // The solid case sets triggerDamage to 25 and still expects 10, which shows that the field
    // counts only for triggers. Two different trigger values show that the damage really comes
    // from the field.
    for (Case c : {Case{false, 25, 10}, Case{true, 25, 25}, Case{true, 7, 7}}) {
        SCOPED_TRACE(c.trigger ? "trigger" : "solid");
        Fresh();
        Stickman* s = Spawn({0, 0}, true);
        Settle();
        // Just over the head: the fighter's first touch starts now, and only one hit fits in 0.1 s.
        GameObject* o = Box("spike", s->head->transform().position() + Vec2{0, 0.2f}, {3, 1}, c.trigger);
        o->AddComponent<Spike>()->triggerDamage = c.triggerDamage;
        Steps(5);
        EXPECT_EQ(Lost(s), c.expected);
    }
}

TEST_F(TrapTest, SpikeSparesShowcaseFightersButSpikeBallDoesNot) {
    for (bool ball : {false, true}) {
        SCOPED_TRACE(ball ? "spike ball" : "spike");
        Fresh();
        Stickman* s = Spawn({0, 0}, true);
        s->demo = true;
        // A showcase fighter's health springs back; the screen that owns it sees each hit.
        int taken = 0;
        // The hook is static and outlives this loop pass, while the lambda refers to the local
        // `taken`. It has to be cleared before that variable goes out of scope, which happens
        // right after the steps below.
        Stickman::onDemoBotHit = [&](Stickman*, int damage, bool) {
            taken += damage;
            return true;
        };
        Settle();
        GameObject* o = Box("spike", s->head->transform().position() + Vec2{0, 0.2f}, {3, 1}, false);
        if (ball)
            o->AddComponent<SpikeBall>();
        else
            o->AddComponent<Spike>();
        Steps(5);
        Stickman::onDemoBotHit = nullptr;
        // The expected 15 is a single hit of the ball; the ordinary spike must not even reach the
        // hook.
        EXPECT_EQ(taken, ball ? 15 : 0);
    }
}

TEST_F(TrapTest, SpikeThatBreaksIsGoneAfterItsFirstTouchEvenOfTheGround) {
    GameObject* o = scene().CreateObject("spike");
    // No fighter is in the scene, so the ground is what it touches. It starts high enough to be
    // still in the air after 3 steps, and 3 s are ample for the fall.
    o->transform().localPosition = {10, 12};
    o->AddComponent<Rigidbody>();
    o->AddComponent<BoxCollider>()->size = {1, 1};
    o->AddComponent<Spike>()->breaksOnFirstTouch = true;
    // The reference turns false once the object is destroyed, where a raw pointer would be left
    // dangling.
    Ref<GameObject> spike = o;
    Steps(3);
    EXPECT_TRUE(spike) << "still falling";
    Steps(150);
    EXPECT_FALSE(spike);
}

// ---- rollers and restarts ----

TEST_F(TrapTest, RollerWaitsItsStartTimeAndRestartPutsItBackStill) {
    GameObject* o = scene().CreateObject("spike_roller");
    // Centre height equals the radius of 1.5, so the wheel starts resting on the floor and doesn't
    // drop first.
    o->transform().localPosition = {0, 1.5f};
    o->AddComponent<Rigidbody>()->SetMass(2);
    o->AddComponent<CircleCollider>()->radius = 1.5f;
    auto* drive = o->AddComponent<ConstantForce>();
    // 40 units of force on a mass of 2 would speed it up at once. Standing still for the first 0.9
    // s therefore proves that the roller holds the force back.
    drive->force = {40, 0};
    auto* roller = o->AddComponent<SpikeRoller>();
    roller->startDelay = 1;
    Steps(45);
    EXPECT_FALSE(roller->Rolling());
    EXPECT_NEAR(o->transform().position().x, 0, 0.05f);
    Steps(50);
    EXPECT_TRUE(roller->Rolling());
    EXPECT_GT(o->transform().position().x, 1.0f);

    // The result is the number of traps restarted, here the one roller. A restart puts it back and
    // leaves it still until StartNewAll.
    EXPECT_EQ(TrapRestart::RestartAll(scene()), 1);
    Steps(1);
    EXPECT_FALSE(roller->Rolling());
    Steps(45);
    EXPECT_NEAR(o->transform().position().x, 0, 0.1f) << "it rolled on after the restart";

    // The start delay of 1 s counts again from here: not rolling after 0.9 s, rolling after 1.9 s.
    TrapRestart::StartNewAll(scene());
    Steps(45);
    EXPECT_FALSE(roller->Rolling());
    Steps(50);
    EXPECT_TRUE(roller->Rolling());
    EXPECT_GT(o->transform().position().x, 1.0f);
}

TEST_F(TrapTest, ShippedRollerSpinsOnItsAxleAndHurtsWhoWalksIntoIt) {
    GameObject* trap = Place("spike_roller", {4, 1.6f});
    Stickman* s = Spawn({0, 0}, true);
    Settle();
    // The wheel is a child that bears the same name as the trap's template, so it is the child's
    // body that is examined, not the root.
    GameObject* wheel = trap->transform().Find("spike_roller");
    ASSERT_NE(wheel, nullptr);
    Vec2 start = wheel->transform().position();
    // The fighter walks right from x 0 into the wheel at about x 4. The check for being alive
    // stops the walking if the wheel kills it.
    StepWith(150, [&](int) {
        if (s->IsAlive()) Move(s)->MoveRight(1);
    });
    EXPECT_GT(std::fabs(wheel->GetComponent<Rigidbody>()->angularVelocity()), 1.0f);
    // The wheel has to turn under the push yet stay in place; a drift beyond 0.2 would mean that
    // its joint no longer holds it.
    EXPECT_LT(Vec2::Distance(start, wheel->transform().position()), 0.2f) << "the axle let go";
    EXPECT_GE(Lost(s), 15);
}

// ---- bombs ----

class BombTest : public TrapTest {
  protected:
    Bomb* bomb = nullptr;
    void SetUpBomb(bool selfLit) {
        // With no gravity and a kinematic body the bomb hangs still at y 20, so a knock's strength
        // depends on the ball's speed alone.
        world().SetGravity({0, 0});
        GameObject* o = Place(selfLit ? "bomb_lit" : "bomb", {0, 20});
        o->GetComponent<Rigidbody>()->SetKinematic(true);
        bomb = o->GetComponent<Bomb>();
        Steps(1);
    }
    // A ball thrown straight at the bomb at this speed.
    void Knock(float speed) {
        // The ball starts 4 units to the left. Ten steps take it 7.8 units at speed 39, enough to
        // reach the bomb. It is then removed, with one more step to finish that, so it can't touch
        // the bomb again.
        GameObject* ball = scene().CreateObject("ball");
        ball->transform().localPosition = {-4, 20};
        auto* b = ball->AddComponent<Rigidbody>();
        ball->AddComponent<CircleCollider>()->radius = 0.5f;
        b->SetVelocity({speed, 0});
        Steps(10);
        Destroy(ball);
        Steps(1);
    }
};

TEST_F(BombTest, ThirdHardKnockLightsTheFuseAndItBlowsThreeSecondsLater) {
    SetUpBomb(false);
    // The knock at 39 falls short of the threshold and isn't counted, leaving 2 hits. The next
    // one, at exactly 40, does count, so the limit is inclusive.
    for (float v : {50.0f, 50.0f, 39.0f}) Knock(v);
    EXPECT_EQ(bomb->hitsTaken, 2) << "a knock under 40 counts";
    EXPECT_FALSE(bomb->Lit());
    Knock(40);
    EXPECT_EQ(bomb->hitsTaken, 3);
    EXPECT_TRUE(bomb->Lit());
    Ref<GameObject> obj = bomb->gameObject();
    Steps(135);  // 2.7 s since the knock plus the 0.22 s the knock itself took
    EXPECT_FALSE(bomb->Exploded());
    // Ten more steps make 2.9 s, and the part of the knock that came after the contact carries the
    // total past the 3 s fuse.
    Steps(10);
    ASSERT_TRUE(bomb->Exploded());
    EXPECT_FALSE(obj->activeSelf());
    GameObject* blast = bomb->LastBlast();
    ASSERT_NE(blast, nullptr);
    // The usual size is read from the blast's own template, so the test asks for double that size
    // and keeps working if the template's scale changes.
    Vec2 normal = json::Vector(Template::FromContent("bullets/blast.json").description(), "scale", {1, 1});
    EXPECT_FLOAT_EQ(blast->transform().localScale.x, normal.x * 2);
    EXPECT_FLOAT_EQ(blast->transform().localScale.y, normal.y * 2);
    EXPECT_EQ(blast->GetComponent<Bullet>()->damage, 40);
}

TEST_F(BombTest, TriggerShotSetsOffAnyBombAtOnce) {
    for (bool selfLit : {false, true}) {
        SCOPED_TRACE(selfLit ? "self-lit" : "plain");
        Fresh();
        SetUpBomb(selfLit);
        // The two kinds end differently: the plain bomb is switched off but still exists, while
        // the self-lit one is destroyed. References are needed to ask about either afterwards.
        Ref<GameObject> obj = bomb->gameObject();
        Ref<Bomb> b = bomb;
        GameObject* blast = Instantiate(Template::FromContent("bullets/blast.json"), {1, 20}, 0);
        blast->GetComponent<Bullet>()->SetVelocity();
        // Two steps are 0.04 s, far less than the fuse, so an explosion here can't come from a
        // burnt-down fuse.
        Steps(2);
        if (selfLit)
            EXPECT_FALSE(obj) << "a self-lit bomb goes away";
        else
            EXPECT_TRUE(b && b->Exploded() && !obj->activeSelf());
    }
}

TEST_F(BombTest, BlastHurtsAFighterNearTheBomb) {
    // SetUpBomb isn't used here because it turns gravity off, and this fighter needs its normal
    // gravity to stand beside the bomb.
    world().SetGravity(FighterGravity(fighter));
    Stickman* s = Spawn({3, 0}, true);
    Settle();
    GameObject* o = Place("bomb", {0, 1});
    Steps(1);
    o->GetComponent<Bomb>()->Explode();
    Steps(10);
    EXPECT_EQ(Lost(s), 40);
}

// ---- lasers ----

class LaserTest : public TrapTest {
  protected:
    // With `cycle` false a test switches the beam by hand through ShowLaser and HideLaser.
    // requireMatch is turned off so the laser works without a running match. Both are set before
    // the first step.
    Laser* MakeLaser(Vec2 at, bool cycle) {
        GameObject* o = Instantiate(Trap("laser"), at, 0);
        Laser* l = o->GetComponent<Laser>();
        l->cycles = cycle;
        l->requireMatch = false;
        return l;
    }
};

TEST_F(LaserTest, BeamAndHitBoxReachTheFirstGroundOrItsFullLength) {
    struct Case {
        float height;  // above the floor top (y 0); the beam starts 0.6 below the emitter
        float expected;
    };
    // The beam length is the height minus 0.6, so 4.6 gives 4. From 40.6 the floor would be 40
    // away, but the beam stops at its full length of 30.
    for (Case c : {Case{4.6f, 4.0f}, Case{10.6f, 10.0f}, Case{40.6f, 30.0f}}) {
        SCOPED_TRACE(c.height);
        Fresh();
        Laser* l = MakeLaser({20, c.height}, false);
        Steps(1);
        l->ShowLaser();
        Steps(2);
        EXPECT_NEAR(l->hitDistance, c.expected, 0.01f);
        // beamEnd is relative to where the beam starts, while the marker below is checked in world
        // space: for the 40.6 case it sits at 40.6 - 0.6 - 30 = 10.
        EXPECT_NEAR(l->beamEnd.y, -c.expected, 0.01f);
        EXPECT_NEAR(l->hitBox->transform().localScale.y, c.expected, 0.01f);
        EXPECT_NEAR(l->endMarker->transform().position().y, c.height - 0.6f - c.expected, 0.01f);
        // Hiding must undo the stretched hit box at once, with no step in between; otherwise an
        // unseen beam could still burn.
        l->HideLaser();
        EXPECT_FLOAT_EQ(l->hitBox->transform().localScale.y, 1);
        EXPECT_FALSE(l->hitBox->enabled());
    }
}

TEST_F(LaserTest, CycleIsDarkThenWarnsThenBurnsAndRepeats) {
    Laser* l = MakeLaser({20, 10}, true);
    // The laser is dark until 3 s, warns until 4.5 s and burns for 10 s until 14.5 s. Then the
    // cycle repeats, with the next warning at 17.5 s and the next beam at 19 s.
    l->delayTime = 5;
    l->runTime = 10;
    struct Sample {
        double at;
        bool charging, on;
    };
    double t = 0;
    for (Sample s : {Sample{2.9, false, false}, Sample{3.1, true, false}, Sample{4.4, true, false},
                     Sample{4.6, false, true}, Sample{14.4, false, true}, Sample{14.6, false, false},
                     Sample{17.4, false, false}, Sample{17.6, true, false}, Sample{19.2, false, true}}) {
        Steps(static_cast<int>(std::lround((s.at - t) / 0.02)));
        t = s.at;
        SCOPED_TRACE(s.at);
        EXPECT_EQ(l->Charging(), s.charging);
        EXPECT_EQ(l->isFiring, s.on);
        EXPECT_EQ(l->beamObject->activeSelf(), s.on);
    }
}

TEST_F(LaserTest, FirstBeamIsHarmlessAndLaterBeamsBurn) {
    Stickman* s = Spawn({20, 0}, true);
    Settle();
    Laser* l = MakeLaser({20, 14}, true);
    l->delayTime = 2;  // no dark time: warn 1.5 s, burn 1 s
    l->runTime = 1;
    // The first beam burns from 1.5 to 2.5 s, so it is lit on the fighter at 2.4 s without doing
    // harm.
    StandFor(2.4);
    EXPECT_TRUE(l->isFiring);
    EXPECT_EQ(Lost(s), 0) << "the first beam only learns that the match is on";
    // This reaches 4.9 s. The second warning ran from 2.5 to 4 s and the second beam lasts until 5
    // s, so the loss seen here is that beam's work.
    StandFor(2.5);
    EXPECT_TRUE(l->isFiring);
    EXPECT_GT(Lost(s), 0);
}

// ---- jaw traps ----

TEST_F(TrapTest, JawTrapNobodyStepsIntoFoldsAfterFiveSecondsAndVanishes) {
    GameObject* o = Place("jaw_trap", {10, 2});
    Ref<GameObject> trap = o;
    JawTrap* body = o->GetComponent<JawTrap>();
    // 60 steps are 1.2 s: the trap has landed and its jaws are still open at angle 0.
    Steps(60);
    EXPECT_TRUE(body->Landed());
    EXPECT_NEAR(body->rightJaw->transform().localRotation, 0, 1e-3f);
    Steps(210);  // 5.4 s
    EXPECT_NEAR(body->rightJaw->transform().localRotation * kRad2Deg, 90, 0.5f);
    EXPECT_NEAR(body->leftJaw->transform().localRotation * kRad2Deg, -90, 0.5f);
    Steps(20);  // 5.8 s
    EXPECT_TRUE(trap);
    // The folded trap is still there at 5.8 s and gone at 6.2 s. `body` must not be used from here
    // on; only the reference can tell that the trap is gone.
    Steps(20);  // 6.2 s
    EXPECT_FALSE(trap);
}

TEST_F(TrapTest, JawTrapHoldsAndStunsTheFighterForThreeSecondsAndGoesWithIt) {
    Stickman* s = Spawn({0, 0}, true);
    Settle();
    GameObject* o = Place("jaw_trap", {0, 0.3f});
    Ref<GameObject> trap = o;
    Steps(10);
    // The template carries this component on the root and on the child "saw". The child's one
    // senses and holds the fighter, so it is asked about the catch.
    JawTrap* sensor = o->transform().Find("saw")->GetComponent<JawTrap>();
    ASSERT_TRUE(sensor->Caught());
    EXPECT_TRUE(Move(s)->cStun.running());
    // Counts body parts that carry a fixed joint. Exactly one must be tied to the trap, however
    // many parts touch the jaws.
    int joints = 0;
    for (auto& p : s->parts)
        if (p && p->GetComponent<FixedJoint>()) ++joints;
    EXPECT_EQ(joints, 1);
    // With the 10 steps before, this is 2.9 s after placing; 15 more make 3.2 s, so the release at
    // 3 s lies between.
    Steps(135);  // 2.9 s
    EXPECT_TRUE(trap);
    Steps(15);
    EXPECT_FALSE(trap);
    // The joint sits on the fighter and not on the trap, so the trap's removal alone doesn't prove
    // that the fighter is free.
    joints = 0;
    for (auto& p : s->parts)
        if (p && p->GetComponent<FixedJoint>()) ++joints;
    EXPECT_EQ(joints, 0);
}

// ---- dropping spike rows ----

TEST_F(TrapTest, SpikeRowDropsLeftToRightThenRightToLeft) {
    GameObject* o = Place("spike_row", {0, 0});
    SpikeRowTrap* row = o->GetComponent<SpikeRowTrap>();
    ASSERT_EQ(row->spikes.size(), 3u);
    // A spike counts as dropped once it is more than half a unit below its rest height, so one
    // that has barely begun to move or is almost back up is left out.
    auto down = [&] {
        std::set<int> out;
        for (int i = 0; i < 3; ++i)
            if (row->spikes[i]->transform().localPosition.y < row->upY - 0.5f) out.insert(i);
        return out;
    };
    struct Sample {
        double at;
        std::set<int> dropped;
    };
    double t = 0;
    // The spikes drop one second apart, first 0, 1, 2. The second sweep begins at 8 s from the
    // other end, and a third at 16 s from the left again. At 3.7 s the first spike is already up
    // while the other two are still down.
    for (const Sample& s : {Sample{0.5, {0}}, Sample{1.5, {0, 1}}, Sample{2.5, {0, 1, 2}},
                            Sample{3.7, {1, 2}}, Sample{7.9, {}}, Sample{8.5, {2}}, Sample{9.5, {1, 2}},
                            Sample{10.5, {0, 1, 2}}, Sample{15.9, {}}, Sample{16.5, {0}}}) {
        Steps(static_cast<int>(std::lround((s.at - t) / 0.02)));
        t = s.at;
        SCOPED_TRACE(s.at);
        EXPECT_EQ(down(), s.dropped);
    }
}

TEST_F(TrapTest, SpikeRowOfTwoKeepsSweepingInsideTheRow) {
    GameObject* o = scene().CreateObject("row");
    std::vector<Ref<GameObject>> spikes;
    for (int i = 0; i < 2; ++i) {
        GameObject* sp = scene().CreateObject("spike" + std::to_string(i), o);
        sp->transform().localPosition = {i * 3.0f, 100};
        spikes.push_back(sp);
    }
    SpikeRowTrap* row = o->AddComponent<SpikeRowTrap>();
    // The list is handed over before the first step, so the row starts with both spikes in place
    // at height 100.
    row->spikes = spikes;
    Steps(static_cast<int>(7.5 / 0.02));  // both back up, the sweep turns at 7 s
    EXPECT_LT(spikes[1]->transform().localPosition.y, 99.5f);
    EXPECT_GT(spikes[0]->transform().localPosition.y, 99.5f);
    // One second after the turn the left spike has followed, so the sweep really runs back through
    // the row.
    Steps(50);
    EXPECT_LT(spikes[0]->transform().localPosition.y, 99.5f);
    // The index may rest one place beyond either end while the sweep turns, which for two spikes
    // means -1 to 2.
    EXPECT_GE(row->nextSpike, -1);
    EXPECT_LE(row->nextSpike, 2);
}

// ---- fire totems ----

TEST_F(TrapTest, FireTotemRaisesItsFlameOnlyWhileSomebodyStandsInIt) {
    GameObject* totem = Place("fire_totem", {0, 0});
    // At x 12 the fighter is well away from the totem, so flame and damage must both stay at zero.
    Stickman* s = Spawn({12, 0}, true);
    Settle();
    FireTotem* f = totem->GetComponent<FireTotem>();
    StandFor(1.5);
    EXPECT_FALSE(f->Raised());
    EXPECT_FLOAT_EQ(f->FlameFraction(), 0);
    EXPECT_EQ(Lost(s), 0);

    Fresh();
    totem = Place("fire_totem", {0, 0});
    s = Spawn({0.5f, 0}, true);
    f = totem->GetComponent<FireTotem>();
    StandFor(1.5);
    EXPECT_TRUE(f->Raised());
    EXPECT_FLOAT_EQ(f->FlameFraction(), 1);
    EXPECT_GT(Lost(s), 0);

    // A fighter removed inside never leaves the volume: the flame must still come down.
    Destroy(s->gameObject());
    // The removed fighter isn't touched again: StandFor finds the fighters in the scene by itself.
    StandFor(1.5);
    EXPECT_FALSE(f->Raised());
    EXPECT_FLOAT_EQ(f->FlameFraction(), 0);
}

// ---- bridges, kill and hiding zones ----

TEST_F(TrapTest, SpikeBridgeHangsStillUntilItStartsSwinging) {
    GameObject* b = Place("spike_bridge", {0, 10});
    // The planks are kinematic until the swing starts, which is why this one keeps its height for
    // a whole second.
    GameObject* plank = b->transform().Find("plank1");
    Steps(50);
    EXPECT_NEAR(plank->transform().position().y, 10, 1e-3f);
    // Returns how many bridges were set swinging. The planks' bodies then become dynamic and the
    // bridge sags under gravity.
    EXPECT_EQ(SpikeBridge::StartSwingAll(scene()), 1);
    Steps(50);
    EXPECT_LT(plank->transform().position().y, 9.5f);
    EXPECT_FALSE(plank->GetComponent<Rigidbody>()->isKinematic());
}

TEST_F(TrapTest, KillZoneKillsAShieldedFighterAndSwallowsWeapons) {
    Place("kill_zone", {0, 3});
    Place("kill_zone", {20, 3});
    Stickman* s = Spawn({0, 6}, true);
    // The shield charge is used up and the fighter dies all the same, so one charge doesn't stop
    // the zone.
    s->shieldCharges = 1;
    GameObject* w = Instantiate(Template::FromContent("weapons/weapon0.json"), {20, 8}, 0);
    ASSERT_NE(w, nullptr);
    Ref<GameObject> weapon = w;
    Steps(100);
    EXPECT_FALSE(s->IsAlive());
    EXPECT_EQ(s->shieldCharges, 0);
    EXPECT_FALSE(weapon);
}

TEST_F(TrapTest, HidingZoneTakesTheFighterOutOfPlay) {
    Place("hiding_zone", {6, 2});
    Stickman* s = Spawn({0, 0}, true);
    Settle();
    GameObject* root = s->gameObject();
    // The zone switches the fighter's root off without destroying it, so its position can still be
    // read after the loop. Movement orders stop as soon as the root is inactive.
    StepWith(150, [&](int) {
        if (root->activeSelf() && s->IsAlive()) Move(s)->MoveRight(1);
    });
    EXPECT_FALSE(root->activeSelf());
    EXPECT_LT(TorsoOf(s).x, 8.0f) << "it walked through";
}

// ---- the shipped templates ----

TEST_F(TrapTest, EveryTrapTemplateBuildsAndItsHarmIsTaggedForTheBots) {
    namespace fs = std::filesystem;
    int seen = 0;
    // Reads the folder itself, so a newly added trap template is tested without being listed here.
    for (auto& e : fs::directory_iterator(Paths::Content("traps"))) {
        if (e.path().extension() != ".json") continue;
        std::string name = e.path().stem().string();
        SCOPED_TRACE(name);
        GameObject* o = Place(name, {0, 20});
        ASSERT_NE(o, nullptr);
        ++seen;
        Steps(1);
        // Gathers harmful components from inactive children too. A new kind of harmful component
        // needs its own line here, or its tag goes unchecked.
        std::vector<Component*> harm;
        for (auto* c : o->GetComponentsInChildren<Spike>(true)) harm.push_back(c);
        for (auto* c : o->GetComponentsInChildren<SpikeBall>(true)) harm.push_back(c);
        for (auto* c : o->GetComponentsInChildren<InstantKill>(true)) harm.push_back(c);
        for (auto* c : o->GetComponentsInChildren<Bomb>(true)) harm.push_back(c);
        // The tag has to be on the very object that holds the component; having it on the trap's
        // root isn't enough.
        for (Component* c : harm) EXPECT_EQ(c->gameObject()->tag, "Damage") << c->gameObject()->name;
        EXPECT_FALSE(o->GetComponentsInChildren<SpriteRenderer>(true).empty()) << "invisible";
        // The trap is removed and one step run, so the next one, placed at the same spot, doesn't
        // collide with it.
        Destroy(o);
        Steps(1);
    }
    // Without this an empty folder would pass, as the loop would have checked nothing.
    EXPECT_GT(seen, 0);
}

}  // namespace
