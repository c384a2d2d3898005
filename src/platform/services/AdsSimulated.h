#pragma once
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/core/Ref.h"
#include "platform/services/AdsService.h"

namespace rb {

class AdPlaceholder;

// Our own mediation service: loads always fill unless told otherwise, every event is reported
// from a worker thread, and what is shown is a placeholder panel the player can watch to the end
// (the reward) or close early (none).
class SimulatedAdService : public AdService, public std::enable_shared_from_this<SimulatedAdService> {
  public:
    // How the placeholder is answered without a player (headless runs, tests).
    enum class AutoAnswer { None = 0, WatchToEnd = 1, CloseEarly = 2 };
    static constexpr const char* kAutoAnswerKey = "AdsAutoAnswer";
    static constexpr const char* kSecondsKey = "AdsPlaceholderSeconds";
    static constexpr float kDefaultSeconds = 5;
    static constexpr float kMaxSeconds = 60;

    struct Presentation {
        uint64_t id = 0;
        AdFormat format = AdFormat::Interstitial;
    };

    SimulatedAdService();
    ~SimulatedAdService() override;  // joins the worker; undelivered events are dropped

    int AddListener(Listener listener) override;
    void RemoveListener(int id) override;
    bool Init(const std::string& appKey, const std::vector<AdFormat>& units) override;
    bool initialized() const override;
    void ValidateIntegration() override;
    void OnApplicationPause(bool paused) override;
    void LoadBanner(BannerPosition position) override;
    void DisplayBanner() override;
    void HideBanner() override;
    void LoadInterstitial() override;
    bool IsInterstitialReady() const override;
    void ShowInterstitial() override;
    bool IsRewardedVideoAvailable() const override;
    void ShowRewardedVideo() override;

    // The presentation the placeholder should show now, if any (any thread).
    std::optional<Presentation> Current() const;
    // The placeholder's answer: watched to the end or closed early. A stale id is ignored.
    void FinishPresentation(uint64_t id, bool watchedToEnd);
    bool bannerVisible() const;
    bool paused() const;

    // Whether loads of a format fill (true by default).
    void SetFill(AdFormat format, bool fills);
    // Reports an event as the service would, from the worker (tests of a misbehaving service).
    void EmitFromWorker(AdEvent event);
    // Blocks until the worker has nothing left to do; false if the limit passed first.
    bool WaitForIdle(std::chrono::milliseconds limit = std::chrono::seconds(10));

    int loadRequests(AdFormat format) const;
    int shows(AdFormat format) const;  // presentations actually opened

    static AutoAnswer AutoAnswerFromSettings();
    static float SecondsFromSettings();

  private:
    void Post(std::function<void()> job);
    void WorkerLoop();
    // On the worker only.
    void Emit(const AdEvent& event);
    void LoadRewardedOnWorker();
    // On the main thread: the on-screen panel, created the first time something may show.
    void EnsurePlaceholder();

    mutable std::mutex stateMutex_;
    bool initialized_ = false;
    bool paused_ = false;
    std::vector<AdFormat> units_;
    bool interstitialReady_ = false;
    bool rewardedAvailable_ = false;
    bool bannerLoaded_ = false;
    bool bannerShown_ = true;
    std::optional<Presentation> current_;
    uint64_t nextShowId_ = 0;
    std::map<AdFormat, bool> fills_;
    std::map<AdFormat, int> loadRequests_;
    std::map<AdFormat, int> shows_;

    std::mutex listenersMutex_;
    std::map<int, Listener> listeners_;
    int nextListenerId_ = 0;

    std::mutex jobsMutex_;
    std::condition_variable jobsCv_;
    std::condition_variable idleCv_;
    std::deque<std::function<void()>> jobs_;
    int busy_ = 0;
    bool stop_ = false;
    std::thread worker_;

    Ref<AdPlaceholder> placeholder_;  // main thread only
};

}  // namespace rb
