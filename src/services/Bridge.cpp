/*
 * Passes the game's ad requests on to ShowAds and opens its outside pages. The callbacks of a
 * rewarded video are wrapped so that ShowAds, when it calls them, only pushes them onto this
 * object's queue, and Update runs them from there. Interstitial callbacks are instead run by
 * ShowAds itself. When there is no ads object, callers still get an answer: no reward, or leave to
 * go on. The rest sets up the two ad objects and a small preview scene.
 */
#include "services/Bridge.h"

#include <cstdlib>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Singleton.h"
#include "platform/render/View.h"
#include "platform/services/AdsLinks.h"
#include "platform/ui/UiBuild.h"
#include "services/ShowAds.h"

namespace rb {

Bridge* Bridge::Instance() {
    return Singleton<Bridge>::Get();
}

void Bridge::Awake() {
    Singleton<Bridge>::Register(this, true);
}

void Bridge::Update() {
    mainThreadQueue->Drain();
}

void Bridge::OnDestroy() {
    Singleton<Bridge>::Unregister(this);
}

void Bridge::ShowReward(std::function<void()> e) {
    ShowRewardedVideo(std::move(e), nullptr);
}

void Bridge::ShowRewardedVideo(std::function<void()> onReward, std::function<void()> onNoReward) {
    // Both answers go through this object's queue, so they reach the caller on the main thread.
    std::weak_ptr<ActionQueue> queue = mainThreadQueue;
    auto relay = [queue](std::function<void()> fn) -> std::function<void()> {
        // An empty callback stays empty instead of becoming a wrapper around nothing, because
        // ShowAds tests its callbacks for emptiness before storing or calling them on.
        if (!fn) return nullptr;
        return [queue, fn = std::move(fn)] {
            // The queue is held weakly: an answer that comes after it has gone is dropped.
            if (std::shared_ptr<ActionQueue> q = queue.lock()) q->Push(fn);
        };
    };
    ShowAds* ads = ShowAds::Instance();
    if (!ads) {
        LogWarning("no ads object: the rewarded video cannot show");
        // Queued, not called, so the caller gets its answer after this call has returned, as it
        // does when a video was really asked for.
        if (onNoReward) mainThreadQueue->Push(std::move(onNoReward));
        return;
    }
    ads->ShowAd(relay(std::move(onReward)), relay(std::move(onNoReward)));
}

bool Bridge::IsRewardedVideoAvailable() const {
    ShowAds* ads = ShowAds::Instance();
    return ads && ads->IsRewardedVideoAvailable();
}

void Bridge::ShowInterstitial(std::function<void()> then) {
    ShowAds* ads = ShowAds::Instance();
    if (!ads) {
        LogWarning("no ads object: no interstitial");
        // Unlike the rewarded path, this runs then inside the call, so the caller must have its
        // own state ready before asking.
        if (then) then();
        return;
    }
    if (!then) {
        ads->ShowInterstitial();
        return;
    }
    // Whether an ad was shown is dropped here: the caller goes on in the same way in both cases.
    ads->ShowInterstitial([then = std::move(then)](bool) { then(); });
}

bool Bridge::Rated() {
    return links::Open(AdLink::StorePage);
}
bool Bridge::Facebook() {
    return links::Open(AdLink::Facebook);
}
bool Bridge::Instagram() {
    return links::Open(AdLink::Instagram);
}
bool Bridge::Twiter() {
    return links::Open(AdLink::Twitter);
}

void EnsureAdsObjects(Scene& scene) {
    Engine& engine = Engine::current();
    // Each object is looked up on its own, so if only one of them is there, just the other is
    // made.
    if (!engine.FindPersistent<ShowAds>()) scene.CreateObject("ShowAds")->AddComponent<ShowAds>();
    if (!engine.FindPersistent<Bridge>()) scene.CreateObject("Bridge")->AddComponent<Bridge>();
}

namespace {
// Asks for a rewarded video (or an interstitial) as soon as the service has one, then says what
// came of it.
class AdsPreview : public Component {
  public:
    Ref<UiLabel> status;
    void Update() override {
        Bridge* bridge = Bridge::Instance();
        // Until an ad is ready the method returns without setting asked_, so it tries again in the
        // next frame; once set, the preview asks no more.
        if (asked_ || !bridge) return;
        const char* env = std::getenv("RB_ADS_PREVIEW");
        if (env && std::string(env) == "interstitial") {
            ShowAds* ads = ShowAds::Instance();
            if (!ads || !ads->IsInterstitialReady()) return;
            asked_ = true;
            ads->SetLastInterstitialTime(-1e9);  // the interval since launch does not hold the preview back
            if (status) status->SetText("Waiting for the interstitial to close");
            Ref<UiLabel> label = status;
            bridge->ShowInterstitial([label] {
                if (label) label->SetText("Interstitial closed");
            });
            return;
        }
        if (!bridge->IsRewardedVideoAvailable()) return;
        asked_ = true;
        // The callbacks hold their own copy of the reference instead of this, so they do not need
        // the component to exist when they run.
        Ref<UiLabel> label = status;
        bridge->ShowRewardedVideo(
            [label] {
                if (label) label->SetText("Reward granted");
            },
            [label] {
                if (label) label->SetText("No reward");
            });
    }

  private:
    bool asked_ = false;
};
}  // namespace

void BuildAdsPreviewScene(Scene& scene) {
    EnsureAdsObjects(scene);
    scene.CreateObject("MainCamera")->AddComponent<ViewCamera>();
    GameObject* canvas = ui::CreateCanvas(scene, "PreviewCanvas");
    UiLabel* status = ui::AddLabel(canvas, "Status", ui::Anchor::Bottom, {0, 60}, {1200, 80},
                                   "Waiting for a rewarded video", ui::LabelStyle::Hud(48));
    scene.CreateObject("AdsPreview")->AddComponent<AdsPreview>()->status = status;
}

}  // namespace rb
