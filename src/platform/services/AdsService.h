#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rb {

enum class AdFormat { Banner, Interstitial, RewardedVideo };

enum class AdEventType {
    RewardedVideoOpened,
    RewardedVideoClosed,
    RewardedVideoAvailabilityChanged,
    RewardedVideoStarted,
    RewardedVideoEnded,
    RewardedVideoRewarded,
    RewardedVideoShowFailed,
    BannerLoaded,
    BannerLoadFailed,
    BannerClicked,
    BannerScreenPresented,
    BannerScreenDismissed,
    BannerLeftApplication,
    InterstitialLoaded,
    InterstitialLoadFailed,
    InterstitialOpened,
    InterstitialClosed,
    InterstitialShowFailed,
};

const char* ToString(AdEventType t);
const char* ToString(AdFormat f);

struct AdEvent {
    AdEventType type = AdEventType::RewardedVideoShowFailed;
    uint64_t showId = 0;     // the presentation it belongs to; 0 for loads
    bool available = false;  // RewardedVideoAvailabilityChanged
    std::string placement;   // RewardedVideoRewarded
    int amount = 0;          // RewardedVideoRewarded
    std::string error;       // the failures
};

enum class BannerPosition { Top, Bottom };

// The advertising mediation service. Calls come from the main thread; events may arrive on any
// thread, so a listener must only hand them on (queue them), never touch game state.
// For one rewarded video, a reward (if any) is reported before its close.
class AdService {
  public:
    using Listener = std::function<void(const AdEvent&)>;

    virtual ~AdService() = default;

    virtual int AddListener(Listener listener) = 0;
    virtual void RemoveListener(int id) = 0;

    // appKey: the application key, 8 hexadecimal digits. False when the service refuses to start.
    virtual bool Init(const std::string& appKey, const std::vector<AdFormat>& units) = 0;
    virtual bool initialized() const = 0;
    // Logs whether the integration is complete (never the key).
    virtual void ValidateIntegration() = 0;
    virtual void OnApplicationPause(bool paused) = 0;

    virtual void LoadBanner(BannerPosition position) = 0;
    virtual void DisplayBanner() = 0;
    virtual void HideBanner() = 0;

    virtual void LoadInterstitial() = 0;
    virtual bool IsInterstitialReady() const = 0;
    virtual void ShowInterstitial() = 0;

    virtual bool IsRewardedVideoAvailable() const = 0;
    virtual void ShowRewardedVideo() = 0;
};

namespace ads {

// Settings (stored keys) of the advertising layer.
inline constexpr const char* kAppKeyKey = "AdsAppKey";
inline constexpr const char* kMissedInterstitialEventKey = "AdsMissedInterstitialEvent";
inline constexpr const char* kDefaultMissedInterstitialEvent = "interstitial_not_ready";

// The service the game uses: the simulation unless another was installed.
std::shared_ptr<AdService> Service();
// Installs a service (tests, another platform); nullptr goes back to a fresh simulation.
void UseService(std::shared_ptr<AdService> service);

// "1a2B3c4D": exactly 8 hexadecimal digits.
bool IsValidAppKey(std::string_view key);
// The application key from the settings: "" when unset, nullopt when malformed (both logged; the key
// itself never is).
std::optional<std::string> AppKeyFromSettings();

// The one analytics event the ads report, and the install-activation ping.
void LogAnalyticsEvent(const std::string& name);
int AnalyticsCount(const std::string& name);
void ResetAnalytics();
// The missed-interstitial event name from the settings (letters, digits and '_', up to 40).
std::string MissedInterstitialEventName();
// First call: starts activation tracking; later calls report another activation.
void ReportAppActivation();
int AppActivations();

}  // namespace ads

}  // namespace rb
