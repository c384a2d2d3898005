/*
 * Checks the daily reward over several menu visits on dates the tests choose. Visit loads the menu
 * and tells whether the panel came up; Collect claims and runs time until the panel has closed.
 * One visit hands over to the next through the stored "DailyBonus" string, day:month:year:index,
 * whose date is the last claim and whose index is the reward to pay next.
 */
#include "menus/MenuUIFixture.h"

using namespace rb;

namespace {

class DailyRewardTest : public test::MenuTest {
  protected:
    void SetUp() override {
        MenuTest::SetUp();
        // With this at 0 no reward is offered at all, so the tests need it set before they load
        // the menu.
        store().SetInt("TutorialFirstTime", 1);
    }
    // A menu visit: the panel shows when the reward is due.
    bool Visit() {
        Load();
        return Shown(ui->dailyBonusPanel);
    }
    void Collect() {
        EXPECT_TRUE(ui->CollectPrize());
        engine->RunFor(1.2, 0.05f);  // the panel goes a second later
    }
};

TEST_F(DailyRewardTest, TheFirstVisitPaysDayOneAndTheNextDayPaysDayTwo) {
    // With nothing stored the reward counts as never taken: it is due, and the index starts at 0.
    ASSERT_EQ(store().GetString("DailyBonus", "<none>"), "<none>");
    ASSERT_TRUE(Visit());
    EXPECT_EQ(ui->today, 0);
    EXPECT_EQ(ui->MenuLevel(), 1);
    EXPECT_FALSE(Shown(ui->mVisual));
    const int coins = gd->Coin();
    Collect();
    EXPECT_EQ(gd->Coin(), coins + ui->listDailyAmount[0]);
    EXPECT_EQ(store().GetString("DailyBonus", ""), "10:3:2024:1");
    EXPECT_FALSE(Shown(ui->dailyBonusPanel));
    EXPECT_EQ(ui->MenuLevel(), 0);
    EXPECT_TRUE(Shown(ui->mVisual));

    EXPECT_FALSE(Visit()) << "once a day";
    today = {11, 3, 2024};
    ASSERT_TRUE(Visit());
    EXPECT_EQ(ui->today, 1);
    EXPECT_EQ(ui->prize, ui->listDailyAmount[1]);
}

TEST_F(DailyRewardTest, TheDayIndexCyclesThroughFiveDaysWhateverTheGaps) {
    // One visit: the string stored before it, its date, whether the panel must show, the index it
    // must pay and the string left behind. When nothing is due, day is not looked at and the
    // string must stay as it was.
    struct Case {
        const char* stored;
        Date visit;
        bool due;
        int day;
        const char* after;
    };
    // The index runs from 0 to 4 and wraps: "9:3:2024:4" visited on the 10th pays index 4 and
    // stores 10:3:2024:0. In the last row the date is fine but index 9 is outside that range, so
    // the visit starts over at index 0 and stores 1.
    const Case cases[] = {
        {"9:3:2024:4", {10, 3, 2024}, true, 4, "10:3:2024:0"},
        {"1:1:2020:2", {10, 3, 2024}, true, 2, "10:3:2024:3"},  // years away: no reset
        {"28:2:2024:3", {1, 3, 2024}, true, 3, "1:3:2024:4"},   // the day of the month went down
        {"10:3:2024:2", {10, 3, 2024}, false, 0, "10:3:2024:2"},
        {"11:3:2024:2", {10, 3, 2024}, false, 0, "11:3:2024:2"},  // a clock set back pays nothing
        {"garbage", {10, 3, 2024}, true, 0, "10:3:2024:1"},       // damaged: read as never taken
        {"10:2:2024:9", {10, 3, 2024}, true, 0, "10:3:2024:1"},
    };
    for (const Case& c : cases) {
        // Overwriting the string makes each case independent of what the one before it stored.
        store().SetString("DailyBonus", c.stored);
        today = c.visit;
        EXPECT_EQ(Visit(), c.due) << c.stored;
        if (c.due) {
            EXPECT_EQ(ui->today, c.day) << c.stored;
            Collect();
        }
        EXPECT_EQ(store().GetString("DailyBonus", ""), c.after) << c.stored;
    }
}

TEST_F(DailyRewardTest, TheCardsMarkTheDayDueAndTheDaysAlreadyTaken) {
    store().SetString("DailyBonus", "9:3:2024:2");
    ASSERT_TRUE(Visit());
    ASSERT_EQ(ui->listDailyItem.size(), 5u);
    for (int k = 0; k < 5; ++k) {
        // Index 2 is due, so cards 0 and 1 carry the taken mask and card 2 the mark for today. The
        // labels count from one: card 3 reads as day 4.
        DailyItem* item = ui->listDailyItem[static_cast<size_t>(k)].get();
        EXPECT_EQ(TextOf(item->lbAmount),
                  "[b]" + std::to_string(ui->listDailyAmount[static_cast<size_t>(k)]));
        EXPECT_EQ(Shown(item->masktoday), k == 2) << k;
        EXPECT_EQ(Shown(item->mask), k < 2) << k;
        const std::string want = k == 2 ? "[b]" + Text("today") : Text("day") + " " + std::to_string(k + 1);
        EXPECT_EQ(TextOf(item->lbDay), want) << k;
    }
    Collect();
    EXPECT_TRUE(On(ui->listDailyItem[2]->mask)) << "the day taken is ticked";
}

TEST_F(DailyRewardTest, TheRewardIsPaidOnceHoweverOftenCollectIsPressed) {
    ASSERT_TRUE(Visit());
    const int coins = gd->Coin();
    EXPECT_TRUE(ui->CollectPrize());
    // The panel is still up here, so it is the claim already made that refuses this call and the
    // click below. The call after the wait covers the closed panel.
    EXPECT_FALSE(ui->CollectPrize());
    ui->collectButton->Click();
    engine->RunFor(1.2, 0.05f);
    EXPECT_FALSE(ui->CollectPrize()) << "the panel is gone";
    EXPECT_EQ(gd->Coin(), coins + ui->listDailyAmount[0]);
    EXPECT_EQ(store().GetString("DailyBonus", ""), "10:3:2024:1");
}

TEST_F(DailyRewardTest, BeforeTheFirstTutorialNoRewardIsOffered) {
    store().SetInt("TutorialFirstTime", 0);
    EXPECT_FALSE(Visit());
    EXPECT_TRUE(Shown(ui->mVisual));
    EXPECT_EQ(store().GetString("DailyBonus", "<none>"), "<none>");
}

TEST_F(DailyRewardTest, TheHeroOfferComesOnceThePanelHasGone) {
    int offers = 0;
    MenuUI::offerHero = [&] { ++offers; };
    ASSERT_TRUE(Visit());
    // The panel is still open, and the offer must not come up over it.
    EXPECT_EQ(offers, 0);
    Collect();
    EXPECT_EQ(offers, 1);
    // The hook is static and refers to the local counter, so it is emptied before the counter goes
    // out of scope.
    MenuUI::offerHero = nullptr;
}

}  // namespace
