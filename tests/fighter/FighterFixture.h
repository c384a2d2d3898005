/*
 * Puts fighters on flat ground in a simulated world and gives tests short ways to read and drive
 * them. SetUp loads the template and builds the world, Spawn adds fighters from that template, and
 * StepWith moves time on. The template has to be loaded before the gravity is set, because the
 * gravity is worked out from it.
 */
#pragma once
#include <cmath>
#include <string>

#include "fighter/SandboxScene.h"
#include "fighter/Stickman.h"
#include "fighter/StickmanMaintainHeight.h"
#include "fighter/StickmanMovement.h"
#include "fighter/StickmanPart.h"
#include "platform/core/Paths.h"
#include "platform/core/Template.h"
#include "progress/GameConfig.h"
#include "support/SimulationFixture.h"

namespace rb::test {

// Fighters from the shipped template on flat ground (top at y = 0), in the template's gravity.
class FighterTest : public SimulationTest {
  protected:
    Template fighter;
    GameConfig* config = nullptr;
    void SetUp() override {
        SimulationTest::SetUp();
        fighter = Template::FromFile(Paths::Content("fighter.json"));
        config = engine->persistentScene().CreateObject("GameConfig")->AddComponent<GameConfig>();
        world().SetGravity(FighterGravity(fighter));
        Ground({0, -1}, {400, 2});
    }
    Stickman* Spawn(Vec2 feet, bool bot, int look = 1) {
        // A null result is recorded as a failure but does not end the test, so the caller still
        // receives the null.
        Stickman* s = SpawnFighter(fighter, feet, bot, look);
        EXPECT_NE(s, nullptr);
        return s;
    }
    static StickmanMovement* Move(Stickman* s) { return s->movement.get(); }
    static Vec2 HipOf(Stickman* s) { return s->hip->transform().position(); }
    // Unsigned: a lean of 30 degrees to either side reads as 30.
    static float TorsoTiltDeg(Stickman* s) {
        return std::fabs(WrapAngle(s->torso->transform().rotation())) * kRad2Deg;
    }
    static float DesiredHeight(Stickman* s) { return Move(s)->maintainHeight->desiredHeight; }
    StickmanPart* Part(Stickman* s, const std::string& name) {
        for (auto& p : s->parts)
            if (p && p->gameObject()->name == name) return p.get();
        return nullptr;
    }
    // Runs n physics steps, calling each(step) before every one.
    template <class F>
    void StepWith(int n, F each) {
        // At 0.02 s a step, n = 50 is one second.
        for (int i = 0; i < n; ++i) {
            each(i);
            engine->Frame(0.02f);
        }
    }
};

}  // namespace rb::test
