#pragma once
#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "platform/core/Object.h"
#include "platform/core/Ref.h"

namespace rb {

class UiLabel;

// The countdown to the home screen's free coin gift. It counts down while its object is active and
// keeps the count across scene changes, pauses and restarts in the store ("timeEnergy": a moment,
// "timerSpin": the seconds left then), so time spent away counts too.
class EnergyTimer : public Component {
  public:
    using Clock = std::chrono::system_clock;
    static constexpr float kGiftSeconds = 1200;

    float timer = kGiftSeconds;  // seconds left until the gift
    Ref<UiLabel> timeText;       // shows "mm:ss"
    bool checkGift = false;      // the countdown ran out and the gift waits; nothing is counted
    bool isPaused = false;
    // Runs once each time the countdown runs out (the home screen's ReceivingGifts).
    std::function<void()> onGiftReady;

    // The last started timer, else one found in the scene.
    static EnergyTimer* Instance();
    // The wall clock the timer measures time away with; tests set their own. Empty: the system's.
    static inline std::function<Clock::time_point()> now;

    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // The gift was taken: count from the full time again.
    void ResetTimer();
    void SaveTime();
    void LoadTime();
    // Starts the next countdown in the store when no timer is around to do it (a reward that
    // arrived after the home screen was gone).
    static void ResetStored();

    // What the app's lifecycle events do.
    void OnApplicationPause(bool paused);
    void OnApplicationFocus(bool focused);
    void OnApplicationQuit() { SaveTime(); }

    // "mm:ss": whole minutes within the hour and seconds within the minute; below 0 reads 00:00.
    static std::string CountdownText(float seconds);
    // The stored form of a moment, read back to the millisecond by ParseMoment.
    static std::string FormatMoment(Clock::time_point t);
    static std::optional<Clock::time_point> ParseMoment(const std::string& text);

  private:
    static Clock::time_point Now();
    void Show();
};

}  // namespace rb
