#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ai/StickmanAI.h"
#include "fighter/Stickman.h"
#include "match/GameplayController.h"
#include "platform/services/AdsService.h"
#include "platform/services/AdsSimulated.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiReport.h"
#include "platform/ui/UiWindow.h"
#include "progress/GameConfig.h"
#include "support/GameFixture.h"

namespace rb::test {

// A match over its own simulated ad service, stepped so that whatever a frame asks of the
// service's thread is done before the next.
class AdsMatchTest : public GameTest {
  public:
    std::shared_ptr<SimulatedAdService> sim;
    GameplayController* gc = nullptr;

    void SetUp() override {
        GameTest::SetUp();
        sim = std::make_shared<SimulatedAdService>();
        ads::UseService(sim);
    }
    void TearDown() override {
        GameTest::TearDown();
        ads::UseService(nullptr);
        sim.reset();
    }
    void Step(float dt = 1.0f / 60) {
        engine->Frame(dt);
        ASSERT_TRUE(sim->WaitForIdle());
    }
    void Run(double seconds, float dt = 1.0f / 60) {
        const int n = static_cast<int>(seconds / dt + 0.5);
        for (int i = 0; i < n; ++i) {
            engine->Frame(dt);
            ASSERT_TRUE(sim->WaitForIdle());
        }
    }
    // The kept settings object, made before the first load so that the match is in this mode with
    // the plain fighter.
    GameConfig* SelectMode(GameMode mode) {
        auto* cfg = engine->persistentScene().CreateObject("GameConfig")->AddComponent<GameConfig>();
        cfg->selectingMode = static_cast<int>(mode);
        GameConfig::SetUsingHero(-1);
        return cfg;
    }
    void LoadMatch() {
        LoadGameplay();
        gc = GameplayController::Instance();
        ASSERT_NE(gc, nullptr);
    }
    // Bot brains off, so that only what the test does decides anything.
    void QuietBots() {
        gc->spawner.enableAI = false;
        for (auto& p : gc->players)
            if (p && p->isBot && p->brain) p->brain->SetEnabled(false);
    }
    // The lethal hit on the player's fighter, through any shield.
    void KnockOutPlayer() {
        Stickman* p = gc->playerFighter.get();
        ASSERT_NE(p, nullptr);
        p->shieldCharges = 0;
        p->TakeDamage(nullptr, 9999, nullptr);
    }
    // Starts a campaign match and loses it; the result comes 2 s later.
    void LoseMatch() {
        gc->StartGame();
        Run(3.2);
        KnockOutPlayer();
    }
    std::string TopName() {
        UiWindow* w = ui::TopWindow();
        return w ? w->name : "";
    }
    // Clicks the element as the player finds it on the top layer: shown, enabled and not covered.
    void Press(const std::string& name) {
        ui::Report r = ui::Snapshot();
        const ui::ReportedElement* e = r.Find(name);
        ASSERT_TRUE(e && e->enabled && e->reachable) << name << " is not offered on " << r.top;
        auto* b = dynamic_cast<UiButton*>(e->handler->handlerComponent());
        ASSERT_NE(b, nullptr);
        b->Click();
    }
};

}  // namespace rb::test
