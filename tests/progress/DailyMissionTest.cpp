/*
 * Tests the daily missions: reports raise a counter in the key-value store, the counter is
 * compared with rising stages, and collecting pays each stage reached and not yet paid. A new
 * calendar day clears the counters but not the collected stages. The mission list, the date source
 * and the store are shared by the process, so the fixture sets them up before each test and puts
 * them back after it. Tests move the clock by assigning a new date.
 */
#include <gtest/gtest.h>

#include "platform/core/Paths.h"
#include "platform/store/KeyValueStore.h"
#include "progress/DailyMission.h"
#include "progress/Localization.h"

using namespace rb;

namespace {

class DailyMissionTest : public ::testing::Test {
  protected:
    // Day, month, year. The date source reads this member at every call, so an assignment takes
    // effect at once.
    Date today{10, 3, 2024};
    void SetUp() override {
        KeyValueStore::Open("");
        // The descriptions come from the English pack, whatever ran before in this process.
        Paths::contentDir = std::string(RAGBRAWL_SOURCE_DIR) + "/content";
        lang::Load(lang::kEnglish);
        daily::SetDateSource([this] { return today; });
        // Each mission is an id, its stages and the reward for each stage. Mission 0 pays 100 at 5
        // kills, 200 at 10 and 400 at 20; mission 1 counts head hits.
        daily::SetMissions({{0, "5:10:20", "100:200:400"}, {1, "3", "50"}});
        daily::RollOver();  // the counters' day is today
    }
    void TearDown() override {
        // The date source holds a pointer to this fixture, so it must be taken out before the
        // fixture is destroyed.
        daily::SetDateSource(nullptr);
        daily::SetMissions(daily::DefaultMissions());
        KeyValueStore::Close();
    }
    // Looked up again at each call, since a test may replace the mission list. Mission 0 must be
    // listed, as the pointer is not checked.
    DailyMissionItemData& kills() { return *daily::GetDailyGoalData(0); }
    // Sends n separate reports of 1, so each threshold is crossed by a report of its own.
    static void Kills(int n) {
        for (int i = 0; i < n; ++i) AddDailyMission(DailyMission::KILL_CAMPAIGN_MODE, 1);
    }
};

TEST_F(DailyMissionTest, TwelveKillsReachTheSecondStageAndPayBothStagesAtOnce) {
    Kills(12);
    // Stages are numbered from 0: 12 kills pass 5 and 10 but not 20, which gives 1.
    EXPECT_EQ(kills().Stage(), 1);
    EXPECT_TRUE(kills().CanCollect());
    EXPECT_TRUE(daily::CheckDailyGoalPrize(0));
    // Prize() pays and also marks the stages as collected: 100 + 200 here, and 0 when it is called
    // again below.
    EXPECT_EQ(kills().Prize(), 300);
    EXPECT_EQ(kills().LastStage(), 1);
    EXPECT_EQ(kills().GetCurrentStage(), 20);
    EXPECT_EQ(kills().GetCurrentReward(), 400);
    EXPECT_FALSE(kills().CanCollect());
    EXPECT_EQ(kills().Prize(), 0) << "a stage is paid once";
}

TEST_F(DailyMissionTest, TheGoalDoneEventComesOnlyOnTheReportThatCrossesAThreshold) {
    std::vector<int> raised;
    int id =
        daily::OnDailyGoalDone().Add([&](const DailyMissionItemData& m) { raised.push_back(m.Amount()); });
    Kills(11);
    // The listener writes to a local vector and the event outlives the test, so it is removed
    // before the vector goes.
    daily::OnDailyGoalDone().Remove(id);
    EXPECT_EQ(raised, (std::vector<int>{5, 10}));
}

TEST_F(DailyMissionTest, ANewDayClearsTheCountersButKeepsCollectedStages) {
    Kills(12);
    kills().Prize();
    today = {11, 3, 2024};
    EXPECT_TRUE(daily::RollOver());
    EXPECT_EQ(kills().Amount(), 0);
    EXPECT_EQ(kills().LastStage(), 1);
    // Kills of the day before are gone, so 12 + 19 does not reach 20. Passing 5 and 10 again pays
    // nothing, as those stages stay collected.
    Kills(19);
    EXPECT_FALSE(kills().CanCollect()) << "only the third stage is left, at 20 on one day";
    Kills(1);
    EXPECT_EQ(kills().Prize(), 400);
    EXPECT_TRUE(kills().TotallyDone());
    EXPECT_EQ(kills().GetCurrentReward(), 0);
    EXPECT_EQ(kills().GetCurrentStage(), 20);
}

TEST_F(DailyMissionTest, ReportsAfterMidnightCountForTheNewDay) {
    Kills(4);
    today = {11, 3, 2024};
    Kills(2);  // before any screen rolls the day over
    // 2 and not 6: the report itself notices the new date and clears the counter before it adds.
    EXPECT_EQ(kills().Amount(), 2);
    EXPECT_FALSE(daily::RollOver()) << "the report already moved to the new day";
    EXPECT_EQ(kills().Amount(), 2);
}

TEST_F(DailyMissionTest, TheDayRollsOverByCalendarOrderNotByTheDayOfTheMonth) {
    struct Case {
        Date stored, now;
        bool rolls;
    };
    // In the case where the clock went back, the day of the month rises from 2 to 28, yet the date
    // is earlier, so nothing may be cleared.
    const Case cases[] = {
        {{31, 1, 2024}, {1, 2, 2024}, true},    // day of the month goes down
        {{31, 12, 2023}, {1, 1, 2024}, true},   // new year
        {{10, 3, 2024}, {10, 3, 2024}, false},  // same day
        {{2, 3, 2024}, {28, 2, 2024}, false},   // the clock went back
        {{18, 12, 1995}, {1, 1, 2000}, true},   // never played
    };
    for (const Case& c : cases) {
        today = c.stored;
        // The stored day is set to match today before the kill is reported, or that report would
        // roll the day over itself.
        daily::SetDailyMissionDay(c.stored);
        Kills(1);
        today = c.now;
        EXPECT_EQ(daily::RollOver(), c.rolls) << c.stored.ToString() << " -> " << c.now.ToString();
        // Only zero or not zero is compared, because kills from a case that did not roll over are
        // still there in the next one.
        EXPECT_EQ(kills().Amount() == 0, c.rolls) << c.stored.ToString() << " -> " << c.now.ToString();
    }
}

TEST_F(DailyMissionTest, TheDescriptionNamesTheStageReached) {
    EXPECT_NE(kills().GoalDesc().find('5'), std::string::npos);
    Kills(10);
    EXPECT_NE(kills().GoalDesc().find("10"), std::string::npos);
    // No mission kind has this id, so the fallback text is used.
    DailyMissionItemData other(42, "1", "1");
    EXPECT_EQ(other.GoalDesc(), "Just a test description");
}

TEST_F(DailyMissionTest, DamagedStoredValuesReadAsSoundDefaultsAndNeverPayTwice) {
    auto& s = KeyValueStore::instance();
    s.SetInt("KILL_CAMPAIGN_MODE", -7);
    EXPECT_EQ(kills().Amount(), 0);
    // The highest stage is 2, so 9 reads as all collected and 30 kills pay nothing. Below, −5
    // reads as −1, nothing collected yet.
    s.SetInt("KILL_CAMPAIGN_MODEstage", 9);  // past the top: finished
    s.SetInt("KILL_CAMPAIGN_MODE", 30);
    EXPECT_EQ(kills().LastStage(), 2);
    EXPECT_EQ(kills().Prize(), 0);
    s.SetInt("KILL_CAMPAIGN_MODEstage", -5);
    EXPECT_EQ(kills().LastStage(), -1);
    s.SetString("DailyGoalDay", "99:99:abc");
    EXPECT_EQ(daily::DailyMissionDay(), Date::Default());
}

TEST_F(DailyMissionTest, AuthoredStagesThatCannotWorkAreDropped) {
    struct Case {
        const char* stages;
        const char* rewards;
        std::vector<int> wantStages, wantRewards;
    };
    // Stages that are unreadable or do not rise are dropped before rewards are paired: in "5:x:20"
    // the second reward goes to 20. Then the longer list is cut to the length of the shorter.
    const Case cases[] = {
        {"5:10:20", "1:2:3", {5, 10, 20}, {1, 2, 3}},
        {"5:x:20", "1:2", {5, 20}, {1, 2}},
        {"5:5:3:9", "1:2:3", {5, 9}, {1, 2}},
        {"5:10", "7", {5}, {7}},
        {"", "", {}, {}},
    };
    for (const Case& c : cases) {
        DailyMissionItemData m(3, c.stages, c.rewards);
        EXPECT_EQ(m.stages, c.wantStages) << c.stages;
        EXPECT_EQ(m.rewards, c.wantRewards) << c.stages;
    }
    DailyMissionItemData empty(3, "", "");
    EXPECT_EQ(empty.Stage(), -1);
    EXPECT_EQ(empty.GetCurrentStage(), 0);
    EXPECT_EQ(empty.Prize(), 0);
}

TEST_F(DailyMissionTest, AMissionListedTwiceIsCountedOnce) {
    daily::SetMissions({{0, "2", "10"}, {0, "1", "999"}});
    ASSERT_EQ(daily::DailyMissions().size(), 1u);
    Kills(2);
    EXPECT_EQ(kills().Amount(), 2);
    // The first entry wins: its stage of 2 pays 10, and the 999 of the repeat is never used.
    EXPECT_EQ(kills().Prize(), 10);
}

TEST_F(DailyMissionTest, OnlyListedKindsCountAndNothingButPositiveReports) {
    AddDailyMission(DailyMission::PICKUP_WEAPON, 3);  // not in this list
    // A report for a kind that is not listed leaves no counter in the store.
    EXPECT_EQ(KeyValueStore::instance().GetInt("PICKUP_WEAPON", 0), 0);
    AddDailyMission(DailyMission::HIT_HEAD, -2);
    AddDailyMission(DailyMission::HIT_HEAD, 0);
    EXPECT_EQ(daily::GetDailyGoalData(1)->Amount(), 0);
    EXPECT_FALSE(daily::CheckHasGoalDone());
    AddDailyMission(DailyMission::HIT_HEAD, 3);
    EXPECT_TRUE(daily::CheckHasGoalDone());
}

}  // namespace
