#pragma once
#include <atomic>
#include <optional>
#include <string_view>

#include "platform/core/Object.h"
#include "platform/services/RemoteConfig.h"

namespace rb {

// Fetches the remote configuration once per run and applies its one value, the least time
// between interstitials. One instance, kept across scene loads; a later copy destroys itself.
class ServiceControl : public Component {
  public:
    static constexpr const char* kIntervalKey = "adduration";

    // The registered instance, or the one found in the scene when none is registered.
    static ServiceControl* Instance();

    // Unavailable until the check answers. Written on the main thread, readable from any.
    std::atomic<DependencyStatus> dependencyStatus{DependencyStatus::UnavailableOther};

    void Start() override;
    // Hands finished fetches to the game on the main thread.
    void Update() override;
    void OnDestroy() override;

    void FetchData();
    void FetchComplete(const FetchTask& task);

    // The remote values the game reads, each with the range it accepts; a value outside is
    // logged and ignored, so a typo on the server cannot, say, stop interstitials for years.
    struct RemoteRange {
        const char* key;
        int least;
        int most;
        const char* unit;
    };
    static constexpr RemoteRange kIntervalRange{kIntervalKey, 0, 3600, "s"};

    // A whole number written in decimal digits, spaces around allowed ("60", " 60 "); anything
    // else (a sign, a fraction, words, beyond int) is nullopt.
    static std::optional<int> ParseInterval(std::string_view text);
    // The value if it is a whole number inside the range; otherwise nullopt and a log line.
    static std::optional<int> ReadRanged(const RemoteRange& range, std::string_view text);

  private:
    void ApplyInterval(const std::string& text);

    static Ref<ServiceControl>& Registered();
};

}  // namespace rb
