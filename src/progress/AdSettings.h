#pragma once
#include <atomic>

namespace rb {

// Values shared across the game that are not stored.
class AdSettings {
  public:
    static constexpr int kDefaultAdInterval = 30;
    // Least seconds between two interstitials; the remote "adduration" replaces it when fetched.
    // Atomic because the remote value may land while the main thread reads it.
    static std::atomic<int> adInterval;

    static int AdInterval() { return adInterval.load(std::memory_order_relaxed); }
    static void SetAdInterval(int seconds) { adInterval.store(seconds, std::memory_order_relaxed); }
};

}  // namespace rb
