/*
 * Checks the daily mission panel inside the loaded menu: reported counts raise the mission
 * counters, the open panel lists missions as rows, and a claim turns reached stages into coins.
 * SetUp installs the missions and the stored state before a test calls Load. Tests then feed
 * counts through Report, open the panel and run a frame or two before they read the rows.
 */
#include "menus/MenuUIFixture.h"

using namespace rb;

namespace {

class DailyMissionPanelTest : public test::MenuTest {
  protected:
    void SetUp() override {
        MenuTest::SetUp();
        store().SetInt("TutorialFirstTime", 1);
        // The reward of the fixture's starting day is stored as taken, so the daily bonus panel
        // stays away and the missions panel alone accounts for a menu level of 1.
        store().SetString("DailyBonus", "10:3:2024:1");
        // Goals and prizes pair up by position: mission 0 pays 100 at 5, 200 at 10 and 400 at 20.
        daily::SetMissions({{0, "5:10:20", "100:200:400"}, {1, "3:6", "50:80"}, {5, "2", "30"}});
    }
    // Reports n single steps, so a counter passes through each goal on its way instead of jumping
    // over it.
    static void Report(DailyMission m, int n) {
        for (int i = 0; i < n; ++i) AddDailyMission(m, 1);
    }
    std::vector<int> RowIds() {
        std::vector<int> ids;
        for (auto* r : missions->Rows()) ids.push_back(r->id);
        return ids;
    }
    DailyMissionItem* Row(int id) {
        for (auto* r : missions->Rows())
            if (r->id == id) return r;
        return nullptr;
    }
};

TEST_F(DailyMissionPanelTest, ClaimableRowsComeFirstLatestOnTop) {
    Load();
    Report(DailyMission::HIT_HEAD, 3);
    Report(DailyMission::PICKUP_WEAPON, 2);
    missions->OpenPanel();
    Frames(1);
    // Missions 1 (3 of 3) and 5 (2 of 2) can be claimed and stand above mission 0, which is at 0
    // of 5.
    EXPECT_EQ(RowIds(), (std::vector<int>{5, 1, 0}));
    EXPECT_EQ(ui->MenuLevel(), 1);
    EXPECT_TRUE(Row(1)->CanClaim());
    EXPECT_FALSE(Row(0)->CanClaim());
    EXPECT_EQ(TextOf(Row(0)->lbProg), "[b][FFFD00FF]0[-]/5");
    EXPECT_EQ(TextOf(Row(1)->lbCoin), "[b]50");
    // A full bar measures 74, so 12 of 20 gives 12 * 74 / 20 = 44.4.
    EXPECT_FLOAT_EQ(Row(1)->Progress(), 74.0f);
    missions->HidePanel();
    Frames(1);
    EXPECT_TRUE(missions->Rows().empty());
    EXPECT_EQ(ui->MenuLevel(), 0);
}

TEST_F(DailyMissionPanelTest, ACounterPastTwoStagesPaysBothInOneClaimAndShowsTheNext) {
    Load();
    // 12 is past the goals 5 and 10 but short of 20: one claim pays 100 + 200 = 300, and the row
    // moves on to the 400 prize.
    Report(DailyMission::KILL_CAMPAIGN_MODE, 12);
    missions->OpenPanel();
    Frames(1);
    DailyMissionItem* row = Row(0);
    ASSERT_NE(row, nullptr);
    const int coins = gd->Coin();
    row->TakeReward();
    EXPECT_EQ(gd->Coin(), coins + 300);
    EXPECT_FALSE(row->CanClaim());
    EXPECT_EQ(TextOf(row->lbProg), "[b][FFFD00FF]12[-]/20");
    EXPECT_EQ(TextOf(row->lbCoin), "[b]400");
    EXPECT_NEAR(row->Progress(), 12 * 74.0f / 20, 1e-3f);
    row->TakeReward();  // the button is off: nothing more
    EXPECT_EQ(gd->Coin(), coins + 300);
    Frames(2);
    EXPECT_NE(Row(0), nullptr) << "an unfinished mission keeps its row";
}

TEST_F(DailyMissionPanelTest, ClaimingTheLastStageRemovesTheRowAndTheTickGoes) {
    Load();
    EXPECT_FALSE(Shown(missions->tickicon));
    Report(DailyMission::PICKUP_WEAPON, 2);
    EXPECT_TRUE(Shown(missions->tickicon)) << "the button shows a stage to claim";
    missions->OpenPanel();
    Frames(1);
    const int coins = gd->Coin();
    // Mission 5 has a single stage, so this claim finishes it. Nothing else is claimable, which is
    // why the tick goes too.
    Row(5)->TakeReward();
    Frames(2);
    EXPECT_EQ(gd->Coin(), coins + 30);
    EXPECT_EQ(Row(5), nullptr);
    EXPECT_FALSE(Shown(missions->tickicon));
    missions->HidePanel();
    missions->OpenPanel();
    Frames(1);
    EXPECT_EQ(Row(5), nullptr) << "a finished mission does not come back";
}

TEST_F(DailyMissionPanelTest, ARowRefreshesWhenItsGoalIsReachedWhileOpen) {
    Load();
    missions->OpenPanel();
    Frames(1);
    EXPECT_FALSE(Row(1)->CanClaim());
    Report(DailyMission::HIT_HEAD, 3);
    // No frame runs between the report and this check: the report itself has to refresh the open
    // row.
    EXPECT_TRUE(Row(1)->CanClaim());
    EXPECT_EQ(TextOf(Row(1)->lbProg), "[b][FFFD00FF]3[-]/3");
}

TEST_F(DailyMissionPanelTest, ClaimingAMissionThatIsNotListedPaysNothing) {
    Load();
    const int coins = gd->Coin();
    // Mission 4 is not among the three installed, so it has no row to pass either.
    EXPECT_EQ(missions->CollectPrize(4, nullptr), 0);
    EXPECT_EQ(gd->Coin(), coins);
}

TEST_F(DailyMissionPanelTest, TheFirstMenuOfANewDayClearsTheCounters) {
    Load();
    Report(DailyMission::KILL_CAMPAIGN_MODE, 7);
    Load();
    EXPECT_EQ(daily::GetDailyGoalData(0)->Amount(), 7) << "same day";
    // The counters are cleared while the menu loads, so the date has to move before Load.
    today = {11, 3, 2024};
    Load();
    EXPECT_EQ(daily::GetDailyGoalData(0)->Amount(), 0);
    EXPECT_EQ(daily::DailyMissionDay(), (Date{11, 3, 2024}));
}

}  // namespace
