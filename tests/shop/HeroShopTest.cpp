/*
 * Takes heroes through the shop page and the special offer: unlocking by videos or coins,
 * upgrading, putting into use and labelling. Both panels work on the same saved data, so a hero
 * bought in one counts as owned in the other. A video request stays open until the test calls
 * Answer, which says whether it was watched to the end, and videosAsked counts the requests.
 * Completed videos are stored per hero, and the last one needed unlocks the hero. Tests that go
 * over many heroes load the shipped catalogue first.
 */
#include "ShopFixture.h"
#include "platform/ui/UiBuild.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiLabel.h"
#include "progress/Localization.h"
#include "support/ShippedContent.h"

using namespace rb;

namespace {

class HeroShopTest : public test::ShopTest {
  protected:
    void SetUp() override {
        test::ShopTest::SetUp();
        UseCatalogue();
        // -1 means that no hero is in use, so a test can tell whether the shop put one into use.
        GameConfig::SetUsingHero(-1);
    }
    // The game's own catalogue, with every hero.
    void UseShippedCatalogue() {
        const std::string catalogue = test::ShippedContent("ShopData.json");
        // Stops here when the content could not be read, so the tests do not run on an empty
        // catalogue.
        ASSERT_FALSE(catalogue.empty());
        UseCatalogue(catalogue.c_str());
    }
    // Reads the stored count directly, for example under "VideoBuyHero3", and gives 0 when nothing
    // is stored. This checks what is saved and not just what the label says.
    static int Watched(int id) {
        return KeyValueStore::instance().GetInt("VideoBuyHero" + std::to_string(id), 0);
    }
};

TEST_F(HeroShopTest, OnlyACompletedVideoCountsAndTheLastOneUnlocksAndEquipsTheHero) {
    heroes().ShowHero(3);
    // The label shows the videos still to watch, so it goes from 3 to 2 after the first completed
    // one.
    EXPECT_EQ(heroes().lbPriceVideo->text, "[b]3");
    heroes().BuyWithVideo();
    Answer(false);  // closed early
    EXPECT_EQ(Watched(3), 0);
    heroes().BuyWithVideo();
    Answer(true);
    EXPECT_EQ(Watched(3), 1);
    EXPECT_EQ(heroes().lbPriceVideo->text, "[b]2");
    EXPECT_FALSE(gd->HasHero(3));
    heroes().BuyWithVideo();
    heroes().BuyWithVideo();  // pressed again while the video plays: still one video
    // One video closed early, one completed and one now playing; the repeated press adds nothing.
    EXPECT_EQ(videosAsked, 3);
    Answer(true);
    heroes().BuyWithVideo();
    Answer(true);
    EXPECT_TRUE(gd->HasHero(3));
    EXPECT_EQ(GameConfig::UsingHero(), 3);
    EXPECT_TRUE(heroes().groupUpgrade->gameObject()->activeSelf());
    EXPECT_FALSE(heroes().groupBuy->gameObject()->activeSelf());
    EXPECT_EQ(gd->Coin(), 0);
    // Owned now: no more videos are asked for it.
    heroes().BuyWithVideo();
    // One abandoned and three completed videos make four; the press after the unlock must not make
    // a fifth.
    EXPECT_EQ(videosAsked, 4);
}

TEST_F(HeroShopTest, AHeroNotSoldForVideosHasNoVideoButtonAndNeverUnlocksThatWay) {
    heroes().ShowHero(2);
    EXPECT_FALSE(heroes().buttonVideo->gameObject()->activeSelf());
    // Hiding the button is not enough: the method itself must refuse when it is called directly.
    for (int i = 0; i < 3; ++i) heroes().BuyWithVideo();
    EXPECT_EQ(videosAsked, 0);
    EXPECT_FALSE(gd->HasHero(2));
}

TEST_F(HeroShopTest, ALateVideoRewardCountsForTheHeroItWasFor) {
    heroes().ShowHero(3);
    heroes().BuyWithVideo();
    // The page changes while the video plays. The reward has to go to the hero remembered at the
    // request, not to the one shown when it arrives.
    heroes().ShowHero(2);
    Answer(true);
    EXPECT_EQ(Watched(3), 1);
    EXPECT_EQ(Watched(2), 0);
}

struct CoinBuyCase {
    const char* what;
    int coins;
    bool owned;
    bool sold;
};

TEST_F(HeroShopTest, BuyingWithCoinsTakesThePriceOnceAndOnlyForAHeroNotOwned) {
    // The price is 4200 and the balance must be above it: 5000 sells and leaves 800, while exactly
    // 4200 is refused. The owned hero is refused although 9000 would pay for it.
    const CoinBuyCase cases[] = {{"rich", 5000, false, true},
                                 {"equal", 4200, false, false},
                                 {"short", 100, false, false},
                                 {"owned", 9000, true, false}};
    for (const CoinBuyCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one save, so the hero sold in an earlier case is locked again first.
        gd->SetHeroUnlocks({});
        if (c.owned) gd->UnlockHero(3);
        gd->SetCoin(c.coins);
        heroes().ShowHero(3);
        EXPECT_EQ(heroes().BuyWithCoin(), c.sold);
        EXPECT_EQ(gd->Coin(), c.sold ? c.coins - 4200 : c.coins);
        EXPECT_EQ(gd->HasHero(3), c.sold || c.owned);
        // The hero in use is not reset between the cases, so it says something only right after a
        // sale.
        if (c.sold) {
            EXPECT_EQ(GameConfig::UsingHero(), 3);
        }
    }
}

TEST_F(HeroShopTest, HealthUpgradesCostMoreEachLevelAndStopAtTheMaximum) {
    gd->UnlockHero(3);
    gd->SetCoin(100000);
    heroes().ShowHero(3);
    int paid = 0;
    for (int n = 1; n <= 6; ++n) {
        SCOPED_TRACE(n);
        EXPECT_TRUE(heroes().healthUpObject->gameObject()->activeSelf());
        const int before = gd->Coin();
        EXPECT_TRUE(heroes().UpgradeHealth());
        // Upgrade n costs 100 + (n - 1) * 50: 100 for the first, 200 for the third, 350 for the
        // sixth.
        EXPECT_EQ(before - gd->Coin(), 100 + (n - 1) * 50);
        paid += before - gd->Coin();
        // The flag picks the upgrade track: true for health, false for damage.
        EXPECT_EQ(gd->GetHeroLevel(3, true), n);
        // The hero starts with 4 of 10 bar steps, so the first upgrade fills 0.5 and the sixth
        // fills the bar.
        EXPECT_FLOAT_EQ(heroes().sprHealthBar->fill(), (4 + n) / 10.0f);
    }
    EXPECT_EQ(paid, 100 + 150 + 200 + 250 + 300 + 350);
    EXPECT_FALSE(heroes().healthUpObject->gameObject()->activeSelf());
    EXPECT_TRUE(heroes().healthMaxObject->gameObject()->activeSelf());
    const int before = gd->Coin();
    // There are 100000 - 1350 = 98650 coins left, so only the maximum level can be the reason for
    // refusing.
    EXPECT_FALSE(heroes().UpgradeHealth());
    EXPECT_EQ(gd->Coin(), before);
    EXPECT_EQ(gd->GetHeroLevel(3, true), 6);
    EXPECT_FLOAT_EQ(heroes().HealthBarWidth(), 10 * ShopHeroesUI::kBarStep);
    // Six health upgrades must leave the damage level alone.
    EXPECT_EQ(gd->GetHeroLevel(3, false), 0);
}

TEST_F(HeroShopTest, NothingIsUpgradedOrUsedWithoutOwningOrPaying) {
    gd->SetCoin(100000);
    heroes().ShowHero(3);
    // There are coins enough, so the refusal comes from not owning the hero.
    EXPECT_FALSE(heroes().UpgradeDamage());
    heroes().UseHero();
    EXPECT_EQ(GameConfig::UsingHero(), -1);
    EXPECT_EQ(gd->Coin(), 100000);
    gd->UnlockHero(3);
    gd->SetCoin(200);  // the first damage upgrade costs 200: the menu's rule wants more
    heroes().ShowHero(3);
    EXPECT_FALSE(heroes().UpgradeDamage());
    EXPECT_EQ(gd->GetHeroLevel(3, false), 0);
    EXPECT_EQ(gd->Coin(), 200);
    heroes().UseHero();
    EXPECT_EQ(GameConfig::UsingHero(), 3);
    // The hero is in use now, so the button that would choose it again is switched off.
    EXPECT_FALSE(heroes().usingBox->interactable);
}

// Under its name the page says what the hero fights with, when it brings a weapon of its own.
TEST_F(HeroShopTest, TheHeroPageNamesTheHerosOwnWeapon) {
    struct Case {
        int hero;
        const char* weaponKey;  // nullptr: no weapon line
    } cases[] = {{0, "weaponname8"},  {1, nullptr}, {2, "weaponname9"},
                 {5, "weaponname11"}, {6, nullptr}, {7, "weaponname12"}};
    UseShippedCatalogue();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hero);
        heroes().ShowHero(c.hero);
        // An unknown id leaves the old page open, so this makes sure the line read below belongs
        // to this hero.
        ASSERT_EQ(heroes().ShownHero(), c.hero);
        UiLabel* line = heroes().lbWeapon.get();
        ASSERT_NE(line, nullptr);
        // A hero without a weapon of its own has the line switched off, not just left empty.
        EXPECT_EQ(line->gameObject()->activeSelf(), c.weaponKey != nullptr);
        if (c.weaponKey) {
            EXPECT_FALSE(Text(c.weaponKey).empty());
            EXPECT_EQ(line->text, TextFormat("heroweapon", Text(c.weaponKey)));
        }
    }
}

// The row of heroes tags each hero the player has: "In use" on the one in use, "Owned" on the others.
TEST_F(HeroShopTest, TheRowTagsOwnedHeroesAndTheOneInUse) {
    UseShippedCatalogue();
    gd->UnlockHero(3);
    gd->UnlockHero(5);
    // Heroes 3 and 5 are owned and 5 is put into use, so 5 must read "usinghero" and 3 "owned".
    heroes().ShowHero(5);
    heroes().UseHero();
    for (int id = 0; id < shop::kHeroCount; ++id) {
        SCOPED_TRACE(id);
        UiButton* b = heroes().groupHeroButton[id].get();
        ASSERT_NE(b, nullptr);
        GameObject* tag = b->transform().Find("Owned");
        ASSERT_NE(tag, nullptr);
        // Each button has a tag object; for heroes the player lacks it is there but inactive.
        EXPECT_EQ(tag->activeSelf(), id == 3 || id == 5);
        if (id == 3 || id == 5) {
            EXPECT_EQ(tag->transform().Find("Text")->GetComponent<UiLabel>()->text,
                      "[b]" + Text(id == 5 ? "usinghero" : "owned"));
        }
    }
}

TEST_F(HeroShopTest, AnUnknownHeroLeavesThePageAsItWas) {
    heroes().ShowHero(3);
    // The catalogue has no hero 42. The page keeps hero 3, and the log names the id that was
    // refused.
    heroes().ShowHero(42);
    EXPECT_EQ(heroes().ShownHero(), 3);
    EXPECT_NE(log::Captured().find("no hero 42"), std::string::npos);
}

TEST_F(HeroShopTest, TheOfferShowsAtMostEveryFiveMinutesUnlessForced) {
    gd->SetFirstTutorialDone(true);
    EXPECT_TRUE(offer().ShowPanel(false));
    offer().Hide();
    // About 100 s is short of the five minutes, so the unforced call is refused while the forced
    // one still shows.
    engine->RunFor(100, 0.1f);
    EXPECT_FALSE(offer().ShowPanel(false));
    EXPECT_FALSE(offer().Shown());
    EXPECT_TRUE(offer().ShowPanel(true));
    offer().Hide();
    // This is more than five minutes after the forced showing as well as the first, so it passes
    // whichever of them the wait is counted from.
    engine->RunFor(301, 0.1f);
    EXPECT_TRUE(offer().ShowPanel(false));
    // Both heroes are still locked and either may be picked, so the test accepts both.
    EXPECT_TRUE(offer().showID == 2 || offer().showID == 3);
}

TEST_F(HeroShopTest, TheOfferStaysHiddenBeforeTheTutorialAndWhenEveryHeroIsOwned) {
    gd->SetFirstTutorialDone(false);
    // Even a forced call has to wait for the tutorial; forcing skips only the waiting time.
    EXPECT_FALSE(offer().ShowPanel(true));
    gd->SetFirstTutorialDone(true);
    // Heroes 2 and 3 are the ones the offer can show, so owning both leaves it nothing to sell.
    gd->UnlockHero(2);
    gd->UnlockHero(3);
    EXPECT_FALSE(offer().ShowPanel(true));
    EXPECT_FALSE(offer().Shown());
    gd->SetHeroUnlocks({});
    gd->UnlockHero(2);
    EXPECT_TRUE(offer().ShowPanel(true));
    EXPECT_EQ(offer().showID, 3);  // the plain fighter is never offered
}

TEST_F(HeroShopTest, TheOffersButtonsWaitAMomentThenUnlockByVideosOrCoins) {
    gd->SetFirstTutorialDone(true);
    // Owning hero 2 leaves only hero 3 to offer, which makes the pick certain.
    gd->UnlockHero(2);
    ASSERT_TRUE(offer().ShowPanel(true));
    // The mask covers the buttons when the panel opens and is gone once the short wait is over.
    EXPECT_TRUE(offer().maskBox->gameObject()->activeSelf());
    Frames(130);  // a little over two seconds
    EXPECT_FALSE(offer().maskBox->gameObject()->activeSelf());
    EXPECT_EQ(offer().lbHealthAmount->text, "[b]40");
    // Hero 3 needs three completed videos; the third one unlocks it and closes the offer.
    for (int i = 0; i < 3; ++i) {
        offer().UnlockSaleOffWithVideo();
        Answer(true);
    }
    EXPECT_TRUE(gd->HasHero(3));
    EXPECT_FALSE(offer().Shown());
    EXPECT_EQ(gd->Coin(), 0);
    // The coin route, for a hero of its own.
    gd->SetHeroUnlocks({});
    // The other way round: with hero 3 owned, the offer must show hero 2.
    gd->UnlockHero(3);
    // The offer takes 3000 for hero 2, so exactly one coin must be left.
    gd->SetCoin(3001);
    ASSERT_TRUE(offer().ShowPanel(true));
    EXPECT_EQ(offer().showID, 2);
    EXPECT_TRUE(offer().UnlockSaleOffWithCoin());
    EXPECT_EQ(gd->Coin(), 1);
    EXPECT_TRUE(gd->HasHero(2));
    EXPECT_FALSE(offer().UnlockSaleOffWithCoin());  // closed: a second press pays nothing
    EXPECT_EQ(gd->Coin(), 1);
}

}  // namespace
