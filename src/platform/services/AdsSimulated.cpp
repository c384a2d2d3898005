/*
 * Acts as an ad network by running loads, shows and finishes as jobs on one worker thread, so
 * results arrive as events from another thread in the order the jobs were queued. A job changes
 * state under stateMutex_, releases it and then calls Emit. One ad at most is on screen: a show
 * job sets current_, the placeholder polls it through Current, and the job from FinishPresentation
 * clears it. jobsMutex_ guards the queue and its counter, listenersMutex_ the listeners.
 */
#include "platform/services/AdsSimulated.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/services/AdsPlaceholder.h"
#include "platform/store/KeyValueStore.h"

namespace rb {

SimulatedAdService::SimulatedAdService() {
    for (AdFormat f : {AdFormat::Banner, AdFormat::Interstitial, AdFormat::RewardedVideo}) fills_[f] = true;
    worker_ = std::thread([this] { WorkerLoop(); });
}

// A job already running is finished, while those still queued are dropped and send no events. The
// last owner must not let go on the worker itself, since a thread cannot join itself.
SimulatedAdService::~SimulatedAdService() {
    {
        std::lock_guard lock(jobsMutex_);
        stop_ = true;
        jobs_.clear();
    }
    jobsCv_.notify_all();
    if (worker_.joinable()) worker_.join();
}

int SimulatedAdService::AddListener(Listener listener) {
    std::lock_guard lock(listenersMutex_);
    listeners_[++nextListenerId_] = std::move(listener);
    return nextListenerId_;
}

// Emit works on a copy of the list, so an event already being delivered may still reach the
// listener after this returns.
void SimulatedAdService::RemoveListener(int id) {
    std::lock_guard lock(listenersMutex_);
    listeners_.erase(id);
}

// A second call succeeds without looking at its key or units; those of the first stay in force.
bool SimulatedAdService::Init(const std::string& appKey, const std::vector<AdFormat>& units) {
    std::lock_guard lock(stateMutex_);
    if (initialized_) {
        LogInfo("ad service already initialised");
        return true;
    }
    if (!appKey.empty() && !ads::IsValidAppKey(appKey)) {
        LogError("ad service refused the application key; ads stay off");
        return false;
    }
    if (appKey.empty()) LogWarning("ad service runs in test mode: no application key");
    initialized_ = true;
    units_ = units;
    // Post takes jobsMutex_ while stateMutex_ is held. That order is sound because the worker
    // releases jobsMutex_ before it runs a job; a path locking them the other way round could
    // deadlock.
    if (std::find(units_.begin(), units_.end(), AdFormat::RewardedVideo) != units_.end())
        Post([this] { LoadRewardedOnWorker(); });
    return true;
}

bool SimulatedAdService::initialized() const {
    std::lock_guard lock(stateMutex_);
    return initialized_;
}

void SimulatedAdService::ValidateIntegration() {
    std::lock_guard lock(stateMutex_);
    LogInfo("ad integration: simulated mediation, ", initialized_ ? "initialised" : "not initialised", ", ",
            units_.size(), " ad unit(s)");
}

// Only records the flag; the worker goes on with its jobs during a pause.
void SimulatedAdService::OnApplicationPause(bool paused) {
    std::lock_guard lock(stateMutex_);
    paused_ = paused;
}

bool SimulatedAdService::paused() const {
    std::lock_guard lock(stateMutex_);
    return paused_;
}

// The position is ignored, as the placeholder's strip sits at the top.
void SimulatedAdService::LoadBanner(BannerPosition) {
    EnsurePlaceholder();
    {
        // Counted when asked for, so loads that fail later are included.
        std::lock_guard lock(stateMutex_);
        ++loadRequests_[AdFormat::Banner];
    }
    Post([this] {
        AdEvent e;
        {
            std::lock_guard lock(stateMutex_);
            if (!initialized_)
                e.error = "not initialised";
            else if (!fills_[AdFormat::Banner])
                e.error = "no fill";
            // A failed load also takes down a banner loaded earlier. Interstitials differ: a
            // failed load leaves one that is ready untouched.
            bannerLoaded_ = e.error.empty();
        }
        e.type = e.error.empty() ? AdEventType::BannerLoaded : AdEventType::BannerLoadFailed;
        // Sent after the lock is released, so a listener may call back into the service without
        // blocking on stateMutex_.
        Emit(e);
    });
}

// Records the wish only. It may come before the load has finished; bannerVisible turns true once
// both flags are set.
void SimulatedAdService::DisplayBanner() {
    std::lock_guard lock(stateMutex_);
    bannerShown_ = true;
}

void SimulatedAdService::HideBanner() {
    std::lock_guard lock(stateMutex_);
    bannerShown_ = false;
}

bool SimulatedAdService::bannerVisible() const {
    std::lock_guard lock(stateMutex_);
    return bannerLoaded_ && bannerShown_;
}

void SimulatedAdService::LoadInterstitial() {
    {
        std::lock_guard lock(stateMutex_);
        ++loadRequests_[AdFormat::Interstitial];
    }
    Post([this] {
        AdEvent e;
        {
            std::lock_guard lock(stateMutex_);
            if (!initialized_)
                e.error = "not initialised";
            else if (!fills_[AdFormat::Interstitial])
                e.error = "no fill";
            if (e.error.empty()) interstitialReady_ = true;
        }
        e.type = e.error.empty() ? AdEventType::InterstitialLoaded : AdEventType::InterstitialLoadFailed;
        Emit(e);
    });
}

bool SimulatedAdService::IsInterstitialReady() const {
    std::lock_guard lock(stateMutex_);
    return interstitialReady_;
}

// Readiness is tested in the job, not here, so a show called right after LoadInterstitial sees
// that load's result.
void SimulatedAdService::ShowInterstitial() {
    EnsurePlaceholder();
    Post([this] {
        AdEvent e;
        {
            std::lock_guard lock(stateMutex_);
            // The ready flag is cleared only on success, so an interstitial refused because
            // another ad is on screen can be shown later. A refused show keeps showId 0.
            if (!interstitialReady_)
                e.error = "no interstitial is ready";
            else if (current_)
                e.error = "another ad is on screen";
            else {
                interstitialReady_ = false;
                current_ = Presentation{++nextShowId_, AdFormat::Interstitial};
                ++shows_[AdFormat::Interstitial];
                e.showId = current_->id;
            }
        }
        e.type = e.error.empty() ? AdEventType::InterstitialOpened : AdEventType::InterstitialShowFailed;
        Emit(e);
    });
}

bool SimulatedAdService::IsRewardedVideoAvailable() const {
    std::lock_guard lock(stateMutex_);
    return rewardedAvailable_;
}

void SimulatedAdService::LoadRewardedOnWorker() {
    bool available;
    {
        std::lock_guard lock(stateMutex_);
        ++loadRequests_[AdFormat::RewardedVideo];
        available = initialized_ && fills_[AdFormat::RewardedVideo];
        // Reports changes only: a load that finds the same availability as before is counted but
        // sends no event.
        if (available == rewardedAvailable_) return;
        rewardedAvailable_ = available;
    }
    AdEvent e;
    e.type = AdEventType::RewardedVideoAvailabilityChanged;
    e.available = available;
    Emit(e);
}

void SimulatedAdService::ShowRewardedVideo() {
    EnsurePlaceholder();
    Post([this] {
        AdEvent e;
        {
            std::lock_guard lock(stateMutex_);
            if (!rewardedAvailable_)
                e.error = "no rewarded video is available";
            else if (current_)
                e.error = "another ad is on screen";
            else {
                // The video is used up by being shown, so listeners hear that none is available
                // before they hear opened and started. The flag turns true again through the load
                // that follows the close.
                rewardedAvailable_ = false;
                current_ = Presentation{++nextShowId_, AdFormat::RewardedVideo};
                ++shows_[AdFormat::RewardedVideo];
                e.showId = current_->id;
            }
        }
        if (!e.error.empty()) {
            e.type = AdEventType::RewardedVideoShowFailed;
            Emit(e);
            return;
        }
        AdEvent a;
        a.type = AdEventType::RewardedVideoAvailabilityChanged;
        a.available = false;
        Emit(a);
        e.type = AdEventType::RewardedVideoOpened;
        Emit(e);
        e.type = AdEventType::RewardedVideoStarted;
        Emit(e);
    });
}

std::optional<SimulatedAdService::Presentation> SimulatedAdService::Current() const {
    std::lock_guard lock(stateMutex_);
    return current_;
}

void SimulatedAdService::FinishPresentation(uint64_t id, bool watchedToEnd) {
    Post([this, id, watchedToEnd] {
        Presentation p;
        {
            std::lock_guard lock(stateMutex_);
            // Covers a repeated or late answer: if ad 3 has ended and ad 4 is showing, an answer
            // for 3 leaves 4 alone.
            if (!current_ || current_->id != id) {
                LogWarning("ad ", id, " is not on screen; its answer is ignored");
                return;
            }
            p = *current_;
            // Cleared before the events go out, so a listener told of the close no longer finds
            // the ad in Current.
            current_.reset();
        }
        AdEvent e;
        e.showId = p.id;
        // An interstitial has one ending, so watchedToEnd makes no difference to it.
        if (p.format == AdFormat::Interstitial) {
            e.type = AdEventType::InterstitialClosed;
            Emit(e);
            return;
        }
        // Watching to the end gives ended, rewarded, closed; closing early gives closed alone. The
        // reward has to precede the close, as listeners of AdService are promised.
        if (watchedToEnd) {
            e.type = AdEventType::RewardedVideoEnded;
            Emit(e);
            AdEvent r = e;
            r.type = AdEventType::RewardedVideoRewarded;
            r.placement = "DefaultRewardedVideo";
            r.amount = 1;
            Emit(r);
        }
        e.type = AdEventType::RewardedVideoClosed;
        Emit(e);
        // The mediation fetches the next video by itself.
        LoadRewardedOnWorker();
    });
}

// Looked at by the next load; an ad already loaded stays ready.
void SimulatedAdService::SetFill(AdFormat format, bool fills) {
    std::lock_guard lock(stateMutex_);
    fills_[format] = fills;
}

// Joins the back of the queue, so events of jobs posted earlier go out first.
void SimulatedAdService::EmitFromWorker(AdEvent event) {
    Post([this, event] { Emit(event); });
}

int SimulatedAdService::loadRequests(AdFormat format) const {
    std::lock_guard lock(stateMutex_);
    auto it = loadRequests_.find(format);
    return it == loadRequests_.end() ? 0 : it->second;
}

int SimulatedAdService::shows(AdFormat format) const {
    std::lock_guard lock(stateMutex_);
    auto it = shows_.find(format);
    return it == shows_.end() ? 0 : it->second;
}

SimulatedAdService::AutoAnswer SimulatedAdService::AutoAnswerFromSettings() {
    int v = KeyValueStore::instance().GetInt(kAutoAnswerKey, 0);
    if (v < 0 || v > 2) {
        LogWarning("setting \"", kAutoAnswerKey, "\" is ", v,
                   "; expected 0 (player), 1 (watch) or 2 (close)");
        return AutoAnswer::None;
    }
    // The range test above makes the cast valid; an unexpected number never becomes an AutoAnswer.
    return static_cast<AutoAnswer>(v);
}

float SimulatedAdService::SecondsFromSettings() {
    float s = KeyValueStore::instance().GetFloat(kSecondsKey, kDefaultSeconds);
    // Accepts values above 0 and up to kMaxSeconds. isfinite is needed for NaN, which would pass
    // both comparisons.
    if (!std::isfinite(s) || s <= 0 || s > kMaxSeconds) {
        LogWarning("setting \"", kSecondsKey, "\" is out of range; the placeholder runs ", kDefaultSeconds,
                   " s");
        return kDefaultSeconds;
    }
    return s;
}

void SimulatedAdService::Post(std::function<void()> job) {
    {
        std::lock_guard lock(jobsMutex_);
        if (stop_) return;
        jobs_.push_back(std::move(job));
        // busy_ counts queued jobs plus the running one, so it is raised in the same locked step
        // as the push.
        ++busy_;
    }
    jobsCv_.notify_one();
}

void SimulatedAdService::WorkerLoop() {
    while (true) {
        std::function<void()> job;
        {
            std::unique_lock lock(jobsMutex_);
            jobsCv_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
            // Tested before the queue, so stopping wins over waiting jobs.
            if (stop_) break;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // Run without the lock, so a job or a listener it calls can post further jobs.
        job();
        {
            std::lock_guard lock(jobsMutex_);
            // Lowered only after the job returns: an empty queue with a job still running leaves
            // busy_ at 1, not idle.
            --busy_;
        }
        idleCv_.notify_all();
    }
    std::lock_guard lock(jobsMutex_);
    // Jobs dropped at shutdown were counted but never run; zeroing the count releases a thread
    // still in WaitForIdle.
    busy_ = 0;
    idleCv_.notify_all();
}

// False when the limit passes first. Calling it from a job is pointless, since that job itself
// keeps busy_ above 0.
bool SimulatedAdService::WaitForIdle(std::chrono::milliseconds limit) {
    std::unique_lock lock(jobsMutex_);
    return idleCv_.wait_for(lock, limit, [this] { return busy_ == 0; });
}

// Calls the listeners on the current thread from a copy, so one of them may add or remove
// listeners without deadlocking.
void SimulatedAdService::Emit(const AdEvent& event) {
    std::vector<Listener> copy;
    {
        std::lock_guard lock(listenersMutex_);
        for (auto& [id, l] : listeners_) copy.push_back(l);
    }
    for (auto& l : copy) l(event);
}

void SimulatedAdService::EnsurePlaceholder() {
    // With no engine the service still runs, but nothing draws the ad or answers it, so the caller
    // has to use FinishPresentation.
    if (!Engine::exists() || placeholder_) return;
    // weak_from_this needs the service to be owned by a shared_ptr; otherwise the pointer is empty
    // and the placeholder hides itself as if the service were gone.
    placeholder_ = AdPlaceholder::Create(Engine::current().persistentScene(), weak_from_this());
}

}  // namespace rb
