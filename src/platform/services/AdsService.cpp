/*
 * Holds the process-wide side of advertising: the current service, the checked settings and the
 * analytics counters. Service creates the simulation on first use and UseService swaps in another,
 * both under one mutex. The counters have a mutex of their own, so counting an event never waits
 * for a service swap. Settings are read afresh on each call, and a bad value is logged and
 * answered with a fallback or with nullopt.
 */
#include "platform/services/AdsService.h"

#include <cctype>
#include <map>
#include <mutex>

#include "platform/core/Log.h"
#include "platform/services/AdsSimulated.h"
#include "platform/store/KeyValueStore.h"

namespace rb {

// The switch has no default, so a compiler can warn when a new event lacks a text; the return
// after it covers values outside the enum.
const char* ToString(AdEventType t) {
    switch (t) {
        case AdEventType::RewardedVideoOpened:
            return "rewarded video opened";
        case AdEventType::RewardedVideoClosed:
            return "rewarded video closed";
        case AdEventType::RewardedVideoAvailabilityChanged:
            return "rewarded video availability changed";
        case AdEventType::RewardedVideoStarted:
            return "rewarded video started";
        case AdEventType::RewardedVideoEnded:
            return "rewarded video ended";
        case AdEventType::RewardedVideoRewarded:
            return "rewarded video rewarded";
        case AdEventType::RewardedVideoShowFailed:
            return "rewarded video show failed";
        case AdEventType::BannerLoaded:
            return "banner loaded";
        case AdEventType::BannerLoadFailed:
            return "banner load failed";
        case AdEventType::BannerClicked:
            return "banner clicked";
        case AdEventType::BannerScreenPresented:
            return "banner screen presented";
        case AdEventType::BannerScreenDismissed:
            return "banner screen dismissed";
        case AdEventType::BannerLeftApplication:
            return "banner left application";
        case AdEventType::InterstitialLoaded:
            return "interstitial loaded";
        case AdEventType::InterstitialLoadFailed:
            return "interstitial load failed";
        case AdEventType::InterstitialOpened:
            return "interstitial opened";
        case AdEventType::InterstitialClosed:
            return "interstitial closed";
        case AdEventType::InterstitialShowFailed:
            return "interstitial show failed";
    }
    return "unknown ad event";
}

const char* ToString(AdFormat f) {
    switch (f) {
        case AdFormat::Banner:
            return "banner";
        case AdFormat::Interstitial:
            return "interstitial";
        case AdFormat::RewardedVideo:
            return "rewarded video";
    }
    return "unknown format";
}

namespace ads {

namespace {
std::mutex g_serviceMutex;
std::shared_ptr<AdService> g_service;

std::mutex g_analyticsMutex;
std::map<std::string, int> g_analytics;
int g_activations = 0;
}  // namespace

// Creation happens under the lock, so two threads asking first get the same service. The caller
// shares ownership, and its copy stays valid after UseService installs another.
std::shared_ptr<AdService> Service() {
    std::lock_guard lock(g_serviceMutex);
    if (!g_service) g_service = std::make_shared<SimulatedAdService>();
    return g_service;
}

void UseService(std::shared_ptr<AdService> service) {
    // Declared before the locked block so that it is destroyed after the lock is released.
    // Destroying a simulation joins its worker; if a listener on that worker were calling Service
    // at that moment, holding the lock here would leave both threads waiting for each other.
    std::shared_ptr<AdService> old;
    {
        std::lock_guard lock(g_serviceMutex);
        old = std::move(g_service);
        g_service = std::move(service);
    }
    // The old one (and its worker) goes here, outside the lock.
}

bool IsValidAppKey(std::string_view key) {
    if (key.size() != 8) return false;
    // The cast is needed because isxdigit is undefined for negative values, which a plain char may
    // hold.
    for (char c : key)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

std::optional<std::string> AppKeyFromSettings() {
    std::string key = KeyValueStore::instance().GetString(kAppKeyKey, "");
    if (key.empty()) {
        LogWarning("no advertising application key is set (setting \"", kAppKeyKey, "\")");
        // Unset and malformed must stay distinct: the simulation's Init takes an empty key as test
        // mode, while nullopt means ads stay off.
        return std::string();
    }
    if (!IsValidAppKey(key)) {
        LogError("the advertising application key (setting \"", kAppKeyKey,
                 "\") is not 8 hexadecimal digits; ads stay off");
        return std::nullopt;
    }
    return key;
}

void LogAnalyticsEvent(const std::string& name) {
    {
        std::lock_guard lock(g_analyticsMutex);
        ++g_analytics[name];
    }
    LogInfo("analytics event: ", name);
}

int AnalyticsCount(const std::string& name) {
    std::lock_guard lock(g_analyticsMutex);
    // Uses find because operator[] would add a zero entry for each name merely asked about.
    auto it = g_analytics.find(name);
    return it == g_analytics.end() ? 0 : it->second;
}

// Clears the activation count as well, so the next ReportAppActivation counts as the first again.
void ResetAnalytics() {
    std::lock_guard lock(g_analyticsMutex);
    g_analytics.clear();
    g_activations = 0;
}

std::string MissedInterstitialEventName() {
    std::string name =
        KeyValueStore::instance().GetString(kMissedInterstitialEventKey, kDefaultMissedInterstitialEvent);
    // The length and the characters are judged apart: "level_1" passes, while "level-1" fails on
    // the hyphen and the default is used.
    bool ok = !name.empty() && name.size() <= 40;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') ok = false;
    if (!ok) {
        LogWarning("setting \"", kMissedInterstitialEventKey, "\" is not a plain event name; using \"",
                   kDefaultMissedInterstitialEvent, "\"");
        return kDefaultMissedInterstitialEvent;
    }
    return name;
}

void ReportAppActivation() {
    int n;
    {
        std::lock_guard lock(g_analyticsMutex);
        // The new count is copied under the lock, so among simultaneous calls exactly one sees 1
        // and logs the start.
        n = ++g_activations;
    }
    if (n == 1)
        LogInfo("activation tracking started");
    else
        LogInfo("app activation reported");
}

int AppActivations() {
    std::lock_guard lock(g_analyticsMutex);
    return g_activations;
}

}  // namespace ads

}  // namespace rb
