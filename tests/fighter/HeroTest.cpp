/*
 * Checks what a fighter's heroId and looks change: the costume shown, the colour of each body
 * part, the hand shooters, the battle cries and the weapon held at the start. The first group of
 * tests builds bare fighters in a test arena, lets them settle on their feet, then drives them
 * through their movement and reads the result off the scene's objects. The last test goes through
 * the gameplay loader instead, because there the weapon must come from the spawner. Where heroes
 * differ, a table of cases pairs each hero with its expected outcome, and -1 stands for no hero or
 * no weapon.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FighterFixture.h"
#include "fighter/FighterLooks.h"
#include "fighter/FighterVoice.h"
#include "fighter/SpiderWebShooter.h"
#include "fighter/StickmanHolder.h"
#include "match/GameplayController.h"
#include "platform/render/Sprite.h"
#include "support/GameFixture.h"
#include "weapons/Bullet.h"
#include "weapons/Weapon.h"

using namespace rb;

namespace {

class HeroTest : public test::FighterTest {
  protected:
    // The hero number is set after the spawn but before the first step. The 25 steps of standing,
    // half a second, let the body settle before a test acts on it.
    Stickman* Standing(Vec2 feet, bool bot, int hero) {
        Stickman* s = Spawn(feet, bot, 1);
        s->heroId = hero;
        StepWith(25, [&](int) { Move(s)->Standing(); });
        return s;
    }
    // Reads each child's own active flag, so the result is the list of chosen costume indices in
    // child order.
    static std::vector<int> Shown(GameObject* pack) {
        std::vector<int> out;
        for (size_t i = 0; i < pack->transform().childCount(); ++i)
            if (pack->transform().GetChild(i)->activeSelf()) out.push_back(static_cast<int>(i));
        return out;
    }
    // Counts live bullets in the whole scene, whoever fired them, so callers compare a count from
    // before with one from after.
    int Bullets() {
        int n = 0;
        for (GameObject* o : scene().AllObjects())
            if (o->GetComponent<Bullet>() && o->activeInHierarchy()) ++n;
        return n;
    }
    // One punch, run to its end.
    void Punch(Stickman* s) {
        Move(s)->Attack({1, 0});
        StepWith(15, [&](int) {});
    }
};

TEST_F(HeroTest, CostumesShowOneAtATimeAndRefuseUnknownNumbers) {
    Stickman* s = Standing({0, 0}, true, -1);
    FighterLooks* looks = s->looks.get();
    ASSERT_NE(looks, nullptr);
    GameObject* pack = looks->costumePack.get();
    ASSERT_NE(pack, nullptr);
    const int count = static_cast<int>(pack->transform().childCount());
    ASSERT_GE(count, 11) << "every costume the levels use";
    EXPECT_TRUE(Shown(pack).empty()) << "none before one is chosen";
    looks->SetCostume(3);
    EXPECT_EQ(Shown(pack), std::vector<int>{3});
    // Valid numbers run from 0 to count - 1. The tries at -1 and at count sit just outside each
    // end, and both must leave costume 3 showing.
    looks->SetCostume(-1);
    EXPECT_EQ(Shown(pack), std::vector<int>{3});
    looks->SetCostume(count);
    EXPECT_EQ(Shown(pack), std::vector<int>{3});
    ASSERT_NE(looks->heroCostumePack.get(), nullptr);
    EXPECT_EQ(looks->heroCostumePack->transform().childCount(), 8u);
    looks->SetHeroCostume(6);
    EXPECT_EQ(Shown(looks->heroCostumePack.get()), std::vector<int>{6});
    // Costumes turn with the body.
    Move(s)->MoveLeft(1);
    EXPECT_LT(pack->transform().localScale.x, 0);
}

TEST_F(HeroTest, RegionColoursGoByPartName) {
    Stickman* s = Standing({0, 0}, true, -1);
    StickmanPart* forearm = Part(s, "LowerArmL");
    StickmanPart* head = Part(s, "Head");
    ASSERT_TRUE(forearm && head);
    // Renaming the parts shows that the name alone picks the region: a forearm called LeftElbow
    // still takes the lower arm colour, while a head called Tail matches no region.
    forearm->gameObject()->name = "LeftElbow";
    head->gameObject()->name = "Tail";
    const Color before = head->sprRend[0]->color;
    const Color body = Color::Red(), upArm = Color(0, 1, 0, 1), downArm = Color(0, 0, 1, 1);
    s->looks->SetHeroColors(body, upArm, downArm, Color::White(), Color::White(), Color(1, 1, 0, 1),
                            Color::Red());
    EXPECT_EQ(forearm->sprRend[0]->color, downArm);
    EXPECT_EQ(Part(s, "UpperArmL")->sprRend[0]->color, upArm);
    EXPECT_EQ(Part(s, "Hip")->sprRend[0]->color, body);
    EXPECT_EQ(head->sprRend[0]->color, before) << "a name with none of the words keeps its colour";
    EXPECT_EQ(s->looks->handColor, downArm);
}

// The hand shooters fire at the end of a player's punch when the skill is charged, and never for a bot.
TEST_F(HeroTest, HandShootersFireWhenChargedAndOnlyForThePlayer) {
    struct Case {
        int hero;
        bool bot;
        int shotsExpected;
    } cases[] = {{1, false, 1}, {3, false, 1}, {1, true, 0}, {-1, false, 0}};
    float x = 0;
    for (const Case& c : cases) {
        Stickman* s = Standing({x, 0}, c.bot, c.hero);
        // Earlier fighters stay in the scene, so each new one stands 30 units further along.
        x += 30;
        ASSERT_TRUE(s->spiderR && s->spiderL && s->ironmanR && s->ironmanL);
        // Fills the charge by hand, so the first punch may shoot at once. A shot must bring the
        // counter back below specialAttackTime.
        s->SetDelayShoot(s->specialAttackTime);
        const int before = Bullets();
        Punch(s);
        Punch(s);  // within a second: not charged again
        const int fired = Bullets() - before;
        EXPECT_EQ(fired, c.shotsExpected) << "hero " << c.hero << (c.bot ? " bot" : " player");
        if (c.shotsExpected > 0) {
            EXPECT_LT(s->DelayShoot(), s->specialAttackTime);
        }
        // A leftover bullet that vanished during the next case would lower its difference, so all
        // are removed between cases.
        for (GameObject* o : scene().AllObjects())
            if (o->GetComponent<Bullet>()) Destroy(o);
        StepWith(1, [&](int) {});
    }
}

TEST_F(HeroTest, BattleCriesComeWithSomeStrikesOfTheCryingHeroesOnly) {
    struct Case {
        int hero;
        const char* cry;  // none: never cries
    } cases[] = {{0, "cry_santa"}, {2, "cry_hulk"}, {3, "cry_ironman"}, {-1, nullptr}, {6, nullptr}};
    float x = 0;
    for (const Case& c : cases) {
        Stickman* s = Standing({x, 0}, true, c.hero);
        x += 30;
        int cries = 0;
        for (int i = 0; i < 40; ++i) {
            Move(s)->Attack({i % 2 ? 1.0f : -1.0f, 0});  // to and fro: lunges stay in the arena
            AudioSource* voice = s->voice->attackSource.get();
            // A match at position 0 means the clip name starts with "cry_". It is read straight
            // after Attack, before any step runs, so the cry has to start within that call.
            if (voice && voice->lastPlayed().rfind("cry_", 0) == 0) ++cries;
            voice->PlayOneShot(AudioClip{"reset"});  // mark, so the next cry is seen anew
            StepWith(15, [&](int) {});
        }
        if (c.cry) {
            // Cries come with only some strikes, so the 40 strikes are held to a range, 5 to 25,
            // and not to an exact number.
            EXPECT_GE(cries, 5) << "hero " << c.hero;
            EXPECT_LE(cries, 25) << "hero " << c.hero;
        } else {
            EXPECT_EQ(cries, 0) << "hero " << c.hero;
        }
    }
}

}  // namespace

// The spawner arms each hero that carries one with its own weapon, out of the random pool.
class HeroSpawnTest : public test::GameTest {};

TEST_F(HeroSpawnTest, HeroesWithAnOwnWeaponStartWithIt) {
    struct Case {
        int hero, weaponId;  // -1: none
    } cases[] = {{0, 8}, {2, 9}, {4, 10}, {5, 11}, {7, 12}, {1, -1}, {6, -1}};
    for (const Case& c : cases) {
        Stickman* p = LoadGameplayAsHero(c.hero);
        ASSERT_NE(p, nullptr) << "hero " << c.hero;
        EXPECT_EQ(p->heroId, c.hero);
        // An empty hand becomes -1, the table's mark for none, so one comparison covers both
        // kinds: hero 0 must hold weapon 8, and hero 1 fails if it holds anything with another id.
        const int held = p->HasWeapon() ? p->holder->currentWeapon->id : -1;
        EXPECT_EQ(held, c.weaponId) << "hero " << c.hero;
        if (c.weaponId >= 0) {
            EXPECT_FALSE(p->holder->currentWeaponSkill.empty());
        }
    }
}
