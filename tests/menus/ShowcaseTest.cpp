#include <gtest/gtest.h>

#include "ai/StickmanAI.h"
#include "fighter/SandboxScene.h"
#include "fighter/Stickman.h"
#include "menus/Showcase.h"
#include "platform/core/Paths.h"
#include "platform/core/Scene.h"
#include "platform/physics/Physics.h"
#include "progress/GameData.h"
#include "support/GameFixture.h"
#include "weapons/Weapon.h"

using namespace rb;

namespace {

class ShowcaseTest : public rb::test::GameTest {
  public:
    VisualMenu* Build(uint64_t seed, bool fighters = true) {
        engine->random().Seed(seed);
        scene().CreateObject("GameData")->AddComponent<GameData>();
        Template fighter = Template::FromFile(Paths::Content("fighter.json"));
        world().SetGravity(FighterGravity(fighter));
        VisualMenu* v = BuildMenuShowcase(scene(), {}, fighters);
        v->stickmanPrefab = fighter;
        v->khien = Template::FromContent("weapons/hero/shield.json");
        engine->Frame(0);
        return v;
    }
};

TEST_F(ShowcaseTest, TheDifficultiesAreBAndThreeMinusB) {
    bool seen[3] = {};
    for (uint64_t seed = 1; seed <= 8; ++seed) {
        engine.reset();  // one engine at a time
        engine = std::make_unique<Engine>();
        VisualMenu* v = Build(seed);
        Stickman* a = v->stick1.get();
        Stickman* b = v->stick2.get();
        ASSERT_TRUE(a && b);
        ASSERT_TRUE(v->b == 1 || v->b == 2);
        seen[v->b] = true;
        EXPECT_EQ(a->sAI->diffculty, v->b);
        EXPECT_EQ(b->sAI->diffculty, 3 - v->b);
        EXPECT_EQ(a->sAI->TargetStickman(), b);
        EXPECT_EQ(b->sAI->TargetStickman(), a);
        EXPECT_NE(a->allyFlag, b->allyFlag);
        EXPECT_TRUE(a->demo && b->demo);
        EXPECT_EQ(a->maxHealth, 500);
        EXPECT_EQ(a->currentHealth, 180);
        EXPECT_EQ(b->currentHealth, 170);
        EXPECT_TRUE(b->HasWeapon()) << "the second hero holds its shield";
    }
    EXPECT_TRUE(seen[1] && seen[2]);
}

TEST_F(ShowcaseTest, AFighterKnockedOutReappearsAtItsStartAndAThrownWeaponDisappears) {
    VisualMenu* v = Build(3);
    Stickman* a = v->stick1.get();
    ASSERT_NE(a, nullptr);
    Steps(20);
    showcase::PlaceFighter(a, {-25, -4});  // off the left end, falling
    bool back = false;
    for (int i = 0; i < 300 && !back; ++i) {
        Steps(1);
        Vec2 h = a->hip->transform().position();
        back = std::abs(h.x - v->posStart1.x) < 2 && h.y > 0;
    }
    EXPECT_TRUE(back);

    GameObject* wo = Instantiate(Template::FromContent("weapons/weapon0.json"), {25, 2}, 0);
    ASSERT_NE(wo, nullptr);
    Ref<GameObject> weapon = wo;
    Steps(200);
    EXPECT_FALSE(weapon) << "a weapon beyond the arena is removed";
}

TEST_F(ShowcaseTest, WithoutFightersOnlyTheFloorAndBackdropAreChosen) {
    VisualMenu* v = Build(5, false);
    EXPECT_FALSE(v->stick1);
    EXPECT_FALSE(v->stick2);
    EXPECT_TRUE(scene().FindObjectsOfType<Stickman>().empty());
    int active = 0;
    for (auto& f : v->visualGroundGroup) active += f->activeSelf() ? 1 : 0;
    EXPECT_EQ(active, 1);
    ASSERT_GE(v->floorIndex, 0);
    EXPECT_EQ(v->bg->picture, v->sprNen[v->floorIndex]);
}

}  // namespace
