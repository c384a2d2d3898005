/*
 * Puts weapons into fighters' hands and checks how they are picked up, thrown, swung, fired and
 * used up, and what the player's interface is told. The holder is the centre: it takes a weapon by
 * touch or by a direct PickUpWeapon call, raises the pickup and drop events, and lets go by
 * ThrowWeapon or DestroyWeapon. Attacks go either through the fighter's mover or straight to the
 * weapon. Timed rules are checked by stepping 0.02 s at a time to just before and just after their
 * limit. The last tests cover the grabbing hand and template paths.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "../fighter/FighterFixture.h"
#include "fighter/StickmanHolder.h"
#include "fx/CameraShake.h"
#include "fx/Effects.h"
#include "match/Camera.h"
#include "match/GameplayController.h"
#include "match/IngameUIController.h"
#include "match/PlayOverlay.h"
#include "platform/physics/Physics.h"
#include "weapons/Bullet.h"
#include "weapons/Weapon.h"

using namespace rb;

namespace {

// Fighters on flat ground with the shipped weapon templates, and the match's interface so the
// player's drop button can be watched.
class WeaponTest : public test::FighterTest {
  protected:
    IngameUIController* hud = nullptr;
    GameplayController* gc = nullptr;
    void SetUp() override {
        FighterTest::SetUp();
        hud = scene().CreateObject("IngameUI")->AddComponent<IngameUIController>();
        gc = scene().CreateObject("GameplayController")->AddComponent<GameplayController>();
        // Switched off so that it does not run a match of its own during the tests; it is here for
        // its spawner, which wires up the fighters.
        gc->SetEnabled(false);
    }
    Weapon* Make(int id, Vec2 at) {
        GameObject* o =
            Instantiate(Template::FromContent("weapons/weapon" + std::to_string(id) + ".json"), at, 0);
        Weapon* w = o ? o->GetComponent<Weapon>() : nullptr;
        EXPECT_NE(w, nullptr) << "weapon " << id;
        return w;
    }
    Stickman* Standing(Vec2 feet, bool bot, int look = 1) {
        Stickman* s = Spawn(feet, bot, look);
        gc->spawner.WireFighter(*s);  // as the match's spawner does
        // Half a second on its feet before the test goes on. Only this fighter gets orders here,
        // while others already in the scene are stepped without any.
        StepWith(25, [&](int) { Move(s)->Standing(); });
        return s;
    }
    // Collects loose bullets: active objects without a parent. A bullet that is built into a
    // weapon, such as a laser's beam, is not counted as a shot.
    std::vector<Bullet*> Bullets() {
        std::vector<Bullet*> out;
        for (GameObject* o : scene().AllObjects())
            if (auto* b = o->GetComponent<Bullet>(); b && o->activeInHierarchy() && !o->transform().parent())
                out.push_back(b);
        return out;
    }
    // Wrapped before the conversion, so that a difference of almost a full turn reads as the small
    // angle it is.
    static float Deg(float rad) { return WrapAngle(rad) * kRad2Deg; }
};

TEST_F(WeaponTest, ALooseWeaponTouchingAFighterHangsFromItsHand) {
    Stickman* s = Standing({0, 0}, false);
    std::vector<Weapon*> picked;
    s->holder->onPickupWeapon.Add([&](Weapon* w) { picked.push_back(w); });
    Weapon* sword = Make(0, {0.8f, 9});  // falls onto the fighter
    StepWith(60, [&](int) { Move(s)->Standing(); });
    ASSERT_EQ(s->holder->currentWeapon.get(), sword);
    // One entry, although the weapon has been against the fighter for many steps: holding it must
    // not raise the event again.
    EXPECT_EQ(picked, std::vector<Weapon*>{sword});
    EXPECT_TRUE(sword->HasOwner());
    EXPECT_EQ(sword->transform().parent(), s->holder->gameObject());
    EXPECT_TRUE(sword->connectingJoint);
    // A held weapon hangs from the joint, so its own gravity is off.
    EXPECT_FALSE(sword->rigidBody->useGravity());
    EXPECT_TRUE(hud->overlay->dropWeaponShown);
    // It stays at the grip while the fighter walks.
    StepWith(50, [&](int) { Move(s)->MoveRight(1); });
    Vec2 grip = s->holder->holdTransform->transform().position();
    // Carried by a joint and not pinned, so the weapon may lag a little; 0.3 units is the allowed
    // slack.
    EXPECT_LT(Vec2::Distance(sword->transform().position(), grip), 0.3f);
    // A second weapon touching the armed fighter changes nothing.
    Weapon* axe = Make(1, s->torso->transform().position() + Vec2{0, 4});
    StepWith(40, [&](int) { Move(s)->Standing(); });
    EXPECT_EQ(s->holder->currentWeapon.get(), sword);
    EXPECT_FALSE(axe->HasOwner());
    EXPECT_EQ(picked.size(), 1u);
}

TEST_F(WeaponTest, AThrownWeaponPassesThroughItsOldOwnerForTwoSecondsButNotATeamMate) {
    Stickman* s = Standing({0, 0}, false);
    Weapon* sword = Make(0, {20, 1});
    // Handed over directly, so the test does not depend on the weapon falling onto the fighter.
    s->holder->PickUpWeapon(sword, true);
    StepWith(5, [&](int) {});
    bool dropped = false;
    s->holder->onDropWeapon.Add([&] { dropped = true; });
    s->holder->ThrowWeapon();
    EXPECT_TRUE(dropped);
    EXPECT_FALSE(s->HasWeapon());
    EXPECT_FALSE(sword->HasOwner());
    EXPECT_FALSE(hud->overlay->dropWeaponShown);
    EXPECT_GT(sword->rigidBody->velocity().y, 10) << "thrown upward";
    // The spin is read only after a step has run, unlike the upward speed, which is there as soon
    // as the throw returns.
    StepWith(1, [&](int) {});
    EXPECT_GT(std::fabs(sword->rigidBody->angularVelocity()), 5) << "spinning";
    // It falls back through its old owner without being taken.
    StepWith(90, [&](int) { Move(s)->Standing(); });
    EXPECT_FALSE(s->HasWeapon());
    // 1 + 90 steps are 1.82 s, still inside the two seconds, so the weapon remembers whom to pass
    // through.
    EXPECT_EQ(sword->recentOwner.get(), s);
    // After the guard the old owner can take it again.
    StepWith(20, [&](int) { Move(s)->Standing(); });
    // 20 steps more make 2.22 s, and the memory has been cleared.
    EXPECT_EQ(sword->recentOwner.get(), nullptr);
    // Put back above the fighter by hand, since where the throw came to rest is not under the
    // test's control.
    sword->transform().SetPosition(s->torso->transform().position() + Vec2{0, 3});
    sword->rigidBody->SetVelocity({0, -5});
    StepWith(40, [&](int) { Move(s)->Standing(); });
    EXPECT_EQ(s->holder->currentWeapon.get(), sword);

    // A team-mate standing where the throw comes down takes it at once.
    Stickman* mate = Standing({12, 0}, false);
    // The guard names just the fighter who threw. The mate takes the weapon within 0.6 s, long
    // before the two seconds are over.
    s->holder->ThrowWeapon();
    sword->transform().SetPosition(mate->torso->transform().position() + Vec2{0, 3});
    sword->rigidBody->SetVelocity({0, -5});
    StepWith(30, [&](int) { Move(mate)->Standing(); });
    EXPECT_EQ(mate->holder->currentWeapon.get(), sword);
}

TEST_F(WeaponTest, ThrowingWithAnEmptyHandOnlyTellsTheInterface) {
    Stickman* s = Standing({0, 0}, false);
    // Set by hand, so that the button going out is a visible change and not its starting state.
    hud->overlay->dropWeaponShown = true;
    int drops = 0;
    s->holder->onDropWeapon.Add([&] { ++drops; });
    s->holder->ThrowWeapon();
    EXPECT_EQ(drops, 0);
    EXPECT_FALSE(hud->overlay->dropWeaponShown);
}

// A blade swung by a striking fighter lands its damage times the owner's multiplier, once per
// 0.18 s per victim, and a block from the front does not stop it.
TEST_F(WeaponTest, MeleeWeaponHitsThroughABlockOncePerVictimWindow) {
    Stickman* a = Standing({0, 0}, false, 1);
    Stickman* b = Standing({4.5f, 0}, true, -1);
    // Far more health than 3 s of blows can use up, so a death does not cut the series of hits
    // short.
    b->maxHealth = b->currentHealth = 1000;
    Weapon* sword = Make(0, {-20, 1});
    a->holder->PickUpWeapon(sword, true);
    a->hitMultiplier = 1.5f;
    a->unarmedAttackDamage = 0;  // only the blade counts here (the fist lands when it gets round the back)
    std::vector<std::pair<double, int>> hits;
    int last = b->currentHealth;
    StepWith(150, [&](int) {
        Move(b)->Block();
        // Aimed anew on each step, because the blows and the block move both fighters.
        Vec2 d = b->torso->transform().position() - a->torso->transform().position();
        Move(a)->Attack(d);
        // Compares health once per step, so two hits landing in the same step would appear as one
        // entry of double damage and fail the damage check below.
        if (b->currentHealth != last) {
            hits.push_back({Time::time(), last - b->currentHealth});
            last = b->currentHealth;
        }
    });
    // With fewer than two hits there would be no gap to measure, and the loop over the gaps would
    // pass without checking anything.
    ASSERT_GE(hits.size(), 2u) << "the blade reached the blocking fighter";
    // The cast drops the fraction: a damage of 15 would give 22.5 and so 22.
    for (auto& [t, dmg] : hits) EXPECT_EQ(dmg, static_cast<int>(1.5f * sword->damage)) << "at " << t;
    for (size_t i = 1; i < hits.size(); ++i) EXPECT_GE(hits[i].first - hits[i - 1].first, 0.18 - 1e-6);
}

TEST_F(WeaponTest, GunPatternsFireTheirBulletsAlongTheBarrel) {
    Stickman* s = Standing({0, 0}, false);
    struct Case {
        int id;
        std::vector<float> offsetsDeg;  // from the barrel
    } cases[] = {{2, {0}}, {3, {-20, -10, 0, 10}}};
    for (const Case& c : cases) {
        Weapon* gun = Make(c.id, {0, 20});
        s->holder->PickUpWeapon(gun, true);
        StepWith(2, [&](int) {});
        // Clears whatever is already in the air, and the step after it lets those objects go, so
        // the count below holds just the bullets of this one Attack.
        for (Bullet* b : Bullets()) Destroy(b->gameObject());
        StepWith(1, [&](int) {});
        const float barrel = Deg(gun->BulletRotation());
        gun->Attack();
        std::vector<float> got;
        for (Bullet* b : Bullets()) {
            // Rounded to whole degrees, so that float error does not spoil the exact comparison of
            // the lists.
            got.push_back(std::round(Deg(b->transform().rotation() - gun->BulletRotation())));
            EXPECT_EQ(b->shooter.get(), s);
            EXPECT_EQ(b->damage, gun->damage);
            // Launched down the barrel: the way the arm points, -y of the gun.
            Vec2 along = Rotate({0, -1}, gun->transform().rotation());
            // A dot product of 0.9 allows about 26 degrees off the barrel, which leaves room for
            // the widest pellet at 20 degrees (cosine 0.94).
            EXPECT_GT(Vec2::Dot(b->ownBody->velocity().Normalized(), along), 0.9f) << "weapon " << c.id;
        }
        // Bullets come in scene order, which says nothing about the pattern, so both lists are
        // compared in ascending order.
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, c.offsetsDeg) << "weapon " << c.id << " barrel " << barrel;
        // One pull costs one round, even for the gun that sends out four bullets.
        EXPECT_EQ(gun->currentNumRounds, gun->maxRounds - 1);
        s->holder->DestroyWeapon();
        StepWith(1, [&](int) {});
    }
}

TEST_F(WeaponTest, SpentRoundsDestroyTheGunButAShowcaseGunNeverRunsOut) {
    for (bool demo : {false, true}) {
        // The second fighter stands 30 units away, so the two cases do not disturb each other in
        // the shared scene.
        Stickman* s = Standing({demo ? 30.0f : 0.0f, 0}, false);
        s->demo = demo;
        Weapon* gun = Make(2, s->torso->transform().position() + Vec2{0, 15});
        s->holder->PickUpWeapon(gun, true);
        Ref<GameObject> gunObj = gun->gameObject();
        int drops = 0;
        s->holder->onDropWeapon.Add([&] { ++drops; });
        // Copied now, because the gun may be destroyed during the loop and must not be read
        // afterwards.
        const int rounds = gun->maxRounds;
        // Time for two shots more than the gun holds, with 0.04 s of slack per shot and half a
        // second on top. With a delay of 0.3 s and 10 rounds that is 0.5 + 0.34 * 12 = 4.58 s,
        // about 229 steps.
        StepWith(static_cast<int>((0.5f + (gun->attackDelay + 0.04f) * (rounds + 2)) / 0.02f), [&](int) {
            Move(s)->Attack({1, 0});
        });
        if (demo) {
            EXPECT_TRUE(gunObj);
            EXPECT_EQ(gun->currentNumRounds, rounds);
        } else {
            EXPECT_FALSE(gunObj) << "destroyed when the last round was fired";
            EXPECT_FALSE(s->HasWeapon());
            // This fighter has no weapon of its own to fall back on, so spending the gun does
            // raise the drop event.
            EXPECT_EQ(drops, 1);
        }
    }
}

// A hero's own weapon comes back whenever it loses another one, and throwing the own one loses it.
TEST_F(WeaponTest, TheHerosOwnWeaponComesBackAfterAnotherIsThrownOrSpent) {
    Stickman* s = Standing({0, 0}, false);
    s->holder->currentWeaponSkill = Template::FromContent("weapons/weapon0.json");
    std::vector<std::string> events;
    s->holder->onDropWeapon.Add([&] { events.push_back("drop"); });
    s->holder->onPickupWeapon.Add(
        [&](Weapon* w) { events.push_back("pick " + std::to_string(w ? w->id : -1)); });

    s->holder->PickUpWeapon(Make(2, {0, 20}), true);
    // Forgets the pickup of the gun itself, so the list holds just what the throw causes.
    events.clear();
    s->holder->ThrowWeapon();
    ASSERT_TRUE(s->HasWeapon()) << "back within the same call";
    EXPECT_EQ(s->holder->currentWeapon->id, 0);
    // The order matters: the drop is announced before the replacement, so a listener ends up with
    // the state of an armed fighter.
    EXPECT_EQ(events, (std::vector<std::string>{"drop", "pick 0"}));

    // Spent: the gun goes and the own weapon is issued, with no drop event.
    s->holder->ThrowWeapon();  // the own weapon itself: lost for good
    EXPECT_FALSE(s->HasWeapon());
    s->holder->PickUpWeapon(Make(2, {0, 20}), true);
    events.clear();
    s->holder->DestroyWeapon();
    // Throwing the own weapon ended that one weapon, not the template it is made from, so losing
    // another gun still brings a new one.
    ASSERT_TRUE(s->HasWeapon());
    EXPECT_EQ(s->holder->currentWeapon->id, 0);
    EXPECT_EQ(events, (std::vector<std::string>{"pick 0"}));
}

TEST_F(WeaponTest, ClawsHideWhileArmedAndComeBackOnAThrow) {
    Stickman* s = Standing({0, 0}, false);
    s->heroId = 6;
    // The claw is made by hand as a child of the holder and set on the fighter, because hiding
    // works on the object stored in claw1.
    GameObject* claw = scene().CreateObject("claw1", s->holder->gameObject());
    s->claw1 = claw;
    s->holder->PickUpWeapon(Make(1, {0, 20}), true);
    EXPECT_FALSE(claw->activeSelf());
    s->holder->ThrowWeapon();
    EXPECT_TRUE(claw->activeSelf());
}

TEST_F(WeaponTest, GunSpriteFlipsOnlyPastTheDeadZone) {
    Weapon* gun = Make(2, {0, 10});
    gun->rigidBody->SetKinematic(true);
    GameObject* sprite = gun->facingSprite.get();
    ASSERT_NE(sprite, nullptr);
    struct Case {
        float deg;
        float expected;  // sign of the x scale after the check; 0: as it was
    } cases[] = {{90, 1}, {-90, -1}, {21, 1}, {-21, -1}, {15, 0}, {-15, 0}, {170, 0}, {-170, 0}, {159, 1}};
    // An unturned gun points straight down. The cases at 15 and 170 degrees, 15 and 10 away from
    // the vertical, keep the sprite; those at 21 and 159, both 21 away, set it. The edge therefore
    // lies between 15 and 21 degrees on either side of straight down or up.
    for (const Case& c : cases) {
        // Both starting signs are tried, since a sprite left alone and one set to the same sign
        // look alike from a single start.
        for (float start : {1.0f, -1.0f}) {
            sprite->transform().localScale.x = start;
            gun->transform().localRotation = c.deg * kDeg2Rad;
            gun->FaceAim();
            float want = c.expected == 0 ? start : c.expected;
            EXPECT_EQ(sprite->transform().localScale.x, want) << c.deg << " deg from " << start;
        }
    }
}

TEST_F(WeaponTest, LaserBeamStaysOnFromAShotUntilStopped) {
    Stickman* s = Standing({0, 0}, false);
    Weapon* laser = Make(6, {0, 20});
    ASSERT_TRUE(laser->beamBullet);
    EXPECT_FALSE(laser->beamBullet->gameObject()->activeSelf());
    s->holder->PickUpWeapon(laser, true);
    // The beam is never launched like a loose bullet, so it has to learn its shooter when the gun
    // is picked up.
    EXPECT_EQ(laser->beamBullet->shooter.get(), s);
    laser->Attack();
    EXPECT_TRUE(laser->laserAttacking);
    EXPECT_TRUE(laser->beamBullet->gameObject()->activeSelf());
    EXPECT_EQ(laser->beamBullet->damage, laser->damage);
    // One Attack keeps the beam burning, so the stop has to come from the fighter's mover and
    // reach the weapon in its hand.
    Move(s)->StopAttack();
    EXPECT_FALSE(laser->laserAttacking);
    EXPECT_FALSE(laser->beamBullet->gameObject()->activeSelf());
}

TEST_F(WeaponTest, DelayVariesOnlyForWeaponsThatSaySo) {
    Weapon* w = Make(0, {0, 10});
    w->attackDelay = 1;
    w->randomDelay = false;
    EXPECT_FLOAT_EQ(w->GetDelay(), 1);
    w->randomDelay = true;
    // Both start outside the possible range, so the first draws replace them.
    float lo = 9, hi = 0;
    for (int i = 0; i < 200; ++i) lo = std::min(lo, w->GetDelay()), hi = std::max(hi, w->GetDelay());
    EXPECT_GE(lo, 0.9f);
    EXPECT_LE(hi, 1.25f);
    // The last two checks ask for real spread. If the delays are even over 0.9 to 1.25, each end
    // strip is a seventh of the range, and 200 draws all missing it is practically impossible.
    EXPECT_LT(lo, 0.95f);
    EXPECT_GT(hi, 1.2f);
}

TEST_F(WeaponTest, TheGrabbingHandHangsOnAndLetsGoOnlyAfterItsGuard) {
    Stickman* s = Standing({0, 0}, false);
    StickmanGrabber* g = s->grabber.get();
    ASSERT_NE(g, nullptr);
    GameObject* ledge = Ground({0, 12}, {6, 1}, "Ledge");
    g->Joint(ledge);
    EXPECT_TRUE(s->Grabbing());
    g->Joint(ledge);  // the same platform again: nothing
    g->DisJoint();    // within 0.2 s: refused
    EXPECT_TRUE(s->Grabbing());
    // 12 steps are 0.24 s, just past the 0.2 s during which letting go is refused.
    StepWith(12, [&](int) {});
    Move(s)->MoveRight(1);  // walking lets go
    EXPECT_FALSE(s->Grabbing());
    g->Joint(ledge);
    EXPECT_FALSE(s->Grabbing()) << "a new grab waits 0.25 s";
    // 14 steps are 0.28 s, just past the 0.25 s wait that blocked the grab above.
    StepWith(14, [&](int) {});
    g->Joint(ledge);
    EXPECT_TRUE(s->Grabbing());
}

TEST(ContentTemplates, NamesThatLeaveTheContentFolderAreRefused) {
    // One path climbs at once, one is absolute, and one starts in a subfolder but goes up twice,
    // which ends one level above the content folder. A refusal shows as an empty template.
    for (const char* bad : {"../secret.json", "/etc/passwd", "weapons/../../x.json"})
        EXPECT_TRUE(Template::FromContent(bad).empty()) << bad;
}

}  // namespace
