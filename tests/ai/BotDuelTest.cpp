// Two bots fight on a walled floor with nothing but the simulation: fighters from the shipped
// template made as the match makes them, their brains on, a fixed seed and a fixed number of steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ai/StickmanAI.h"
#include "fighter/FighterSetup.h"
#include "fighter/SandboxScene.h"
#include "fighter/Stickman.h"
#include "fighter/StickmanHolder.h"
#include "fighter/StickmanPart.h"
#include "platform/core/Paths.h"
#include "platform/core/Template.h"
#include "progress/GameConfig.h"
#include "support/SimulationFixture.h"
#include "weapons/Weapon.h"

using namespace rb;

namespace {

constexpr float kHalfWidth = 15;  // the floor's top is y = 0, walls at x = -15 and 15
constexpr int kSteps = 1500;      // 30 s of play

struct DuelCase {
    const char* name;
    int leftWeapon;  // weapon template id, -1: bare hands
    int rightWeapon;
};

// One fighter's side of the fight, as seen through its events.
struct Side {
    int hurts = 0;
    int damageTaken = 0;
    int hurtBySelfOrStranger = 0;
    bool died = false;
    int health = 0;
    float lowestPart = 1e9f;
    float widestPart = 0;
};

struct Duel {
    Side sides[2];
    std::vector<int> hurtLog;  // damage of every hit in order, the left fighter's negated
};

class BotDuelTest : public test::SimulationTest, public ::testing::WithParamInterface<DuelCase> {
  protected:
    void Restart() {
        engine.reset();
        events.clear();
        engine = std::make_unique<Engine>();
        engine->random().Seed(1);
    }

    Duel Fight(const DuelCase& c) {
        Template prefab = Template::FromFile(Paths::Content("fighter.json"));
        engine->persistentScene().CreateObject("GameConfig")->AddComponent<GameConfig>();
        world().SetGravity(FighterGravity(prefab));
        Ground({0, -1}, {2 * kHalfWidth + 4, 2});
        Ground({-kHalfWidth - 1, 10}, {2, 20}, "WallLeft");
        Ground({kHalfWidth + 1, 10}, {2, 20}, "WallRight");
        auto* arena = scene().CreateObject("Arena")->AddComponent<test::TestBotWorld>();

        // As the match's spawner does: the setup's fighter, its weapon in hand, a brain.
        Stickman* fighters[2] = {};
        const int weapons[2] = {c.leftWeapon, c.rightWeapon};
        for (int i = 0; i < 2; ++i) {
            FighterSetup setup{.position = {i == 0 ? -6.f : 6.f, 0}, .bot = true, .difficulty = 2};
            Stickman* s = MakeFighter(prefab, setup, setup.scale);
            EXPECT_NE(s, nullptr);
            if (!s) return {};
            s->gameObject()->name = i == 0 ? "Left" : "Right";
            s->currentHealth = s->maxHealth = setup.health;
            s->allyFlag = i;
            if (weapons[i] >= 0) {
                std::string file = "weapons/weapon" + std::to_string(weapons[i]) + ".json";
                GameObject* wo = Instantiate(Template::FromContent(file), setup.position, 0);
                Weapon* w = wo ? wo->GetComponent<Weapon>() : nullptr;
                EXPECT_NE(w, nullptr) << file;
                if (w && s->holder) s->holder->PickUpWeapon(w, true);
                if (w) arena->weapons.push_back(w);
            }
            arena->players.push_back(s);
            fighters[i] = s;
        }
        for (int i = 0; i < 2; ++i) {
            Stickman* s = fighters[i];
            Stickman* foe = fighters[1 - i];
            StickmanAI* ai = &EnsureBrain(*s);
            ai->world = arena;
            ai->SetTargetStickman(foe);
            ai->targets = {foe};
            ai->difficulty = 2;
            ai->SetDifficulty(2);
        }

        // Kept by the fixture: the listeners outlive this call until the engine goes.
        duel_ = {};
        Duel& duel = duel_;
        for (int i = 0; i < 2; ++i) {
            Side& side = duel.sides[i];
            Stickman* foe = fighters[1 - i];
            fighters[i]->onHurt.Add(
                [&duel, &side, foe, i](Stickman*, Stickman* by, int damage, StickmanPart*) {
                    ++side.hurts;
                    side.damageTaken += damage;
                    if (by != foe) ++side.hurtBySelfOrStranger;
                    duel.hurtLog.push_back(i == 0 ? -damage : damage);
                });
            fighters[i]->onDied.Add([&side](Stickman*, Stickman*) { side.died = true; });
        }
        for (int step = 0; step < kSteps; ++step) {
            engine->Frame(0.02f);
            // A death flings the loose parts anywhere; only the living must keep to the arena.
            for (int i = 0; i < 2; ++i)
                for (auto& part : fighters[i]->parts) {
                    if (!fighters[i]->IsAlive()) break;
                    if (!part) continue;
                    Vec2 p = part->gameObject()->transform().position();
                    duel.sides[i].lowestPart = std::min(duel.sides[i].lowestPart, p.y);
                    duel.sides[i].widestPart = std::max(duel.sides[i].widestPart, std::abs(p.x));
                }
        }
        for (int i = 0; i < 2; ++i) duel.sides[i].health = fighters[i]->currentHealth;
        return duel;
    }

  private:
    Duel duel_;
};

TEST_P(BotDuelTest, TheBotsTradeBlowsAndStayOnTheFloor) {
    const Duel duel = Fight(GetParam());
    const Side& left = duel.sides[0];
    const Side& right = duel.sides[1];
    EXPECT_GT(left.hurts + right.hurts, 0) << "nobody was hit in 30 s";
    EXPECT_TRUE(left.health < 100 || right.health < 100);
    EXPECT_NE(left.died, right.died) << "one of them wins within 30 s";
    for (const Side& side : duel.sides) {
        EXPECT_EQ(side.hurtBySelfOrStranger, 0) << "every hit comes from the other fighter";
        // A plain fighter has no shield: the health falls by the damage of each hit, down to zero.
        EXPECT_EQ(side.health, std::max(0, 100 - side.damageTaken));
        EXPECT_EQ(side.died, side.health == 0);
        // While it lives, a fighter's part centres stay above the floor's top (y = 0), give or
        // take a limb's half thickness, and between the walls.
        EXPECT_GT(side.lowestPart, -0.5f) << "a part went through the floor";
        EXPECT_LT(side.widestPart, kHalfWidth + 0.5f) << "a part went through a wall";
    }
}

TEST_P(BotDuelTest, TheSameSeedPlaysTheSameFight) {
    const Duel first = Fight(GetParam());
    Restart();
    const Duel second = Fight(GetParam());
    EXPECT_EQ(first.hurtLog, second.hurtLog);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(first.sides[i].health, second.sides[i].health);
        EXPECT_FLOAT_EQ(first.sides[i].lowestPart, second.sides[i].lowestPart);
    }
}

INSTANTIATE_TEST_SUITE_P(Weapons, BotDuelTest,
                         ::testing::Values(DuelCase{"BareHands", -1, -1}, DuelCase{"AxeAgainstFists", 1, -1},
                                           DuelCase{"PistolAgainstAxe", 2, 1}),
                         [](const ::testing::TestParamInfo<DuelCase>& info) { return info.param.name; });

}  // namespace
