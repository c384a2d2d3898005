#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Event.h"
#include "progress/StoredValue.h"

namespace rb {

enum class DailyMission {
    KILL_CAMPAIGN_MODE = 0,
    HIT_HEAD = 1,
    GET_ENDLESS_HIGHSCORE = 2,
    USE_BOOSTER = 3,
    PLAY_ENDLESS = 4,
    PICKUP_WEAPON = 5
};

const char* DailyMissionName(DailyMission m);
// The language key of a mission kind's description ("killcampaign"); nullptr for an id outside
// the kinds.
const char* DailyMissionTextKey(int id);

// One daily mission: today's counter and the highest stage collected live in the store, under the
// kind's name and that name followed by "stage".
class DailyMissionItemData {
  public:
    int id = 0;
    std::vector<int> stages;   // thresholds, ascending
    std::vector<int> rewards;  // coins per stage

    DailyMissionItemData() = default;
    // Thresholds and rewards as decimals joined by ":" ("5:10:20", "100:200:400"). Entries that do
    // not read, thresholds out of order and rewards without a threshold are dropped with a log line.
    DailyMissionItemData(int id, std::string_view dailystages, std::string_view dailyrewards);

    std::string StoreKey() const;
    int Amount() const;               // a damaged stored counter reads 0
    void SetAmount(long long value);  // stored within 0 to INT_MAX
    int LastStage() const;            // -1 when none collected; clamped into the stages
    void SetLastStage(int stage);

    int Stage() const;  // highest reached, -1 none
    bool CanCollect() const { return LastStage() < Stage(); }
    int GetCurrentStage() const;   // the next threshold, or the last one when all are collected
    int GetCurrentReward() const;  // coins of the next stage, 0 when none is left
    bool TotallyDone() const { return LastStage() >= static_cast<int>(stages.size()) - 1; }
    std::string GoalDesc() const;
    void ResetData() { SetAmount(0); }
    // Collects every reached, uncollected stage: returns their coins and marks them collected.
    int Prize();
};

namespace daily {

// The authored missions, one per kind, in the order the missions screen lists them.
std::vector<DailyMissionItemData>& DailyMissions();
void SetMissions(std::vector<DailyMissionItemData> missions);
std::vector<DailyMissionItemData> DefaultMissions();

DailyMissionItemData* GetDailyGoalData(int id);
bool CheckDailyGoalPrize(int id);
bool CheckHasGoalDone();
void ResetDailyGoals();
// Raised when a report moves a mission into a new stage.
Event<const DailyMissionItemData&>& OnDailyGoalDone();

// Chronological order of two dates (Date's own comparison goes by its fields: day first).
bool Later(const Date& a, const Date& b);

// The local calendar date; tests and tools replace the source (nullptr: the system clock).
Date Today();
void SetDateSource(std::function<Date()> source);

// The stored day of the missions' counters ("DailyGoalDay"); a damaged one reads 18:12:1995.
Date DailyMissionDay();
void SetDailyMissionDay(const Date& day);
// Clears the counters when today is later than their day, and stores today. True when it did.
bool RollOver();

}  // namespace daily

// The list's operations by the names the rest of the game knows them.
using daily::CheckDailyGoalPrize;
using daily::CheckHasGoalDone;
using daily::DailyMissions;
using daily::GetDailyGoalData;
using daily::OnDailyGoalDone;
using daily::ResetDailyGoals;

// Adds progress to today's count of a daily mission. A new day is rolled over first, so what the
// player does after midnight counts for the new day.
void AddDailyMission(DailyMission m, int amount);

}  // namespace rb
