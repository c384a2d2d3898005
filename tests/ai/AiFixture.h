#pragma once
#include <vector>

#include "ai/StickmanAI.h"
#include "fighter/SandboxScene.h"
#include "fighter/Stickman.h"
#include "fighter/StickmanMovement.h"
#include "platform/core/Paths.h"
#include "platform/core/Template.h"
#include "progress/GameConfig.h"
#include "support/SimulationFixture.h"

namespace rb::test {

// Small arenas of the test's own making, fighters from the shipped template, and a bot world that
// only holds the fighters and weapons the test puts in.
class AiTest : public SimulationTest {
  protected:
    Template fighter;
    TestBotWorld* arena = nullptr;
    void SetUp() override {
        SimulationTest::SetUp();
        fighter = Template::FromFile(Paths::Content("fighter.json"));
        engine->persistentScene().CreateObject("GameConfig")->AddComponent<GameConfig>();
        world().SetGravity(FighterGravity(fighter));
        arena = scene().CreateObject("Arena")->AddComponent<TestBotWorld>();
    }
    Stickman* Fighter(Vec2 feet, bool bot, int look = 1) {
        Stickman* s = SpawnFighter(fighter, feet, bot, look);
        EXPECT_NE(s, nullptr);
        if (s) arena->players.push_back(s);
        return s;
    }
    // A bot with a brain fighting target, set up the way the spawner does it.
    StickmanAI* Bot(Vec2 feet, Stickman* target, int difficulty = 0, bool ready = true, int look = -1) {
        Stickman* s = Fighter(feet, true, look);
        if (!s) return nullptr;
        StickmanAI* ai = &EnsureBrain(*s);
        ai->world = arena;
        ai->SetTargetStickman(target);
        ai->targets = {target};
        ai->readyAttack = ready;
        ai->difficulty = difficulty;
        ai->SetDifficulty(difficulty);
        return ai;
    }
    static Vec2 Torso(Stickman* s) { return s->torso->transform().position(); }
    static Vec2 Torso(StickmanAI* ai) { return Torso(ai->stickman.get()); }
    void Seconds(double s) { engine->RunFor(s, 0.02f); }
    // Runs frames of 0.02 s until done() or the time is up; true when done() came true.
    template <class F>
    bool RunUntil(double seconds, F done) {
        for (int i = 0; i < static_cast<int>(seconds / 0.02); ++i) {
            engine->Frame(0.02f);
            if (done()) return true;
        }
        return false;
    }
};

}  // namespace rb::test
