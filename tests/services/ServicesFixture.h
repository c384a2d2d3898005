#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "platform/core/Log.h"
#include "platform/services/RemoteConfig.h"
#include "platform/store/KeyValueStore.h"
#include "progress/AdSettings.h"

namespace rb::test {

// A fresh remote configuration service, an in-memory store, the default interval and a captured
// log for every test.
class ServicesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RemoteConfig::Close();
        KeyValueStore::Open("");
        AdSettings::SetAdInterval(AdSettings::kDefaultAdInterval);
        log::SetCapture(true);
        log::ClearCaptured();
    }
    void TearDown() override {
        RemoteConfig::Close();
        log::SetCapture(false);
        log::ClearCaptured();
        KeyValueStore::Open("");
        AdSettings::SetAdInterval(AdSettings::kDefaultAdInterval);
    }

    static void UseUrl(const std::string& url) {
        KeyValueStore::instance().SetString(RemoteConfig::kUrlKey, url);
    }
    static void UseTimeout(int ms) { KeyValueStore::instance().SetInt(RemoteConfig::kTimeoutKey, ms); }
    // Bounds a wait on the worker; a fetch never takes this long in these tests.
    static bool WaitIdle() { return RemoteConfig::instance().WaitForIdle(std::chrono::seconds(15)); }
    static bool Logged(const std::string& text) { return log::Captured().find(text) != std::string::npos; }
};

}  // namespace rb::test
