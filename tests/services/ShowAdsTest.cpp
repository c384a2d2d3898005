/*
 * Plays the game's side of the ad system against a simulated ad service, one engine frame at a
 * time, and checks who is answered, how often and on which thread. A request enters through the
 * bridge and comes out as a presentation in the service; the service reports from its own thread,
 * and the caller's callback runs in a later engine frame. Tests therefore wait for the service to
 * go idle, then step frames, before they look at the result. Fill and app key are set before the
 * first frames, since loading starts there.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/services/AdsLinks.h"
#include "platform/services/AdsPlaceholder.h"
#include "platform/ui/UiButton.h"
#include "services/AdsFixture.h"
#include "services/Bridge.h"
#include "services/ShowAds.h"

using namespace rb;
using Answer = SimulatedAdService::AutoAnswer;

namespace {

// What the callers of a rewarded video got, and where.
struct Outcome {
    int rewards = 0;
    int noRewards = 0;
    // Set by either callback and never cleared, so one call on a wrong thread is enough to fail
    // the test.
    bool offMainThread = false;
    // Frame number of the latest reward; -1 while none has come.
    long rewardFrame = -1;
};

class ShowAdsTest : public rb::test::AdsTest {
  protected:
    // The first scene makes the kept objects; a few frames let the service load.
    void Boot(Engine& engine) {
        EnsureAdsObjects(engine.scene());
        Steps(engine, 3);
        ads_ = ShowAds::Instance();
        bridge_ = Bridge::Instance();
        ASSERT_NE(ads_, nullptr);
        ASSERT_NE(bridge_, nullptr);
    }
    // The callbacks hold a reference to the outcome and may run in any later frame, so a test
    // declares its Outcome before its Engine: locals are destroyed in reverse order and the
    // outcome then outlives the engine. The thread that makes the request counts as the main
    // thread.
    void Request(Outcome& o) {
        const auto main = std::this_thread::get_id();
        bridge_->ShowRewardedVideo(
            [&o, main] {
                ++o.rewards;
                o.rewardFrame = Time::frameCount();
                if (std::this_thread::get_id() != main) o.offMainThread = true;
            },
            [&o, main] {
                ++o.noRewards;
                if (std::this_thread::get_id() != main) o.offMainThread = true;
            });
    }
    // Steps (dt 0.1) until the game clock reaches t.
    void AdvanceTo(Engine& engine, double t) {
        while (Time::time() + 1e-6 < t) Step(engine, 0.1f);
    }
    // Asks for an interstitial and gives it two frames to be decided and answered.
    void AskInterstitial(Engine& engine) {
        bridge_->ShowInterstitial();
        Steps(engine, 3);
    }

    // Both are borrowed, not owned, and stay null until Boot has run. A test that skips Boot has
    // to go through Instance().
    ShowAds* ads_ = nullptr;
    Bridge* bridge_ = nullptr;
};

TEST_F(ShowAdsTest, AServiceThreadRewardReachesTheMainThreadWithinTwoFramesOnce) {
    Outcome o;
    Engine engine;
    Boot(engine);
    ASSERT_TRUE(bridge_->IsRewardedVideoAvailable());
    Request(o);
    // The request needs frames to become a presentation; without them Current() could have nothing
    // to finish.
    Steps(engine, 2);
    auto current = sim->Current();
    ASSERT_TRUE(current);
    // The player watched to the end: the service reports the reward from its thread.
    sim->FinishPresentation(current->id, true);
    // Once the service is idle the reward has been reported but no engine frame has run since.
    // That makes the zero checked below meaningful: the callback must wait for a frame.
    ASSERT_TRUE(sim->WaitForIdle());
    const long reported = Time::frameCount();
    EXPECT_EQ(o.rewards, 0);  // nothing runs on the service's thread
    // Stops at the first reward, so at most two frames run and rewardFrame can be compared with
    // the frame noted above.
    for (int i = 0; i < 2 && o.rewards == 0; ++i) engine.Frame(1.0f / 60.0f);
    EXPECT_EQ(o.rewards, 1);
    EXPECT_LE(o.rewardFrame - reported, 1);  // frame numbers count from 0: at most two frames
    // Sixty more frames give a second delivery of the same reward time to show up.
    Steps(engine, 60);
    EXPECT_EQ(o.rewards, 1);
    EXPECT_EQ(o.noRewards, 0);
    EXPECT_FALSE(o.offMainThread);
    EXPECT_FALSE(ads_->RewardedVideoPending());
}

TEST_F(ShowAdsTest, ClosingEarlyGivesNoRewardAndSaysSoOnce) {
    Outcome o;
    Engine engine;
    Boot(engine);
    Request(o);
    Steps(engine, 30);
    AdPlaceholder* p = engine.FindPersistent<AdPlaceholder>();
    ASSERT_TRUE(p && p->showing());
    p->closeButton()->Click();
    // If closing left the countdown running, its end would pay a reward or answer a second time
    // within these frames.
    Steps(engine, 60 * 6);  // past the whole countdown
    EXPECT_EQ(o.rewards, 0);
    EXPECT_EQ(o.noRewards, 1);
    EXPECT_FALSE(o.offMainThread);
}

TEST_F(ShowAdsTest, ARewardReportedTwicePaysOnce) {
    Outcome o;
    // The simulated service now finishes each video by itself, so no FinishPresentation call is
    // needed here.
    Answer(Answer::WatchToEnd);
    Engine engine;
    Boot(engine);
    Request(o);
    Steps(engine, 4);
    ASSERT_EQ(o.rewards, 1);
    // The first reward has used up the waiting request. A second event finds nobody to pay, so it
    // only leaves a log line and calls neither callback.
    AdEvent again;
    again.type = AdEventType::RewardedVideoRewarded;
    sim->EmitFromWorker(again);
    Steps(engine, 4);
    EXPECT_EQ(o.rewards, 1);
    EXPECT_EQ(o.noRewards, 0);
    EXPECT_TRUE(Logged("no rewarded video waiting"));
}

TEST_F(ShowAdsTest, ASecondVideoWhileOneIsOnScreenIsRefusedAndTheFirstStillPays) {
    // Separate outcomes show which caller each answer went to. The refusal must go to the second
    // caller without replacing the callbacks kept for the first.
    Outcome first, second;
    Engine engine;
    Boot(engine);
    Request(first);
    Steps(engine, 2);
    Request(second);
    Steps(engine, 2);
    EXPECT_EQ(second.noRewards, 1);
    EXPECT_EQ(second.rewards, 0);
    auto current = sim->Current();
    ASSERT_TRUE(current);
    sim->FinishPresentation(current->id, true);
    ASSERT_TRUE(sim->WaitForIdle());
    Steps(engine, 3);
    EXPECT_EQ(first.rewards, 1);
    EXPECT_EQ(first.noRewards, 0);
    EXPECT_EQ(second.rewards, 0);
}

TEST_F(ShowAdsTest, NoVideoToShowAnswersNoReward) {
    Outcome o;
    // Has to come before Boot, whose frames let the service load; a video loaded by then would be
    // available.
    sim->SetFill(AdFormat::RewardedVideo, false);
    Engine engine;
    Boot(engine);
    EXPECT_FALSE(bridge_->IsRewardedVideoAvailable());
    Request(o);
    Steps(engine, 3);
    EXPECT_EQ(o.rewards, 0);
    EXPECT_EQ(o.noRewards, 1);
    // A refused request must not stay pending, even though its caller has already been answered.
    EXPECT_FALSE(ads_->RewardedVideoPending());
}

TEST_F(ShowAdsTest, AMalformedAppKeyLeavesAdsOffAndCallersAnswered) {
    Outcome o;
    // The text holds characters that are not hexadecimal digits. It is stored before Boot, so the
    // ads start with it.
    KeyValueStore::instance().SetString(ads::kAppKeyKey, "nothex!!");
    Engine engine;
    Boot(engine);
    Request(o);
    Steps(engine, 2);
    EXPECT_EQ(o.noRewards, 1);
    // The caller got its answer although the request never reached the service.
    EXPECT_EQ(sim->shows(AdFormat::RewardedVideo), 0);
    EXPECT_TRUE(Logged("ads stay off"));
}

// Interstitials: requests at game times; how many show with a given interval.
struct GateCase {
    const char* name;
    int adInterval;
    // Game times in ascending order, because AdvanceTo can only move the clock forward.
    std::vector<double> requests;
    int shown;
};

// A request shows only when the interval has passed. With 30, a request at 41 comes 10 s after the
// one at 31 and is dropped, while one at 62 comes 31 s after it and shows. With 60, neighbouring
// requests are 30, 31 and 30 s apart, so no two in a row can show and two of the four do.
const GateCase kGateCases[] = {
    {"ClosedRightAfterLaunch", 30, {10}, 0},
    {"OpenAfterTheFirstInterval", 30, {31}, 1},
    {"TenSecondsApartOnlyTheFirst", 30, {31, 41}, 1},
    {"ThirtyOneSecondsApartBoth", 30, {31, 62}, 2},
    {"SixtyDoublesTheSpacing", 60, {31, 61, 92, 122}, 2},
};

class ShowAdsGateTest : public ShowAdsTest, public ::testing::WithParamInterface<GateCase> {};

TEST_P(ShowAdsGateTest, InterstitialsKeepInterval) {
    const GateCase& c = GetParam();
    AdSettings::SetAdInterval(c.adInterval);
    // Each interstitial is answered automatically, so none is still on screen when the next
    // request comes.
    Answer(Answer::WatchToEnd);
    Engine engine;
    Boot(engine);
    for (double t : c.requests) {
        AdvanceTo(engine, t);
        AskInterstitial(engine);
    }
    // The game's own count and the service's count must agree; a show that was counted but never
    // presented would fail one of them.
    EXPECT_EQ(ads_->InterstitialsShown(), c.shown);
    EXPECT_EQ(sim->shows(AdFormat::Interstitial), c.shown);
}

// The case name becomes part of the test name, so it must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ShowAdsGateTest, ::testing::ValuesIn(kGateCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShowAdsTest, ARewardedVideoBlocksTheNextInterstitialForTheInterval) {
    Outcome o;
    Answer(Answer::WatchToEnd);
    Engine engine;
    Boot(engine);
    AdvanceTo(engine, 40);
    Request(o);
    Steps(engine, 4);
    ASSERT_EQ(o.rewards, 1);
    AdvanceTo(engine, 60);  // the match ends 20 s later
    AskInterstitial(engine);
    EXPECT_EQ(ads_->InterstitialsShown(), 0);
    // The video ran at about 40 s. The request at 60 came some 20 s after it and was dropped; this
    // one comes about 31 s after it and shows.
    AdvanceTo(engine, 71);
    AskInterstitial(engine);
    EXPECT_EQ(ads_->InterstitialsShown(), 1);
}

TEST_F(ShowAdsTest, AMissedInterstitialIsCountedAndReloaded) {
    sim->SetFill(AdFormat::Interstitial, false);
    Engine engine;
    Boot(engine);
    // Past the first interval, so the missing fill is the only thing left that can stop the
    // interstitial.
    AdvanceTo(engine, 31);
    // Failed loads have been retrying since Boot, so the baseline is read right before the request
    // and not at the start.
    const int loadsBefore = sim->loadRequests(AdFormat::Interstitial);
    AskInterstitial(engine);
    EXPECT_EQ(ads_->InterstitialsShown(), 0);
    EXPECT_EQ(ads_->InterstitialsMissed(), 1);
    EXPECT_EQ(ads::AnalyticsCount(ads::kDefaultMissedInterstitialEvent), 1);
    EXPECT_GT(sim->loadRequests(AdFormat::Interstitial), loadsBefore);
}

TEST_F(ShowAdsTest, FailedLoadsRetryAfterOneTwoThreeThenThreeSeconds) {
    sim->SetFill(AdFormat::Interstitial, false);
    Engine engine;
    // Boot is not used: it would run frames before the loop below could note when the first load
    // was asked for.
    EnsureAdsObjects(engine.scene());
    std::vector<double> loadTimes;
    int seen = 0;
    // Five loads need about 1 + 2 + 3 + 3 = 9 s. The 30 s limit ends the loop when retries stop
    // coming.
    while (loadTimes.size() < 5 && Time::unscaledTime() < 30) {
        Step(engine, 0.05f);
        int n = sim->loadRequests(AdFormat::Interstitial);
        if (n > seen) {
            ASSERT_EQ(n, seen + 1);  // never more than one retry waiting
            seen = n;
            loadTimes.push_back(Time::unscaledTime());
        }
    }
    ASSERT_EQ(loadTimes.size(), 5u);
    const double waits[] = {1, 2, 3, 3};
    for (size_t i = 0; i < 4; ++i) {
        double gap = loadTimes[i + 1] - loadTimes[i];
        EXPECT_GE(gap, waits[i] - 1e-6) << i;
        // The failure is handled in a later frame than the load, so a gap may run over by about
        // three steps of 0.05 s. It may never be shorter than the wait.
        EXPECT_LE(gap, waits[i] + 0.16) << i;
    }
    // The wait has stopped growing at its maximum, which is why the last two gaps are equal.
    EXPECT_FLOAT_EQ(ShowAds::Instance()->timeReloadIntersitial, ShowAds::kMaxReloadWait);
}

TEST_F(ShowAdsTest, OneOfEachSurvivesSceneLoadsAndALaterCopyGoes) {
    Engine engine;
    engine.RegisterScene("A", [](Scene& s) { EnsureAdsObjects(s); });
    engine.RegisterScene("B", [](Scene& s) {
        EnsureAdsObjects(s);
        // Created after the kept objects exist, so these are the ones that must go; the pointers
        // compared below show that the older pair stays.
        s.CreateObject("StrayAds")->AddComponent<ShowAds>();  // a copy that came with the scene
        s.CreateObject("StrayBridge")->AddComponent<Bridge>();
    });
    engine.LoadScene("A");
    Steps(engine, 2);
    ShowAds* ads = ShowAds::Instance();
    Bridge* bridge = Bridge::Instance();
    ASSERT_TRUE(ads && bridge);
    engine.LoadScene("B");
    Steps(engine, 2);
    EXPECT_EQ(ShowAds::Instance(), ads);
    EXPECT_EQ(Bridge::Instance(), bridge);
    // Looks in both the persistent and the loaded scene, since a stray copy could be left in
    // either. The type cannot be deduced from an argument, hence the explicit operator() calls
    // below.
    auto count = [&engine]<class T>() {
        return engine.persistentScene().FindObjectsOfType<T>(true).size() +
               engine.scene().FindObjectsOfType<T>(true).size();
    };
    EXPECT_EQ(count.operator()<ShowAds>(), 1u);
    EXPECT_EQ(count.operator()<Bridge>(), 1u);
    // Two scene loads and a stray copy still make a single activation.
    EXPECT_EQ(ads::AppActivations(), 1);
}

TEST_F(ShowAdsTest, BridgeOpensOnlyItsOwnPages) {
    std::vector<std::string> opened;
    links::SetOpener([&opened](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    Engine engine;
    Boot(engine);
    // Stored after Boot, so the bridge must read the address when the page is asked for.
    KeyValueStore::instance().SetString(links::SettingKey(AdLink::StorePage), "https://example.com/store");
    KeyValueStore::instance().SetString(links::SettingKey(AdLink::Twitter), "http://example.com/plain");
    EXPECT_TRUE(bridge_->Rated());
    EXPECT_FALSE(bridge_->Twiter());    // not https
    EXPECT_FALSE(bridge_->Facebook());  // unset
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.com/store"});
    // The opener refers to the local vector, so it must be taken out before the test returns.
    links::SetOpener(nullptr);
}

}  // namespace
