/*
 * Drives the gift countdown with a clock the test sets and frames of chosen length. Two kinds of
 * time meet in EnergyTimer: frames reduce its timer while it runs, and the clock measures the time
 * between a save and the next load. A test therefore opens a timer, sets the seconds left, saves
 * by leaving or pausing, moves the clock and loads again. The remaining tests cover the label
 * text, the stored form of a moment and bad stored values.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Log.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/UiBuild.h"
#include "progress/GameData.h"
#include "progress/GiftTimer.h"
#include "support/SimulationFixture.h"

using namespace rb;
using namespace std::chrono;

namespace {

// Sets up a scene with a GameData and replaces the clock, so time away passes only when a test
// changes the clock member. The ready counter shows how often the gift was offered.
class GiftTimerTest : public test::SimulationTest {
  protected:
    EnergyTimer::Clock::time_point clock = sys_days{2024y / March / 10} + hours{9};
    int ready = 0;

    void SetUp() override {
        SimulationTest::SetUp();
        EnergyTimer::now = [this] { return clock; };
        scene().CreateObject("GameData")->AddComponent<GameData>();
    }
    void TearDown() override {
        // The replacement captures this fixture and would outlive it in a static member, so it is
        // removed here.
        EnergyTimer::now = nullptr;
        log::SetCapture(false);
        SimulationTest::TearDown();
    }
    // A timer on the home screen's object, with its countdown label; started by one frame.
    EnergyTimer* Open() {
        GameObject* canvas = ui::CreateCanvas(scene(), "Home");
        UiLabel* label = ui::AddLabel(canvas, "Time", ui::Anchor::Center, {}, {200, 60}, "");
        auto* t = canvas->AddComponent<EnergyTimer>();
        t->timeText = label;
        t->onGiftReady = [this] { ++ready; };
        // A frame of length 0 starts the component without taking anything off the countdown.
        engine->Frame(0);
        return t;
    }
    static std::string Shown(EnergyTimer* t) { return t->timeText ? t->timeText->text : "<none>"; }
    void Leave(EnergyTimer* t) {
        Destroy(t->gameObject());
        // Lets the destruction take effect while no game time passes.
        engine->Frame(0);
    }
};

TEST_F(GiftTimerTest, FirstStartShowsTwentyMinutesAndRunsDown) {
    EnergyTimer* t = Open();
    EXPECT_EQ(Shown(t), "20:00");
    engine->Frame(0.5f);
    engine->Frame(0.5f);
    EXPECT_FLOAT_EQ(t->timer, 1199);
    EXPECT_EQ(Shown(t), "19:59");
    EXPECT_EQ(ready, 0);
}

// Hours are dropped: 3660 seconds are 61 minutes and show as 01:00. Fractions are cut, not
// rounded, and negative or NaN input shows 00:00.
TEST_F(GiftTimerTest, CountdownTextIsMinutesWithinTheHourAndWholeSeconds) {
    const struct {
        float seconds;
        const char* text;
    } cases[] = {{65.5f, "01:05"}, {1200, "20:00"},    {59.99f, "00:59"}, {0, "00:00"},
                 {-3, "00:00"},    {3599.9f, "59:59"}, {3660, "01:00"},   {NAN, "00:00"}};
    for (const auto& c : cases) EXPECT_EQ(EnergyTimer::CountdownText(c.seconds), c.text) << c.seconds;
}

TEST_F(GiftTimerTest, TimeAwayCountsAndAGiftDueWhileAwayIsOfferedAtTheFirstFrame) {
    EnergyTimer* t = Open();
    t->timer = 300;
    Leave(t);  // disabling saves
    clock += seconds{1000};
    EnergyTimer* back = Open();  // runs the first frame
    EXPECT_EQ(ready, 1);
    EXPECT_TRUE(back->checkGift);
    // 300 seconds were left and 1000 went by, so the countdown is below zero on return.
    EXPECT_LT(back->timer, 0);
}

TEST_F(GiftTimerTest, ALoadAfterASaveSubtractsTheTimeBetweenAndTheStoredMilliseconds) {
    EnergyTimer* t = Open();
    t->timer = 600;
    t->SaveTime();
    clock += seconds{100};
    t->LoadTime();
    // The stored moment lies 600 ms before the save.
    EXPECT_NEAR(t->timer, 499.4f, 0.01f);
}

TEST_F(GiftTimerTest, WhileTheGiftWaitsNothingIsCountedAndTheLabelKeepsItsValue) {
    EnergyTimer* t = Open();
    t->timer = 0.01f;
    // 0.01 - 0.02 falls below zero and raises the gift. The later frames must neither count nor
    // raise it again until ResetTimer().
    engine->Frame(0.02f);
    ASSERT_EQ(ready, 1);
    const std::string label = Shown(t);
    const float left = t->timer;
    engine->RunFor(5, 0.1f);
    EXPECT_EQ(ready, 1);
    EXPECT_EQ(t->timer, left);
    EXPECT_EQ(Shown(t), label);

    t->ResetTimer();
    EXPECT_FALSE(t->checkGift);
    engine->Frame(0.5f);
    EXPECT_FLOAT_EQ(t->timer, 1199.5f);
}

// An unreadable moment costs only the time away, so the stored seconds are used as they are.
// Unreadable seconds, or a moment 5 hours ahead of the clock, give the full countdown.
TEST_F(GiftTimerTest, BadStoredValuesGiveASoundCountdownAndALogLine) {
    const float full = EnergyTimer::kGiftSeconds;
    const struct {
        const char* name;
        std::string moment;
        float seconds;  // stored as text when NaN, which the store cannot hold as a number
        float expected;
    } cases[] = {
        {"unreadable moment keeps the stored seconds", "yesterday-ish", 700, 700},
        {"impossible date", "2024-02-31 10:00:00.000 UTC", 650, 650},
        {"seconds of the wrong type", EnergyTimer::FormatMoment(clock), NAN, full},
        {"clock turned back", EnergyTimer::FormatMoment(clock + hours{5}), 300, full},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KeyValueStore::instance().SetString("timeEnergy", c.moment);
        if (std::isnan(c.seconds))
            KeyValueStore::instance().SetString("timerSpin", "lots");
        else
            KeyValueStore::instance().SetFloat("timerSpin", c.seconds);
        log::SetCapture(true);
        log::ClearCaptured();
        EnergyTimer* t = Open();
        EXPECT_NEAR(t->timer, c.expected, 0.01f);
        EXPECT_TRUE(std::isfinite(t->timer));
        // The turned-back clock is left out of the log check; its two stored values are readable.
        if (std::string(c.name) != "clock turned back") {
            EXPECT_NE(log::Captured().find("gift timer"), std::string::npos);
        }
        log::SetCapture(false);
        // Leaving saves the timer over both keys, so the next case writes its values before
        // opening a new one.
        Destroy(t->gameObject());
        engine->Frame(0);
    }
}

// Besides malformed text, month 13, hour 24 and anything after the UTC mark are refused.
TEST_F(GiftTimerTest, StoredMomentsReadBackToTheMillisecondAndJunkIsRefused) {
    const auto t = clock + milliseconds{12345};
    auto back = EnergyTimer::ParseMoment(EnergyTimer::FormatMoment(t));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, t);
    for (const char* junk : {"", "18:12:1995", "2024-13-01 00:00:00.000 UTC", "2024-01-01 24:00:00.000 UTC",
                             "2024-01-01 10:00:00.000 UTC trailing"})
        EXPECT_FALSE(EnergyTimer::ParseMoment(junk).has_value()) << junk;
}

TEST_F(GiftTimerTest, PauseAndFocusSaveOnTheWayOutAndLoadOnTheWayBack) {
    EnergyTimer* t = Open();
    t->timer = 400;
    t->OnApplicationPause(true);
    EXPECT_TRUE(t->isPaused);
    EXPECT_FLOAT_EQ(KeyValueStore::instance().GetFloat("timerSpin"), 400);
    clock += seconds{50};
    t->OnApplicationFocus(true);
    EXPECT_FALSE(t->isPaused);
    // 400 - 50 - 0.4 = 349.6: the stored moment is set back by as many milliseconds as there were
    // seconds left.
    EXPECT_NEAR(t->timer, 349.6f, 0.01f);
}

}  // namespace
