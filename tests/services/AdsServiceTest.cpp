#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

#include "platform/services/AdsLinks.h"
#include "platform/services/AdsPlaceholder.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiLabel.h"
#include "services/AdsFixture.h"

using namespace rb;
using Answer = SimulatedAdService::AutoAnswer;

namespace {

// What a listener heard, and on which threads.
struct Heard {
    std::mutex m;
    std::vector<AdEventType> types;
    std::vector<std::thread::id> threads;
    void Add(const AdEvent& e) {
        std::lock_guard lock(m);
        types.push_back(e.type);
        threads.push_back(std::this_thread::get_id());
    }
    std::vector<AdEventType> Types() {
        std::lock_guard lock(m);
        return types;
    }
};

class AdsServiceTest : public rb::test::AdsTest {
  protected:
    void Listen(Heard& heard) {
        sim->AddListener([&heard](const AdEvent& e) { heard.Add(e); });
    }
    void InitSim() {
        ASSERT_TRUE(sim->Init("", {AdFormat::RewardedVideo, AdFormat::Interstitial, AdFormat::Banner}));
        ASSERT_TRUE(sim->WaitForIdle());
    }
};

TEST_F(AdsServiceTest, EventsArriveOnTheServiceThread) {
    Heard heard;
    Listen(heard);
    InitSim();
    sim->LoadInterstitial();
    ASSERT_TRUE(sim->WaitForIdle());
    auto types = heard.Types();
    ASSERT_EQ(types.size(), 2u);
    EXPECT_EQ(types[0], AdEventType::RewardedVideoAvailabilityChanged);
    EXPECT_EQ(types[1], AdEventType::InterstitialLoaded);
    for (auto id : heard.threads) EXPECT_NE(id, std::this_thread::get_id());
    EXPECT_TRUE(sim->IsRewardedVideoAvailable());
    EXPECT_TRUE(sim->IsInterstitialReady());
}

struct LoadCase {
    const char* name;
    bool init;
    bool fills;
    AdEventType interstitial;
    AdEventType banner;
};

const LoadCase kLoadCases[] = {
    {"Fills", true, true, AdEventType::InterstitialLoaded, AdEventType::BannerLoaded},
    {"NoFill", true, false, AdEventType::InterstitialLoadFailed, AdEventType::BannerLoadFailed},
    {"NotInitialised", false, true, AdEventType::InterstitialLoadFailed, AdEventType::BannerLoadFailed},
};

class AdsLoadTest : public AdsServiceTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(AdsLoadTest, LoadsReportWhatHappened) {
    const LoadCase& c = GetParam();
    Heard heard;
    Listen(heard);
    sim->SetFill(AdFormat::Interstitial, c.fills);
    sim->SetFill(AdFormat::Banner, c.fills);
    if (c.init) InitSim();
    sim->LoadInterstitial();
    sim->LoadBanner(BannerPosition::Top);
    ASSERT_TRUE(sim->WaitForIdle());
    auto types = heard.Types();
    ASSERT_GE(types.size(), 2u);
    EXPECT_EQ(types[types.size() - 2], c.interstitial);
    EXPECT_EQ(types.back(), c.banner);
    const bool loaded = c.interstitial == AdEventType::InterstitialLoaded;
    EXPECT_EQ(sim->IsInterstitialReady(), loaded);
    EXPECT_EQ(sim->bannerVisible(), loaded);
}

INSTANTIATE_TEST_SUITE_P(Cases, AdsLoadTest, ::testing::ValuesIn(kLoadCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct RewardedCase {
    const char* name;
    bool watched;
    std::vector<AdEventType> afterFinish;
};

const RewardedCase kRewardedCases[] = {
    {"WatchedToTheEnd",
     true,
     {AdEventType::RewardedVideoEnded, AdEventType::RewardedVideoRewarded, AdEventType::RewardedVideoClosed,
      AdEventType::RewardedVideoAvailabilityChanged}},
    {"ClosedEarly", false, {AdEventType::RewardedVideoClosed, AdEventType::RewardedVideoAvailabilityChanged}},
};

class AdsRewardedTest : public AdsServiceTest, public ::testing::WithParamInterface<RewardedCase> {};

TEST_P(AdsRewardedTest, AVideoRewardsOnlyWhenWatchedToTheEnd) {
    const RewardedCase& c = GetParam();
    InitSim();
    Heard heard;
    Listen(heard);
    sim->ShowRewardedVideo();
    ASSERT_TRUE(sim->WaitForIdle());
    auto opened = heard.Types();
    ASSERT_EQ(opened, (std::vector<AdEventType>{AdEventType::RewardedVideoAvailabilityChanged,
                                                AdEventType::RewardedVideoOpened,
                                                AdEventType::RewardedVideoStarted}));
    auto current = sim->Current();
    ASSERT_TRUE(current);
    EXPECT_EQ(current->format, AdFormat::RewardedVideo);
    EXPECT_FALSE(sim->IsRewardedVideoAvailable());

    sim->FinishPresentation(current->id, c.watched);
    ASSERT_TRUE(sim->WaitForIdle());
    auto all = heard.Types();
    std::vector<AdEventType> after(all.begin() + static_cast<long>(opened.size()), all.end());
    EXPECT_EQ(after, c.afterFinish);
    EXPECT_FALSE(sim->Current());
    EXPECT_TRUE(sim->IsRewardedVideoAvailable());  // the next one is fetched by itself

    // A second answer for the same video is stale.
    sim->FinishPresentation(current->id, true);
    ASSERT_TRUE(sim->WaitForIdle());
    EXPECT_EQ(heard.Types().size(), all.size());
    EXPECT_TRUE(Logged("is not on screen"));
}

INSTANTIATE_TEST_SUITE_P(Cases, AdsRewardedTest, ::testing::ValuesIn(kRewardedCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdsServiceTest, ShowingWithNothingLoadedFails) {
    Heard heard;
    Listen(heard);
    sim->SetFill(AdFormat::RewardedVideo, false);
    InitSim();
    sim->ShowRewardedVideo();
    sim->ShowInterstitial();
    ASSERT_TRUE(sim->WaitForIdle());
    EXPECT_EQ(heard.Types(), (std::vector<AdEventType>{AdEventType::RewardedVideoShowFailed,
                                                       AdEventType::InterstitialShowFailed}));
    EXPECT_FALSE(sim->Current());
    EXPECT_EQ(sim->shows(AdFormat::RewardedVideo), 0);
}

struct KeyCase {
    const char* key;
    bool valid;
};

TEST_F(AdsServiceTest, AppKeysMustBeEightHexDigits) {
    const KeyCase cases[] = {{"1a2B3c4D", true},   {"00000000", true},  {"1a2B3c4", false},
                             {"1a2B3c4D5", false}, {"1a2B3c4G", false}, {"1a2B 3c4", false}};
    for (const KeyCase& c : cases) EXPECT_EQ(ads::IsValidAppKey(c.key), c.valid) << c.key;
}

TEST_F(AdsServiceTest, AMalformedKeyFromTheSettingsKeepsAdsOffWithoutLoggingIt) {
    KeyValueStore::instance().SetString(ads::kAppKeyKey, "secret-key!");
    EXPECT_FALSE(ads::AppKeyFromSettings().has_value());
    EXPECT_TRUE(Logged("is not 8 hexadecimal digits"));
    EXPECT_FALSE(Logged("secret-key!"));
    EXPECT_FALSE(sim->Init("secret-key!", {AdFormat::Interstitial}));
    EXPECT_FALSE(sim->initialized());

    KeyValueStore::instance().SetString(ads::kAppKeyKey, "0a1b2c3d");
    EXPECT_EQ(ads::AppKeyFromSettings().value_or(""), "0a1b2c3d");
}

TEST_F(AdsServiceTest, BadPlaceholderSettingsFallBackToDefaults) {
    KeyValueStore::instance().SetInt(SimulatedAdService::kAutoAnswerKey, 7);
    EXPECT_EQ(SimulatedAdService::AutoAnswerFromSettings(), Answer::None);
    EXPECT_TRUE(Logged("\"AdsAutoAnswer\" is 7"));
    for (float bad : {-1.0f, 0.0f, 1000.0f}) {
        KeyValueStore::instance().SetFloat(SimulatedAdService::kSecondsKey, bad);
        EXPECT_EQ(SimulatedAdService::SecondsFromSettings(), SimulatedAdService::kDefaultSeconds) << bad;
    }
    KeyValueStore::instance().SetString(ads::kMissedInterstitialEventKey, "drop table; --");
    EXPECT_EQ(ads::MissedInterstitialEventName(), ads::kDefaultMissedInterstitialEvent);
}

// --- the on-screen placeholder, driven by engine frames ---

class AdsPlaceholderTest : public AdsServiceTest {
  protected:
    // Shows a rewarded video and steps until the placeholder has it on screen.
    AdPlaceholder* ShowVideo(Engine& engine) {
        sim->ShowRewardedVideo();
        Steps(engine, 2);
        AdPlaceholder* p = engine.FindPersistent<AdPlaceholder>();
        EXPECT_TRUE(p && p->showing());
        return p;
    }
};

struct PlaceholderCase {
    const char* name;
    Answer answer;
    bool pressClose;  // the player presses the close button after a second
    bool rewarded;
};

const PlaceholderCase kPlaceholderCases[] = {
    {"PlayerWatchesTheCountdown", Answer::None, false, true},
    {"PlayerClosesEarly", Answer::None, true, false},
    {"AutoWatch", Answer::WatchToEnd, false, true},
    {"AutoClose", Answer::CloseEarly, false, false},
};

class AdsPlaceholderCaseTest : public AdsPlaceholderTest,
                               public ::testing::WithParamInterface<PlaceholderCase> {};

TEST_P(AdsPlaceholderCaseTest, OnlyAWatchedVideoRewards) {
    const PlaceholderCase& c = GetParam();
    Answer(c.answer);
    KeyValueStore::instance().SetFloat(SimulatedAdService::kSecondsKey, 3);
    Heard heard;
    Engine engine;
    InitSim();
    Listen(heard);
    sim->ShowRewardedVideo();
    ASSERT_TRUE(sim->WaitForIdle());
    AdPlaceholder* p = engine.FindPersistent<AdPlaceholder>();
    ASSERT_NE(p, nullptr);
    if (c.answer == Answer::None) {
        Steps(engine, 60);  // one second: still counting
        ASSERT_TRUE(p->showing());
        EXPECT_NEAR(p->secondsLeft(), 2.0f, 0.05f);
        if (c.pressClose) p->closeButton()->Click();
    }
    Steps(engine, 2 * 60 + 5);
    EXPECT_FALSE(p->showing());
    EXPECT_FALSE(sim->Current());
    auto types = heard.Types();
    const bool rewarded =
        std::find(types.begin(), types.end(), AdEventType::RewardedVideoRewarded) != types.end();
    EXPECT_EQ(rewarded, c.rewarded);
    EXPECT_EQ(std::count(types.begin(), types.end(), AdEventType::RewardedVideoClosed), 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, AdsPlaceholderCaseTest, ::testing::ValuesIn(kPlaceholderCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdsPlaceholderTest, TheCountdownRunsOnRealTimeWhileTheGameIsPaused) {
    KeyValueStore::instance().SetFloat(SimulatedAdService::kSecondsKey, 2);
    Engine engine;
    InitSim();
    Time::SetTimeScale(0);
    AdPlaceholder* p = ShowVideo(engine);
    ASSERT_NE(p, nullptr);
    Steps(engine, 2 * 60 + 2);
    EXPECT_FALSE(p->showing());
    EXPECT_EQ(sim->shows(AdFormat::RewardedVideo), 1);
    EXPECT_TRUE(sim->IsRewardedVideoAvailable());
}

TEST_F(AdsPlaceholderTest, TheBannerFollowsShowAndHide) {
    Engine engine;
    InitSim();
    sim->LoadBanner(BannerPosition::Top);
    Steps(engine, 1);
    AdPlaceholder* p = engine.FindPersistent<AdPlaceholder>();
    ASSERT_NE(p, nullptr);
    Step(engine);
    EXPECT_TRUE(p->bannerShown());
    sim->HideBanner();
    Step(engine);
    EXPECT_FALSE(p->bannerShown());
    sim->DisplayBanner();
    Step(engine);
    EXPECT_TRUE(p->bannerShown());
}

TEST_F(AdsPlaceholderTest, TheBannerRotatesTheGamesOwnScreensAndATapOpensTheOneShowing) {
    std::vector<std::string> opened;
    AdPlaceholder::houseAds.clear();
    for (const char* name : {"endless", "heroes", "spin"})
        AdPlaceholder::houseAds.push_back({name, ui::Icon::Play, Color::White(), std::string("ad") + name,
                                           std::string("line ") + name,
                                           [&opened, name] { opened.push_back(name); }});
    bool mayOpen = true;
    AdPlaceholder::houseAdsOpen = [&mayOpen] { return mayOpen; };
    auto textFor = AdPlaceholder::textFor;
    AdPlaceholder::textFor = nullptr;
    struct Restore {
        std::function<std::string(const char*)> textFor;
        ~Restore() {
            AdPlaceholder::houseAds.clear();
            AdPlaceholder::houseAdsOpen = nullptr;
            AdPlaceholder::textFor = textFor;
        }
    } restore{textFor};

    Engine engine;
    InitSim();
    sim->LoadBanner(BannerPosition::Top);
    Steps(engine, 2);
    AdPlaceholder* p = engine.FindPersistent<AdPlaceholder>();
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(p->bannerShown());
    UiButton* tap = p->houseButton();
    ASSERT_NE(tap, nullptr);
    auto label = [&]() -> std::string {
        GameObject* t = tap->gameObject()->transform().Find("Text");
        UiLabel* l = t ? t->GetComponent<UiLabel>() : nullptr;
        return l ? l->text : "";
    };
    // One after another, each for its few seconds, then round again; a tap opens the one showing.
    const char* order[] = {"endless", "heroes", "spin", "endless"};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(order[i]);
        EXPECT_TRUE(tap->gameObject()->activeInHierarchy());
        EXPECT_EQ(tap->traceName, std::string("banner.") + order[i]);
        EXPECT_EQ(label(), std::string("line ") + order[i]);  // no language table: the fallback
        EXPECT_EQ(label().find("Simulated"), std::string::npos);
        opened.clear();
        tap->onClick.Raise();
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0], order[i]);
        Steps(engine, static_cast<int>(AdPlaceholder::kHouseAdSeconds * 10) + 2, 0.1f);
    }
    // Where the game says no (in a match), a tap opens nothing.
    mayOpen = false;
    opened.clear();
    tap->onClick.Raise();
    EXPECT_TRUE(opened.empty());
    // With none installed the banner is the plain strip again.
    AdPlaceholder::houseAds.clear();
    Step(engine);
    EXPECT_FALSE(tap->gameObject()->activeSelf());
    EXPECT_EQ(p->houseAdShown(), -1);
}

// --- links ---

class AdsLinksTest : public AdsServiceTest {
  protected:
    void SetUp() override {
        AdsServiceTest::SetUp();
        links::ForgetReported();
        links::SetOpener([this](const std::string& url) {
            opened.push_back(url);
            return systemAccepts;
        });
    }
    void TearDown() override {
        links::SetOpener(nullptr);
        AdsServiceTest::TearDown();
    }
    std::vector<std::string> opened;
    bool systemAccepts = true;
};

struct UrlCase {
    const char* url;
    bool safe;
};

TEST_F(AdsLinksTest, OnlyPlainHttpsAddressesAreOpened) {
    const UrlCase cases[] = {
        {"https://example.com/ragbrawl", true},
        {"HTTPS://store.example.com:443/app?id=1#top", true},
        {"http://example.com/", false},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"https://user:pw@example.com/", false},
        {"https://example.com/a b", false},
        {"https://example.com/\n", false},
        {"https://", false},
        {"https://.example.com", false},
        {"https://exa_mple.com", false},
        {"https://example.com:99999999/", false},
    };
    for (const UrlCase& c : cases) {
        opened.clear();
        KeyValueStore::instance().SetString(links::SettingKey(AdLink::StorePage), c.url);
        EXPECT_EQ(links::Open(AdLink::StorePage), c.safe) << c.url;
        EXPECT_EQ(opened.size(), c.safe ? 1u : 0u) << c.url;
        if (c.safe && !opened.empty()) {
            EXPECT_EQ(opened[0], c.url);
        }
    }
    EXPECT_FALSE(Logged("user:pw"));
}

TEST_F(AdsLinksTest, EachPageOpensItsOwnSetting) {
    const AdLink all[] = {AdLink::StorePage, AdLink::Facebook, AdLink::Instagram, AdLink::Twitter};
    for (AdLink l : all)
        KeyValueStore::instance().SetString(links::SettingKey(l),
                                            std::string("https://example.com/") + links::SettingKey(l));
    for (AdLink l : all) {
        opened.clear();
        ASSERT_TRUE(links::Open(l));
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0], std::string("https://example.com/") + links::SettingKey(l));
    }
}

TEST_F(AdsLinksTest, AMissingOrUnsafeLinkIsLoggedOnceHoweverOftenItIsPressed) {
    auto count = [](const std::string& what) {
        const std::string all = log::Captured();
        size_t n = 0;
        for (size_t at = all.find(what); at != std::string::npos; at = all.find(what, at + 1)) ++n;
        return n;
    };
    for (int press = 0; press < 4; ++press) {
        EXPECT_FALSE(links::Open(AdLink::Instagram));
        EXPECT_FALSE(links::Open(AdLink::Twitter));
    }
    EXPECT_EQ(count("no link is set for the Instagram page"), 1u);
    EXPECT_EQ(count("no link is set for the Twitter page"), 1u);  // each link says so once
    KeyValueStore::instance().SetString(links::SettingKey(AdLink::Instagram), "http://example.com/");
    for (int press = 0; press < 3; ++press) EXPECT_FALSE(links::Open(AdLink::Instagram));
    EXPECT_EQ(count("the link for the Instagram page"), 1u);
    EXPECT_TRUE(opened.empty());
}

TEST_F(AdsLinksTest, FailuresAreNotReportedAsSuccess) {
    EXPECT_FALSE(links::Open(AdLink::Facebook));  // unset
    EXPECT_TRUE(Logged("no link is set for the Facebook page"));
    KeyValueStore::instance().SetString(links::SettingKey(AdLink::Facebook), "https://example.com/");
    systemAccepts = false;
    EXPECT_FALSE(links::Open(AdLink::Facebook));
    EXPECT_EQ(opened.size(), 1u);
    links::SetOpener(nullptr);
    EXPECT_FALSE(links::Open(AdLink::Facebook));
    EXPECT_TRUE(Logged("no way to open links"));
}

}  // namespace
