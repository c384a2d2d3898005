/*
 * Keeps the daily missions: their stages and rewards, the stored progress, and the reset when a
 * new day comes. AddDailyMission is the way in for progress: it rolls the day over, adds to the
 * stored amount and raises an event when a higher stage is reached. Each mission stores two
 * numbers, the amount so far and the last stage paid; what can be collected is the gap between the
 * stage reached and the stage paid, which Prize closes.
 */
#include "progress/DailyMission.h"

#include <algorithm>
#include <ctime>
#include <tuple>

#include "platform/core/Log.h"
#include "platform/core/Trace.h"
#include "platform/store/KeyValueStore.h"
#include "progress/Localization.h"

namespace rb {

namespace {

KeyValueStore& Store() {
    return KeyValueStore::instance();
}

// Splits at colons: "10:25:50" gives 10, 25, 50. The loop runs while start <= size, so a trailing
// colon yields one more, empty entry, which is reported and left out. An empty text gives an empty
// list without a warning.
std::vector<int> ParseNumbers(std::string_view text, int id, const char* what) {
    std::vector<int> out;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(':', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view part = text.substr(start, end - start);
        if (auto v = stored::ParseInt(part); v && *v >= 0)
            out.push_back(*v);
        else if (!text.empty())
            LogWarning("daily mission ", id, ": ", what, " entry '", std::string(part),
                       "' is not a count; left out");
        start = end + 1;
    }
    return out;
}

// Empty until SetDateSource is called; Today tests for that before calling it.
std::function<Date()>& DateSourceFn() {
    static std::function<Date()> fn;
    return fn;
}

Date SystemToday() {
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    // std::tm counts months from 0 and years from 1900, hence the offsets.
    return {local.tm_mday, local.tm_mon + 1, local.tm_year + 1900};
}

}  // namespace

// StoreKey uses these names as store keys for ids 0 to 5, so changing one would cut players off
// from their saved progress.
const char* DailyMissionName(DailyMission m) {
    switch (m) {
        case DailyMission::KILL_CAMPAIGN_MODE:
            return "KILL_CAMPAIGN_MODE";
        case DailyMission::HIT_HEAD:
            return "HIT_HEAD";
        case DailyMission::GET_ENDLESS_HIGHSCORE:
            return "GET_ENDLESS_HIGHSCORE";
        case DailyMission::USE_BOOSTER:
            return "USE_BOOSTER";
        case DailyMission::PLAY_ENDLESS:
            return "PLAY_ENDLESS";
        case DailyMission::PICKUP_WEAPON:
            return "PICKUP_WEAPON";
    }
    return "KILL_CAMPAIGN_MODE";
}

const char* DailyMissionTextKey(int id) {
    static const char* const kMissionKeys[] = {"killcampaign", "hithead",     "endlesshighscore",
                                               "usebooster",   "playendless", "pickupweapon"};
    // The 6 must match the length of kMissionKeys, and its order must follow the mission ids.
    return id >= 0 && id < 6 ? kMissionKeys[id] : nullptr;
}

// ---- one mission ----

DailyMissionItemData::DailyMissionItemData(int missionId, std::string_view dailystages,
                                           std::string_view dailyrewards)
    : id(missionId) {
    std::vector<int> s = ParseNumbers(dailystages, id, "threshold");
    std::vector<int> r = ParseNumbers(dailyrewards, id, "reward");
    // A threshold not above the one before could never be a stage of its own.
    for (int v : s) {
        if (!stages.empty() && v <= stages.back()) {
            LogWarning("daily mission ", id, ": threshold ", v, " is not above ", stages.back(),
                       "; left out");
            continue;
        }
        stages.push_back(v);
    }
    if (r.size() != stages.size())
        LogWarning("daily mission ", id, ": ", stages.size(), " thresholds but ", r.size(),
                   " rewards; keeping the stages that have both");
    // Both lists end up the same length, which lets Prize index rewards with a stage number.
    size_t n = std::min(stages.size(), r.size());
    stages.resize(n);
    rewards.assign(r.begin(), r.begin() + static_cast<long>(n));
}

std::string DailyMissionItemData::StoreKey() const {
    if (id >= 0 && id <= 5) return DailyMissionName(static_cast<DailyMission>(id));
    return "DAILY_MISSION_" + std::to_string(id);
}

int DailyMissionItemData::Amount() const {
    int v = Store().GetInt(StoreKey(), 0);
    if (v >= 0) return v;
    LogWarning("saved '", StoreKey(), "' holds ", v, ", not a count; reading 0");
    return 0;
}

void DailyMissionItemData::SetAmount(long long value) {
    Store().SetInt(StoreKey(), stored::Saturate(value));
}

// Index of the last stage paid, -1 for none. With three stages top is 2, so a saved 5 reads as 2.
// Without stages top is -1 and nothing can count as paid.
int DailyMissionItemData::LastStage() const {
    const std::string key = StoreKey() + "stage";
    int v = Store().GetInt(key, -1);
    const int top = static_cast<int>(stages.size()) - 1;
    if (v >= -1 && v <= top) return v;
    // Above the top: the mission was finished (keep it so, never pay again); below -1: nothing.
    int fixed = v > top ? top : -1;
    LogWarning("saved '", key, "' holds ", v, ", outside -1 to ", top, "; reading ", fixed);
    return fixed;
}

void DailyMissionItemData::SetLastStage(int stage) {
    // The upper bound is at least -1 even without stages, so the clamp's limits never cross.
    Store().SetInt(StoreKey() + "stage", std::clamp(stage, -1, static_cast<int>(stages.size()) - 1));
}

// Highest stage whose threshold is met, paid or not. Thresholds rise, so the first hit from the
// top is the answer: with 10, 25, 50 an amount of 30 gives 1, and 9 gives -1.
int DailyMissionItemData::Stage() const {
    const int a = Amount();
    for (int i = static_cast<int>(stages.size()) - 1; i >= 0; --i)
        if (a >= stages[i]) return i;
    return -1;
}

// Returns a threshold, not an index: that of the next unpaid stage. With 10, 25, 50 and stage 0
// paid it is 25; once all are paid it stays at 50.
int DailyMissionItemData::GetCurrentStage() const {
    if (stages.empty()) return 0;
    const int next = LastStage() + 1;
    if (next < static_cast<int>(stages.size())) return stages[next];
    return stages[std::max(0, LastStage())];
}

int DailyMissionItemData::GetCurrentReward() const {
    const int next = LastStage() + 1;
    return next < static_cast<int>(rewards.size()) ? rewards[next] : 0;
}

std::string DailyMissionItemData::GoalDesc() const {
    const char* key = DailyMissionTextKey(id);
    if (!key) return "Just a test description";
    if (stages.empty()) return TextFormat(key, 0);
    // Before the first threshold Stage() is -1; the clamp then names the first goal.
    const int s = std::clamp(Stage(), 0, std::min(100, static_cast<int>(stages.size()) - 1));
    return TextFormat(key, stages[s]);
}

// Pays every stage reached since the last payment in one sum and marks them paid. With rewards
// 100, 250, 500, stage 0 paid and stage 2 reached, it returns 750. The mark is saved before
// returning, so the caller must credit the result: a second call gives 0.
int DailyMissionItemData::Prize() {
    const int s = Stage();
    const int from = LastStage() + 1;
    long long sum = 0;
    for (int k = from; k <= s; ++k) sum += rewards[k];
    if (s >= from) SetLastStage(s);
    return stored::Saturate(sum);
}

// ---- the list ----

namespace daily {

std::vector<DailyMissionItemData> DefaultMissions() {
    return {
        {0, "10:25:50", "100:250:500"}, {1, "3:10:25", "100:200:400"}, {2, "1:2:3", "150:300:500"},
        {3, "3:8:15", "80:200:350"},    {4, "1:3:5", "100:200:400"},   {5, "5:15:30", "80:200:400"},
    };
}

std::vector<DailyMissionItemData>& DailyMissions() {
    static std::vector<DailyMissionItemData> list = DefaultMissions();
    return list;
}

void SetMissions(std::vector<DailyMissionItemData> missions) {
    // Ids are what the counters are stored under: a second mission of one id would share them.
    std::vector<DailyMissionItemData> unique;
    for (auto& m : missions) {
        if (std::any_of(unique.begin(), unique.end(), [&](const auto& u) { return u.id == m.id; })) {
            LogWarning("daily mission ", m.id, " is listed twice; keeping the first");
            continue;
        }
        unique.push_back(std::move(m));
    }
    // Replaces the whole list, so pointers obtained earlier from GetDailyGoalData no longer hold.
    DailyMissions() = std::move(unique);
}

DailyMissionItemData* GetDailyGoalData(int id) {
    for (auto& m : DailyMissions())
        if (m.id == id) return &m;
    return nullptr;
}

bool CheckDailyGoalPrize(int id) {
    DailyMissionItemData* m = GetDailyGoalData(id);
    return m && m->CanCollect();
}

bool CheckHasGoalDone() {
    auto& list = DailyMissions();
    return std::any_of(list.begin(), list.end(), [](const auto& m) { return m.CanCollect(); });
}

void ResetDailyGoals() {
    for (auto& m : DailyMissions()) m.ResetData();
}

Event<const DailyMissionItemData&>& OnDailyGoalDone() {
    static Event<const DailyMissionItemData&> e;
    return e;
}

bool Later(const Date& a, const Date& b) {
    // Tuples compare year first, then month, then day: 1 February is later than 31 January of the
    // same year.
    return std::tie(a.year, a.month, a.day) > std::tie(b.year, b.month, b.day);
}

Date Today() {
    if (auto& fn = DateSourceFn()) {
        Date d = fn();
        if (d.Valid()) return d;
        LogWarning("the date source gave ", d.ToString(), ", not a date; using the system clock");
    }
    return SystemToday();
}

void SetDateSource(std::function<Date()> source) {
    DateSourceFn() = std::move(source);
}

Date DailyMissionDay() {
    // With nothing saved the default date is used.
    std::string text = Store().GetString("DailyGoalDay", Date::Default().ToString());
    if (auto d = Date::Parse(text)) return *d;
    LogWarning("saved 'DailyGoalDay' holds '", text, "', not a date; reading ", Date::Default().ToString());
    return Date::Default();
}

void SetDailyMissionDay(const Date& day) {
    if (!day.Valid()) {
        LogWarning("not saving the impossible date ", day.ToString(), " as the missions' day");
        return;
    }
    Store().SetString("DailyGoalDay", day.ToString());
}

bool RollOver() {
    const Date today = Today();
    // Only a strictly later day resets. With the clock set back, the counters and the saved day
    // stay as they are until the date passes that day.
    if (!Later(today, DailyMissionDay())) return false;
    // Reset comes before the new day is saved: if the second step never happens, the next call
    // resets again instead of keeping yesterday's counts.
    ResetDailyGoals();
    SetDailyMissionDay(today);
    return true;
}

}  // namespace daily

void AddDailyMission(DailyMission m, int amount) {
    const char* key = DailyMissionName(m);
    if (amount <= 0) {
        LogWarning("daily mission ", key, ": ignoring a report of ", amount);
        return;
    }
    // Must come before the amount is added, or the new day's first report would be wiped by the
    // reset that follows.
    daily::RollOver();
    trace::Emit("daily", {{"mission", key}, {"amount", amount}});
    for (auto& mission : daily::DailyMissions()) {
        if (mission.id != static_cast<int>(m)) continue;
        const int before = mission.Stage();
        // Added as long long, so a sum beyond int does not overflow before SetAmount saturates it.
        mission.SetAmount(static_cast<long long>(mission.Amount()) + amount);
        // One report raises at most one event, even when it passes several stages: from 5 to 30
        // with thresholds 10 and 25 goes from -1 to 1 and raises once.
        if (mission.Stage() != before) daily::OnDailyGoalDone().Raise(mission);
        return;
    }
}

}  // namespace rb
