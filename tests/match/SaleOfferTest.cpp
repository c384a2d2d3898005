#include <gtest/gtest.h>

#include <memory>

#include "fighter/Stickman.h"
#include "match/GameplayController.h"
#include "match/IngameUIController.h"
#include "platform/services/AdsSimulated.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiReport.h"
#include "platform/ui/UiWindow.h"
#include "progress/GameConfig.h"
#include "progress/GameData.h"
#include "shop/ShopAllUI.h"
#include "shop/ShopHeroesUI.h"
#include "support/GameFixture.h"

using namespace rb;

namespace {

// A campaign match that the test ends by knocking the player out. The counts of finished matches
// (for the offer and for the rating request) live for the whole run of the game, so each test
// starts them afresh and puts them back.
class SaleOfferTest : public test::GameTest {
  public:
    std::shared_ptr<SimulatedAdService> sim;
    GameplayController* gc = nullptr;
    GameData* gd = nullptr;
    int savedCount = 0, savedPlays = 0;

    void SetUp() override {
        savedCount = GameplayController::looseCount;
        savedPlays = IngameUIController::playcount;
        IngameUIController::playcount = 0;
        GameTest::SetUp();
        sim = std::make_shared<SimulatedAdService>();
        ads::UseService(sim);
        KeyValueStore::instance().SetInt("TutorialFirstTime", 1);
        LoadGameplay();
        gc = GameplayController::instance();
        gd = GameData::instance();
        ASSERT_TRUE(gc && gd);
    }
    void TearDown() override {
        GameTest::TearDown();
        ads::UseService(nullptr);
        sim.reset();
        GameplayController::looseCount = savedCount;
        IngameUIController::playcount = savedPlays;
    }
    void Run(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) {
            engine->Frame(1.0f / 60);
            ASSERT_TRUE(sim->WaitForIdle());
        }
    }
    // Starts the match and loses it; the result comes 2 s later.
    void LoseMatch() {
        gc->StartGame();
        Run(3.2);
        ASSERT_TRUE(gc->controlStickman);
        gc->controlStickman->TakeDamage(nullptr, 9999, nullptr);
    }
    SaleOffUI* Offer() {
        ShopAllUI* w = ShopAllUI::instance();
        return w ? w->saleOffUI.get() : nullptr;
    }
    bool OfferShown() { return Offer() && Offer()->shown(); }
    std::string TopName() {
        UiWindow* w = ui::TopWindow();
        return w ? w->name : "";
    }
    void Press(const std::string& name) {
        ui::Report r = ui::Snapshot();
        const ui::ReportedElement* e = r.Find(name);
        ASSERT_TRUE(e && e->enabled && e->reachable) << name << " is not offered on " << r.top;
        auto* b = dynamic_cast<UiButton*>(e->handler->handlerComponent());
        ASSERT_NE(b, nullptr);
        b->Click();
    }
    // The offer open over the result, its buttons past their wait.
    void OpenOffer() {
        GameplayController::looseCount = GameplayController::numLooseCount - 1;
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

const CountCase kCountCases[] = {
    {"ThirdMatch", 2, false},
    {"FourthMatch", 3, false},
    {"FifthMatch", 4, true},
};

class SaleOfferCountTest : public SaleOfferTest, public ::testing::WithParamInterface<CountCase> {};

TEST_P(SaleOfferCountTest, EveryFifthFinishedMatchOpensTheOfferOverTheResult) {
    const CountCase& c = GetParam();
    ASSERT_EQ(GameplayController::numLooseCount, 5);
    GameplayController::looseCount = c.finishedBefore;
    LoseMatch();
    Run(1.9);
    EXPECT_FALSE(OfferShown());  // not over the fight's last moments
    Run(0.2);
    ASSERT_EQ(gc->State(), GAMEPLAY_STATE::POSTGAME);
    EXPECT_EQ(OfferShown(), c.opens);
    EXPECT_EQ(TopName(), c.opens ? "offer" : "result");
    EXPECT_EQ(GameplayController::looseCount, c.opens ? 0 : c.finishedBefore + 1);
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
    GameplayController::looseCount = GameplayController::numLooseCount - 1;
    LoseMatch();
    Run(2.1);
    EXPECT_FALSE(OfferShown());
    EXPECT_EQ(TopName(), "result");
    EXPECT_EQ(GameplayController::looseCount, 0);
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
    Ref<GameplayController> match = gc;
    Press("offer.try");
    Run(1.3);
    EXPECT_FALSE(match);
    EXPECT_EQ(scene().name(), "gameplay");
    GameConfig* cfg = GameConfig::instance();
    EXPECT_EQ(cfg->SelectingMode, static_cast<int>(GAME_MODE::TRYFREE));
    EXPECT_EQ(cfg->TryFreeHero, id);
    EXPECT_FALSE(gd->HasHero(id));  // only lent for the match
}

TEST_F(SaleOfferTest, TheHeroesPageOpensOnTheOfferedHeroAndClosesBackToTheResult) {
    OpenOffer();
    const int id = Offer()->showID;
    const size_t beats = Events("beat").size();
    Press("offer.heroes");
    Run(1);
    EXPECT_FALSE(OfferShown());
    ShopAllUI* shop = ShopAllUI::instance();
    ASSERT_TRUE(shop->isOpen());
    EXPECT_EQ(TopName(), "shop.heroes");
    EXPECT_EQ(shop->heroesUI->shownHero(), id);
    Press("shop.close");
    Run(0.5);
    EXPECT_FALSE(shop->isOpen());
    // The match stays decided: closing the shop brings no new countdown.
    EXPECT_EQ(gc->State(), GAMEPLAY_STATE::POSTGAME);
    EXPECT_EQ(TopName(), "result");
    Run(1);
    EXPECT_EQ(Events("beat").size(), beats);
}

}  // namespace
