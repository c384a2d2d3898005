#pragma once
#include <functional>
#include <memory>

#include "platform/core/Object.h"
#include "platform/services/AdsQueue.h"
#include "platform/services/AdsService.h"

namespace rb {

class Scene;

// Wraps the advertising service: the banner, interstitials between matches (no closer together
// than AdSettings::adInterval seconds after the last ad of any kind) and rewarded videos. The
// service reports from its own thread; every effect goes through mainThreadQueue, drained each
// frame. One instance, kept across scene loads; a later copy destroys itself.
class ShowAds : public Component {
  public:
    static constexpr float kMaxReloadWait = 3;

    // The registered instance, or the one found in the scene when none is registered.
    static ShowAds* Instance();

    // Game clock (scaled seconds) of the last ad requested or rewarded.
    double timecallshowinter = 0;
    // The wait before reloading a failed interstitial: 1, 2, 3, 3, ... s.
    float timeReloadIntersitial = 0;
    // The reward of the rewarded video being shown.
    std::function<void()> onSuccessEvent;
    std::shared_ptr<ActionQueue> mainThreadQueue = std::make_shared<ActionQueue>();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Shows a rewarded video. Exactly one of the two runs later on the main thread: onSuccess when
    // the video was watched to the end, onNoReward when it was closed early, could not show, or
    // another video was still on screen.
    void ShowAd(std::function<void()> onSuccess, std::function<void()> onNoReward = {});
    // Real seconds a requested interstitial may take to open before its caller goes on anyway.
    static constexpr double kInterstitialOpenWait = 5;

    // Asks for an interstitial; decided on the next frame, subject to the interval. then (if
    // given) runs once on the main thread: with true after the interstitial has closed, with false
    // as soon as it is clear that none shows.
    void ShowInterstitial(std::function<void(bool shown)> then = {});
    void ShowBanner();
    void HideBanner();
    void SetLastInterstitialTime(double time) { timecallshowinter = time; }

    bool RewardedVideoPending() const { return rewardedPending_; }
    bool IsRewardedVideoAvailable() const;
    int InterstitialsShown() const { return interstitialsShown_; }
    int InterstitialsMissed() const { return interstitialsMissed_; }
    // An interstitial was asked of the service and has not closed yet.
    bool InterstitialPending() const { return interstitialPending_; }
    bool IsInterstitialReady() const;

  private:
    void HandleEvent(const AdEvent& e);
    void TryInterstitial(std::function<void(bool)> then);
    void SkipInterstitial(std::function<void(bool)>& then, const char* why, double since);
    void EndInterstitial(bool shown);
    void OnRewarded();
    void OnRewardedVideoOver(const char* why);
    void ScheduleInterstitialReload();
    Routine ReloadInterstitial();
    static double Now();

    std::shared_ptr<AdService> service_;
    int listenerId_ = 0;
    bool registered_ = false;
    bool serviceReady_ = false;
    std::function<void()> onNoRewardEvent_;
    bool rewardedPending_ = false;
    bool reloadPending_ = false;
    int interstitialsShown_ = 0;
    int interstitialsMissed_ = 0;
    bool interstitialPending_ = false;
    bool interstitialOpened_ = false;
    double interstitialAskedAt_ = 0;  // real seconds
    std::function<void(bool)> interstitialThen_;
};

}  // namespace rb
