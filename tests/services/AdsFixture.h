#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/services/AdsSimulated.h"
#include "platform/store/KeyValueStore.h"
#include "progress/AdSettings.h"

namespace rb::test {

// A fresh simulated ad service, an in-memory store, the default interval and a captured log.
class AdsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        KeyValueStore::Open("");
        AdSettings::SetAdInterval(AdSettings::kDefaultAdInterval);
        ads::ResetAnalytics();
        sim = std::make_shared<SimulatedAdService>();
        ads::UseService(sim);
        log::SetCapture(true);
        log::ClearCaptured();
    }
    void TearDown() override {
        ads::UseService(nullptr);
        sim.reset();
        log::SetCapture(false);
        log::ClearCaptured();
        KeyValueStore::Open("");
        AdSettings::SetAdInterval(AdSettings::kDefaultAdInterval);
    }

    static void Answer(SimulatedAdService::AutoAnswer a) {
        KeyValueStore::instance().SetInt(SimulatedAdService::kAutoAnswerKey, static_cast<int>(a));
    }
    // One frame, then whatever it asked of the service's thread is done.
    void Step(Engine& engine, float dt = 1.0f / 60.0f) {
        engine.Frame(dt);
        ASSERT_TRUE(sim->WaitForIdle());
    }
    void Steps(Engine& engine, int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) Step(engine, dt);
    }
    static bool Logged(const std::string& text) { return log::Captured().find(text) != std::string::npos; }

    std::shared_ptr<SimulatedAdService> sim;
};

}  // namespace rb::test
