// What each hero is when it enters a fight: the match's spawner, the fighter select's preview and
// the menu showcase must agree on stats, looks and gear, for every hero and the plain fighter.
#include <gtest/gtest.h>

#include <string>

#include "fighter/SandboxScene.h"
#include "fighter/Stickman.h"
#include "fighter/StickmanHolder.h"
#include "fighter/StickmanMovement.h"
#include "fighter/StickmanPart.h"
#include "menus/SelectPlayerFixture.h"
#include "menus/Showcase.h"
#include "platform/core/Paths.h"
#include "platform/render/Sprite.h"
#include "progress/GameData.h"
#include "progress/HeroData.h"
#include "support/GameFixture.h"
#include "weapons/Weapon.h"
#include "weapons/WeaponNames.h"
#include "widgets/ShopCommon.h"

using namespace rb;

namespace {

// Equals what WeaponIdOf returns when it finds no weapon, so the two can be compared directly.
constexpr int kNoWeapon = -1;

// Today's hero rules, written out once; every path that dresses a fighter is held to them.
struct HeroRow {
    int hero;
    int health, damage;   // before upgrades
    int ownWeapon;        // weapon id; -1 none
    bool skillReady;      // the hand shooters start charged
    float jump, attack;   // on top of the plain fighter's forces at the same scale
    bool claws;           // claws out and the head takes no hits
    bool free;            // the fighter select asks nothing for it
    bool plainColouring;  // one colour for the whole body
    int bodyRgb[3];       // body colour
    int lowerArmRgb[3];   // forearm colour
};
// Rows must stay in hero order, with the id equal to the index: later tests read kHeroes[3],
// kHeroes[5] and kHeroes[c.hero] directly.
const HeroRow kHeroes[] = {
    {0, 140, 11, 8, false, 1.0f, 1.0f, false, false, false, {223, 57, 57}, {255, 255, 255}},
    {1, 160, 14, kNoWeapon, true, 1.0f, 1.0f, false, true, false, {191, 47, 0}, {191, 47, 0}},
    {2, 200, 18, 9, false, 1.0f, 1.0f, false, true, true, {91, 161, 26}, {91, 161, 26}},
    {3, 180, 16, kNoWeapon, true, 1.0f, 1.0f, false, true, false, {165, 34, 34}, {165, 34, 34}},
    {4, 160, 13, 10, false, 1.01f, 1.0f, false, false, false, {12, 113, 89}, {2, 142, 109}},
    {5, 170, 15, 11, false, 1.0f, 1.0f, false, false, false, {41, 74, 134}, {41, 74, 134}},
    {6, 160, 15, kNoWeapon, false, 1.0f, 1.25f, true, false, false, {211, 211, 211}, {203, 125, 100}},
    {7, 150, 11, 12, false, 1.0f, 1.0f, false, true, false, {88, 10, 95}, {88, 10, 95}},
};

// Scales 0 to 255 down to 0 to 1, so 255 becomes 1.0, with full opacity.
Color Rgb(const int (&c)[3]) {
    return Color(c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, 1);
}

// Reads the id from the template's JSON without creating the weapon. The first component of type
// "Weapon" decides; an empty description, a missing component list or a weapon without an id gives
// -1.
int WeaponIdOf(const Template& t) {
    const auto& d = t.description();
    if (d.is_object() && d.contains("components") && d["components"].is_array())
        for (auto& c : d["components"])
            if (c.value("type", "") == "Weapon") return c.value("id", -1);
    return -1;
}

// The weapon in the hand right now, which may differ from the hero's own; see OwnWeapon.
int Held(Stickman* s) {
    return s->HasWeapon() ? s->holder->currentWeapon->id : kNoWeapon;
}
// The weapon the holder keeps as a template for the hero. It remains set while another weapon is
// in the hand.
int OwnWeapon(Stickman* s) {
    return s->holder && !s->holder->currentWeaponSkill.empty() ? WeaponIdOf(s->holder->currentWeaponSkill)
                                                               : kNoWeapon;
}
// Uses the first sprite of the named part. A part without sprites counts as missing: the test is
// marked as failed and a default colour is returned, so the caller's comparison still runs.
Color PartColor(Stickman* s, const char* name) {
    for (auto& p : s->parts)
        if (StickmanPart* part = p.get())
            if (part->gameObject()->name == name && !part->sprRend.empty()) return part->sprRend[0]->color;
    ADD_FAILURE() << "no part " << name;
    return {};
}
// A fighter with no head, or a head that is not a StickmanPart, counts as unprotected.
bool HeadProtected(Stickman* s) {
    auto* p = s->head ? s->head->GetComponent<StickmanPart>() : nullptr;
    return p && !p->canGetHit;
}
// Both claws must exist and be active; a single one does not count.
bool ClawsOut(Stickman* s) {
    return s->claw1 && s->claw2 && s->claw1->activeSelf() && s->claw2->activeSelf();
}

// Passes a list holding just this hero, so other heroes have no entry in it. GameData must already
// exist. The assertion leaves only this helper, so the calling test would carry on without the
// level.
void SetHealthLevel(int hero, int level) {
    GameData* gd = GameData::Instance();
    ASSERT_NE(gd, nullptr);
    HeroData h;
    h.id = hero;
    h.healthLevel = level;
    gd->SetHeroUnlocks({h});
}

class MatchHeroTest : public test::MatchTest {
  protected:
    // Spawns the fighter frozen at height 30. The default health of 100 matters only for the plain
    // fighter, since heroes bring their own.
    Stickman* Spawn(int hero, bool bot, float x, int hp = 100, float scale = 1) {
        return gc->spawner.SpawnFighter({.position = {x, 30},
                                         .bot = bot,
                                         .hero = hero,
                                         .health = hp,
                                         .scale = scale,
                                         .frozen = true,
                                         .difficulty = 1});
    }
};

TEST_F(MatchHeroTest, EachHeroGetsItsStatsGearAndLooks) {
    Stickman* plain = Spawn(-1, true, -40);
    ASSERT_NE(plain, nullptr);
    // The table holds factors, so the plain fighter's forces are the base: hero 4 must jump with
    // 1.01 times this force, and hero 6 attack with 1.25 times.
    const float jump = plain->movement->jumpForce, attack = plain->movement->attackForce;
    EXPECT_EQ(plain->maxHealth, 100);
    EXPECT_EQ(plain->unarmedAttackDamage, 10);
    EXPECT_EQ(Held(plain), kNoWeapon);
    EXPECT_FALSE(ClawsOut(plain));
    EXPECT_FALSE(HeadProtected(plain));
    float x = -20;
    for (const HeroRow& r : kHeroes) {
        SCOPED_TRACE("hero " + std::to_string(r.hero));
        // The x moves on before each spawn, from -8 for hero 0 to 76 for hero 7. The health of 999
        // is in no row, so it would show if the spawner used it for a hero.
        Stickman* s = Spawn(r.hero, true, x += 12, 999);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->heroId, r.hero);
        EXPECT_EQ(s->maxHealth, r.health) << "a hero's health is its own, not the spawn's";
        EXPECT_EQ(s->currentHealth, r.health);
        EXPECT_EQ(s->unarmedAttackDamage, r.damage);
        EXPECT_EQ(Held(s), r.ownWeapon);
        EXPECT_EQ(OwnWeapon(s), r.ownWeapon);
        // The skill is ready once the charge reaches specialAttackTime. Comparing the two booleans
        // also catches a hero that is charged when it should not be.
        EXPECT_EQ(s->DelayShoot() >= s->specialAttackTime, r.skillReady);
        EXPECT_FLOAT_EQ(s->movement->jumpForce, jump * r.jump);
        EXPECT_FLOAT_EQ(s->movement->attackForce, attack * r.attack);
        EXPECT_EQ(ClawsOut(s), r.claws);
        EXPECT_EQ(HeadProtected(s), r.claws);
        EXPECT_EQ(PartColor(s, "Hip"), Rgb(r.bodyRgb));
        EXPECT_EQ(PartColor(s, "LowerArmL"), Rgb(r.lowerArmRgb));
        EXPECT_EQ(s->transform().localScale.x, 1.0f) << "the spawner takes the scale it is given";
    }
    // The trace names the hero by its number.
    int heroesSeen = 0;
    // The defaults keep out events that lack a name or a hero, and the lower limit of 0 leaves out
    // the plain fighter. One event per table row remains.
    for (auto& e : Events("spawn"))
        if (e.value("name", "") == "Bot" && e.value("hero", -2) >= 0) ++heroesSeen;
    EXPECT_EQ(heroesSeen, 8);
}

TEST_F(MatchHeroTest, UpgradesAddTenHealthAndOneDamagePerHealthLevel) {
    // The level has to be stored before the spawn. Three levels give 3 x 10 health and 3 x 1
    // damage on top of hero 5's 170 and 15.
    SetHealthLevel(5, 3);
    Stickman* s = Spawn(5, true, 0);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->maxHealth, 170 + 30);
    EXPECT_EQ(s->unarmedAttackDamage, 15 + 3);
}

TEST_F(MatchHeroTest, AnUnknownHeroIsThePlainFighter) {
    // 8 is the first id past the table and 99 is far beyond it. Both fall back to -1, and the
    // spawn's 120 health then applies, as it does for any plain fighter.
    for (int hero : {8, 99}) {
        Stickman* s = Spawn(hero, true, static_cast<float>(hero), 120);
        ASSERT_NE(s, nullptr) << hero;
        EXPECT_EQ(s->heroId, -1);
        EXPECT_EQ(s->maxHealth, 120);
        EXPECT_EQ(Held(s), kNoWeapon);
    }
}

// The big brute stands taller as the player's fighter of a level.
class LevelHeroTest : public test::GameTest {};

TEST_F(LevelHeroTest, TheBruteStandsTallerAsThePlayer) {
    // The height comes from the way a level sets up its player: the match spawner leaves hero 2 at
    // the scale it is given. Hero 1 and the plain fighter show that the others stay at 1.
    struct Case {
        int hero;
        float scale;
    } cases[] = {{2, 1.2f}, {1, 1.0f}, {-1, 1.0f}};
    for (const Case& c : cases) {
        Stickman* p = LoadGameplayAsHero(c.hero);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->heroId, c.hero);
        EXPECT_FLOAT_EQ(p->transform().localScale.x, c.scale) << "hero " << c.hero;
    }
}

class PreviewHeroTest : public test::SelectPlayerTest {};

// The fighter select's preview dresses a hero as the match does, at the preview's own health.
TEST_F(PreviewHeroTest, EachHeroLooksAndHoldsAsInTheMatch) {
    ShopPlayer* sp = Open();
    ASSERT_NE(sp, nullptr);
    for (const HeroRow& r : kHeroes) {
        SCOPED_TRACE("hero " + std::to_string(r.hero));
        Stickman* s = sp->SpawnPreviewFighter(
            {.position = sp->playerSpawn, .hero = r.hero, .costume = r.hero, .difficulty = 3});
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->heroId, r.hero);
        // No health is passed, and the preview gives 100 even to heroes with 140 to 200 in a
        // match. Damage still follows the table.
        EXPECT_EQ(s->maxHealth, 100);
        EXPECT_EQ(s->unarmedAttackDamage, r.damage);
        EXPECT_EQ(Held(s), r.ownWeapon);
        EXPECT_EQ(OwnWeapon(s), r.ownWeapon);
        EXPECT_EQ(s->DelayShoot() >= s->specialAttackTime, r.skillReady);
        EXPECT_EQ(ClawsOut(s), r.claws);
        EXPECT_EQ(HeadProtected(s), r.claws);
        EXPECT_EQ(PartColor(s, "Hip"), Rgb(r.bodyRgb));
        EXPECT_EQ(PartColor(s, "LowerArmL"), Rgb(r.lowerArmRgb));
        // Only the player's brute is enlarged; the bot further down stays at 1.
        EXPECT_FLOAT_EQ(s->transform().localScale.x, r.hero == 2 ? 1.2f : 1.0f);
        EXPECT_EQ(ShopPlayer::FreeHero(r.hero), r.free);
    }
    EXPECT_FALSE(ShopPlayer::FreeHero(-1));
    // A bot brute keeps its size.
    Stickman* bot = sp->SpawnPreviewFighter(
        {.position = sp->botSpawn, .bot = true, .hero = 2, .costume = 2, .health = 50, .difficulty = 1});
    ASSERT_NE(bot, nullptr);
    EXPECT_FLOAT_EQ(bot->transform().localScale.x, 1.0f);
}

TEST_F(PreviewHeroTest, AStartWeaponReplacesTheHerosOwnInHand) {
    ShopPlayer* sp = Open();
    ASSERT_NE(sp, nullptr);
    Stickman* s = sp->SpawnPreviewFighter(
        {.position = sp->playerSpawn, .hero = 0, .costume = 0, .weapon = 2, .difficulty = 3});
    ASSERT_NE(s, nullptr);
    // The request names a place in the weapon pool, not a weapon id, so the expected id is read
    // from the pool's template.
    EXPECT_EQ(Held(s), WeaponIdOf(sp->weaponPoolPrefab[2]));
    EXPECT_EQ(OwnWeapon(s), 8) << "the sack comes back when the start weapon is gone";
}

class ShowcaseHeroTest : public test::GameTest {};

// The menu fight: the jet shooter charged against the shield hero holding its shield.
TEST_F(ShowcaseHeroTest, TheTwoHeroesAreDressedAsInTheMatch) {
    // SetHealthLevel needs a GameData instance, so this comes first.
    scene().CreateObject("GameData")->AddComponent<GameData>();
    SetHealthLevel(5, 2);
    Template fighter = Template::FromFile(Paths::Content("fighter.json"));
    world().SetGravity(FighterGravity(fighter));
    VisualMenu* v = BuildMenuShowcase(scene(), {}, true);
    v->stickmanPrefab = fighter;
    v->shieldWeapon = Template::FromContent("weapons/hero/shield.json");
    // The templates must be in place before this frame, after which the fighters are read. It
    // lasts no time, so the jet shooter's full charge cannot come from waiting.
    engine->Frame(0);
    Stickman* jet = v->firstFighter.get();
    Stickman* shield = v->secondFighter.get();
    ASSERT_TRUE(jet && shield);
    EXPECT_EQ(jet->heroId, 3);
    // Hero 3 has no upgrade entry, so its health is the table's plain 180, while hero 5 gains 2 x
    // 10 health and 2 x 1 damage.
    EXPECT_EQ(jet->currentHealth, 180);
    EXPECT_GE(jet->DelayShoot(), jet->specialAttackTime);
    EXPECT_EQ(PartColor(jet, "Hip"), Rgb(kHeroes[3].bodyRgb));
    EXPECT_EQ(shield->heroId, 5);
    EXPECT_EQ(shield->currentHealth, 170 + 20);
    EXPECT_EQ(shield->unarmedAttackDamage, 15 + 2);
    EXPECT_EQ(Held(shield), 11);
    EXPECT_EQ(PartColor(shield, "LowerArmL"), Rgb(kHeroes[5].lowerArmRgb));
}

// The names and weapons the shops and screens show for each hero.
TEST(HeroNamesTest, EachHeroHasItsKeysAndWeapon) {
    // The strings are compared exactly, including the double space in hero 6's weapon name. Icon
    // names are separate from name keys and differ for heroes 5, 6 and 7.
    struct Case {
        int hero;
        const char* nameKey;
        const char* icon;
        const char* weaponName;
    } cases[] = {
        {0, "santa", "santa", "tui qua"},       {1, "spiderman", "spiderman", "mang nhen"},
        {2, "hulk", "hulk", "cot dien"},        {3, "ironman", "ironman", "ban tay"},
        {4, "zombie", "zombie", "gay go"},      {5, "captainamerica", "caption", "khien"},
        {6, "wolverine", "xmen", "mong  vuot"}, {7, "hawkeye", "ban cung", "cung"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(ShopPlayer::HeroNameKey(c.hero), c.nameKey);
        EXPECT_STREQ(shop::HeroNameKey(c.hero), c.nameKey);
        EXPECT_STREQ(shop::HeroIconName(c.hero), c.icon);
        EXPECT_STREQ(shop::HeroWeaponName(c.hero), c.weaponName);
        // Heroes 1, 3 and 6 have a weapon name to display but no weapon id, so -1 is expected for
        // them.
        EXPECT_EQ(HeroWeaponId(c.hero), kHeroes[c.hero].ownWeapon);
    }
    // Outside 0 to 7 the two lookups part ways: ShopPlayer falls back to "defaultchar", while shop
    // returns an empty string.
    EXPECT_STREQ(ShopPlayer::HeroNameKey(-1), "defaultchar");
    EXPECT_STREQ(ShopPlayer::HeroNameKey(8), "defaultchar");
    EXPECT_STREQ(shop::HeroNameKey(8), "");
    EXPECT_EQ(HeroWeaponId(-1), kNoWeapon);
}

}  // namespace
