#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/services/AdsSimulated.h"
#include "platform/ui/UiImage.h"

namespace rb {

class UiButton;
class UiImage;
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
    static constexpr int kSortingOrder = 1000;           // over every screen of the game
    static constexpr float kInterstitialCloseDelay = 2;  // real seconds

    // The panel's texts by language key; the game installs its language table. Unset, or for a
    // key it does not know (an empty answer), the English fallback shows.
    static inline std::function<std::string(const char* key)> textFor;

    // While no ad network fills the banner it advertises the game's own screens, one after
    // another; a tap opens the one showing. The game installs them.
    struct HouseAd {
        std::string name;  // the tap area is "banner." + name
        ui::Icon icon = ui::Icon::Play;
        Color color = Color::White();  // the icon's plate
        std::string textKey;           // the line, by language key
        std::string fallback;          // the line when the language table has none
        std::function<void()> open;
    };
    static inline std::vector<HouseAd> houseAds;
    // Whether a tap may open a house ad now (not in the middle of a match); unset: always.
    static inline std::function<bool()> houseAdsOpen;
    static constexpr float kHouseAdSeconds = 6;  // real seconds each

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
    // The house ad on the banner: its index in houseAds (-1 with none), its tap area.
    int houseAdShown() const { return houseShown_; }
    UiButton* houseButton() const { return houseButton_.get(); }
    // The banner's tap: opens the house ad showing.
    void OpenHouseAd();

  private:
    void Build();
    void Begin(const SimulatedAdService::Presentation& p);
    void Finish(bool watchedToEnd);
    void ShowHouseAd(int index);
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
    Ref<UiButton> houseButton_;
    Ref<UiImage> houseIcon_;
    Ref<UiLabel> houseText_;
    int houseShown_ = -1;
    float houseSeconds_ = 0;
    uint64_t shownId_ = 0;
    AdFormat format_ = AdFormat::Interstitial;
    bool showing_ = false;
    float total_ = 0;
    float left_ = 0;
};

}  // namespace rb
