#pragma once
#include <functional>
#include <memory>

#include "platform/core/Object.h"
#include "platform/services/AdsQueue.h"

namespace rb {

class Scene;

// What the rest of the game calls for ads and the game's outside pages. Callbacks always run on
// the main thread, from this object's per-frame drain. One instance, kept across scene loads.
class Bridge : public Component {
  public:
    // The registered instance, or the one found in the scene when none is registered.
    static Bridge* Instance();

    std::shared_ptr<ActionQueue> mainThreadQueue = std::make_shared<ActionQueue>();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // Shows a rewarded video: e runs when the reward is granted, never otherwise.
    void ShowReward(std::function<void()> e);
    // The same, and onNoReward runs when no reward comes (closed early, no video, already showing).
    // Exactly one of the two runs, once, within two frames of the service's answer.
    void ShowRewardedVideo(std::function<void()> onReward, std::function<void()> onNoReward);
    bool IsRewardedVideoAvailable() const;
    // Asks for an interstitial; shown only when the interval since the last ad has passed. then
    // runs once on the main thread when it has closed, or as soon as none shows (at once when
    // there is no ads object).
    void ShowInterstitial(std::function<void()> then = {});

    // The game's pages, from the links in the settings; false when nothing was opened.
    bool Rated();
    bool Facebook();
    bool Instagram();
    bool Twiter();
};

// Creates the ShowAds and Bridge objects unless they already live across loads. Call it where the
// other kept objects are made, for every scene.
void EnsureAdsObjects(Scene& scene);

// A scene that only shows the ad placeholder, to look at it: a rewarded video, or an interstitial
// when RB_ADS_PREVIEW is "interstitial".
void BuildAdsPreviewScene(Scene& scene);

}  // namespace rb
