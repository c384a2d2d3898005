/*
 * Plays a campaign match to a loss and checks whether the hero offer opens over the result, and
 * where each way out of it leads. The trigger is the loss counter in the session, which the tests
 * set just before the losing blow. One loss then raises it and, about two seconds later, the
 * result comes up with or without the offer. OpenOffer packs that sequence for the tests that are
 * about the offer's buttons.
 */
#include <gtest/gtest.h>

#include "match/GameplayController.h"
#include "platform/ui/UiWindow.h"
#include "progress/GameConfig.h"
#include "progress/GameData.h"
#include "progress/Session.h"
#include "shop/ShopAllUI.h"
#include "shop/ShopHeroesUI.h"
#include "support/AdsMatchFixture.h"

using namespace rb;

namespace {

// A campaign match that the test ends by knocking the player out.
class SaleOfferTest : public test::AdsMatchTest {
  public:
    GameData* gd = nullptr;

    void SetUp() override {
        AdsMatchTest::SetUp();
        // Written before the load, so the match already finds the key set when it starts.
        KeyValueStore::instance().SetInt("TutorialFirstTime", 1);
        ASSERT_NO_FATAL_FAILURE(LoadMatch());
        gd = GameData::Instance();
        ASSERT_NE(gd, nullptr);
    }
    // Looks the window up afresh on each call and gives null when there is no shop window, so
    // callers need not keep a pointer across a scene change.
    SaleOffUI* Offer() {
        ShopAllUI* w = ShopAllUI::Instance();
        return w ? w->saleOffUI.get() : nullptr;
    }
    bool OfferShown() { return Offer() && Offer()->Shown(); }
    // The offer open over the result, its buttons past their wait.
    void OpenOffer() {
        // One short of the threshold: with 5 the counter is set to 4, and the loss below makes it
        // 5.
        Session::Current().lossStreak.losses = Session::Current().lossStreak.lossesBeforeOffer - 1;
        LoseMatch();
        Run(2.1);
        ASSERT_TRUE(OfferShown());
        Run(SaleOffUI::kHoldOff + 0.1);
    }
};

struct CountCase {
    const char* name;
    int finishedBefore;  // matches finished since the last offer
    bool opens;
};

// The threshold is 5, so 2 and 3 earlier matches stay below it after one more loss, and 4 reaches
// it.
const CountCase kCountCases[] = {
    {"ThirdMatch", 2, false},
    {"FourthMatch", 3, false},
    {"FifthMatch", 4, true},
};

class SaleOfferCountTest : public SaleOfferTest, public ::testing::WithParamInterface<CountCase> {};

TEST_P(SaleOfferCountTest, EveryFifthMatchOpensTheOffer) {
    const CountCase& c = GetParam();
    // The table is written for a threshold of 5; another value should fail here, not as a puzzling
    // mismatch further down.
    ASSERT_EQ(Session::Current().lossStreak.lossesBeforeOffer, 5);
    Session::Current().lossStreak.losses = c.finishedBefore;
    LoseMatch();
    // 1.9 and then 0.2 seconds stand on either side of the two-second wait for the result.
    Run(1.9);
    EXPECT_FALSE(OfferShown());  // not over the fight's last moments
    Run(0.2);
    ASSERT_EQ(gc->State(), GameplayState::POSTGAME);
    EXPECT_EQ(OfferShown(), c.opens);
    EXPECT_EQ(TopName(), c.opens ? "offer" : "result");
    // The counter goes from 2 to 3 and from 3 to 4, but from 4 back to 0, because opening the
    // offer starts the count again.
    EXPECT_EQ(Session::Current().lossStreak.losses, c.opens ? 0 : c.finishedBefore + 1);
    auto offers = Events("heroOffer");
    ASSERT_EQ(offers.size(), c.opens ? 1u : 0u);
    if (c.opens) {
        EXPECT_TRUE(offers[0]["forced"].get<bool>());
        EXPECT_FALSE(gd->HasHero(Offer()->showID));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SaleOfferCountTest, ::testing::ValuesIn(kCountCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SaleOfferTest, WithEveryHeroOwnedTheResultStaysOnTop) {
    for (int id = 0; id < 8; ++id) gd->UnlockHero(id);
    Session::Current().lossStreak.losses = Session::Current().lossStreak.lossesBeforeOffer - 1;
    LoseMatch();
    Run(2.1);
    EXPECT_FALSE(OfferShown());
    EXPECT_EQ(TopName(), "result");
    // The count starts again even though there was no hero left to offer.
    EXPECT_EQ(Session::Current().lossStreak.losses, 0);
}

TEST_F(SaleOfferTest, LaterOrBackClosesItAndTheResultIsThere) {
    OpenOffer();
    EXPECT_TRUE(ui::Back());
    Run(0.1);
    EXPECT_FALSE(OfferShown());
    EXPECT_EQ(TopName(), "result");
}

TEST_F(SaleOfferTest, BuyingUnlocksTheOfferedHero) {
    gd->SetCoin(100000);
    OpenOffer();
    // The id and the price are read before the press, because buying closes the offer.
    const int id = Offer()->showID;
    const int price = Offer()->selectingHero->coinPrice;
    Press("offer.buy");
    Run(0.1);
    EXPECT_TRUE(gd->HasHero(id));
    EXPECT_EQ(gd->Coin(), 100000 - price);
    EXPECT_FALSE(OfferShown());
}

TEST_F(SaleOfferTest, TryStartsAFreeMatchWithTheOfferedHero) {
    OpenOffer();
    const int id = Offer()->showID;
    // The Ref empties when its match is destroyed, which shows that a new scene was loaded; a raw
    // pointer could not tell.
    Ref<GameplayController> match = gc;
    Press("offer.try");
    Run(1.3);
    EXPECT_FALSE(match);
    EXPECT_EQ(scene().name(), "gameplay");
    GameConfig* cfg = GameConfig::Instance();
    EXPECT_EQ(cfg->selectingMode, static_cast<int>(GameMode::TRYFREE));
    EXPECT_EQ(cfg->tryFreeHero, id);
    EXPECT_FALSE(gd->HasHero(id));  // only lent for the match
}

TEST_F(SaleOfferTest, TheHeroesPageOpensOnTheOfferedHeroAndClosesBackToTheResult) {
    OpenOffer();
    const int id = Offer()->showID;
    // Counted before the shop opens, so that a countdown started by closing it would show up as
    // extra beats.
    const size_t beats = Events("beat").size();
    Press("offer.heroes");
    Run(1);
    EXPECT_FALSE(OfferShown());
    ShopAllUI* shop = ShopAllUI::Instance();
    ASSERT_TRUE(shop->IsOpen());
    EXPECT_EQ(TopName(), "shop.heroes");
    EXPECT_EQ(shop->heroesUI->ShownHero(), id);
    Press("shop.close");
    Run(0.5);
    EXPECT_FALSE(shop->IsOpen());
    // The match stays decided: closing the shop brings no new countdown.
    EXPECT_EQ(gc->State(), GameplayState::POSTGAME);
    EXPECT_EQ(TopName(), "result");
    Run(1);
    EXPECT_EQ(Events("beat").size(), beats);
}

}  // namespace
