/*
 * Checks how the two coin displays follow the balance held by gd, and how they answer a price
 * check. Most tests set a balance, run frames and then compare the shown number with it. The menu
 * counter is timed frame by frame, and the paused case sets it against the home counter. The
 * affordability cases run through both counters.
 */
#include "platform/ui/UiBuild.h"
#include "shop/ShopFixture.h"
#include "widgets/CoinShowUI.h"

using namespace rb;

namespace {

// The counters count while they are on screen: the menu shop open and the home coin button shown.
class CoinShowTest : public test::ShopTest {
  protected:
    // The base setup comes first because the window, home screen and engine used here come from
    // the fixture.
    void SetUp() override {
        test::ShopTest::SetUp();
        window().ShowShopAll();
        home().ShowCoinButton(true);
        engine->Frame(0);
    }
    CoinShowUI& menuCounter() { return *window().Counter(); }
    CoinShowNew& homeCounter() { return *home().coinCounter.get(); }
};

struct CountCase {
    int from, to;
};

TEST_F(CoinShowTest, CounterCountsToEachChangeInAFifthOfASecond) {
    for (CountCase c : {CountCase{100, 101}, CountCase{0, 5000}, CountCase{900, 600}, CountCase{10, 0}}) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        gd->SetCoin(c.from);
        menuCounter().ShowNow();
        gd->SetCoin(c.to);
        int frames = 0, last = menuCounter().coinShow;
        // The cap of 100 frames ends the loop if the counter never arrives; the equality check
        // after it then fails.
        while (menuCounter().coinShow != c.to && frames < 100) {
            engine->Frame(1.0f / 60.0f);
            ++frames;
            const int now = menuCounter().coinShow;
            EXPECT_NE(now, last) << "a frame without movement";
            // Both sides are booleans, so a standstill would pass as falling for 900 to 600; the
            // check above catches that.
            EXPECT_EQ((now - last > 0), (c.to > c.from)) << "moved the wrong way";
            last = now;
        }
        EXPECT_EQ(menuCounter().coinShow, c.to);
        EXPECT_LE(frames, 14);  // about 0.2 s at 60 frames a second
        if (std::abs(c.to - c.from) == 1) {
            EXPECT_EQ(frames, 1);
        }
    }
}

TEST_F(CoinShowTest, AChangeOfNothingSetsSpeedOneAndShowsNoMovement) {
    gd->SetCoin(700);
    Frames(30);
    // Setting 700 again is a change of zero, and the speed is read before another frame runs.
    gd->SetCoin(700);
    EXPECT_EQ(menuCounter().upCoinAmount, 1);
    Frames(2);
    EXPECT_EQ(menuCounter().coinShow, 700);
    EXPECT_EQ(menuCounter().lbCoin->text, "[b]700");
    EXPECT_EQ(homeCounter().lbCoin->text, "700");
}

TEST_F(CoinShowTest, TheHomeCounterShowsTheBalanceAtOnceWhileTheGameIsPaused) {
    gd->SetCoin(100);
    Frames(30);
    Time::SetTimeScale(0);
    gd->SetCoin(4100);
    engine->Frame(1.0f / 60.0f);
    EXPECT_EQ(homeCounter().coinShow, 4100);
    EXPECT_NE(menuCounter().coinShow, 4100);  // the menu's counter keeps counting
    // A failed EXPECT does not leave the test, so the time scale is still restored; a failing
    // ASSERT above would skip this.
    Time::SetTimeScale(1);
}

struct AffordCase {
    bool homeCounter;
    int coins, price;
    bool enough;
};

TEST_F(CoinShowTest, AffordabilityChargesNothingAndShakesOnRefusal) {
    // At price 150 the menu counter refuses 150 coins and accepts 151, while the home counter
    // accepts exactly 150. The home counter also refuses a price of -1, even with 500 coins.
    const AffordCase cases[] = {
        {false, 150, 150, false}, {false, 151, 150, true}, {false, 0, 0, false},
        {true, 150, 150, true},   {true, 149, 150, false}, {true, 500, -1, false},
    };
    for (const AffordCase& c : cases) {
        SCOPED_TRACE(std::string(c.homeCounter ? "home" : "menu") + " coins " + std::to_string(c.coins) +
                     " price " + std::to_string(c.price));
        gd->SetCoin(c.coins);
        CoinShowUI& counter = c.homeCounter ? static_cast<CoinShowUI&>(homeCounter()) : menuCounter();
        // The count carries over from earlier rows, so only the difference is compared.
        const int refusals = counter.Refusals();
        EXPECT_EQ(counter.CheckEnoughCoin(c.price), c.enough);
        EXPECT_EQ(gd->Coin(), c.coins);
        EXPECT_EQ(counter.Refusals() - refusals, c.enough ? 0 : 1);
        EXPECT_EQ(counter.twCoin->playing(), !c.enough);
        // Otherwise the first row's shake could still be playing when the second row expects none
        // on the same counter.
        Frames(60);  // the shake ends
    }
}

}  // namespace
