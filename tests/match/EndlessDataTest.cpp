/*
 * Drives a bare EndlessData through its stages, with no scene or match around it. Each NextEndless
 * call moves the same object on by one stage, so the checks depend on the order of the steps and
 * on the state the earlier ones left.
 */
#include <gtest/gtest.h>

#include "match/EndlessData.h"

using namespace rb;

namespace {

// The tiers a run goes through, stage after stage, from a fresh run.
TEST(EndlessData, TiersGrowStageByStageAndHoldAtTheTop) {
    struct Stage {
        int mapStage, botStage, difficulty, coins;
        bool drop, equip;
        int chance;
    };
    // Row 0 is the state after the first step, which is stage 2. The last two rows are equal to
    // show that a further step at the top changes nothing.
    const std::vector<Stage> run = {
        {0, 2, 1, 5, false, false, 40}, {0, 3, 1, 5, false, false, 50}, {1, 1, 1, 10, true, false, 30},
        {1, 2, 1, 10, true, false, 40}, {1, 3, 1, 10, true, false, 50}, {2, 1, 2, 15, false, true, 30},
        {2, 2, 2, 15, false, true, 40}, {2, 3, 2, 15, false, true, 50}, {3, 1, 3, 20, true, true, 30},
        {3, 2, 3, 20, true, true, 40},  {3, 3, 3, 20, true, true, 50},  {4, 3, 3, 25, true, true, 50},
        {4, 3, 3, 25, true, true, 50},
    };
    EndlessData e(0, 1, {0, 1, 2}, false, false);
    EXPECT_EQ(e.BotDifficulty(), 1);
    EXPECT_EQ(e.CoinsPerKill(), 5);
    EXPECT_EQ(e.weaponPool, 11);
    EXPECT_EQ(e.pickUpChance, 0);
    for (size_t i = 0; i < run.size(); ++i) {
        SCOPED_TRACE("stage " + std::to_string(i + 2));
        e.NextEndless();
        const Stage& s = run[i];
        EXPECT_EQ(e.mapStage, s.mapStage);
        EXPECT_EQ(e.botStage, s.botStage);
        EXPECT_EQ(e.BotDifficulty(), s.difficulty);
        EXPECT_EQ(e.CoinsPerKill(), s.coins);
        EXPECT_EQ(e.weaponDrop, s.drop);
        EXPECT_EQ(e.weaponEquip, s.equip);
        EXPECT_EQ(e.pickUpChance, s.chance);
        EXPECT_EQ(e.weaponPool, 13);
        // With three pieces the index wraps: i = 1 gives 2, and i = 2 gives 3 % 3 = 0.
        EXPECT_EQ(e.currentID, static_cast<int>((i + 1) % 3));
    }
}

TEST(EndlessData, NoUnlockedPiecesKeepsTheIndexAtZero) {
    // An empty list has no length to wrap by, so repeated steps must leave the index alone.
    EndlessData e(0, 1, {}, false, false);
    for (int i = 0; i < 3; ++i) {
        e.NextEndless();
        EXPECT_EQ(e.currentID, 0);
    }
}

}  // namespace
