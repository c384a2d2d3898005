#pragma once
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "game/Game.h"
#include "match/Controller.h"
#include "match/GameplayController.h"
#include "match/IngameUIController.h"
#include "menus/ShopPlayer.h"
#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/core/Layers.h"
#include "platform/core/Paths.h"
#include "platform/core/Trace.h"
#include "platform/physics/Physics.h"
#include "platform/store/KeyValueStore.h"
#include "progress/GameConfig.h"
#include "progress/Session.h"
#include "support/SimulationFixture.h"

namespace rb::test {

// A fresh engine with the game's component types and scenes (the simulation's and the screens'),
// an in-memory store, the shipped content, and the trace events collected.
class GameTest : public SimulationTest {
  public:
    void SetUp() override {
        SimulationTest::SetUp();
        game::RegisterComponentTypes();
        game::RegisterScenes(*engine);
    }
    // Builds the gameplay scene from the current selection; the match waits for its start button.
    void LoadGameplay() {
        engine->LoadScene("gameplay");
        engine->Frame(0);  // builds the scene
        engine->Frame(0);  // first frame: the controller sets the match up
    }
    // Builds a campaign match with the player as the given hero (-1: none) and returns the
    // player's fighter (none, with a failure, when the match made none).
    Stickman* LoadGameplayAsHero(int hero) {
        GameConfig::SetUsingHero(hero);
        LoadGameplay();
        GameplayController* gc = GameplayController::Instance();
        Stickman* player = gc ? gc->playerFighter.get() : nullptr;
        if (!player) ADD_FAILURE() << "no player fighter for hero " << hero;
        return player;
    }
};

// The gameplay scene built and waiting for its start button, with its controller and its
// controls, and the input reset around each test.
class MatchTest : public GameTest {
  public:
    GameplayController* gc = nullptr;
    Controller* ctl = nullptr;
    void SetUp() override {
        GameTest::SetUp();
        Input::Reset();
        LoadGameplay();
        gc = GameplayController::Instance();
        ctl = Controller::Instance();
        ASSERT_TRUE(gc && ctl);
    }
    void TearDown() override {
        Input::Reset();
        GameTest::TearDown();
    }
};

}  // namespace rb::test
