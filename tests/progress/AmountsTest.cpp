// Coins, counters and levels stop at the edge of what the store holds instead of wrapping round,
// and a stored negative amount reads as 0 with a log line.
#include <climits>
#include <functional>

#include "fighter/Stickman.h"
#include "progress/DailyMission.h"
#include "progress/ProgressFixture.h"
#include "support/GameFixture.h"

using namespace rb;
using rb::testing::ProgressTest;

namespace {

KeyValueStore& Store() {
    return KeyValueStore::instance();
}

}  // namespace

TEST_F(ProgressTest, AmountsSaturateAndNegativeStoredAmountsReadAsZero) {
    GameData& gd = Start();
    daily::SetDateSource([] { return Date{10, 3, 2024}; });
    daily::SetMissions({{1, "3:10", "2000000000:2000000000"}});
    daily::RollOver();
    struct Case {
        const char* name;
        std::function<void()> before;    // what the store holds
        std::function<long long()> act;  // the game's own operation; its result
        long long expected;
        const char* logged;  // a phrase of the log line, or nullptr for none needed
    };
    const Case cases[] = {
        {"coins added at the top", [] { Store().SetInt("Coin", 2147483640); }, [&] { return gd.AddCoin(50); },
         INT_MAX, nullptr},
        {"coins stay at the top", [] { Store().SetInt("Coin", INT_MAX); },
         [&] {
             gd.AddCoin(1);
             return gd.Coin();
         },
         INT_MAX, nullptr},
        {"coins taken below 0", [] { Store().SetInt("Coin", 30); }, [&] { return gd.AddCoin(-100); }, 0,
         nullptr},
        {"a huge payout", [] { Store().SetInt("Coin", 10); }, [&] { return gd.AddCoin(LLONG_MAX); }, INT_MAX,
         nullptr},
        {"a negative balance written", [] { Store().SetInt("Coin", 10); },
         [&] {
             gd.SetCoin(-500);
             return Store().GetInt("Coin", 99);
         },
         0, "outside 0 to 2147483647"},
        {"negative stored coins", [] { Store().SetInt("Coin", -500); }, [&] { return gd.Coin(); }, 0,
         "'Coin' holds -500"},
        {"booster stock at the top", [] { Store().SetInt("HealBooster", INT_MAX - 1); },
         [&] { return gd.AddBooster(0, 5); }, INT_MAX, nullptr},
        {"daily counter at the top", [] { Store().SetInt("HIT_HEAD", 2147483640); },
         [] {
             AddDailyMission(DailyMission::HIT_HEAD, 100);
             return Store().GetInt("HIT_HEAD");
         },
         INT_MAX, nullptr},
        {"negative stored daily counter", [] { Store().SetInt("HIT_HEAD", -7); },
         [] { return daily::GetDailyGoalData(1)->Amount(); }, 0, "HIT_HEAD"},
        {"daily prize sum",
         [] {
             Store().SetInt("HIT_HEAD", 10);
             Store().SetInt("HIT_HEADstage", -1);
         },
         [] { return daily::GetDailyGoalData(1)->Prize(); }, INT_MAX, nullptr},
        {"hero level at the top", [] { Store().SetString("HeroUnlocks", "3:2147483646:4"); },
         [&] {
             gd.UpgradeHero(3, true);
             gd.UpgradeHero(3, true);  // already at the top: stays, and the hero stays owned
             return static_cast<long long>(gd.HasHero(3)) * gd.GetHeroLevel(3, true);
         },
         INT_MAX, "top health level"},
        {"hero level beyond int in the file", [] { Store().SetString("HeroUnlocks", "3:99999999999:4"); },
         [&] { return static_cast<long long>(gd.HasHero(3)) * gd.GetHeroLevel(3, true); }, INT_MAX, nullptr},
        {"negative stored endless best", [] { Store().SetInt("EndlessBest", -3); },
         [&] { return gd.EndlessBest(); }, 0, "EndlessBest"},
        {"negative stored hero videos", [] { Store().SetInt("VideoBuyHero3", -2); },
         [&] { return gd.GetHeroData(3)->VideoWatched(); }, 0, "VideoBuyHero3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Store().DeleteAll();
        daily::RollOver();  // today is the counters' day, so a report adds to them
        c.before();
        log::SetCapture(true);
        log::ClearCaptured();
        EXPECT_EQ(c.act(), c.expected);
        if (c.logged) {
            EXPECT_NE(log::Captured().find(c.logged), std::string::npos) << log::Captured();
        }
        log::SetCapture(false);
    }
    daily::SetMissions(daily::DefaultMissions());
    daily::SetDateSource(nullptr);
}

TEST_F(ProgressTest, TheCoinEventCarriesTheClampedBalance) {
    GameData& gd = Start();
    std::vector<int> seen;
    gd.onChangeCoin.Add([&](int v) { seen.push_back(v); });
    Store().SetInt("Coin", INT_MAX - 3);
    gd.AddCoin(10);
    gd.SetCoin(-1);
    EXPECT_EQ(seen, (std::vector<int>{INT_MAX, 0}));
}

namespace {
class WonMatchCoins : public rb::test::GameTest {};
}  // namespace

// The balance a player reaches stays there when a won match pays more: the kill reward is added
// in wide arithmetic and stops at the top (it used to wrap to a large negative number).
TEST_F(WonMatchCoins, ABalanceAtTheTopStaysThereAfterAWin) {
    KeyValueStore::instance().SetInt("Coin", 2147483640);
    LoadGameplay();
    GameplayController* gc = GameplayController::Instance();
    ASSERT_NE(gc, nullptr);
    gc->StartGame();
    engine->RunFor(3.2, 1 / 60.f);
    for (auto& p : gc->players)
        if (p && p->isBot) p->TakeDamage(gc->playerFighter.get(), 9999, nullptr);
    engine->RunFor(2.5, 1 / 60.f);
    ASSERT_TRUE(gc->results.lastWin);
    EXPECT_EQ(GameData::Instance()->Coin(), INT_MAX);
}
