/*
 * Checks how a finished or paused match is left: the press may bring up an interstitial, and the
 * next scene loads only once that ad is closed, or at once when none is due. The tests press the
 * leave actions on the match results, step the simulated clock and then compare the scene, the
 * selected level and the logged events. The time of the last interstitial decides whether an ad
 * may show, so a test that wants one opens that gate before pressing. A rewarded video watched
 * shortly before also holds the ad back.
 */
#include <gtest/gtest.h>

#include <functional>

#include "match/GameplayController.h"
#include "platform/services/AdsPlaceholder.h"
#include "platform/services/AdsSimulated.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiWindow.h"
#include "progress/AdSettings.h"
#include "progress/GameConfig.h"
#include "services/Bridge.h"
#include "services/ShowAds.h"
#include "support/AdsMatchFixture.h"

using namespace rb;
using Answer = SimulatedAdService::AutoAnswer;

namespace {

// A campaign match on level 0 of world 0 under the default interval between interstitials.
class LeaveMatchTest : public test::AdsMatchTest {
  public:
    void SetUp() override {
        AdsMatchTest::SetUp();
        AdSettings::SetAdInterval(AdSettings::kDefaultAdInterval);
        LoadMatch();
    }
    // Steps (dt 0.1) until the game clock reaches t.
    void RunTo(double t) {
        while (Time::time() + 1e-6 < t) Step(0.1f);
    }
    // Moves the last interstitial 1000 s into the past so that the interval counts as passed.
    // Early in a test this gives a negative time, which still yields the same gap.
    void OpenGate() { ShowAds::Instance()->SetLastInterstitialTime(Time::time() - 1000); }
    AdPlaceholder* Placeholder() { return engine->FindPersistent<AdPlaceholder>(); }
    // The placeholder may not exist yet, which counts as no ad showing.
    bool AdShowing() { return Placeholder() && Placeholder()->showing(); }
    std::vector<nlohmann::json> Interstitials() { return Events("interstitial"); }
};

struct LeaveCase {
    const char* name;
    std::function<void(GameplayController&)> leave;
    const char* scene;
    int level;  // the selection once the new scene is there
};

// Only NextLevel moves the selection, from 0 to 1, before its scene loads; Restart and ToMenu
// leave it at 0.
const LeaveCase kLeaveCases[] = {
    {"NextLevel", [](GameplayController& g) { g.results.NextLevel(); }, "gameplay", 1},
    {"Restart", [](GameplayController& g) { g.results.Restart(); }, "gameplay", 0},
    {"ToMenu", [](GameplayController& g) { g.results.ToMenu(); }, "SelectLv", 0},
};

class LeaveCaseTest : public LeaveMatchTest, public ::testing::WithParamInterface<LeaveCase> {
  public:
    // The match is gone, the case's scene is there with its selection, and one interstitial was
    // asked for: the answer it got.
    nlohmann::json ExpectLeft(const Ref<GameplayController>& match) {
        const LeaveCase& c = GetParam();
        EXPECT_FALSE(AdShowing());
        // A Ref turns false once its object is destroyed, so this shows that the old match went
        // away with its scene.
        EXPECT_FALSE(match);
        EXPECT_EQ(scene().name(), c.scene);
        EXPECT_EQ(GameConfig::Instance()->selectingLevel, c.level);
        auto lines = Interstitials();
        EXPECT_EQ(lines.size(), 1u);
        // An empty object keeps a missing event from crashing the caller, whose defaults then make
        // its own check fail.
        return lines.empty() ? nlohmann::json::object() : lines[0];
    }
};

TEST_P(LeaveCaseTest, TheSceneChangesOnlyAfterTheInterstitialIsClosed) {
    const LeaveCase& c = GetParam();
    // Held as a Ref because a raw pointer could not tell whether the match has been destroyed.
    Ref<GameplayController> match = gc;
    OpenGate();
    c.leave(*gc);
    Run(1.5);
    ASSERT_TRUE(AdShowing());
    EXPECT_TRUE(match);  // still the same match under the ad
    EXPECT_EQ(scene().name(), "gameplay");
    UiWindow* top = ui::TopWindow();
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->name, "interstitial");
    // The close button is not expected at once; it has to be there 2.2 s after the press.
    Run(0.7);
    UiButton* close = Placeholder()->closeButton();
    ASSERT_TRUE(Placeholder()->closeShown());
    close->Click();
    Run(1.3);  // the fade out, the load, the fade in
    EXPECT_EQ(ExpectLeft(match).value("shown", false), true);
}

TEST_P(LeaveCaseTest, WithNoInterstitialDueTheSceneChangesAtOnce) {
    const LeaveCase& c = GetParam();
    Ref<GameplayController> match = gc;
    c.leave(*gc);  // a few frames after launch: the interval has not passed
    Run(1.2);
    nlohmann::json answer = ExpectLeft(match);
    // The default is the opposite of the expected value, so an event without this field fails the
    // check too.
    EXPECT_EQ(answer.value("shown", true), false);
    EXPECT_EQ(answer.value("reason", ""), "interval");
}

// Names each test after its case. gtest needs these names to be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, LeaveCaseTest, ::testing::ValuesIn(kLeaveCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LeaveMatchTest, PressesWhileTheAdShowsChangeNothingMore) {
    OpenGate();
    gc->results.NextLevel();
    Run(0.5);
    ASSERT_TRUE(AdShowing());
    gc->results.NextLevel();
    gc->results.Restart();
    gc->results.ToMenu();
    gc->results.ToDirectMenu();
    // The selection moves at the first press, while the ad is still up; a second NextLevel that
    // got through would make it 2.
    EXPECT_EQ(GameConfig::Instance()->selectingLevel, 1);  // moved on once
    Placeholder()->CloseEarly();
    Run(1.3);
    EXPECT_EQ(scene().name(), "gameplay");
    EXPECT_EQ(GameConfig::Instance()->selectingLevel, 1);
    EXPECT_EQ(Events("leave").size(), 1u);
    EXPECT_EQ(Interstitials().size(), 1u);
    int loads = 0;
    for (auto& e : Events("scene"))
        if (e.value("name", "") == "gameplay") ++loads;
    EXPECT_EQ(loads, 2);  // the first match and the next level, nothing more
}

TEST_F(LeaveMatchTest, ARestartFromThePauseKeepsTheMatchStillUnderTheAd) {
    gc->StartGame();
    Run(3.2);
    gc->PauseGame();
    Step();
    ASSERT_EQ(Time::timeScale(), 0);
    OpenGate();
    gc->results.Restart();
    Run(1);
    ASSERT_TRUE(AdShowing());
    // The ad has to come up and close although game time stands still, and the match beneath must
    // stay paused.
    EXPECT_EQ(Time::timeScale(), 0);
    EXPECT_EQ(gc->State(), GameplayState::PAUSE);
    Placeholder()->CloseEarly();
    Run(1.3);
    // The time scale is global and was 0 when the old match ended, so the new match is only
    // playable if it is back at 1.
    EXPECT_EQ(Time::timeScale(), 1);
    GameplayController* fresh = GameplayController::Instance();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh->State(), GameplayState::PAUSE);
}

TEST_F(LeaveMatchTest, APressDuringTheFadeIsKeptUntilTheFadeEnds) {
    engine->LoadSceneWithFade("gameplay");  // a new match, fading in
    Run(0.75);
    ASSERT_TRUE(engine->fading());
    // The load has replaced the match, so the pointer from SetUp is stale and the press must go to
    // the new controller.
    gc = GameplayController::Instance();
    ASSERT_NE(gc, nullptr);
    Ref<GameplayController> match = gc;
    gc->results.ToMenu();
    Run(1.5);
    EXPECT_FALSE(match);
    EXPECT_EQ(scene().name(), "SelectLv");
}

// A rewarded video 20 s before the match ends holds back the interstitial at its end; without it
// the interstitial shows.
struct RewardCase {
    const char* name;
    bool watchVideo;
    bool interstitial;
};

const RewardCase kRewardCases[] = {
    {"VideoTwentySecondsBefore", true, false},
    {"NoVideo", false, true},
};

class LeaveRewardTest : public LeaveMatchTest, public ::testing::WithParamInterface<RewardCase> {};

TEST_P(LeaveRewardTest, AVideoHoldsBackTheInterstitial) {
    const RewardCase& c = GetParam();
    // Answers the video automatically, so the reward arrives without any clicks.
    KeyValueStore::instance().SetInt(SimulatedAdService::kAutoAnswerKey,
                                     static_cast<int>(Answer::WatchToEnd));
    RunTo(40);
    if (c.watchVideo) {
        int rewards = 0;
        Bridge::Instance()->ShowReward([&rewards] { ++rewards; });
        Run(0.1);
        ASSERT_EQ(rewards, 1);
    }
    RunTo(55);
    // A fatal gtest failure only leaves the helper it occurs in; this wrapper ends the test as
    // well.
    ASSERT_NO_FATAL_FAILURE(LoseMatch());
    Run(2.1);
    ASSERT_EQ(gc->State(), GameplayState::POSTGAME);
    // Pins the end of the match near 60 s, which puts the video from second 40 about 20 s before
    // it.
    ASSERT_NEAR(Time::time(), 60.3, 0.5);
    gc->results.Restart();
    Run(0.2);
    auto lines = Interstitials();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["shown"].get<bool>(), c.interstitial);
}

INSTANTIATE_TEST_SUITE_P(Cases, LeaveRewardTest, ::testing::ValuesIn(kRewardCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
