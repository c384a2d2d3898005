/*
 * Fighters are spawned into a simulated scene, driven by direct calls such as TakeDamage, Heal or
 * BuffHit, and read back after a known amount of engine time. The damage rules run as a table: a
 * script acts on a new victim and attacker, then health, death events and floating numbers are
 * compared with the row. Later tests cover what a hit or a death does to the weapon, the joints,
 * the tint and the sounds. The last group places a hand-made fighter on a small course and asks
 * its probes about ground, holes and walls. Timing matters throughout, because a hit inside the
 * cooldown is ignored.
 */
#include <gtest/gtest.h>

#include <functional>

#include "ai/StickmanAI.h"
#include "fighter/FighterFixture.h"
#include "fighter/FighterLooks.h"
#include "fighter/FighterVoice.h"
#include "fighter/Stickman.h"
#include "fighter/StickmanHolder.h"
#include "fighter/StickmanMovement.h"
#include "fighter/StickmanPart.h"
#include "platform/render/Sprite.h"
#include "support/SimulationFixture.h"
#include "weapons/Weapon.h"

using namespace rb;

namespace {

class StickmanTest : public test::FighterTest {
  public:
    using FighterTest::Part;  // the damage cases are scripts run from outside
    // Counts the floating numbers in the whole scene, so the table takes the difference between
    // two calls and not the bare count.
    int Labels() { return static_cast<int>(scene().FindObjectsOfType<DamageNumber>().size()); }
};

TEST_F(StickmanTest, TemplateBuildsAWholeFighter) {
    Stickman* s = Spawn({0, 0}, false);
    // Eleven parts joined as a tree need ten hinges, the count that the death test finds before
    // the kill.
    EXPECT_EQ(s->parts.size(), 11u);
    // A fatal check, because the next line reads through the hip pointer.
    ASSERT_TRUE(s->hip && s->torso && s->head);
    EXPECT_EQ(s->hip->name, "Hip");
    EXPECT_EQ(s->groundedParts.size(), 2u);
    EXPECT_TRUE(s->movement);
    EXPECT_EQ(s->voice->sources.size(), 3u);
    EXPECT_EQ(s->looks->stickman.get(), s);
    for (auto& p : s->parts) {
        EXPECT_EQ(p->stickman.get(), s);
        EXPECT_EQ(p->gameObject()->tag, "Stickman");
    }
}

// Every rule of TakeDamage, each case a script run on a fresh fighter.
struct DamageCase {
    const char* name;
    // The script gets the test itself so that it can run the engine and look up body parts by name
    // while the hit sequence is under way.
    std::function<void(StickmanTest&, Stickman* victim, Stickman* attacker)> script;
    int health;  // expected at the end
    int deaths;  // death events raised
    int labels;  // floating numbers made
};

TEST_F(StickmanTest, TakeDamageRules) {
    // Advances in steps of 0.02 s, so 0.06 is three steps. It is declared before the table because
    // the scripts capture it by reference and must not outlive it.
    auto wait = [](StickmanTest& t, double s) { t.engine->RunFor(s, 0.02f); };
    const std::vector<DamageCase> cases = {
        {"a plain hit",
         [](StickmanTest& t, Stickman* v, Stickman* a) { v->TakeDamage(a, 25, t.Part(v, "Torso")); }, 75, 0,
         1},
        {"a second hit within the cooldown does nothing",
         [&](StickmanTest& t, Stickman* v, Stickman* a) {
             v->TakeDamage(a, 25, t.Part(v, "Torso"));
             // Together with the 0.14 s of the next case this brackets the cooldown: three steps
             // after a hit it still blocks, seven steps after it has ended.
             wait(t, 0.06);
             v->TakeDamage(a, 25, t.Part(v, "Torso"));
         },
         75, 0, 1},
        {"a hit after the cooldown lands",
         [&](StickmanTest& t, Stickman* v, Stickman* a) {
             v->TakeDamage(a, 25, t.Part(v, "Torso"));
             wait(t, 0.14);
             v->TakeDamage(a, 25, t.Part(v, "Torso"));
         },
         50, 0, 2},
        {"a shielded hit costs 2, even a trap's 9999",
         [&](StickmanTest& t, Stickman* v, Stickman*) {
             // Two hits at 2 each take 100 to 96. The wait between them gets past the cooldown,
             // otherwise the 9999 would be ignored and prove nothing about the shield. Neither hit
             // names a part, and no number is expected.
             v->Shield();
             v->TakeDamage(nullptr, 50, nullptr);
             wait(t, 0.14);
             v->TakeDamage(nullptr, 9999, nullptr);
         },
         96, 0, 0},
        {"a fall removes the shield and kills",
         [](StickmanTest&, Stickman* v, Stickman*) {
             v->Shield();
             // Unlike the 9999 above, this damage is not reduced: the charges drop to 0 and the
             // fighter dies from full health.
             v->TakeFallDamage();
             EXPECT_EQ(v->shieldCharges, 0);
         },
         0, 1, 0},
        {"health clamps at 0 and the death event fires once",
         [&](StickmanTest& t, Stickman* v, Stickman* a) {
             // Starting at 10, a hit of 25 would give -15 without the clamp. The second hit comes
             // 0.2 s later, past the cooldown, so it is the death and not the cooldown that keeps
             // the event and the number from repeating.
             v->currentHealth = 10;
             v->TakeDamage(a, 25, t.Part(v, "Torso"));
             wait(t, 0.2);
             v->TakeDamage(a, 25, t.Part(v, "Torso"));
         },
         0, 1, 1},
        {"999 shows no number",
         [](StickmanTest& t, Stickman* v, Stickman* a) { v->TakeDamage(a, 999, t.Part(v, "Head")); }, 0, 1,
         0},
        {"998 shows a number",
         [](StickmanTest& t, Stickman* v, Stickman* a) { v->TakeDamage(a, 998, t.Part(v, "Head")); }, 0, 1,
         1},
        {"zero and negative damage are ignored",
         [](StickmanTest& t, Stickman* v, Stickman* a) {
             // An ignored hit must not start the cooldown either, or a harmless touch would shield
             // the fighter from the real blow that follows; delayHit shows whether it started.
             v->TakeDamage(a, 0, t.Part(v, "Torso"));
             v->TakeDamage(a, -5, t.Part(v, "Torso"));
             EXPECT_FALSE(v->delayHit);
         },
         100, 0, 0},
        {"heal restores full health and marks the fighter boosted",
         [](StickmanTest&, Stickman* v, Stickman* a) {
             // Health goes from 100 to 40 and back to 100. The hit has an attacker but no part,
             // and the row expects no number for it.
             v->TakeDamage(a, 60, nullptr);
             v->Heal();
             EXPECT_TRUE(v->boosted);
         },
         100, 0, 0},
        {"heal at full health still counts as boosted",
         [](StickmanTest&, Stickman* v, Stickman*) {
             v->Heal();
             EXPECT_TRUE(v->boosted);
         },
         100, 0, 0},
        {"boosters do nothing on a dead fighter",
         [](StickmanTest&, Stickman* v, Stickman* a) {
             // The fighter is killed first, so the later calls must leave health at 0, the charges
             // at 0 and the multiplier at its resting value of 1.
             v->TakeDamage(a, 500, nullptr);
             v->Heal();
             v->Shield();
             v->BuffHit();
             EXPECT_EQ(v->shieldCharges, 0);
             EXPECT_EQ(v->hitMultiplier, 1);
         },
         0, 1, 0},
        {"the shield lasts 20 s from the last Shield",
         [&](StickmanTest& t, Stickman* v, Stickman*) {
             // The second call comes at 15 s. At 30 s the first 20 s would be long over, so
             // charges that are still there prove the timer was restarted; 5.1 s more makes 20.1 s
             // since the second call.
             v->Shield();
             wait(t, 15);
             v->Shield();
             wait(t, 15);
             EXPECT_EQ(v->shieldCharges, 2);
             wait(t, 5.1);
             EXPECT_EQ(v->shieldCharges, 0);
         },
         100, 0, 0},
        {"the buff doubles damage for 25 s",
         [&](StickmanTest& t, Stickman* v, Stickman*) {
             v->BuffHit();
             EXPECT_EQ(v->hitMultiplier, 2);
             // The two waits straddle the limit: 24.9 s is still buffed, 25.1 s is not.
             wait(t, 24.9);
             EXPECT_EQ(v->hitMultiplier, 2);
             wait(t, 0.2);
             EXPECT_EQ(v->hitMultiplier, 1);
         },
         100, 0, 0},
        {"a hit wakes a sleeping bot",
         [](StickmanTest&, Stickman* v, Stickman* a) {
             // The brain is attached by hand and put in the state opposite to the one expected, so
             // that the hit itself has to change both fields.
             auto* ai = v->gameObject()->AddComponent<StickmanAI>();
             v->brain = ai;
             ai->readyAttack = false;
             ai->moveState = AiMovementState::TO_TARGET;
             v->TakeDamage(a, 5, nullptr);
             EXPECT_TRUE(ai->readyAttack);
             EXPECT_EQ(ai->moveState, AiMovementState::IDLE);
         },
         95, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both fighters are new for each row, so no cooldown, booster or wound carries over from
        // the row before.
        Stickman* victim = Spawn({0, 0}, true);
        Stickman* attacker = Spawn({10, 0}, false);
        // The number's template is supplied here, so that a row expecting 0 labels tests the rule
        // and not the lack of something to show.
        victim->looks->damageNumber = Template(
            nlohmann::json::parse(R"({"name": "HitNumber", "components": [{"type": "ShowHitDame"}]})"));
        int deaths = 0;
        Stickman* lastAttacker = nullptr;
        // The handler refers to locals of this loop pass, so the victim has to be destroyed before
        // the pass ends.
        victim->onDied.Add([&](Stickman* v, Stickman* a) {
            EXPECT_EQ(v, victim);
            lastAttacker = a;
            ++deaths;
        });
        // One step lets the new fighters start up before the script touches them, and the label
        // count is taken after it.
        Steps(1);
        int labelsBefore = Labels();
        c.script(*this, victim, attacker);
        engine->Frame(0.001f);
        EXPECT_EQ(victim->currentHealth, c.health);
        EXPECT_EQ(deaths, c.deaths);
        EXPECT_EQ(Labels() - labelsBefore, c.labels);
        // A fall has no attacker, and its row is recognised by the word "fall" in its name. A new
        // deadly row without an attacker needs that word too.
        if (deaths > 0 && std::string(c.name).find("fall") == std::string::npos) {
            EXPECT_EQ(lastAttacker, attacker);
        }
        // Numbers are removed separately from the fighters, and a frame runs before the next pair
        // is spawned on the same spot.
        Destroy(victim->gameObject());
        Destroy(attacker->gameObject());
        for (auto* l : scene().FindObjectsOfType<DamageNumber>(true)) Destroy(l->gameObject());
        engine->Frame(0.001f);
    }
}

TEST_F(StickmanTest, BuffedUnarmedDamageIsTruncatedProduct) {
    Stickman* s = Spawn({0, 0}, false);
    s->unarmedAttackDamage = 15;
    s->BuffHit();
    // The buff leaves the base damage at 15 and raises the multiplier to 2, giving 2 * 15 = 30.
    EXPECT_EQ(static_cast<int>(s->hitMultiplier * s->unarmedAttackDamage), 30);
}

TEST_F(StickmanTest, HeadHitKnocksTheWeaponAway) {
    for (bool bot : {true, false}) {
        SCOPED_TRACE(bot ? "bot" : "player");
        Stickman* s = Spawn({0, 0}, bot);
        GameObject* wo = scene().CreateObject("Sword");
        wo->AddComponent<Rigidbody>();
        wo->AddComponent<BoxCollider>();
        auto* w = wo->AddComponent<Weapon>();
        // The weapon is put straight into the holder, so no pickup has to succeed first.
        s->holder->currentWeapon = w;
        s->TakeDamage(nullptr, 5, Part(s, "Torso"));
        EXPECT_TRUE(s->HasWeapon());
        // Past the cooldown, so the head hit counts. The torso hit before it is the control: the
        // same damage there leaves the weapon in hand.
        engine->RunFor(0.2, 0.02f);
        s->TakeDamage(nullptr, 5, Part(s, "Head"));
        EXPECT_FALSE(s->HasWeapon());
    }
}

TEST_F(StickmanTest, DeathBreaksTheBodyApartAndStopsTheMovement) {
    Stickman* s = Spawn({0, 0}, true);
    Steps(5);
    // A Ref turns false once its component is destroyed, which a raw pointer could not show.
    Ref<StickmanMovement> mov = s->movement;
    EXPECT_EQ(scene().FindObjectsOfType<HingeJoint>().size(), 10u);
    Vec2 headBefore = s->head->transform().position();
    Vec2 hipBefore = s->hip->transform().position();
    s->TakeDamage(nullptr, 1000, nullptr);
    Steps(20);
    EXPECT_FALSE(mov);  // the driver is gone for good
    EXPECT_TRUE(scene().FindObjectsOfType<HingeJoint>().empty());
    float before = Vec2::Distance(headBefore, hipBefore);
    float after = Vec2::Distance(s->head->transform().position(), s->hip->transform().position());
    // The difference is taken without its sign, since loose parts may end up nearer to each other
    // or further apart.
    EXPECT_GT(std::fabs(after - before), 0.5f);  // no longer held at the neck
    EXPECT_TRUE(s->gameObject()->activeSelf());  // the object stays for the match controller
}

TEST_F(StickmanTest, HealthTintBlendsFromHitColourToHandColour) {
    Stickman* s = Spawn({0, 0}, false);
    GameObject* tint = scene().CreateObject("tint", s->gameObject());
    FighterLooks* looks = s->looks.get();
    looks->healthTint = tint->AddComponent<SpriteRenderer>();
    looks->handColor = Color(0, 0, 1, 1);
    looks->hitColor = Color(1, 0, 0, 1);
    // Losing 25 of 100 moves the tint a quarter of the way: red becomes 0.25 and blue falls to
    // 0.75.
    s->TakeDamage(nullptr, 25, nullptr);
    EXPECT_NEAR(looks->healthTint->color.r, 0.25f, 1e-5);
    EXPECT_NEAR(looks->healthTint->color.b, 0.75f, 1e-5);
}

TEST_F(StickmanTest, SoundsPlayOnlyWhenTheVolumeIsOn) {
    Stickman* s = Spawn({0, 0}, false);
    // The source's volume is the product of the two settings, 0.75 * 0.8 = 0.6.
    config->soundMultiplier = 0.75f;
    GameConfig::SetSound(0.8f);
    FighterVoice* voice = s->voice.get();
    voice->PlayJump();
    EXPECT_EQ(voice->stepSource->lastPlayed(), "jump");
    EXPECT_NEAR(voice->stepSource->volume, 0.6f, 1e-5);
    GameConfig::SetSound(0);
    // The earlier jump has already been counted, so silence is measured against this count. The
    // death sound is asked for only while muted, which is why its source stays at 0.
    int before = voice->stepSource->playCount();
    voice->PlayJump();
    voice->PlayDeath();
    EXPECT_EQ(voice->stepSource->playCount(), before);
    EXPECT_EQ(voice->hitSource->playCount(), 0);
}

// The probes on a small course: flat ground, a hole, a wall, and two close walls.
class ProbeTest : public test::SimulationTest {
  protected:
    Stickman* probe = nullptr;
    GameObject *hip = nullptr, *torso = nullptr, *foot = nullptr;
    // Ground takes a centre and a size: {-20, -1} with {40, 2} spans x from -40 to 0 with its top
    // at y = 0. The probe is assembled by hand from the few objects its checks are given here, and
    // the step at the end runs before any probe.
    void SetUp() override {
        SimulationTest::SetUp();
        Ground({-20, -1}, {40, 2}, "Left");  // x in [-40, 0]
        Ground({30, -1}, {20, 2}, "Right");  // a hole between x = 0 and 20
        Ground({-30, 5}, {1, 10}, "Wall");   // a wall at x = -30
        Ground({32, 3}, {1, 6}, "CloseA");   // two walls 4 apart around x = 34
        Ground({36, 3}, {1, 6}, "CloseB");
        GameObject* root = scene().CreateObject("Probe");
        hip = scene().CreateObject("Hip", root);
        torso = scene().CreateObject("Torso", root);
        foot = scene().CreateObject("Foot", root);
        hip->AddComponent<StickmanPart>();
        torso->AddComponent<StickmanPart>();
        probe = root->AddComponent<Stickman>();
        probe->hip = hip;
        probe->torso = torso;
        probe->groundedParts = {foot};
        probe->parts = {hip->GetComponent<StickmanPart>(), torso->GetComponent<StickmanPart>()};
        Steps(1);
    }
    // Moves the three objects and not their root. The foot hangs 3 below the hip, so a hip at y =
    // 4 leaves it 1 above the ground.
    void Place(Vec2 hipAt) {
        hip->transform().SetPosition(hipAt);
        torso->transform().SetPosition(hipAt + Vec2{0, 1.5f});
        foot->transform().SetPosition(hipAt + Vec2{0, -3});
    }
};

TEST_F(ProbeTest, GroundHoleWallAndNearWall) {
    Place({-10, 4});
    EXPECT_TRUE(probe->CheckGrounded());
    // From x = -10, a look 3 ahead lands at -7 over the left ground, while 15 ahead lands at 5,
    // inside the gap.
    EXPECT_FALSE(probe->CheckHoleAll(1, 10, 3));  // ground ahead
    EXPECT_TRUE(probe->CheckHoleAll(1, 10, 15));  // the hole at x = 5
    EXPECT_TRUE(probe->CheckHoleAll(0, -5, 0));   // nothing overhead
    EXPECT_FALSE(probe->CheckWallAhead(1, 5));
    EXPECT_EQ(probe->NearWallOffset(), 0);

    Place({10, 10});  // over the hole, in the air
    EXPECT_FALSE(probe->CheckGrounded());

    Place({-28, 4});  // the wall is 2 to the left
    EXPECT_TRUE(probe->CheckWallAhead(-1, 5));
    EXPECT_FALSE(probe->CheckWallAhead(1, 5));
    // The sign gives the side the wall is on, and 0 means none is near or both sides are equal.
    EXPECT_EQ(probe->NearWallOffset(), -1);

    Place({34, 2});  // between two close walls
    // The inner faces are at x = 32.5 and 35.5, each 1.5 from the hip, so the two sides cancel
    // out. At x = 30 only CloseA is close, with its face 1.5 to the right.
    EXPECT_EQ(probe->NearWallOffset(), 0);
    Place({30, 2});
    EXPECT_EQ(probe->NearWallOffset(), 1);
}

TEST_F(ProbeTest, ProbesIgnoreLayersOutsideTheMask) {
    GameObject* glass = scene().CreateObject("Glass");
    // The box fills the gap from x = 0 to 20 with its top at y = 1, exactly at the foot, so the
    // layer is the only reason it is not taken for ground.
    glass->layer = Layers::Default;
    glass->transform().localPosition = {10, 0};
    glass->AddComponent<BoxCollider>()->size = {20, 2};
    Steps(1);
    Place({10, 4});
    EXPECT_FALSE(probe->CheckGrounded());
    EXPECT_TRUE(probe->CheckHoleAll(0, 10, 0));
}

}  // namespace
