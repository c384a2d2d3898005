/*
 * Checks a fighter's visible and audible reactions by hitting it directly and reading colours,
 * active flags, damage numbers and the voice's play count. Each test dresses a fighter, runs a
 * step, calls TakeDamage, Shield or BuffHit, and then lets time pass so that flashes, the shield
 * or the glow can run out. The waits matter: a hit straight after another falls within the grace
 * and shows nothing, so a second hit that should land needs a wait before it.
 */
#include <gtest/gtest.h>

#include <string>

#include "fighter/FighterFixture.h"
#include "fighter/FighterLooks.h"
#include "fighter/FighterVoice.h"
#include "platform/render/Sprite.h"

using namespace rb;

namespace {

// The looks and the voice follow the fighter's events: what they show and say per hit, and how
// they settle once it is down.
class LooksTest : public test::FighterTest {
  protected:
    void SetUp() override {
        FighterTest::SetUp();
        GameConfig::SetSound(1);
    }
    // A fighter in its own colour, with a damage number, a health tint and a shown player marker.
    Stickman* Dressed(Vec2 feet, bool bot) {
        Stickman* s = Spawn(feet, bot);
        FighterLooks* looks = s->looks.get();
        looks->damageNumber = Template(
            nlohmann::json::parse(R"({"name": "HitNumber", "components": [{"type": "ShowHitDame"}]})"));
        looks->healthTint = scene().CreateObject("tint", s->gameObject())->AddComponent<SpriteRenderer>();
        looks->playerMarker = scene().CreateObject("shower", s->gameObject());
        looks->SetColor(Color(0.2f, 0.4f, 0.6f, 1), Color::Red());
        looks->ShowPlayerMarker(true);
        return s;
    }
    // Counts the numbers in the whole scene, not those of one fighter, so tests compare against a
    // count taken just before the hit.
    int Numbers() { return static_cast<int>(scene().FindObjectsOfType<DamageNumber>().size()); }
    void Wait(double seconds) { engine->RunFor(seconds, 0.02f); }
};

struct DownCase {
    const char* name;
    int hero;
    bool matchTakesOver;  // the endless run's continue offer takes the lethal hit
    const char* cry;      // a prefix of the death cry
    int deaths;           // onDied raised
};

TEST_F(LooksTest, EveryLandedHitFlashesOnceAndTheFighterCriesOnceWhenDown) {
    const DownCase cases[] = {
        {"a plain fighter's death", -1, false, "death", 1},
        {"a hero's own death cry", 0, false, "death_santa", 1},
        {"a lethal hit the match takes over", -1, true, "death", 0},
    };
    float x = 0;
    for (const DownCase& c : cases) {
        SCOPED_TRACE(c.name);
        Stickman* v = Dressed({x, 0}, true);
        // Earlier fighters stay in the scene, so each case gets its own spot 30 units further on.
        x += 30;
        // Only the id changes here; the fighter was already spawned without a hero. This is enough
        // to select the cry.
        v->heroId = c.hero;
        // Returning true claims the lethal hit, so onDied is not raised. The cry and the hidden
        // marker are still expected.
        if (c.matchTakesOver) v->hooks.interceptLethalHit = [](Stickman&) { return true; };
        int deaths = 0;
        v->onDied.Add([&](Stickman*, Stickman*) { ++deaths; });
        FighterLooks* looks = v->looks.get();
        AudioSource* cries = v->voice->hitSource.get();
        ASSERT_NE(cries, nullptr);
        StickmanPart* torso = Part(v, "Torso");
        Steps(1);
        // No step runs from here to the second hit, so the count can change only through the hits
        // themselves.
        const int numbers = Numbers();

        v->TakeDamage(nullptr, 40, torso);
        EXPECT_EQ(torso->sprRend[0]->color, looks->hitColor) << "the hit part flashes";
        EXPECT_EQ(Numbers(), numbers + 1);
        v->TakeDamage(nullptr, 40, torso);  // within the grace after a hit
        EXPECT_EQ(Numbers(), numbers + 1);
        EXPECT_EQ(cries->playCount(), 0) << "a hit that does not kill is silent";

        Wait(0.2);
        // The wait has outlasted the grace, so this hit lands. With the first it makes 40 + 80 =
        // 120 damage; the second hit of 40 did not count.
        v->TakeDamage(nullptr, 80, torso);
        EXPECT_EQ(cries->playCount(), 1);
        // rfind with position 0 looks only at the start of the name, so 0 means that the clip
        // begins with the expected prefix.
        EXPECT_EQ(cries->lastPlayed().rfind(c.cry, 0), 0u) << cries->lastPlayed();
        EXPECT_EQ(deaths, c.deaths);
        EXPECT_FALSE(looks->playerMarker->activeSelf());

        // The same wait let the previous hit land, so the silence that follows comes from the body
        // being down and not from the grace.
        Wait(0.2);
        const int afterDeath = Numbers();
        v->TakeDamage(nullptr, 80, torso);
        EXPECT_EQ(cries->playCount(), 1) << "a body that is down cries no more";
        EXPECT_EQ(Numbers(), afterDeath) << "nor shows numbers";
    }
}

TEST_F(LooksTest, ADeadFightersLooksSettle) {
    Stickman* v = Dressed({0, 0}, true);
    FighterLooks* looks = v->looks.get();
    StickmanPart* torso = Part(v, "Torso");
    Steps(1);
    // Taken before the hit, as the colour the flash has to return to.
    const Color own = torso->sprRend[0]->color;
    v->TakeDamage(nullptr, 200, torso);
    ASSERT_FALSE(v->IsAlive());
    EXPECT_EQ(looks->healthTint->color, looks->hitColor) << "no health left: the tint is the hit colour";
    // Long enough for the flash to end. The tint follows health instead of time, so it must still
    // show the hit colour afterwards.
    Wait(4);
    EXPECT_EQ(torso->sprRend[0]->color, own) << "the flash has faded back";
    EXPECT_EQ(looks->healthTint->color, looks->hitColor);
    EXPECT_FALSE(looks->playerMarker->activeSelf());
}

TEST_F(LooksTest, TheShieldShowsWhileItLastsAndFlashesWhenStruck) {
    Stickman* v = Dressed({0, 0}, true);
    FighterLooks* looks = v->looks.get();
    auto* shield = scene().CreateObject("shield", v->gameObject())->AddComponent<SpriteRenderer>();
    // Hidden first, so that the check after Shield() proves the call turned it on.
    shield->gameObject()->SetActive(false);
    looks->shieldSprite = shield;
    Steps(1);
    v->Shield();
    EXPECT_TRUE(shield->gameObject()->activeSelf());
    EXPECT_EQ(shield->color, Color::White());
    v->TakeDamage(nullptr, 30, nullptr);
    EXPECT_EQ(shield->color, Color::White()) << "the flash comes a moment after the hit";
    Wait(0.1);
    EXPECT_EQ(shield->color, Color::Red());
    // Time since the hit is now 0.5 s: white at 0, red at 0.1, white again here.
    Wait(0.4);
    EXPECT_EQ(shield->color, Color::White());
    Wait(20);
    EXPECT_EQ(v->shieldCharges, 0);
    EXPECT_FALSE(shield->gameObject()->activeSelf()) << "gone with the shield";
    EXPECT_EQ(v->currentHealth, 98);
}

TEST_F(LooksTest, TheBuffGlowsUntilItEnds) {
    Stickman* v = Dressed({0, 0}, false);
    FighterLooks* looks = v->looks.get();
    looks->buffGlow = scene().CreateObject("x2Effect", v->gameObject());
    looks->buffGlow->SetActive(false);
    Steps(1);
    v->BuffHit();
    EXPECT_TRUE(looks->buffGlow->activeSelf());
    // The two waits bracket the end of the buff: still glowing at 24.9 s, gone by 25.1 s.
    Wait(24.9);
    EXPECT_TRUE(looks->buffGlow->activeSelf());
    Wait(0.2);
    EXPECT_FALSE(looks->buffGlow->activeSelf());
    EXPECT_EQ(v->hitMultiplier, 1);
}

}  // namespace
