#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "ai/BotWorld.h"
#include "ai/SimulationComponents.h"
#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "platform/core/Paths.h"
#include "platform/core/Trace.h"
#include "platform/physics/Physics.h"
#include "platform/store/KeyValueStore.h"
#include "progress/Session.h"

namespace rb::test {

// A fresh engine with the simulation's component types (no screens), an in-memory store, the
// shipped content, a fixed seed, and the trace events collected.
class SimulationTest : public ::testing::Test {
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
        savedSession_ = Session::Current();
        Session::Current() = Session{};
        engine = std::make_unique<Engine>();
        engine->random().Seed(1);
        RegisterSimulationComponents();
    }
    void TearDown() override {
        engine.reset();
        trace::SetSink(nullptr);
        KeyValueStore::Close();
        Session::Current() = savedSession_;
    }
    Scene& scene() { return engine->scene(); }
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

// What a match tells its bots, with nothing else of a match: the fighters and weapons a test
// puts in.
class TestBotWorld : public BotWorld {
  public:
    std::vector<Ref<Stickman>> players;
    std::vector<Ref<Weapon>> weapons;
    const std::vector<Ref<Stickman>>& Fighters() const override { return players; }
    const std::vector<Ref<Weapon>>& Weapons() const override { return weapons; }
};

}  // namespace rb::test
