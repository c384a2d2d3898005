#pragma once
#include <memory>

#include "fighter/Stickman.h"
#include "menus/SelectPlayerScene.h"
#include "menus/ShopPlayer.h"
#include "platform/core/Scene.h"
#include "platform/services/AdsService.h"
#include "platform/services/AdsSimulated.h"
#include "progress/GameConfig.h"
#include "progress/GameData.h"
#include "progress/Session.h"
#include "services/Bridge.h"
#include "support/GameFixture.h"

namespace rb::test {

// The fighter select built on its own, with the kept objects it needs and a simulated ad service.
class SelectPlayerTest : public GameTest {
  public:
    std::shared_ptr<SimulatedAdService> sim;
    void SetUp() override {
        sim = std::make_shared<SimulatedAdService>();
        ads::UseService(sim);
        GameTest::SetUp();
        RegisterSelectPlayerScene(*engine, [](Scene& s) {
            if (!Engine::current().FindPersistent<GameConfig>())
                s.CreateObject("GameConfig")->AddComponent<GameConfig>();
            if (!Engine::current().FindPersistent<GameData>())
                s.CreateObject("GameData")->AddComponent<GameData>();
            EnsureAdsObjects(s);
        });
    }
    void TearDown() override {
        GameTest::TearDown();
        ads::UseService(nullptr);
        sim.reset();
    }
    // Loads the screen; the preview is up after the first frame.
    ShopPlayer* Open(int coins = 0) {
        engine->LoadScene("SelectPlayer");
        engine->Frame(0);
        if (coins >= 0)
            if (GameData* gd = GameData::Instance()) gd->SetCoin(coins);
        engine->Frame(0);
        return ShopPlayer::Instance();
    }
    GameData& data() { return *GameData::Instance(); }
    // Frames of real and game time until the lock after a choice is over.
    void Wait(double seconds) {
        for (double t = 0; t < seconds; t += 0.02) engine->Frame(0.02f);
    }
};

}  // namespace rb::test
