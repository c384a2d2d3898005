/*
 * Checks that each house ad on the banner leads to the right screen. A test opens a scene, finds
 * an ad by name in the shared list, calls its open callback as a tap would, then looks at the
 * scene and the session it left behind. The fixture installs the ads before each test and clears
 * the shared hooks after it.
 */
#include <gtest/gtest.h>

#include "menus/HouseAds.h"
#include "menus/LuckySpinUI.h"
#include "menus/MenuUI.h"
#include "menus/ShopPlayer.h"
#include "platform/core/Engine.h"
#include "platform/services/AdsPlaceholder.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiWindow.h"
#include "progress/GameData.h"
#include "progress/Localization.h"
#include "progress/Session.h"
#include "support/GameFixture.h"
#include "widgets/MenuLinks.h"

using namespace rb;

namespace {

// The banner's house ads open their screens through the game's usual routes.
class HouseAdsTest : public test::GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        InstallHouseAds();
    }
    void TearDown() override {
        // These values are reached globally, so anything left here would leak into the next test.
        // The shop hook matters most: it can hold a lambda that refers to a local of a finished
        // test.
        AdPlaceholder::houseAds.clear();
        AdPlaceholder::houseAdsOpen = nullptr;
        Session::Current().openLuckySpinOnHome = false;
        menus::openHeroShop.fn = nullptr;
        GameTest::TearDown();
    }
    void Open(const char* scene) {
        engine->LoadScene(scene);
        engine->Frame(0);
        engine->Frame(0);
    }
    // Long enough for a fade out, the load and the fade in.
    void AfterTheFade() {
        for (int i = 0; i < 90; ++i) engine->Frame(1 / 60.f);
    }
    static const AdPlaceholder::HouseAd* Ad(const std::string& name) {
        for (auto& ad : AdPlaceholder::houseAds)
            if (ad.name == name) return &ad;
        return nullptr;
    }
};

TEST_F(HouseAdsTest, TheBannerAdvertisesTheEndlessModeTheHeroesAndTheSpin) {
    ASSERT_EQ(AdPlaceholder::houseAds.size(), 3u);
    for (const char* name : {"endless", "heroes", "spin"}) {
        SCOPED_TRACE(name);
        const AdPlaceholder::HouseAd* ad = Ad(name);
        ASSERT_NE(ad, nullptr);
        EXPECT_NE(Text(ad->textKey), ad->textKey) << "every pack has the line";
        EXPECT_TRUE(ad->open);
    }
}

TEST_F(HouseAdsTest, TheEndlessAdTakesTheHomeScreensEndlessRouteToTheFighterSelect) {
    Open("SelectLv");
    // Starts on the other route, so the check for Endless below cannot pass on a leftover value.
    Session::Current().request.route = MatchRoute::Campaign;
    Ad("endless")->open();
    AfterTheFade();
    EXPECT_EQ(scene().name(), "SelectPlayer");
    EXPECT_EQ(Session::Current().request.route, MatchRoute::Endless);  // the endless route
    EXPECT_EQ(Session::Current().request.from, MatchOrigin::Home);
}

TEST_F(HouseAdsTest, TheHeroesAdOpensTheShopsHeroesPage) {
    Open("SelectLv");
    int opened = 0;
    // Replaces the shop hook with a counter: this test proves the call is made once, not what the
    // shop then shows.
    menus::openHeroShop.fn = [&opened] { ++opened; };
    Ad("heroes")->open();
    EXPECT_EQ(opened, 1);
}

TEST_F(HouseAdsTest, TheSpinAdOpensTheWorldMenusLuckySpin) {
    Open("SelectLv");
    Ad("spin")->open();
    AfterTheFade();
    ASSERT_EQ(scene().name(), "menu");
    LuckySpinUI* spin = LuckySpinUI::Instance();
    ASSERT_NE(spin, nullptr);
    ASSERT_TRUE(spin->panel);
    EXPECT_TRUE(spin->panel->gameObject()->activeInHierarchy());
    EXPECT_FALSE(Session::Current().openLuckySpinOnHome);
}

TEST_F(HouseAdsTest, ATapOpensNothingInAMatch) {
    Open("gameplay");
    ASSERT_TRUE(AdPlaceholder::houseAdsOpen);
    EXPECT_FALSE(AdPlaceholder::houseAdsOpen());
    // The same callback is asked again without a new install, so its answer has to follow the
    // current scene.
    Open("SelectLv");
    EXPECT_TRUE(AdPlaceholder::houseAdsOpen());
}

}  // namespace
