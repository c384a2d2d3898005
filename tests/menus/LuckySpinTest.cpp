/*
 * Tests the lucky spin from its slot draw and countdown text up to whole spins on the menu. A
 * fixture test calls Load before it touches the wheel, then starts a spin and steps frames: phase
 * 2 means the wheel has stopped, and spinning turns false when the spin is over. The drawn slot is
 * read from savePrizeIndex, and what was paid shows as a change in the coins and the four booster
 * counts.
 */
#include "menus/MenuUIFixture.h"

using namespace rb;

namespace {

class LuckySpinTest : public test::MenuTest {
  protected:
    void SetUp() override {
        MenuTest::SetUp();
        // Both values are stored after the base set-up and before the test's own Load, so they are
        // in place when the menu comes up.
        store().SetInt("TutorialFirstTime", 1);
        store().SetString("DailyBonus", "10:3:2024:1");  // taken today: no daily panel in the way
    }
    // Runs frames of a physics step each until the spin is over (or a minute has gone).
    void RunSpinToEnd() {
        // The cap of 3000 frames turns a spin that never ends into a failed check instead of a
        // hang. A failed ASSERT leaves only this helper; the calling test runs on.
        for (int i = 0; i < 3000 && spin->spinning; ++i) engine->Frame(0.02f);
        ASSERT_FALSE(spin->spinning);
    }
    void RunUntilStopped() {
        // Stops earlier than RunSpinToEnd: at phase 2 spinning is still true, so the wheel can be
        // measured at rest before the spin finishes.
        for (int i = 0; i < 3000 && spin->phase <= 1; ++i) engine->Frame(0.02f);
        ASSERT_EQ(spin->phase, 2);
    }
    int Boosters() { return gd->Booster(0) + gd->Booster(1) + gd->Booster(2) + gd->Booster(3); }
    // A wheel whose every slot pays the given prize, so what a spin paid reads off the totals.
    void AllSlots(SlotType t, int num) {
        for (auto& s : spin->slots) {
            s.sType = t;
            s.num = num;
        }
    }
};

TEST(LuckySpinDraw, WeightsSplitTheNinetyNineDrawsInOrder) {
    struct Case {
        std::vector<int> weights;
        int r, slot;
    };
    // Each slot takes as many draws as its weight, in order: with 50, 30, 20 slot 0 takes 0 to 49,
    // slot 1 takes 50 to 79 and slot 2 the rest. A draw past the sum, such as 20 with weights 10,
    // 10, falls back to slot 0, as does an empty list. A slot of weight 0 is passed over.
    const Case cases[] = {
        {{50, 30, 20}, 0, 0},
        {{50, 30, 20}, 49, 0},
        {{50, 30, 20}, 50, 1},
        {{50, 30, 20}, 79, 1},
        {{50, 30, 20}, 80, 2},
        {{50, 30, 20}, 98, 2},
        {{10, 10}, 19, 1},
        {{10, 10}, 20, 0},
        {{10, 10}, 98, 0},
        {{0, 0, 5}, 3, 2},
        {{}, 7, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(LuckySpinUI::PrizeIndexFor(c.weights, c.r), c.slot) << "r " << c.r;
}

TEST(LuckySpinDraw, TheCountdownReadsMinutesAndSecondsWithTwoDigits) {
    EXPECT_EQ(LuckySpinUI::FormatTimeLeft(300), "[b]05:00");
    EXPECT_EQ(LuckySpinUI::FormatTimeLeft(299), "[b]04:59");
    EXPECT_EQ(LuckySpinUI::FormatTimeLeft(59), "[b]00:59");
    // Minutes are not folded into hours: 3725 s is 62 * 60 + 5.
    EXPECT_EQ(LuckySpinUI::FormatTimeLeft(3725), "[b]62:05");
}

TEST_F(LuckySpinTest, CountdownRoundsAndTheFreeSpinComesAfterFiveMinutes) {
    Load();
    gd->SetLastTimeFreeSpin(static_cast<float>(LuckySpinUI::Now()) - 0.4f);
    spin->ShowTimeLeft();
    EXPECT_EQ(TextOf(spin->lbTimeLeft), "[b]05:00") << "299.6 s left";
    // 241 s of the 300 have gone, which leaves 59.
    gd->SetLastTimeFreeSpin(static_cast<float>(LuckySpinUI::Now()) - 241);
    spin->ShowTimeLeft();
    EXPECT_EQ(TextOf(spin->lbTimeLeft), "[b]00:59");
    EXPECT_EQ(spin->freespinturns, 0);
    EXPECT_TRUE(On(spin->groupTimer));
    EXPECT_FALSE(Shown(spin->popupPanel));

    gd->SetLastTimeFreeSpin(0);
    // Half a second more than the whole wait, so it has run out however the 0.25 s frames fall.
    engine->RunFor(300.5, 0.25f);
    EXPECT_EQ(spin->freespinturns, 1);
    EXPECT_EQ(TextOf(spin->lbTimeLeft), Text("spinfreeready"));
    EXPECT_FALSE(On(spin->groupTimer));
    EXPECT_TRUE(Shown(spin->popupPanel)) << "the menu announces the free spin";
    EXPECT_TRUE(Shown(spin->tickicon));
}

TEST_F(LuckySpinTest, EverySpinStopsWithItsDrawnSlotUnderThePointerAndPaysItOnce) {
    Load();
    spin->ShowLuckySpin();
    for (uint64_t seed : {1u, 2u, 3u, 7u, 11u, 42u}) {
        // A fixed seed makes each draw repeatable, so a failure can be replayed from the seed in
        // its message.
        engine->random().Seed(seed);
        gd->SetCoin(10000);
        const int coins = gd->Coin(), boosters = Boosters();
        spin->SpinWithVideo();  // no video service in tests: nothing turns
        EXPECT_FALSE(spin->spinning);
        // Started directly, so no price is taken and the change in coins is the prize alone.
        spin->StartSpin(false);
        // The slot is already drawn when StartSpin returns; the turning only has to bring it under
        // the pointer.
        const int slot = spin->savePrizeIndex;
        ASSERT_GE(slot, 0);
        EXPECT_FALSE(Shown(spin->backButton));
        RunUntilStopped();
        EXPECT_LT(spin->AngleToPointer(slot), 8.0f) << "seed " << seed << " slot " << slot;
        RunSpinToEnd();
        const SpinSlot& s = spin->slots[static_cast<size_t>(slot)];
        const int paidCoins = gd->Coin() - coins, paidBoosters = Boosters() - boosters;
        if (s.sType == SlotType::COIN) {
            EXPECT_EQ(paidCoins, s.num);
            EXPECT_EQ(paidBoosters, 0);
        } else {
            EXPECT_EQ(paidCoins, 0);
            // ALLBOOSTER pays its number to each of the four kinds, so a prize of 2 raises the sum
            // by 8.
            EXPECT_EQ(paidBoosters, s.sType == SlotType::ALLBOOSTER ? 4 * s.num : s.num);
        }
        EXPECT_TRUE(Shown(spin->backButton));
        EXPECT_TRUE(Shown(s.lightUp));
    }
}

TEST_F(LuckySpinTest, ACoinSpinNeedsMoreCoinsThanItsPrice) {
    Load();
    // Boosters as prizes keep the coin balance free of winnings, so it shows only the price.
    AllSlots(SlotType::HEALTH, 1);
    spin->ShowLuckySpin();
    int refused = 0;
    ui->onNotEnoughCoin.Add([&](int) { ++refused; });
    // A balance equal to the price is refused; one coin more is accepted and leaves exactly 1.
    gd->SetCoin(spin->spinPrice);
    spin->SpinWithCoin();
    EXPECT_FALSE(spin->spinning);
    EXPECT_EQ(gd->Coin(), spin->spinPrice);
    EXPECT_EQ(refused, 1);
    gd->SetCoin(spin->spinPrice + 1);
    spin->SpinWithCoin();
    EXPECT_TRUE(spin->spinning);
    EXPECT_EQ(gd->Coin(), 1);
    spin->SpinWithCoin();  // ignored while turning
    EXPECT_EQ(gd->Coin(), 1);
}

TEST_F(LuckySpinTest, ClosingDuringASpinPaysTheDrawnPrizeOnceWhenEverItHappens) {
    Load();
    AllSlots(SlotType::COIN, 100);
    struct Case {
        const char* when;
        int steps;  // physics steps before closing; -1: after the prize was paid, while blinking
    };
    for (Case c : {Case{"at once", 0}, Case{"while turning", 40}, Case{"while blinking", -1}}) {
        gd->SetCoin(0);
        spin->ShowLuckySpin();
        spin->StartSpin(false);
        if (c.steps >= 0)
            for (int i = 0; i < c.steps; ++i) engine->Frame(0.02f);
        else
            RunUntilStopped(), engine->Frame(0.02f);
        // The spin counts as running in all three cases, even when the prize has already been
        // paid, so closing has to tell a paid spin from an unpaid one.
        EXPECT_TRUE(spin->spinning) << c.when;
        spin->HideLuckySpin();
        EXPECT_FALSE(spin->spinning) << c.when;
        EXPECT_EQ(gd->Coin(), 100) << c.when;
        EXPECT_EQ(ui->MenuLevel(), 0) << c.when;
        engine->RunFor(3, 0.02f);
        EXPECT_EQ(gd->Coin(), 100) << c.when << ": nothing more after the close";
        // The menu level must not be lowered twice for one opening.
        spin->HideLuckySpin();  // a second close changes nothing
        EXPECT_EQ(ui->MenuLevel(), 0) << c.when;
    }
}

TEST_F(LuckySpinTest, AFreeSpinIsSpentAndTheNextOneWaitsFiveMinutesAgain) {
    Load();
    AllSlots(SlotType::ALLBOOSTER, 2);
    engine->RunFor(301, 0.25f);
    ASSERT_EQ(spin->freespinturns, 1);
    spin->ShowLuckySpin();
    EXPECT_TRUE(Shown(spin->groupFreeSpin));
    EXPECT_FALSE(Shown(spin->groupPayToSpin));
    const int before[4] = {gd->Booster(0), gd->Booster(1), gd->Booster(2), gd->Booster(3)};
    spin->SpinWithFree();
    ASSERT_TRUE(spin->spinning);
    EXPECT_EQ(spin->freespinturns, 0);
    RunSpinToEnd();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(gd->Booster(i), before[i] + 2) << "booster " << i;
    EXPECT_EQ(TextOf(spin->healBooster), "[b]x" + std::to_string(before[0] + 2));
    engine->RunFor(2, 0.25f);
    EXPECT_EQ(spin->freespinturns, 0) << "the turn was spent";
    spin->SpinWithFree();
    EXPECT_FALSE(spin->spinning);
    spin->HideLuckySpin();
    spin->ShowLuckySpin();
    EXPECT_FALSE(Shown(spin->groupFreeSpin)) << "reopening shows no second free spin";
    EXPECT_TRUE(Shown(spin->groupPayToSpin));
    // With the 2 s above this makes 298 s since the spin ended, just short of the wait; the 3 s
    // that follow bring it to 301.
    engine->RunFor(296, 0.25f);
    EXPECT_EQ(spin->freespinturns, 0);
    engine->RunFor(3, 0.25f);
    EXPECT_EQ(spin->freespinturns, 1) << "five minutes after the free spin ended";
}

TEST_F(LuckySpinTest, LeavingAFreeSpinEarlyStillRestartsTheWait) {
    Load();
    AllSlots(SlotType::COIN, 50);
    engine->RunFor(301, 0.25f);
    spin->ShowLuckySpin();
    gd->SetCoin(0);
    spin->SpinWithFree();
    engine->Frame(0.02f);
    // Closing after a single frame must do both jobs of a finished spin: pay the prize and restart
    // the wait.
    spin->HideLuckySpin();
    EXPECT_EQ(gd->Coin(), 50);
    engine->RunFor(5, 0.25f);
    EXPECT_EQ(spin->freespinturns, 0) << "no endless free spins by closing the screen";
    spin->ShowLuckySpin();
    spin->SpinWithFree();
    EXPECT_FALSE(spin->spinning);
}

TEST_F(LuckySpinTest, TheSpinScreenCountsAsAMenuLayer) {
    Load();
    EXPECT_FLOAT_EQ(cfg->soundMultiplier, 0.25f);
    spin->ShowLuckySpin();
    EXPECT_EQ(ui->MenuLevel(), 1);
    // One open layer silences the 0.25 of the bare menu, and closing has to bring it back.
    EXPECT_FLOAT_EQ(cfg->soundMultiplier, 0.0f);
    spin->HideLuckySpin();
    EXPECT_EQ(ui->MenuLevel(), 0);
    EXPECT_FLOAT_EQ(cfg->soundMultiplier, 0.25f);
}

}  // namespace
