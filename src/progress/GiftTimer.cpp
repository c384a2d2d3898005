/*
 * Runs a countdown that outlives scene changes and restarts by storing two values: a wall-clock
 * moment and the seconds left then. Update subtracts frame time while the component runs, and
 * SaveTime and LoadTime bridge the gaps by measuring elapsed clock time. When the count drops
 * below 0, checkGift stops the counting and onGiftReady runs once, until ResetTimer begins a new
 * round. FormatMoment and ParseMoment must stay in step, since one reads back what the other
 * wrote.
 */
#include "progress/GiftTimer.h"

#include <cmath>
#include <cstdio>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/UiLabel.h"
#include "progress/GameData.h"

namespace rb {

namespace {
// Set by Start and cleared by OnDestroy only while it still points to the dying timer, so a newer
// timer that has already started stays registered.
EnergyTimer* liveTimer = nullptr;

// The seconds left as stored, or none (with a log line) when the stored value is unusable.
std::optional<float> StoredSeconds(const GameData& gd) {
    std::optional<float> s = gd.GiftTimerSeconds();
    if (!s) {
        LogWarning("gift timer: no usable \"timerSpin\" stored; the countdown starts over");
        return std::nullopt;
    }
    if (!std::isfinite(*s)) {
        LogWarning("gift timer: stored \"timerSpin\" is not a number; the countdown starts over");
        return std::nullopt;
    }
    return s;
}
}  // namespace

EnergyTimer* EnergyTimer::Instance() {
    if (liveTimer) return liveTimer;
    if (!Engine::exists()) return nullptr;
    return Engine::current().FindObjectOfType<EnergyTimer>();
}

EnergyTimer::Clock::time_point EnergyTimer::Now() {
    return now ? now() : Clock::now();
}

void EnergyTimer::Start() {
    liveTimer = this;
    GameData* gd = GameData::Instance();
    // With no saved moment LoadTime returns without touching timer, so the full wait has to be set
    // here first.
    if (!gd || !gd->GiftTimerMoment()) timer = kGiftSeconds;
    LoadTime();
    Show();
}

void EnergyTimer::Update() {
    if (checkGift) return;
    timer -= Time::unscaledDeltaTime();
    Show();
    if (timer < 0 && !checkGift) {
        // The flag goes up before the callback runs, so a callback that calls ResetTimer can lower
        // it again and start the next round at once.
        checkGift = true;
        if (onGiftReady) onGiftReady();
    }
}

void EnergyTimer::Show() {
    if (UiLabel* l = timeText.get()) l->SetText(CountdownText(timer));
}

void EnergyTimer::OnEnable() {
    LoadTime();
}

void EnergyTimer::OnDisable() {
    SaveTime();
}

void EnergyTimer::OnDestroy() {
    if (liveTimer == this) liveTimer = nullptr;
}

void EnergyTimer::ResetTimer() {
    checkGift = false;
    timer = kGiftSeconds;
    Show();
}

void EnergyTimer::SaveTime() {
    GameData* gd = GameData::Instance();
    if (!gd) {
        LogWarning("gift timer: no progress object; the countdown is not saved");
        return;
    }
    // The moment lies `timer` milliseconds before now (not seconds): that is how the stored form
    // has always been written, and reading it back relies on it.
    auto ms = std::chrono::milliseconds(static_cast<long long>(std::llround(timer)));
    gd->SetGiftTimerMoment(FormatMoment(Now() - ms));
    gd->SetGiftTimerSeconds(timer);
    KeyValueStore::instance().Flush();
}

void EnergyTimer::LoadTime() {
    GameData* gd = GameData::Instance();
    if (!gd) return;
    std::optional<std::string> text = gd->GiftTimerMoment();
    if (!text) return;
    std::optional<Clock::time_point> moment = ParseMoment(*text);
    std::optional<float> seconds = StoredSeconds(*gd);
    if (!seconds) {
        timer = kGiftSeconds;
        return;
    }
    if (!moment) {
        LogWarning("gift timer: cannot read the stored moment '", *text, "'; time away is not counted");
        timer = *seconds;
    } else {
        // Saved with 600 s left, the moment lies 0.6 s before the save; loading 100 s later gives
        // 600 - 100.6 = 499.4. A result below 0 is kept, so the next counting Update announces the
        // gift.
        double elapsed = std::chrono::duration<double>(Now() - *moment).count();
        timer = static_cast<float>(*seconds - elapsed);
    }
    // A clock turned back (or a corrupt value) must not push the gift beyond one full wait.
    if (timer > kGiftSeconds) timer = kGiftSeconds;
}

void EnergyTimer::ResetStored() {
    if (EnergyTimer* t = Instance()) {
        t->ResetTimer();
        t->SaveTime();
        return;
    }
    GameData* gd = GameData::Instance();
    if (!gd) return;
    // 1200 milliseconds is kGiftSeconds in the form SaveTime writes, so the record equals that of
    // a full timer.
    gd->SetGiftTimerMoment(FormatMoment(Now() - std::chrono::milliseconds(1200)));
    gd->SetGiftTimerSeconds(kGiftSeconds);
    KeyValueStore::instance().Flush();
}

// LoadTime recomputes from the store without writing to it, so a resume followed by a focus event
// does not count the time away twice.
void EnergyTimer::OnApplicationPause(bool paused) {
    isPaused = paused;
    if (paused)
        SaveTime();
    else
        LoadTime();
}

void EnergyTimer::OnApplicationFocus(bool focused) {
    isPaused = !focused;
    if (focused)
        LoadTime();
    else
        SaveTime();
}

std::string EnergyTimer::CountdownText(float seconds) {
    // The fraction is cut off, so 125.9 shows 02:05; a non-finite value shows 00:00.
    long whole = seconds > 0 && std::isfinite(seconds) ? static_cast<long>(seconds) : 0;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02ld:%02ld", (whole / 60) % 60, whole % 60);
    return buf;
}

std::string EnergyTimer::FormatMoment(Clock::time_point t) {
    using namespace std::chrono;
    auto ms = time_point_cast<milliseconds>(t);
    // floor, unlike a plain cast, keeps the time of day non-negative for moments before 1970.
    auto day = floor<days>(ms);
    year_month_day ymd{day};
    hh_mm_ss hms{ms - day};
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02u %02ld:%02ld:%02lld.%03lld UTC",
                  static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                  static_cast<unsigned>(ymd.day()), static_cast<long>(hms.hours().count()),
                  static_cast<long>(hms.minutes().count()), static_cast<long long>(hms.seconds().count()),
                  static_cast<long long>(hms.subseconds().count()));
    return buf;
}

std::optional<EnergyTimer::Clock::time_point> EnergyTimer::ParseMoment(const std::string& text) {
    using namespace std::chrono;
    int y = 0, h = 0, mi = 0, s = 0, ms = 0, used = 0;
    unsigned mo = 0, d = 0;
    // sscanf returns 7 even when the " UTC" ending does not match; used then stays 0, and with
    // trailing text it falls short of the length, so both are refused.
    if (std::sscanf(text.c_str(), "%4d-%2u-%2u %2d:%2d:%2d.%3d UTC%n", &y, &mo, &d, &h, &mi, &s, &ms,
                    &used) != 7 ||
        used != static_cast<int>(text.size()))
        return std::nullopt;
    year_month_day ymd{year{y}, month{mo}, day{d}};
    if (!ymd.ok() || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59 || ms < 0 || ms > 999)
        return std::nullopt;
    auto t = sys_days{ymd} + hours{h} + minutes{mi} + seconds{s} + milliseconds{ms};
    return time_point_cast<Clock::duration>(t);
}

}  // namespace rb
