#include "ShopFixture.h"
#include "platform/ui/UiBuild.h"

using namespace rb;

namespace {

class HomeShopTest : public test::ShopTest {};

TEST_F(HomeShopTest, FreeCoinsPaidOncePerFinishedVideoOnly) {
    gd->SetCoin(10);
    const int grant = home().coinRewards[HomeShopWindow::kFreeEntry];
    ASSERT_GT(grant, 0);
    home().ClickShopCoin(HomeShopWindow::kFreeEntry);
    Answer(false);
    EXPECT_EQ(gd->Coin(), 10);
    home().ClickShopCoin(HomeShopWindow::kFreeEntry);
    home().ClickShopCoin(HomeShopWindow::kFreeEntry);  // a second press while it plays asks nothing more
    EXPECT_EQ(videosAsked, 2);
    Answer(true);
    EXPECT_EQ(gd->Coin(), 10 + grant);
    // The other entries were coin packs for money: nothing is shown, asked or paid for them.
    for (int id = 0; id < HomeShopWindow::kFreeEntry; ++id) home().ClickShopCoin(id);
    EXPECT_EQ(videosAsked, 2);
    EXPECT_EQ(gd->Coin(), 10 + grant);
}

TEST_F(HomeShopTest, OpeningTwiceQuicklyDoesNotRestartTheAnimationOrTheBackDelay) {
    home().ResetShop();
    EXPECT_TRUE(home().IsOpen());
    EXPECT_FALSE(home().BackEnabled());
    Frames(40);  // two thirds of a second
    home().ResetShop();
    EXPECT_EQ(home().Openings(), 1);
    Frames(25);  // past one second from the first opening
    EXPECT_TRUE(home().BackEnabled());
    home().ClickX();
    EXPECT_FALSE(home().IsOpen());
    home().ResetShop();
    EXPECT_EQ(home().Openings(), 2);
}

TEST_F(HomeShopTest, TheItemsTabShowsEachCountBadgeOnlyWhenSomethingIsInStock) {
    gd->SetBooster(0, 2);
    gd->SetBooster(1, 0);
    home().ResetShop();
    home().ClickSelectShop(2);
    EXPECT_EQ(home().SelectedTab(), 2);
    EXPECT_TRUE(home().objShop[2]->gameObject()->activeSelf());
    EXPECT_FALSE(home().objShop[0]->gameObject()->activeSelf());
    EXPECT_EQ(home().itemCountLabels[0]->text, "[b]2");
    EXPECT_TRUE(home().itemCountLabels[0]->gameObject()->transform().parent()->activeSelf());
    EXPECT_FALSE(home().itemCountLabels[1]->gameObject()->transform().parent()->activeSelf());
    home().ClickSelectShop(1);  // not offered: back to the coins tab
    EXPECT_EQ(home().SelectedTab(), 0);
}

}  // namespace
