/*
 * Follows a caller's interstitial request from the bridge to its callback, checking that the
 * caller goes on once, whether or not an ad was shown. The fixture counts the callbacks and
 * collects trace lines, so a test can compare what the caller saw with what was logged. Stored
 * settings, the service and its fill are put in place before the engine boots. After that a test
 * normally opens the interval gate, asks, and steps frames until the outcome is due.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Paths.h"
#include "platform/core/Trace.h"
#include "platform/services/AdsPlaceholder.h"
#include "platform/services/RemoteConfig.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiLabel.h"
#include "platform/ui/UiWindow.h"
#include "progress/Localization.h"
#include "progress/ServiceControl.h"
#include "services/AdsFixture.h"
#include "services/Bridge.h"
#include "services/ShowAds.h"
#include "services/TestHttpServer.h"

using namespace rb;
using Answer = SimulatedAdService::AutoAnswer;

namespace {

// The ads objects with a caller waiting on an interstitial, and the trace lines they write.
class InterstitialTest : public rb::test::AdsTest {
  protected:
    void SetUp() override {
        RemoteConfig::Close();
        AdsTest::SetUp();
        trace::SetSink([this](const nlohmann::json& j) { events.push_back(j); });
    }
    // The sink holds a pointer to this fixture, so it is detached before anything else; a trace
    // line written later would otherwise land in a destroyed vector.
    void TearDown() override {
        trace::SetSink(nullptr);
        RemoteConfig::Close();
        AdsTest::TearDown();
    }
    // The instances are read only after three frames, once the created objects have had time to
    // start.
    void Boot(Engine& engine) {
        EnsureAdsObjects(engine.scene());
        Steps(engine, 3);
        ads = ShowAds::Instance();
        bridge = Bridge::Instance();
        ASSERT_TRUE(ads && bridge);
    }
    // The interval since launch is over.
    void OpenGate() { ads->SetLastInterstitialTime(Time::time() - 1000); }
    // The callback writes into the fixture and not into locals of the test, because it may run as
    // late as the engine's destruction.
    void Ask() {
        bridge->ShowInterstitial([this] {
            ++wentOn;
            wentOnFrame = Time::frameCount();
        });
    }
    // A line without an "event" key reads as an empty string and is skipped, so unrelated trace
    // output does not disturb the count.
    std::vector<nlohmann::json> Lines() const {
        std::vector<nlohmann::json> out;
        for (auto& e : events)
            if (e.value("event", "") == "interstitial") out.push_back(e);
        return out;
    }
    // Adding 0.5 before the cast rounds to the nearest frame: 1.1 s gives 66 frames, even if the
    // product falls slightly below 66.
    void StepSeconds(Engine& engine, double s) { Steps(engine, static_cast<int>(s * 60 + 0.5)); }

    std::vector<nlohmann::json> events;
    ShowAds* ads = nullptr;
    Bridge* bridge = nullptr;
    int wentOn = 0;
    // Stays -1 until the callback runs. A frame difference taken from it means something only
    // together with a check that wentOn is 1.
    long wentOnFrame = -1;
};

TEST_F(InterstitialTest, TheCallerGoesOnOnlyOnceTheShownInterstitialIsClosed) {
    Engine engine;
    Boot(engine);
    OpenGate();
    Ask();
    StepSeconds(engine, 1);
    AdPlaceholder* p = engine.FindPersistent<AdPlaceholder>();
    ASSERT_TRUE(p && p->showing());
    EXPECT_EQ(wentOn, 0);
    UiWindow* top = ui::TopWindow();
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->name, "interstitial");
    // Its close button comes after a wait; until then back does nothing.
    EXPECT_FALSE(p->closeShown());
    EXPECT_FALSE(ui::Back());
    // This brings the total to 2.1 s after the request, so the close button has to appear
    // somewhere between 1 s and 2.1 s.
    StepSeconds(engine, 1.1);
    ASSERT_TRUE(p->closeShown());
    EXPECT_EQ(p->closeButton()->traceName, "interstitial.close");
    EXPECT_EQ(wentOn, 0);
    EXPECT_TRUE(ui::Back());
    Steps(engine, 3);
    EXPECT_FALSE(p->showing());
    EXPECT_EQ(wentOn, 1);
    EXPECT_EQ(ui::TopWindow(), nullptr);
    auto lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0]["shown"].get<bool>());
    // One more second of frames would expose a callback that fires a second time.
    Steps(engine, 60);
    EXPECT_EQ(wentOn, 1);
}

TEST_F(InterstitialTest, AnInterstitialLeftAloneEndsByItselfAndTheCallerGoesOn) {
    // With a length of 3 s the ad is still up at 2.5 s and gone by 3.5 s, without a click or a
    // back press in between.
    KeyValueStore::instance().SetFloat(SimulatedAdService::kSecondsKey, 3);
    Engine engine;
    Boot(engine);
    OpenGate();
    Ask();
    StepSeconds(engine, 2.5);
    EXPECT_EQ(wentOn, 0);
    StepSeconds(engine, 1);
    EXPECT_EQ(wentOn, 1);
}

struct NoShowCase {
    const char* name;
    bool gateOpen;
    bool fills;
    // An empty key leaves the store untouched; any other text is stored before the engine starts.
    const char* appKey;
    const char* reason;
};

// Each row spoils a single condition and leaves the other two good, so the expected reason can
// come from that condition alone.
const NoShowCase kNoShowCases[] = {
    {"TooSoonAfterTheLastAd", false, true, "", "interval"},
    {"NothingLoaded", true, false, "", "not ready"},
    {"AdsOff", true, true, "not-hex!", "ads off"},
};

class InterstitialNoShowTest : public InterstitialTest, public ::testing::WithParamInterface<NoShowCase> {};

TEST_P(InterstitialNoShowTest, NoAdMeansTheCallerGoesOn) {
    const NoShowCase& c = GetParam();
    // Fill and key are set before Boot, so the ads objects already start under the conditions of
    // the case.
    sim->SetFill(AdFormat::Interstitial, c.fills);
    if (*c.appKey) KeyValueStore::instance().SetString(ads::kAppKeyKey, c.appKey);
    Engine engine;
    Boot(engine);
    if (c.gateOpen) OpenGate();
    const long asked = Time::frameCount();
    Ask();
    Steps(engine, 2);
    EXPECT_EQ(wentOn, 1);
    EXPECT_LE(wentOnFrame - asked, 1);  // decided on the frame after the request
    // The placeholder may not exist at all when nothing was shown; both that and a hidden one are
    // accepted.
    EXPECT_FALSE(engine.FindPersistent<AdPlaceholder>() && engine.FindPersistent<AdPlaceholder>()->showing());
    auto lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_FALSE(lines[0]["shown"].get<bool>());
    EXPECT_EQ(lines[0]["reason"], c.reason);
}

// The case names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, InterstitialNoShowTest, ::testing::ValuesIn(kNoShowCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Says it has an interstitial, then never shows it nor answers.
class MuteAdService : public SimulatedAdService {
  public:
    // Only the showing is overridden. Loading and readiness are inherited, so the request gets
    // past the readiness check and then waits for an answer that does not come.
    void ShowInterstitial() override {}
};

TEST_F(InterstitialTest, AServiceThatNeverOpensItDoesNotHoldTheCallerForever) {
    auto mute = std::make_shared<MuteAdService>();
    // Replaces the fixture's service before the ads objects are created. Frames are then stepped
    // by hand, since it is this service's thread that must be idle after each one.
    ads::UseService(mute);
    Engine engine;
    EnsureAdsObjects(engine.scene());
    for (int i = 0; i < 3; ++i) {
        engine.Frame(1.0f / 60);
        ASSERT_TRUE(mute->WaitForIdle());
    }
    ads = ShowAds::Instance();
    bridge = Bridge::Instance();
    ASSERT_TRUE(ads && bridge && ads->IsInterstitialReady());
    OpenGate();
    Ask();
    auto step = [&](double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            engine.Frame(1.0f / 60);
            ASSERT_TRUE(mute->WaitForIdle());
        }
    };
    // Stops half a second short of the limit, where the caller must still be waiting; the next
    // step of 1 s ends half a second past it.
    step(ShowAds::kInterstitialOpenWait - 0.5);
    EXPECT_EQ(wentOn, 0);
    step(1);
    EXPECT_EQ(wentOn, 1);
    auto lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["reason"], "no answer");
    EXPECT_FALSE(ads->InterstitialPending());
}

// The inner block destroys the engine while the ad is still pending, and that alone must release
// the caller. After the block ads and bridge point to dead objects, so only the fixture's counter
// is read.
TEST_F(InterstitialTest, TheAdsObjectGoingAwayLetsTheCallerGoOn) {
    {
        Engine engine;
        Boot(engine);
        OpenGate();
        Ask();
        StepSeconds(engine, 0.5);
        ASSERT_TRUE(ads->InterstitialPending());
        EXPECT_EQ(wentOn, 0);
    }
    EXPECT_EQ(wentOn, 1);
}

// The interval from the remote configuration: "adduration" 60 doubles the default spacing.
struct RemoteCase {
    const char* name;
    const char* body;  // what the remote configuration serves
    int shown;         // of the requests at 31, 62, 93 and 124 s
};

// With 60 s spacing the request at 31 s is too early, 62 s shows, 93 s comes only 31 s after that
// ad, and 124 s comes 62 s after it and shows: 2 in all. With the default, the 31 s gaps are
// enough for all 4.
const RemoteCase kRemoteCases[] = {
    {"DefaultThirty", R"({"other": 1})", 4},
    {"RemoteSixty", R"({"adduration": "60"})", 2},
};

class InterstitialRemoteTest : public InterstitialTest, public ::testing::WithParamInterface<RemoteCase> {};

TEST_P(InterstitialRemoteTest, FetchedIntervalSpacesTheAds) {
    const RemoteCase& c = GetParam();
    rb::test::TestHttpServer server({200, c.body});
    ASSERT_TRUE(server.ok());
    // The address is stored before ServiceControl is created, and the gate is not opened by hand
    // here because the spacing itself is under test.
    KeyValueStore::instance().SetString(RemoteConfig::kUrlKey, server.url());
    Answer(Answer::WatchToEnd);
    Engine engine;
    engine.scene().CreateObject("ServiceControl")->AddComponent<ServiceControl>();
    Boot(engine);
    // The fetch must finish before the first request, or the early requests would be judged by the
    // default interval.
    ASSERT_TRUE(RemoteConfig::instance().WaitForIdle(std::chrono::seconds(15)));
    Steps(engine, 2);
    // The small tolerance absorbs rounding from the summed 0.1 s steps, so a clock a hair under 31
    // counts as 31 and takes no extra step.
    for (double t : {31.0, 62.0, 93.0, 124.0}) {
        while (Time::time() + 1e-6 < t) Step(engine, 0.1f);
        Ask();
        Steps(engine, 3);
    }
    EXPECT_EQ(wentOn, 4);  // every caller went on, shown or not
    EXPECT_EQ(ads->InterstitialsShown(), c.shown);
    // The service's own count must agree, so an ad cannot be counted as shown without having been
    // requested from the service.
    EXPECT_EQ(sim->shows(AdFormat::Interstitial), c.shown);
}

INSTANTIATE_TEST_SUITE_P(Cases, InterstitialRemoteTest, ::testing::ValuesIn(kRemoteCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(InterstitialTest, ThePlaceholderSpeaksTheGamesLanguage) {
    // The language is process-wide state: it is loaded before the placeholder is built and reset
    // at the end for the tests that follow.
    Paths::contentDir = std::string(RAGBRAWL_SOURCE_DIR) + "/content";
    lang::Reset();
    ASSERT_TRUE(lang::Load(lang::kRussian));
    Engine engine;
    Boot(engine);
    OpenGate();
    Ask();
    Steps(engine, 3);
    AdPlaceholder* p = engine.FindPersistent<AdPlaceholder>();
    ASSERT_TRUE(p && p->showing());
    GameObject* title = p->gameObject()->transform().Find("Panel/Card/Title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->GetComponent<UiLabel>()->text, Text("adtitle"));
    // Guards the comparison above, which would also hold if both sides had the English wording.
    EXPECT_NE(Text("adtitle"), "Advertisement");
    lang::Reset();
}

}  // namespace
