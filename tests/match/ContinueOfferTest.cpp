#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "fighter/Stickman.h"
#include "match/EndlessContinuePanel.h"
#include "match/GameplayController.h"
#include "match/IngameUIController.h"
#include "match/ResultPanel.h"
#include "menus/ShopPlayer.h"
#include "platform/services/AdsSimulated.h"
#include "platform/ui/UiFillBar.h"
#include "platform/ui/UiLabel.h"
#include "platform/ui/UiReport.h"
#include "platform/ui/UiWindow.h"
#include "progress/GameConfig.h"
#include "progress/GameData.h"
#include "services/Bridge.h"
#include "support/AdsMatchFixture.h"

using namespace rb;
using Answer = SimulatedAdService::AutoAnswer;

namespace {

// An endless run whose player is knocked out by the test, with the rewarded video wired to the
// continue offer as the game wires it. Bot brains are off.
class ContinueOfferTest : public test::AdsMatchTest {
  public:
    GameData* gd = nullptr;
    EndlessContinuePanel* offer = nullptr;
    ContinueOfferView* view = nullptr;

    void SetUp() override {
        AdsMatchTest::SetUp();
        SelectMode(GameMode::ENDLESS);
        gd = engine->persistentScene().CreateObject("GameData")->AddComponent<GameData>();
        EndlessContinuePanel::rewardedVideo = [](std::function<void(bool)> done) {
            Bridge* b = Bridge::Instance();
            if (!b || !b->IsRewardedVideoAvailable()) return false;
            b->ShowRewardedVideo([done] { done(true); }, [done] { done(false); });
            return true;
        };
    }
    void TearDown() override {
        EndlessContinuePanel::rewardedVideo = nullptr;
        AdsMatchTest::TearDown();
    }
    // The run under way (it starts by itself; the countdown ends), then the lethal hit.
    void KnockOut(int coins) {
        gd->SetCoin(coins);
        ASSERT_NO_FATAL_FAILURE(LoadMatch());
        QuietBots();
        Run(1.7 + 3.1);
        offer = gc->endless.continuePanel.get();
        view = scene().FindObjectOfType<ContinueOfferView>();
        ASSERT_TRUE(offer && view);
        ASSERT_NO_FATAL_FAILURE(KnockOutPlayer());
        ASSERT_TRUE(offer->IsOpen());
    }
    // The element as the player finds it on the top layer: shown, enabled and not covered.
    bool Offered(const std::string& name) {
        ui::Report r = ui::Snapshot();
        const ui::ReportedElement* e = r.Find(name);
        return e && e->enabled && e->reachable;
    }
    std::string Number() { return view->number ? view->number->text : ""; }
};

struct PriceCase {
    const char* name;
    int coins;
    bool coinButton;
};

const PriceCase kPriceCases[] = {
    {"ShortOfTheTwoHundred", 199, false},
    {"EnoughToPay", 200, true},
};

class ContinuePriceTest : public ContinueOfferTest, public ::testing::WithParamInterface<PriceCase> {};

TEST_P(ContinuePriceTest, CardCountsDownWithOneWayToPay) {
    const PriceCase& c = GetParam();
    KnockOut(c.coins);
    Run(1.9);  // the fall plays out first
    EXPECT_NE(TopName(), "continue");
    Run(0.2);
    ASSERT_EQ(TopName(), "continue");
    EXPECT_EQ(Offered("continue.coins"), c.coinButton);
    EXPECT_EQ(Offered("continue.video"), !c.coinButton);
    EXPECT_FALSE(Offered("continue.decline"));  // not in the first two seconds
    EXPECT_EQ(Number(), "[b]5");
    EXPECT_NEAR(view->ring->fill(), 1.0f, 0.03f);
    if (c.coinButton) {
        EXPECT_EQ(view->price->text, "[b]200");
    }
    Run(2.1);
    EXPECT_TRUE(Offered("continue.decline"));
    EXPECT_EQ(Number(), "[b]3");
    EXPECT_NEAR(view->ring->fill(), 0.56f, 0.04f);
    // Untouched, the offer runs out and the run ends.
    Run(3.1);
    EXPECT_NE(TopName(), "continue");
    EXPECT_EQ(Events("continue_declined").size(), 1u);
    EXPECT_EQ(gd->Coin(), c.coins);
}

INSTANTIATE_TEST_SUITE_P(Cases, ContinuePriceTest, ::testing::ValuesIn(kPriceCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ContinueOfferTest, PayingBringsANewFighterAndTheCardGoes) {
    KnockOut(1000);
    Run(2.1);
    Stickman* fallen = gc->playerFighter.get();
    Press("continue.coins");
    EXPECT_EQ(gd->Coin(), 800);
    Step();
    EXPECT_NE(TopName(), "continue");
    Run(1);
    ASSERT_TRUE(gc->playerFighter);
    EXPECT_NE(gc->playerFighter.get(), fallen);
    EXPECT_TRUE(gc->playerFighter->IsAlive());
    EXPECT_EQ(offer->respawns, 1);
    EXPECT_EQ(gc->State(), GameplayState::PLAYING);
}

struct VideoCase {
    const char* name;
    Answer answer;
    bool continues;
};

const VideoCase kVideoCases[] = {
    {"WatchedToTheEnd", Answer::WatchToEnd, true},
    {"ClosedEarly", Answer::CloseEarly, false},
};

class ContinueVideoTest : public ContinueOfferTest, public ::testing::WithParamInterface<VideoCase> {};

TEST_P(ContinueVideoTest, OnlyAWatchedVideoContinuesTheRun) {
    const VideoCase& c = GetParam();
    KeyValueStore::instance().SetInt(SimulatedAdService::kAutoAnswerKey, static_cast<int>(c.answer));
    KnockOut(0);
    Run(2.5);
    Press("continue.video");
    Run(0.5);
    EXPECT_EQ(offer->respawns, c.continues ? 1 : 0);
    if (c.continues) {
        EXPECT_NE(TopName(), "continue");
        EXPECT_EQ(Events("continue").size(), 1u);
        EXPECT_EQ(Events("continue")[0]["with"], "video");
    } else {
        EXPECT_EQ(TopName(), "continue");
        EXPECT_TRUE(Offered("continue.video"));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ContinueVideoTest, ::testing::ValuesIn(kVideoCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ContinueOfferTest, TheVideoButtonRestsWhileAVideoPlays) {
    KnockOut(0);  // the placeholder waits for a player
    Run(2.2);
    Press("continue.video");
    Run(0.5);
    EXPECT_EQ(TopName(), "rewarded");
    EXPECT_TRUE(offer->watchingVideo);
    EXPECT_FALSE(view->video->interactable);
    offer->RespawnWithVideo();  // a second press asks for nothing more
    Run(0.2);
    EXPECT_EQ(sim->shows(AdFormat::RewardedVideo), 1);
}

TEST_F(ContinueOfferTest, AVideoClosedEarlyLeavesTheCountdownWhereItWas) {
    KnockOut(0);  // the placeholder waits for a player
    Run(2.1);
    ASSERT_EQ(Number(), "[b]5");
    Press("continue.video");
    Run(3);  // longer than the countdown had left before declining is offered
    ASSERT_EQ(TopName(), "rewarded");
    ui::Back();  // closed early: no reward
    Run(0.2);
    EXPECT_EQ(TopName(), "continue");
    EXPECT_EQ(Number(), "[b]5");
    EXPECT_FALSE(Offered("continue.decline"));
    EXPECT_EQ(offer->respawns, 0);
}

TEST_F(ContinueOfferTest, APauseTakesTheTopAndTheOfferComesBackWhereItWas) {
    KnockOut(0);
    Run(2.2);
    ASSERT_EQ(TopName(), "continue");
    gc->PauseGame();  // the app went to the background
    Run(3);
    EXPECT_EQ(TopName(), "pause");
    EXPECT_TRUE(Offered("pause.resume"));
    EXPECT_TRUE(ui::Back());  // back on the pause card resumes
    Run(0.1);
    EXPECT_EQ(gc->State(), GameplayState::PLAYING);
    EXPECT_EQ(TopName(), "continue");
    EXPECT_EQ(Number(), "[b]5");  // the countdown stood still
    EXPECT_TRUE(offer->IsOpen());
}

TEST_F(ContinueOfferTest, BackDeclinesOnceDecliningIsOffered) {
    KnockOut(0);
    Run(2.2);
    ASSERT_EQ(TopName(), "continue");
    EXPECT_FALSE(ui::Back());  // the first two seconds must be answered on the card
    EXPECT_TRUE(offer->IsOpen());
    Run(2);
    EXPECT_TRUE(ui::Back());
    EXPECT_FALSE(offer->IsOpen());
    EXPECT_EQ(Events("continue_declined").size(), 1u);
}

TEST_F(ContinueOfferTest, DecliningShowsTheGameOverWithCoinsForAVideo) {
    KeyValueStore::instance().SetInt(SimulatedAdService::kAutoAnswerKey,
                                     static_cast<int>(Answer::WatchToEnd));
    KnockOut(0);
    Run(4.2);
    Press("continue.decline");
    Run(2.1);
    ASSERT_EQ(gc->State(), GameplayState::POSTGAME);
    EXPECT_EQ(TopName(), "result");
    IngameUIController* hud = IngameUIController::Instance();
    ASSERT_TRUE(hud && hud->resultPanel->endlessGroup);
    EXPECT_TRUE(hud->resultPanel->endlessGroup->gameObject()->activeInHierarchy());
    Press("result.video");
    Run(0.3);
    EXPECT_EQ(gd->Coin(), 50);
    EXPECT_FALSE(Offered("result.video"));  // one reward per result
}

}  // namespace
