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
#include "progress/Session.h"

namespace rb::test {

// A fresh engine with the game's component types, an in-memory store, the shipped content, and
// the trace events collected.
class GameTest : public ::testing::Test {
  public:
    std::vector<nlohmann::json> events;  // declared before the engine, which outlives nothing here
    std::unique_ptr<Engine> engine;

    void SetUp() override {
        KeyValueStore::Open("");
        Paths::contentDir = std::string(RAGBRAWL_SOURCE_DIR) + "/content";
        trace::SetSink([this](const nlohmann::json& j) { events.push_back(j); });
        // The session lives for the whole run (the route between scenes, the counters toward the
        // hero offer, the hero help and the rating request): each test starts a fresh one and
        // puts the old one back for whatever runs next.
        savedSession_ = Session::current();
        Session::current() = Session{};
        engine = std::make_unique<Engine>();
        engine->random().Seed(1);
        game::RegisterComponentTypes();
        game::RegisterScenes(*engine);
    }
    void TearDown() override {
        engine.reset();
        trace::SetSink(nullptr);
        KeyValueStore::Close();
        Session::current() = savedSession_;
    }
    Scene& scene() { return engine->scene(); }
    // Builds the gameplay scene from the current selection; the match waits for its start button.
    void LoadGameplay() {
        engine->LoadScene("gameplay");
        engine->Frame(0);  // builds the scene
        engine->Frame(0);  // first frame: the controller sets the match up
    }
    PhysicsWorld& world() { return scene().System<PhysicsWorld>(); }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) engine->Frame(0.02f);
    }
    std::vector<nlohmann::json> Events(const std::string& name) const {
        std::vector<nlohmann::json> out;
        for (auto& e : events)
            if (e.value("event", "") == name) out.push_back(e);
        return out;
    }
    GameObject* Ground(Vec2 center, Vec2 size, const char* name = "Ground") {
        GameObject* g = scene().CreateObject(name);
        g->tag = "Ground";
        g->layer = Layers::Ground;
        g->transform().localPosition = center;
        g->AddComponent<BoxCollider>()->size = size;
        return g;
    }

  private:
    Session savedSession_;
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
        gc = GameplayController::instance();
        ctl = Controller::instance();
        ASSERT_TRUE(gc && ctl);
    }
    void TearDown() override {
        Input::Reset();
        GameTest::TearDown();
    }
};

}  // namespace rb::test
