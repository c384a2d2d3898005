/*
 * Checks what a match does in response to events of single fighters: lethal hits, head hits,
 * weapon pickups and weapon boosters. Fighters are spawned on bare ground and, unless a test asks
 * otherwise, passed to the controller's WireFighter, which ties them to the match. Comparing wired
 * and unwired fighters shows which effects come from the match and which from the fighter itself.
 */
#include <gtest/gtest.h>

#include <functional>

#include "../fighter/FighterFixture.h"
#include "fighter/Stickman.h"
#include "fighter/StickmanHolder.h"
#include "match/GameplayController.h"
#include "platform/store/KeyValueStore.h"
#include "weapons/Weapon.h"

using namespace rb;

namespace {

// Fighters on flat ground beside a match controller that never starts.
class FighterEventsTest : public test::FighterTest {
  public:
    GameplayController* gc = nullptr;
    void SetUp() override {
        FighterTest::SetUp();
        gc = scene().CreateObject("GameplayController")->AddComponent<GameplayController>();
        // Disabling the controller keeps it from running a match, while its spawner and endless
        // state can still be used directly.
        gc->SetEnabled(false);
    }
    // wired: spawned by the match; otherwise a fighter of a menu showcase.
    Stickman* Spawn(Vec2 at, bool bot, bool wired = true) {
        Stickman* s = FighterTest::Spawn(at, bot);
        // Wiring comes after the spawn and is skipped if the spawn failed, so callers may get
        // null.
        if (s && wired) gc->spawner.WireFighter(*s);
        return s;
    }
    Weapon* LooseWeapon() {
        GameObject* wo = scene().CreateObject("Sword");
        wo->AddComponent<Rigidbody>();
        wo->AddComponent<BoxCollider>();
        return wo->AddComponent<Weapon>();
    }
    using FighterTest::Part;
};

}  // namespace

TEST_F(FighterEventsTest, EndlessContinueIsOfferedOnceAndNotForAFall) {
    config->selectingMode = static_cast<int>(GameMode::ENDLESS);
    int deaths = 0;
    // The counter is attached before the hit, once per fighter, so deaths adds up over the whole
    // test.
    auto lethal = [&](Stickman* s) {
        s->onDied.Add([&](Stickman*, Stickman*) { ++deaths; });
        s->TakeDamage(nullptr, 500, nullptr);
    };
    Stickman* p = Spawn({0, 0}, false);
    lethal(p);
    // The fighter is down and in pieces, yet onDied has not been raised: the offer holds the death
    // back.
    EXPECT_EQ(p->currentHealth, 0);
    EXPECT_TRUE(p->Disjointed());
    EXPECT_EQ(deaths, 0);
    EXPECT_TRUE(gc->endless.continueOffered);

    // The second lethal hit in the same match takes the ordinary path.
    lethal(Spawn({5, 0}, false));
    EXPECT_EQ(deaths, 1);

    // A fighter that fell below y = -40 dies normally even on the first lethal hit; so do a bot
    // and a fighter the match did not spawn.
    gc->endless.continueOffered = false;
    lethal(Spawn({5, -60}, false));
    lethal(Spawn({10, 0}, true));
    lethal(Spawn({15, 0}, false, false));
    // One death from the second hit plus these three makes 4. The flag staying false shows that
    // none of the three used up the offer.
    EXPECT_EQ(deaths, 4);
    EXPECT_FALSE(gc->endless.continueOffered);
}

TEST_F(FighterEventsTest, HeadHitsAndPickupsCountForTheDailyMissions) {
    struct Case {
        const char* name;
        bool bot, wired;
        std::function<void(FighterEventsTest&, Stickman*)> act;
        int headHits, pickups;
    };
    auto armed = [](FighterEventsTest& t, Stickman* s) { s->holder->PickUpWeapon(t.LooseWeapon()); };
    // A head hit counts only for a wired bot that holds a weapon, and a pickup only for the wired
    // player. The other rows each break one of these conditions.
    const Case cases[] = {
        {"an armed bot hit on the head", true, true,
         [&](FighterEventsTest& t, Stickman* s) {
             armed(t, s);
             s->TakeDamage(nullptr, 5, t.Part(s, "Head"));
         },
         1, 0},
        {"an armed bot hit on the torso", true, true,
         [&](FighterEventsTest& t, Stickman* s) {
             armed(t, s);
             s->TakeDamage(nullptr, 5, t.Part(s, "Torso"));
         },
         0, 0},
        {"an unarmed bot hit on the head", true, true,
         [](FighterEventsTest& t, Stickman* s) { s->TakeDamage(nullptr, 5, t.Part(s, "Head")); }, 0, 0},
        {"the armed player hit on the head", false, true,
         [&](FighterEventsTest& t, Stickman* s) {
             // Arming the player is itself a pickup that counts, hence the 1 in the last column;
             // the head hit adds nothing.
             armed(t, s);
             s->TakeDamage(nullptr, 5, t.Part(s, "Head"));
         },
         0, 1},
        {"a showcase bot hit on the head", true, false,
         [&](FighterEventsTest& t, Stickman* s) {
             armed(t, s);
             s->TakeDamage(nullptr, 5, t.Part(s, "Head"));
         },
         0, 0},
        {"the player picks up a weapon", false, true, armed, 0, 1},
        {"a showcase fighter picks up a weapon", false, false, armed, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both counters live in the store and would carry over from the previous case.
        KeyValueStore::instance().SetInt("HIT_HEAD", 0);
        KeyValueStore::instance().SetInt("PICKUP_WEAPON", 0);
        Stickman* s = Spawn({0, 0}, c.bot, c.wired);
        ASSERT_NE(s, nullptr);
        c.act(*this, s);
        EXPECT_EQ(KeyValueStore::instance().GetInt("HIT_HEAD", 0), c.headHits);
        EXPECT_EQ(KeyValueStore::instance().GetInt("PICKUP_WEAPON", 0), c.pickups);
        Destroy(s->gameObject());
        // Gives the destroyed fighter time to go before the next one is spawned on the same spot.
        engine->RunFor(0.2, 0.02f);
    }
}

TEST_F(FighterEventsTest, AWeaponBoosterComesFromTheMatchOnlyWhenWired) {
    // Weapon id 0 of the shipped pool, as the booster hands it out.
    gc->spawner.weaponPoolPrefab = {Template(nlohmann::json::parse(
        R"({"name": "Sword", "components": [{"type": "Rigidbody"}, {"type": "BoxCollider"},
            {"type": "Weapon", "id": 0}]})"))};
    Stickman* wired = Spawn({0, 0}, false);
    Stickman* loose = Spawn({10, 0}, false, false);
    // Both fighters get the same call with the same pool in place, so only the wiring can explain
    // why one ends up armed and the other does not.
    wired->WeaponPickupSelect(0);
    loose->WeaponPickupSelect(0);
    EXPECT_TRUE(wired->HasWeapon());
    EXPECT_FALSE(loose->HasWeapon());
}
