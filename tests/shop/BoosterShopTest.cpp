/*
 * Buys boosters in the shop menu and in the home shop and checks what happens to coins, stock,
 * labels and pages. Both windows work on the same saved coins and boosters but follow different
 * rules: the menu wants more coins than the price, while the home shop also sells at exactly the
 * price. Tests therefore set the balance and stock themselves before each purchase. The later
 * tests cover how the windows open, close, remember their page and survive scene loads.
 */
#include "ShopFixture.h"
#include "platform/ui/UiBuild.h"
#include "platform/ui/UiLabel.h"
#include "progress/Localization.h"
#include "widgets/CoinShowUI.h"

using namespace rb;

namespace {

class BoosterShopTest : public test::ShopTest {};

// Where boosters are sold (the shop's booster page, which a booster crate opens too, and the home
// shop's items) each card says in one line what its booster does, in the player's language.
TEST_F(BoosterShopTest, EveryBoosterCardSaysWhatItDoes) {
    // The position in the list is the booster's id.
    const char* keys[] = {"healline", "shieldline", "buffline", "equipline"};
    for (int id = 0; id < 4; ++id) {
        SCOPED_TRACE(id);
        // An empty text would make the comparisons below pass on cards that say nothing.
        ASSERT_FALSE(Text(keys[id]).empty());
        BoosterItem* item = boosters().Item(id);
        ASSERT_NE(item, nullptr);
        GameObject* page = item->transform().Find("Line");
        ASSERT_NE(page, nullptr);
        ASSERT_NE(page->GetComponent<UiLabel>(), nullptr);
        EXPECT_EQ(page->GetComponent<UiLabel>()->text, Text(keys[id]));
        ASSERT_TRUE(home().btpriceItem[id]);
        GameObject* items = home().btpriceItem[id]->transform().Find("Line");
        ASSERT_NE(items, nullptr);
        ASSERT_NE(items->GetComponent<UiLabel>(), nullptr);
        EXPECT_EQ(items->GetComponent<UiLabel>()->text, Text(keys[id]));
    }
}

TEST_F(BoosterShopTest, EachBoosterCostsItsCataloguePriceAndAddsExactlyOne) {
    UseCatalogue();
    window().ShowShopAll();
    const int prices[] = {150, 160, 200, 100};
    // Clearing all four first makes the check on the other boosters exact: those already bought
    // hold 3, those still to come hold 0.
    for (int id = 0; id < 4; ++id) gd->SetBooster(id, 0);
    for (int id = 0; id < 4; ++id) {
        SCOPED_TRACE(id);
        gd->SetBooster(id, 2);
        // The 40 coins on top satisfy the menu's rule of more than the price and must be what is
        // left: 150 + 40 = 190 pays 150 and leaves 40.
        gd->SetCoin(prices[id] + 40);
        // Stock and coins were changed behind the window's back, so the cards are refreshed before
        // they are read.
        boosters().ShowBoostersAmount();
        BoosterItem* item = boosters().Item(id);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->lbPrice->text, "[b]" + std::to_string(prices[id]));
        item->Buy();
        EXPECT_EQ(gd->Coin(), 40);
        EXPECT_EQ(gd->Booster(id), 3);
        EXPECT_EQ(item->lbX->text, "x3");
        // Buying also selects the card, so the description shown must be the one of the booster
        // just bought.
        EXPECT_EQ(boosters().selectingbItem.get(), item);
        EXPECT_EQ(boosters().lbDesc->text, "[b]" + item->BoosterDesc());
        for (int other = 0; other < 4; ++other)
            if (other != id) {
                // With id 2, boosters 0 and 1 were bought in earlier rounds and hold 3, while
                // booster 3 still holds 0.
                EXPECT_EQ(gd->Booster(other), other < id ? 3 : 0) << other;
            }
    }
}

// One balance and whether each of the two windows sells at it.
struct ShortCase {
    const char* what;
    int coins;
    bool menuSells, homeSells;
};

TEST_F(BoosterShopTest, ShortOrEqualBalancesFollowEachWindowsRule) {
    UseCatalogue();
    home().Start();  // the home window reads its prices from the catalogue loaded here
    // Booster 0 costs 150. At 149 both refuse, at 150 only the home shop sells and leaves 0, and
    // at 151 both sell and leave 1.
    const ShortCase cases[] = {
        {"short", 149, false, false}, {"equal", 150, false, true}, {"more", 151, true, true}};
    for (const ShortCase& c : cases) {
        SCOPED_TRACE(c.what);
        gd->SetBooster(0, 0);
        gd->SetCoin(c.coins);
        boosters().BuyBooster(0, 150);
        EXPECT_EQ(gd->Coin(), c.menuSells ? c.coins - 150 : c.coins);
        EXPECT_EQ(gd->Booster(0), c.menuSells ? 1 : 0);
        // Stock and coins are put back so that the home shop starts from the same state as the
        // menu did.
        gd->SetBooster(0, 0);
        gd->SetCoin(c.coins);
        EXPECT_EQ(home().BuyItem(0), c.homeSells);
        EXPECT_EQ(gd->Coin(), c.homeSells ? c.coins - 150 : c.coins);
        EXPECT_EQ(gd->Booster(0), c.homeSells ? 1 : 0);
        EXPECT_GE(gd->Coin(), 0);
    }
}

TEST_F(BoosterShopTest, ABrokenCatalogueNeverPaysThePlayer) {
    // Booster 0 has a negative price, and boosters 2 and 3 are missing altogether.
    UseCatalogue(R"({"boosters": [{"id": 0, "price": -500}, {"id": 1, "price": 160}]})");
    // Makes the home window take its prices from this catalogue.
    home().Start();
    for (int id = 0; id < 4; ++id) gd->SetBooster(id, 0);
    gd->SetCoin(1000);
    boosters().ShowBoostersAmount();
    boosters().Item(0)->Buy();
    boosters().Item(3)->Buy();  // not in the catalogue: the fallback price
    home().BuyItem(0);
    home().BuyItem(2);
    // There are only four boosters, so id 7 must be refused, not looked up.
    EXPECT_EQ(home().BuyItem(7), false);
    // A price that cannot be trusted costs more than anyone owns.
    EXPECT_EQ(gd->Coin(), 1000);
    for (int id = 0; id < 4; ++id) EXPECT_EQ(gd->Booster(id), 0) << id;
    // Subtracting -500 would add 500 coins, so a negative amount must be refused before the
    // balance is touched.
    EXPECT_FALSE(shop::TakeCoins(-500));
    EXPECT_EQ(gd->Coin(), 1000);
}

TEST_F(BoosterShopTest, OpeningTheShopAgainKeepsThePageThePlayerLeftItOn) {
    window().ShowShopAll();
    Frames(5);
    // After a few frames the page may still be scrolling, so the target is checked here; the
    // centre is checked only after more frames.
    EXPECT_EQ(window().scrView->targetIndex(), ShopAllUI::kBoosterPage);
    window().ShowHeroShop();
    Frames(90);
    EXPECT_EQ(window().scrView->centerIndex(), ShopAllUI::kHeroPage);
    EXPECT_EQ(window().lbShopHeroes->color, ShopAllUI::kShownTitle);
    EXPECT_EQ(window().lbShopBooster->color, ShopAllUI::kHiddenTitle);
    window().HideShopAll();
    EXPECT_FALSE(window().IsOpen());
    window().ShowShopAll();
    Frames(30);
    EXPECT_EQ(window().scrView->centerIndex(), ShopAllUI::kHeroPage);
}

TEST_F(BoosterShopTest, TheMenuLevelCountsOnlyRealOpeningsAndClosings) {
    int level = 0;
    // The callback adds each reported change to a local variable, so it has to be cleared before
    // the test ends.
    ShopAllUI::menuLevelChanged = [&level](int d) { level += d; };
    window().HideShopAll();  // the match closes it on every state change, open or not
    EXPECT_EQ(level, 0);
    window().ShowShopAll();
    // Opening an open window reports nothing; otherwise the level would reach 2 and one close
    // could not bring it back to 0.
    window().ShowShopAll();
    EXPECT_EQ(level, 1);
    window().HideShopAll();
    window().HideShopAll();
    EXPECT_EQ(level, 0);
    ShopAllUI::menuLevelChanged = nullptr;
}

TEST_F(BoosterShopTest, TheLinksOpenEachWindowOnItsPage) {
    menus::openBoosterShop();
    EXPECT_TRUE(window().IsOpen());
    EXPECT_EQ(window().scrView->targetIndex(), ShopAllUI::kBoosterPage);
    // The window is still open here, so the link has to turn the page and not just open the
    // window.
    menus::openHeroShop();
    EXPECT_EQ(window().scrView->targetIndex(), ShopAllUI::kHeroPage);
    window().HideShopAll();
    menus::openPackShop();
    EXPECT_TRUE(home().IsOpen());
    EXPECT_EQ(home().SelectedTab(), 0);
}

TEST_F(BoosterShopTest, TheWindowsLiveAcrossSceneLoadsAndAreNeverMadeTwice) {
    ShopAllUI* w = ShopAllUI::Instance();
    HomeShopWindow* h = HomeShopWindow::Instance();
    engine->RegisterScene("Next", [](Scene& s) { EnsureShopObjects(s); });
    // The second load starts from a scene that has itself asked for the shop objects, so repeated
    // requests are covered too.
    for (int i = 0; i < 2; ++i) {
        engine->LoadScene("Next");
        Frames(2);
        EXPECT_EQ(ShopAllUI::Instance(), w);
        EXPECT_EQ(HomeShopWindow::Instance(), h);
        EXPECT_EQ(engine->persistentScene().FindObjectsOfType<ShopAllUI>(true).size(), 1u);
        // The window lives in the persistent scene; one found here would be a second copy made by
        // the loaded scene.
        EXPECT_EQ(engine->scene().FindObjectOfType<ShopAllUI>(), nullptr);
    }
    // The links must still reach the kept window after its first scene is gone.
    menus::openBoosterShop();
    EXPECT_TRUE(w->IsOpen());
}

}  // namespace
