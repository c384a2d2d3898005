#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Object.h"
#include "platform/services/AdsSimulated.h"

namespace rb {

class UiButton;
class UiFillBar;
class UiLabel;
class UiWindow;
class Scene;

// What the simulated service puts on screen: a banner strip at the top and, while an ad shows, a
// full-screen panel with a countdown. Watching to the end earns the reward; the close button ends
// it early for none. An interstitial's close button comes after a short wait, as real ones do.
// Lives on its own canvas among the objects kept across scene loads; while an ad shows, the panel
// is the top window ("interstitial" or "rewarded").
class AdPlaceholder : public Component {
  public:
    static constexpr int kSortingOrder = 1000;  // over every screen of the game
    static constexpr float kInterstitialCloseDelay = 2;  // real seconds

    // The panel's texts by language key; the game installs its language table. Unset, or for a
    // key it does not know (an empty answer), the English fallback shows.
    static inline std::function<std::string(const char* key)> textFor;

    static AdPlaceholder* Create(Scene& scene, std::weak_ptr<SimulatedAdService> service);

    void Update() override;

    bool showing() const { return showing_; }
    uint64_t showingId() const { return showing_ ? shownId_ : 0; }
    float secondsLeft() const { return left_; }
    bool bannerShown() const;
    UiButton* closeButton() const { return close_.get(); }
    bool closeShown() const;
    UiWindow* window() const { return window_.get(); }
    // The close button's action: ends the ad now, with no reward.
    void CloseEarly();

  private:
    void Build();
    void Begin(const SimulatedAdService::Presentation& p);
    void Finish(bool watchedToEnd);
    static std::string Say(const char* key, const char* fallback);

    std::weak_ptr<SimulatedAdService> service_;
    Ref<GameObject> banner_;
    Ref<GameObject> panel_;
    Ref<UiLabel> title_;
    Ref<UiLabel> countdown_;
    Ref<UiLabel> hint_;
    Ref<UiLabel> subtitle_, sponsor_, bannerTag_, bannerText_;
    Ref<UiWindow> window_;
    Ref<UiFillBar> progress_;
    Ref<UiButton> close_;
    uint64_t shownId_ = 0;
    AdFormat format_ = AdFormat::Interstitial;
    bool showing_ = false;
    float total_ = 0;
    float left_ = 0;
};

}  // namespace rb
