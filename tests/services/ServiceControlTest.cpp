#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/Engine.h"
#include "progress/ServiceControl.h"
#include "services/ServicesFixture.h"
#include "services/TestHttpServer.h"

using namespace rb;
using rb::test::HttpReply;
using rb::test::TestHttpServer;

namespace {

constexpr float kDt = 1.0f / 60.0f;

class ServiceControlTest : public rb::test::ServicesTest {
  protected:
    // The first frame starts the fetch; the frame after the worker is done delivers it.
    static void RunUntilFetched(Engine& engine) {
        engine.Frame(kDt);
        ASSERT_TRUE(WaitIdle());
        engine.Frame(kDt);
    }
    static ServiceControl* Spawn(Engine& engine) {
        return engine.scene().CreateObject("ServiceControl")->AddComponent<ServiceControl>();
    }
};

struct FetchCase {
    const char* name;
    HttpReply reply;
    int before;  // the interval when the fetch starts
    int expected;
    std::vector<std::string> logs;
};

std::string Nested(int depth) {
    std::string s = R"({"adduration": "60", "x": )";
    for (int i = 0; i < depth; ++i) s += "[";
    for (int i = 0; i < depth; ++i) s += "]";
    return s + "}";
}

std::string Padded(size_t bytes) {
    return R"({"adduration": "60", "pad": ")" + std::string(bytes, 'x') + "\"}";
}

const std::string kOk = "Fetch completed successfully!";
const std::string kFailed = "Fetch encountered an error.";
const std::string kUnknown = "Fetch failed for unknown reason";
const std::string kNotNumber = "is not a whole number of s; ignored";
const std::string kOutside = "is outside 0 to 3600 s; ignored";

const FetchCase kFetchCases[] = {
    {"StringSixty", {200, R"({"adduration": "60"})"}, 30, 60, {kOk, "interstitial interval set to 60 s"}},
    {"IntegerSixty", {200, R"({"other": true, "adduration": 60})"}, 30, 60, {kOk}},
    {"PaddedByWhitespace", {200, R"({"adduration": " 90\n"})"}, 30, 90, {kOk}},
    {"Empty", {200, R"({"adduration": ""})"}, 30, 30, {kOk, kNotNumber}},
    {"Negative", {200, R"({"adduration": "-5"})"}, 30, 30, {kOk, kNotNumber}},
    {"NegativeKeepsEarlierValue", {200, R"({"adduration": -5})"}, 45, 45, {kNotNumber, "stays 45 s"}},
    {"Zero", {200, R"({"adduration": "0"})"}, 30, 0, {"interstitial interval set to 0 s"}},
    {"AnHour", {200, R"({"adduration": 3600})"}, 30, 3600, {"interstitial interval set to 3600 s"}},
    {"JustOverAnHour", {200, R"({"adduration": "3601"})"}, 30, 30, {kOutside, "stays 30 s"}},
    {"SixtyEightYears", {200, R"({"adduration": "2147483647"})"}, 30, 30, {kOutside}},
    {"OutsideKeepsEarlierValue", {200, R"({"adduration": 86400})"}, 45, 45, {kOutside, "stays 45 s"}},
    {"Words", {200, R"({"adduration": "abc"})"}, 30, 30, {kNotNumber}},
    {"Fraction", {200, R"({"adduration": "12.5"})"}, 30, 30, {kNotNumber}},
    {"JsonFraction", {200, R"({"adduration": 12.5})"}, 30, 30, {kNotNumber}},
    {"JsonBool", {200, R"({"adduration": true})"}, 30, 30, {kNotNumber}},
    {"JsonArray", {200, R"({"adduration": [60]})"}, 30, 30, {kNotNumber}},
    {"TooBigForInt", {200, R"({"adduration": "99999999999"})"}, 30, 30, {kOutside}},
    {"KeyMissing", {200, R"({"interval": "60"})"}, 30, 30, {kOk, kNotNumber}},
    {"NotJson", {200, "<html>maintenance</html>"}, 30, 30, {kFailed, kUnknown, "not a JSON object"}},
    {"JsonButNotObject", {200, "[60]"}, 30, 30, {kFailed, "not a JSON object"}},
    {"ServerError", {500, R"({"adduration": "60"})"}, 30, 30, {kFailed, kUnknown, "HTTP 500"}},
    {"BodyTooLarge", {200, Padded(70 * 1024)}, 30, 30, {kFailed, "larger than 65536 bytes"}},
    {"NestedTooDeep", {200, Nested(40)}, 30, 30, {kFailed, "nested too deeply"}},
    {"RedirectToFile",
     {302, "", "Location: file:///etc/hostname\r\n"},
     30,
     30,
     {kFailed, "Unsupported protocol"}},
};

void PrintTo(const FetchCase& c, std::ostream* os) {
    *os << c.name;
}

class ServiceControlFetch : public ServiceControlTest, public ::testing::WithParamInterface<FetchCase> {};

}  // namespace

TEST_P(ServiceControlFetch, TakesWholeNumbersInRange) {
    const FetchCase& c = GetParam();
    TestHttpServer server(c.reply);
    ASSERT_TRUE(server.ok());
    UseUrl(server.url());
    AdSettings::SetAdInterval(c.before);

    Engine engine;
    ServiceControl* sc = Spawn(engine);
    RunUntilFetched(engine);

    EXPECT_EQ(AdSettings::AdInterval(), c.expected);
    EXPECT_EQ(server.requestCount(), 1);
    EXPECT_EQ(sc->dependencyStatus.load(), DependencyStatus::Available);
    EXPECT_TRUE(Logged("Fetching data..."));
    for (const std::string& line : c.logs)
        EXPECT_TRUE(Logged(line)) << "missing log: " << line << "\n" << log::Captured();
}

INSTANTIATE_TEST_SUITE_P(Bodies, ServiceControlFetch, ::testing::ValuesIn(kFetchCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ServiceControlTest, ServerThatNeverAnswersTimesOutAndKeepsTheDefault) {
    TestHttpServer server(HttpReply::Silent());
    ASSERT_TRUE(server.ok());
    UseUrl(server.url());
    UseTimeout(300);

    Engine engine;
    Spawn(engine);
    RunUntilFetched(engine);

    EXPECT_EQ(AdSettings::AdInterval(), 30);
    EXPECT_EQ(server.requestCount(), 1);
    EXPECT_TRUE(Logged(kFailed));
    EXPECT_TRUE(Logged(kUnknown));
    EXPECT_TRUE(Logged("Timeout was reached"));
    EXPECT_EQ(RemoteConfig::instance().Info().lastFetchStatus, LastFetchStatus::Failure);
}

// A build without a remote configuration is not in trouble: one info line, no error, no warning.
TEST_F(ServiceControlTest, NoUrlSaysOnceThatRemoteConfigurationIsNotConfigured) {
    Engine engine;
    ServiceControl* sc = Spawn(engine);
    RunUntilFetched(engine);

    EXPECT_EQ(AdSettings::AdInterval(), 30);
    EXPECT_EQ(RemoteConfig::instance().Info().lastFetchStatus, LastFetchStatus::NoFetchYet);
    EXPECT_EQ(sc->dependencyStatus.load(), DependencyStatus::UnavailableNotConfigured);
    const std::string log = log::Captured();
    EXPECT_NE(log.find("info: remote configuration is not configured"), std::string::npos) << log;
    EXPECT_EQ(log.find("error"), std::string::npos) << log;
    EXPECT_EQ(log.find("warning"), std::string::npos) << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
}

TEST_F(ServiceControlTest, ResultIsAppliedOnTheMainThreadInAFrame) {
    TestHttpServer server(HttpReply{200, R"({"adduration": "75"})"});
    ASSERT_TRUE(server.ok());
    UseUrl(server.url());

    Engine engine;
    ServiceControl* sc = Spawn(engine);
    EXPECT_EQ(sc->dependencyStatus.load(), DependencyStatus::UnavailableOther);  // until the check answers
    engine.Frame(kDt);
    ASSERT_TRUE(WaitIdle());
    // The worker is done, but nothing reached the game yet.
    EXPECT_EQ(AdSettings::AdInterval(), 30);
    EXPECT_FALSE(Logged(kOk));
    engine.Frame(kDt);
    EXPECT_EQ(AdSettings::AdInterval(), 75);
    EXPECT_TRUE(Logged(kOk));
    EXPECT_EQ(sc->dependencyStatus.load(), DependencyStatus::Available);
}

TEST_F(ServiceControlTest, FetchesOncePerRunAndALaterCopyDestroysItself) {
    TestHttpServer server(HttpReply{200, R"({"adduration": "60"})"});
    ASSERT_TRUE(server.ok());
    UseUrl(server.url());

    Engine engine;
    engine.RegisterScene("Home",
                         [](Scene& s) { s.CreateObject("ServiceControl")->AddComponent<ServiceControl>(); });
    engine.RegisterScene("menu",
                         [](Scene& s) { s.CreateObject("ServiceControl")->AddComponent<ServiceControl>(); });
    engine.LoadScene("Home");
    engine.Frame(kDt);  // builds Home
    RunUntilFetched(engine);
    ServiceControl* first = ServiceControl::Instance();
    ASSERT_NE(first, nullptr);
    Ref<ServiceControl> firstRef = first;

    engine.LoadScene("menu");
    engine.Frame(kDt);
    engine.Frame(kDt);
    engine.Frame(kDt);
    ASSERT_TRUE(WaitIdle());

    EXPECT_TRUE(firstRef);  // survived the load
    EXPECT_EQ(ServiceControl::Instance(), first);
    EXPECT_EQ(engine.scene().FindObjectOfType<ServiceControl>(), nullptr);  // the menu's copy is gone
    EXPECT_EQ(server.requestCount(), 1);
    EXPECT_EQ(AdSettings::AdInterval(), 60);
}

TEST_F(ServiceControlTest, FetchAcceptsNoCachedValues) {
    TestHttpServer server(HttpReply{200, R"({"adduration": "60"})"});
    ASSERT_TRUE(server.ok());
    UseUrl(server.url());
    // A fresh successful fetch that a cached read would reuse.
    RemoteConfig::instance().FetchAsync(nullptr);
    ASSERT_TRUE(WaitIdle());
    ASSERT_EQ(server.requestCount(), 1);

    Engine engine;
    Spawn(engine);
    RunUntilFetched(engine);

    EXPECT_EQ(server.requestCount(), 2);
    EXPECT_NE(server.lastRequest().find("Cache-Control: no-cache"), std::string::npos)
        << server.lastRequest();
    EXPECT_EQ(AdSettings::AdInterval(), 60);
}

TEST_F(ServiceControlTest, ThrottledFetchLogsTheEndTimeAndKeepsTheDefault) {
    TestHttpServer server(HttpReply{429, "", "Retry-After: 120\r\n"});
    ASSERT_TRUE(server.ok());
    UseUrl(server.url());

    Engine engine;
    Spawn(engine);
    auto before = std::chrono::system_clock::now();
    RunUntilFetched(engine);

    FetchInfo info = RemoteConfig::instance().Info();
    EXPECT_EQ(info.lastFetchFailureReason, FetchFailureReason::Throttled);
    EXPECT_GE(info.throttledEndTime, before + std::chrono::seconds(119));
    EXPECT_TRUE(Logged("Fetch throttled until " + RemoteConfig::FormatUtc(info.throttledEndTime)));
    EXPECT_FALSE(Logged(kUnknown));
    EXPECT_EQ(AdSettings::AdInterval(), 30);

    // While throttled the server is left alone.
    FetchTask again = RemoteConfig::instance().FetchAsync(nullptr, std::chrono::seconds(0)).get();
    EXPECT_EQ(again.status, FetchTaskStatus::Failed);
    EXPECT_EQ(server.requestCount(), 1);
}

TEST_F(ServiceControlTest, DestroyedWhileFetchingCancelsAndNeverRunsOnTheDeadObject) {
    TestHttpServer server(HttpReply::Silent());
    ASSERT_TRUE(server.ok());
    UseUrl(server.url());
    UseTimeout(10000);
    {
        Engine engine;
        Spawn(engine);
        engine.Frame(kDt);  // fetch under way
        EXPECT_EQ(RemoteConfig::instance().Info().lastFetchStatus, LastFetchStatus::Pending);
    }  // the engine and its persistent objects go away mid-fetch

    ASSERT_TRUE(WaitIdle());
    log::ClearCaptured();
    RemoteConfig::instance().DispatchCompletions();
    EXPECT_TRUE(Logged("cancelled"));         // stopped by the cancel, not by the 10 s timeout
    EXPECT_FALSE(Logged("Fetch canceled."));  // the handler's object is gone
    EXPECT_EQ(AdSettings::AdInterval(), 30);
    RemoteConfig::Close();  // joins the worker
}

TEST_F(ServiceControlTest, CancelledFetchIsReportedAsCanceled) {
    TestHttpServer server(HttpReply::Silent());
    ASSERT_TRUE(server.ok());
    UseUrl(server.url());
    UseTimeout(10000);

    Engine engine;
    Spawn(engine);
    engine.Frame(kDt);
    RemoteConfig::instance().Cancel();
    ASSERT_TRUE(WaitIdle());
    engine.Frame(kDt);

    EXPECT_TRUE(Logged("Fetch canceled."));
    EXPECT_FALSE(Logged(kOk));
    EXPECT_EQ(AdSettings::AdInterval(), 30);
}

TEST_F(ServiceControlTest, CredentialsInTheUrlNeverReachTheLog) {
    TestHttpServer server(HttpReply{500, ""});
    ASSERT_TRUE(server.ok());
    UseUrl("http://player:s3cr3t@127.0.0.1:" + std::to_string(server.port()) + "/config.json?key=t0ken");

    Engine engine;
    Spawn(engine);
    RunUntilFetched(engine);

    EXPECT_EQ(server.requestCount(), 1);
    EXPECT_TRUE(Logged("HTTP 500"));
    EXPECT_TRUE(Logged("127.0.0.1"));
    EXPECT_FALSE(Logged("s3cr3t"));
    EXPECT_FALSE(Logged("player"));
    EXPECT_FALSE(Logged("t0ken"));
}

TEST(ServiceControlParse, ReadsOnlyWholeNumbersInsideTheRange) {
    struct Case {
        const char* text;
        std::optional<int> parsed;  // ParseInterval
        std::optional<int> ranged;  // ReadRanged over 0 to 3600 s
    };
    const Case cases[] = {
        {"60", 60, 60},
        {"1", 1, 1},
        {" 7 ", 7, 7},
        {"0", 0, 0},
        {"3600", 3600, 3600},
        {"3601", 3601, {}},
        {"2147483647", 2147483647, {}},
        {"2147483648", {}, {}},
        {"", {}, {}},
        {" ", {}, {}},
        {"-5", {}, {}},
        {"+60", {}, {}},
        {"60s", {}, {}},
        {"6 0", {}, {}},
        {"12.5", {}, {}},
        {"0x10", {}, {}},
        {"abc", {}, {}},
        {"1e3", {}, {}},
    };
    log::SetCapture(true);
    for (const Case& c : cases) {
        log::ClearCaptured();
        EXPECT_EQ(ServiceControl::ParseInterval(c.text), c.parsed) << '"' << c.text << '"';
        EXPECT_EQ(ServiceControl::ReadRanged(ServiceControl::kIntervalRange, c.text), c.ranged)
            << '"' << c.text << '"';
        // Every value refused says so.
        EXPECT_EQ(log::Captured().find("adduration") != std::string::npos, !c.ranged) << '"' << c.text << '"';
    }
    log::SetCapture(false);
}
