#include <gtest/gtest.h>

#include "platform/services/RemoteConfig.h"
#include "services/ServicesFixture.h"
#include "services/TestHttpServer.h"

using namespace rb;
using rb::test::HttpReply;
using rb::test::TestHttpServer;

namespace {
using RemoteConfigTest = rb::test::ServicesTest;
}

TEST_F(RemoteConfigTest, FetchedValuesShowOnlyAfterActivate) {
    TestHttpServer server(HttpReply{200, R"({"adduration": "60", "count": 3, "ratio": 0.5, "name": "x"})"});
    ASSERT_TRUE(server.ok());
    UseUrl(server.url());
    RemoteConfig& rc = RemoteConfig::instance();
    rc.SetDefaults({{"adduration", ""}, {"fallback", "d"}});
    EXPECT_EQ(rc.Info().lastFetchStatus, LastFetchStatus::NoFetchYet);

    std::optional<FetchTaskStatus> delivered;
    std::shared_future<FetchTask> f = rc.FetchAsync([&](const FetchTask& t) { delivered = t.status; });
    EXPECT_EQ(f.get().status, FetchTaskStatus::Completed);
    ASSERT_TRUE(WaitIdle());
    EXPECT_FALSE(delivered);  // waits for the dispatching thread
    EXPECT_EQ(rc.DispatchCompletions(), 1);
    EXPECT_EQ(delivered, FetchTaskStatus::Completed);
    EXPECT_EQ(rc.Info().lastFetchStatus, LastFetchStatus::Success);

    EXPECT_EQ(rc.GetValue("adduration"), "");  // not active yet
    EXPECT_TRUE(rc.Activate());
    EXPECT_FALSE(rc.Activate());  // nothing new
    EXPECT_EQ(rc.GetValue("adduration"), "60");
    EXPECT_EQ(rc.GetValue("count"), "3");
    EXPECT_EQ(rc.GetValue("ratio"), "0.5");
    EXPECT_EQ(rc.GetValue("fallback"), "d");
    EXPECT_EQ(rc.GetValue("unknown"), "");
    EXPECT_EQ(rc.Keys(), (std::vector<std::string>{"adduration", "count", "fallback", "name", "ratio"}));
}

TEST_F(RemoteConfigTest, CachedFetchSkipsTheNetworkAndZeroExpirationDoesNot) {
    TestHttpServer server(HttpReply{200, R"({"adduration": "60"})"});
    ASSERT_TRUE(server.ok());
    UseUrl(server.url());
    RemoteConfig& rc = RemoteConfig::instance();
    EXPECT_EQ(rc.FetchAsync(nullptr).get().status, FetchTaskStatus::Completed);
    EXPECT_EQ(rc.FetchAsync(nullptr).get().status, FetchTaskStatus::Completed);
    EXPECT_EQ(server.requestCount(), 1);
    EXPECT_EQ(server.lastRequest().find("no-cache"), std::string::npos);
    EXPECT_EQ(rc.FetchAsync(nullptr, std::chrono::seconds(0)).get().status, FetchTaskStatus::Completed);
    EXPECT_EQ(server.requestCount(), 2);
}

TEST_F(RemoteConfigTest, OnlyHttpAndHttpsUrlsAreFetched) {
    struct Case {
        const char* url;
        bool allowed;
    };
    const Case cases[] = {
        {"http://127.0.0.1:1/x", true},  {"HTTPS://example.org/c.json", true},
        {"file:///etc/hostname", false}, {"ftp://127.0.0.1/x", false},
        {"gopher://127.0.0.1/", false},  {"dict://127.0.0.1:11211/stat", false},
        {"127.0.0.1/x", false},          {"http://", false},
        {"http://exa mple.org/", false}, {"javascript:alert(1)", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RemoteConfig::IsAllowedUrl(c.url), c.allowed) << c.url;
        if (c.allowed) continue;
        RemoteConfig::Close();
        UseUrl(c.url);
        RemoteConfig& rc = RemoteConfig::instance();
        std::optional<DependencyStatus> dep;
        rc.CheckDependencies([&](DependencyStatus s) { dep = s; });
        FetchTask t = rc.FetchAsync(nullptr, std::chrono::seconds(0)).get();
        rc.DispatchCompletions();
        EXPECT_EQ(t.status, FetchTaskStatus::Failed) << c.url;
        EXPECT_NE(t.detail.find("only http and https"), std::string::npos) << t.detail;
        EXPECT_EQ(dep, DependencyStatus::UnavailableInvalidUrl) << c.url;
        EXPECT_EQ(rc.Info().lastFetchStatus, LastFetchStatus::Failure);
    }
}

TEST_F(RemoteConfigTest, RedactUrlDropsCredentialsAndQuery) {
    struct Case {
        const char* url;
        const char* logged;
    };
    const Case cases[] = {
        {"https://example.org/c.json", "https://example.org/c.json"},
        {"https://user:pw@example.org:8443/c.json", "https://example.org:8443/c.json"},
        {"http://a@b:p@ss@host/x", "http://host/x"},
        {"https://example.org/c.json?key=secret#frag", "https://example.org/c.json?..."},
        {"https://example.org#x", "https://example.org"},
        {"user:pw@host/x", "host/x"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(RemoteConfig::RedactUrl(c.url), c.logged) << c.url;
}

TEST_F(RemoteConfigTest, OverridesWinOverTheStoredSettings) {
    TestHttpServer server(HttpReply{200, R"({"adduration": "61"})"});
    ASSERT_TRUE(server.ok());
    UseUrl("file:///etc/hostname");
    RemoteConfig& rc = RemoteConfig::instance();
    rc.SetUrlOverride(server.url());
    EXPECT_EQ(rc.Url(), server.url());
    EXPECT_EQ(rc.FetchAsync(nullptr, std::chrono::seconds(0)).get().status, FetchTaskStatus::Completed);
    rc.SetUrlOverride(std::nullopt);
    EXPECT_EQ(rc.Url(), "file:///etc/hostname");

    UseTimeout(1234);
    EXPECT_EQ(rc.TimeoutMs(), 1234);
    rc.SetTimeoutOverride(300);
    EXPECT_EQ(rc.TimeoutMs(), 300);
}

TEST_F(RemoteConfigTest, TimeoutSettingOutOfRangeFallsBackToTheDefault) {
    RemoteConfig& rc = RemoteConfig::instance();
    EXPECT_EQ(rc.TimeoutMs(), RemoteConfig::kDefaultTimeoutMs);  // nothing stored
    EXPECT_FALSE(Logged("timeout"));
    for (int bad : {0, -1, 10'000'000}) {
        log::ClearCaptured();
        UseTimeout(bad);
        EXPECT_EQ(rc.TimeoutMs(), RemoteConfig::kDefaultTimeoutMs) << bad;
        EXPECT_TRUE(Logged("out of range")) << bad;
    }
    KeyValueStore::instance().SetString(RemoteConfig::kTimeoutKey, "soon");  // wrong type in the store
    EXPECT_EQ(rc.TimeoutMs(), RemoteConfig::kDefaultTimeoutMs);
}

TEST_F(RemoteConfigTest, CancelEndsAHangingFetchAndCloseJoinsTheWorker) {
    TestHttpServer server(HttpReply::Silent());
    ASSERT_TRUE(server.ok());
    UseUrl(server.url());
    UseTimeout(60000);
    RemoteConfig& rc = RemoteConfig::instance();
    std::shared_future<FetchTask> first = rc.FetchAsync(nullptr, std::chrono::seconds(0));
    std::shared_future<FetchTask> second = rc.FetchAsync(nullptr, std::chrono::seconds(0));
    EXPECT_EQ(rc.Info().lastFetchStatus, LastFetchStatus::Pending);
    rc.Cancel();
    EXPECT_EQ(first.get().status, FetchTaskStatus::Cancelled);
    EXPECT_EQ(second.get().status, FetchTaskStatus::Cancelled);
    EXPECT_EQ(rc.Info().lastFetchStatus, LastFetchStatus::Failure);

    // A fetch still hanging when the service closes is answered as cancelled, not dropped.
    std::shared_future<FetchTask> third = rc.FetchAsync(nullptr, std::chrono::seconds(0));
    RemoteConfig::Close();
    EXPECT_EQ(third.get().status, FetchTaskStatus::Cancelled);
}
