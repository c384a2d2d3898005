/*
 * Runs ad requests against the platform's ad service and tells each caller how they ended. Service
 * events are queued by a listener and handled on the main thread when Update drains the queue;
 * HandleEvent then finishes the request they belong to. One rewarded video and one interstitial
 * can be pending, each with a flag and stored callbacks that are cleared before a callback runs.
 * Both kinds restart timecallshowinter, so a rewarded video also holds back the next interstitial.
 * Awake has to register the object and fetch the service before Start loads the first ads.
 */
#include "services/ShowAds.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Singleton.h"
#include "platform/core/Trace.h"
#include "platform/services/AdsPlaceholder.h"
#include "progress/AdSettings.h"
#include "progress/Localization.h"

namespace rb {

ShowAds* ShowAds::Instance() {
    return Singleton<ShowAds>::Get();
}

double ShowAds::Now() {
    return Time::time();
}

void ShowAds::Awake() {
    // A copy that fails to register returns with registered_ unset, and Start and OnDestroy then
    // do nothing for it.
    if (!Singleton<ShowAds>::Register(this, true)) return;
    registered_ = true;
    // No interstitial in the first interval after launch.
    timecallshowinter = Now();
    ads::ReportAppActivation();
    // The placeholder ads speak the game's language.
    AdPlaceholder::textFor = [](const char* key) {
        std::string text = Text(key);
        // A result equal to the key counts as no translation and is handed over as an empty
        // string. The comparison is by content, since text is a std::string.
        return text == key ? std::string() : text;
    };

    service_ = ads::Service();
    // The listener runs on the service's thread: it only queues. It holds the queue, not this
    // object, so a late event after destruction finds no one.
    std::weak_ptr<ActionQueue> queue = mainThreadQueue;
    Ref<ShowAds> self = this;
    listenerId_ = service_->AddListener([queue, self](const AdEvent& e) {
        if (std::shared_ptr<ActionQueue> q = queue.lock())
            q->Push([self, e] {
                // Tested when the task runs, because the object can go between the push and the
                // drain.
                if (ShowAds* s = self.get()) s->HandleEvent(e);
            });
    });
    // Init is called only when the settings hold a key. Its result decides later whether ShowAd
    // and TryInterstitial go to the service or answer that ads are off.
    if (std::optional<std::string> key = ads::AppKeyFromSettings())
        serviceReady_ =
            service_->Init(*key, {AdFormat::RewardedVideo, AdFormat::Interstitial, AdFormat::Banner});
    service_->ValidateIntegration();
}

void ShowAds::Start() {
    if (!registered_ || !service_) return;
    service_->LoadBanner(BannerPosition::Top);
    service_->LoadInterstitial();
}

void ShowAds::Update() {
    // Drained before the timeout is checked, so an opened event already in the queue sets
    // interstitialOpened_ and the wait is not given up in the same frame.
    mainThreadQueue->Drain();
    // A service that never answers must not keep the caller (a scene change) waiting.
    if (interstitialPending_ && !interstitialOpened_ &&
        Time::unscaledTime() - interstitialAskedAt_ > kInterstitialOpenWait) {
        LogWarning("the interstitial did not open within ", kInterstitialOpenWait, " s; going on without it");
        trace::Emit("interstitial", {{"shown", false}, {"reason", "no answer"}});
        // This clears interstitialPending_, so an opened or closed event that arrives late, with
        // nothing pending, is ignored by HandleEvent.
        EndInterstitial(false);
    }
}

void ShowAds::OnDestroy() {
    if (!registered_) return;
    Singleton<ShowAds>::Unregister(this);
    if (service_) service_->RemoveListener(listenerId_);
    // Whoever waits for a video hears "no reward" rather than nothing.
    if (rewardedPending_) OnRewardedVideoOver("the ads object went away");
    // Callers are answered directly here, since a task pushed to the queue now would wait for an
    // Update that no longer comes.
    if (interstitialPending_) EndInterstitial(false);
}

bool ShowAds::IsRewardedVideoAvailable() const {
    return service_ && !rewardedPending_ && service_->IsRewardedVideoAvailable();
}

void ShowAds::ShowAd(std::function<void()> onSuccess, std::function<void()> onNoReward) {
    if (rewardedPending_) {
        // Taking the callback over would pay the earlier video's reward to this caller.
        LogWarning("a rewarded video is already on screen; this one is refused");
        if (onNoReward) mainThreadQueue->Push(std::move(onNoReward));
        return;
    }
    // The interval restarts even if ads turn out to be off, but not for a request refused above.
    timecallshowinter = Now();
    if (!service_ || !serviceReady_) {
        LogInfo("rewarded video gave no reward: ads are off");
        if (onNoReward) mainThreadQueue->Push(std::move(onNoReward));
        return;
    }
    onSuccessEvent = std::move(onSuccess);
    onNoRewardEvent_ = std::move(onNoReward);
    // The callbacks and the flag are in place before the service is called, so its answer finds
    // them however soon it comes.
    rewardedPending_ = true;
    service_->ShowRewardedVideo();
}

bool ShowAds::IsInterstitialReady() const {
    return service_ && serviceReady_ && service_->IsInterstitialReady();
}

void ShowAds::ShowInterstitial(std::function<void(bool shown)> then) {
    Ref<ShowAds> self = this;
    // Queued even when called on the main thread, so the decision is made during a drain. The
    // lambda is mutable so that then can be moved out of it; a const capture would be copied.
    mainThreadQueue->Push([self, then = std::move(then)]() mutable {
        if (ShowAds* s = self.get())
            s->TryInterstitial(std::move(then));
        else if (then)
            then(false);
    });
}

void ShowAds::SkipInterstitial(std::function<void(bool)>& then, const char* why, double since) {
    trace::Emit(
        "interstitial",
        {{"shown", false}, {"reason", why}, {"since", since}, {"interval", AdSettings::AdInterval()}});
    if (then) then(false);
}

void ShowAds::TryInterstitial(std::function<void(bool)> then) {
    const double since = Now() - timecallshowinter;
    // With an interval of 60, a request after 59.5 s is skipped and one after exactly 60 s goes
    // on. A skip here leaves timecallshowinter alone, so repeated requests do not push the next ad
    // further away.
    if (since < AdSettings::AdInterval()) {
        SkipInterstitial(then, "interval", since);
        return;
    }
    // One on screen at a time: its own caller is still waiting for it to close.
    if (interstitialPending_) {
        SkipInterstitial(then, "another is on screen", since);
        return;
    }
    // From here on the attempt counts even if nothing shows: with ads off or none ready, the next
    // request waits a full interval again.
    timecallshowinter = Now();
    if (!service_ || !serviceReady_) {
        SkipInterstitial(then, "ads off", since);
        return;
    }
    if (service_->IsInterstitialReady()) {
        // The listener only queues events, so those of this ad are handled after this method has
        // returned and the pending state below is set.
        service_->ShowInterstitial();
        ++interstitialsShown_;
        interstitialPending_ = true;
        interstitialOpened_ = false;
        // Unscaled time, so the wait checked in Update also runs out while game time is stopped.
        interstitialAskedAt_ = Time::unscaledTime();
        interstitialThen_ = std::move(then);
    } else {
        ++interstitialsMissed_;
        ads::LogAnalyticsEvent(ads::MissedInterstitialEventName());
        SkipInterstitial(then, "not ready", since);
    }
    // Reached whether an ad was shown or missed, so the next one is asked for in both cases; the
    // skips above return before it.
    service_->LoadInterstitial();
}

void ShowAds::EndInterstitial(bool shown) {
    interstitialPending_ = false;
    interstitialOpened_ = false;
    // The callback is moved out and the state cleared before it runs, so it can ask for another
    // interstitial without its request being wiped here. A moved-from std::function has no
    // specified content, hence the explicit nullptr.
    std::function<void(bool)> then = std::move(interstitialThen_);
    interstitialThen_ = nullptr;
    if (then) then(shown);
}

void ShowAds::ShowBanner() {
    if (service_) service_->DisplayBanner();
}

void ShowAds::HideBanner() {
    if (service_) service_->HideBanner();
}

void ShowAds::HandleEvent(const AdEvent& e) {
    switch (e.type) {
        case AdEventType::RewardedVideoRewarded:
            OnRewarded();
            break;
        case AdEventType::RewardedVideoClosed:
            OnRewardedVideoOver("closed before the end");
            break;
        case AdEventType::RewardedVideoShowFailed:
            LogWarning("rewarded video could not show: ", e.error);
            OnRewardedVideoOver("could not show");
            break;
        case AdEventType::InterstitialLoadFailed:
            LogInfo("interstitial load failed: ", e.error);
            ScheduleInterstitialReload();
            break;
        // What became of the interstitial the game asked for, so its caller can go on.
        case AdEventType::InterstitialOpened:
            // Opening ends the timeout in Update; a second opened event for the same ad is not
            // traced again.
            if (interstitialPending_ && !interstitialOpened_) {
                interstitialOpened_ = true;
                trace::Emit("interstitial", {{"shown", true}});
            }
            break;
        case AdEventType::InterstitialClosed:
            if (interstitialPending_) {
                trace::Emit("interstitial_closed");
                EndInterstitial(true);
            }
            break;
        case AdEventType::InterstitialShowFailed:
            if (interstitialPending_) {
                LogWarning("interstitial could not show: ", e.error);
                trace::Emit("interstitial", {{"shown", false}, {"reason", "show failed"}});
                EndInterstitial(false);
            }
            break;
        default:
            break;
    }
}

void ShowAds::OnRewarded() {
    // Restarted at the reward as well, so the time spent watching does not count towards the
    // interval.
    timecallshowinter = Now();
    if (!onSuccessEvent) {
        // One reward per video: a repeated report must not pay twice.
        LogWarning("a reward was reported with no rewarded video waiting for it; ignored");
        return;
    }
    std::function<void()> reward = std::move(onSuccessEvent);
    onSuccessEvent = nullptr;
    // Dropping the other callback is what keeps the close event that follows from also reporting
    // no reward. rewardedPending_ stays set until that event, so a video asked for inside reward()
    // is refused.
    onNoRewardEvent_ = nullptr;
    reward();
}

void ShowAds::OnRewardedVideoOver(const char* why) {
    const bool waiting = rewardedPending_ || onSuccessEvent || onNoRewardEvent_;
    // Cleared before none() runs, so that callback may ask for a new video.
    rewardedPending_ = false;
    // The reward comes before the close; a callback still here now was not earned.
    onSuccessEvent = nullptr;
    std::function<void()> none = std::move(onNoRewardEvent_);
    onNoRewardEvent_ = nullptr;
    if (waiting && none) {
        LogInfo("rewarded video gave no reward: ", why);
        none();
    }
}

void ShowAds::ScheduleInterstitialReload() {
    // One retry waits at a time, so failing loads cannot pile up retries.
    if (reloadPending_) return;
    reloadPending_ = true;
    StartCoroutine(ReloadInterstitial());
}

Routine ShowAds::ReloadInterstitial() {
    // Each retry waits one second longer than the one before, until kMaxReloadWait is reached.
    timeReloadIntersitial = std::min(timeReloadIntersitial + 1, kMaxReloadWait);
    co_await WaitForSecondsRealtime{timeReloadIntersitial};
    // Cleared before loading, so that a failure of this very load can schedule the next retry.
    reloadPending_ = false;
    // TryInterstitial also asks for loads, so an ad may have arrived during the wait.
    if (service_ && !service_->IsInterstitialReady()) service_->LoadInterstitial();
}

}  // namespace rb
