// The match screen as a player meets it: the pause card wins over a result still on its way, a
// tap on the pause button pauses on every phone shape (the coin pill sits where it covers nothing),
// and the match speaks the player's language.
#include <gtest/gtest.h>

#include <string>

#include "fighter/Stickman.h"
#include "match/EndlessBestDisplay.h"
#include "match/EndlessContinuePanel.h"
#include "match/HomeShopWindow.h"
#include "match/HudBars.h"
#include "match/MatchHud.h"
#include "match/MatchTexts.h"
#include "match/PausePanel.h"
#include "match/ResultPanel.h"
#include "platform/core/Screen.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiSafeArea.h"
#include "progress/GameData.h"
#include "support/AdsMatchFixture.h"

using namespace rb;

namespace {

bool Shown(const Component* c) {
    return c && c->gameObject()->activeInHierarchy();
}

class MatchHudTest : public test::AdsMatchTest {
  public:
    MatchHud* hud = nullptr;
    IngameUIController* ui = nullptr;

    void SetUp() override {
        AdsMatchTest::SetUp();
        savedW_ = Screen::width;
        savedH_ = Screen::height;
    }
    void TearDown() override {
        Screen::width = savedW_;
        Screen::height = savedH_;
        AdsMatchTest::TearDown();
    }
    void Load() {
        ASSERT_NO_FATAL_FAILURE(LoadMatch());
        hud = scene().FindObjectOfType<MatchHud>();
        ui = IngameUIController::Instance();
        ASSERT_TRUE(hud && ui);
    }
    // Every canvas laid out for this screen, as a draw would.
    void LayOut(int w, int h) {
        for (UiCanvas* c : UiCanvas::All()) {
            c->SetScreenSize(w, h);
            c->UpdateLayout();
        }
    }

  private:
    int savedW_ = 0, savedH_ = 0;
};

// A kill ends the match; the player pauses in the two seconds before the result.
TEST_F(MatchHudTest, PauseJustAfterTheWinningKillKeepsThePauseCardOnTopUntilResumed) {
    ASSERT_NO_FATAL_FAILURE(Load());
    QuietBots();
    gc->StartGame();
    Run(3.2);
    ASSERT_TRUE(gc->joyButtonsVisible);
    gc->results.PostGame(true);
    Run(0.3);
    ASSERT_FALSE(hud->centre->text.empty()) << "the victory shows over the fight";
    gc->PauseGame();
    Run(0.1);
    EXPECT_EQ(gc->State(), GameplayState::PAUSE);
    EXPECT_EQ(TopName(), "pause");
    EXPECT_TRUE(Shown(ui->pausePanel->panel.get()));
    EXPECT_EQ(hud->centre->text, "") << "the victory must not sit on the pause card";
    // Paused, the result does not come, however long the player takes.
    Run(4);
    EXPECT_EQ(gc->State(), GameplayState::PAUSE);
    EXPECT_FALSE(Shown(ui->resultPanel->panel.get()));
    EXPECT_EQ(TopName(), "pause");

    Press("pause.resume");
    Run(0.1);
    EXPECT_EQ(gc->State(), GameplayState::PLAYING);
    EXPECT_FALSE(gc->joyButtonsVisible) << "a decided match gives no controls back";
    EXPECT_EQ(hud->centre->text, IngameText("win"));
    Run(2);
    EXPECT_EQ(gc->State(), GameplayState::POSTGAME);
    EXPECT_EQ(TopName(), "result");
    EXPECT_FALSE(Shown(ui->pausePanel->panel.get()));
    EXPECT_EQ(Events("postgame").size(), 1u);
}

struct Shape {
    int width, height;
};

class MatchShapeTest : public MatchHudTest, public ::testing::WithParamInterface<Shape> {};

// The home screen's coin pill was left on over the match, on the pause button: a tap there
// opened the shop in the middle of a fight.
TEST_P(MatchShapeTest, PauseTapPausesAndTopCoversNothing) {
    const Shape s = GetParam();
    Screen::width = s.width;
    Screen::height = s.height;
    SelectMode(GameMode::NORMAL);
    ASSERT_NO_FATAL_FAILURE(Load());
    HomeShopWindow* shop = HomeShopWindow::Instance();
    ASSERT_NE(shop, nullptr);
    shop->ShowCoinButton(true);  // as the home screen leaves it
    ASSERT_NO_FATAL_FAILURE(Load());
    EXPECT_FALSE(Shown(shop->coinButton.get())) << "the match shows its own pill";
    QuietBots();
    gc->StartGame();
    Run(3.2);
    LayOut(s.width, s.height);

    auto box = [](const Component* c) { return c->GetComponent<UiRect>()->screenRect(); };
    const ui::Rect pause = box(hud->pauseButton.get());
    const ui::Rect coins = box(hud->coinButton.get());
    const ui::Rect bars[] = {box(ui->bars->playerBar.get()), box(ui->bars->enemyBar.get())};
    const ui::Rect slot = ui::BannerSlot(s.width, s.height);
    const ui::Rect screen{{0, 0}, {static_cast<float>(s.width), static_cast<float>(s.height)}};
    EXPECT_FALSE(coins.Overlaps(pause));
    EXPECT_FALSE(coins.Overlaps(slot));
    EXPECT_FALSE(pause.Overlaps(slot));
    for (const ui::Rect& bar : bars) {
        EXPECT_FALSE(bar.Overlaps(slot)) << "a health bar under the banner";
        EXPECT_FALSE(bar.Overlaps(coins));
        EXPECT_FALSE(bar.Overlaps(pause));
    }
    EXPECT_FALSE(bars[0].Overlaps(bars[1]));
    for (const ui::Rect& r : {pause, coins}) EXPECT_TRUE(screen.Contains(r.min) && screen.Contains(r.max));

    const Vec2 at = pause.center();
    ui::PointerDown(1, at.x, at.y);
    ui::PointerUp(1, at.x, at.y);
    Run(0.1);
    EXPECT_EQ(gc->State(), GameplayState::PAUSE);
    EXPECT_FALSE(shop->IsOpen()) << "the tap reached the shop";
    EXPECT_EQ(TopName(), "pause");

    // The pill itself opens the shop, which then shows its balance at its own corner.
    Press("pause.resume");
    Run(0.1);
    LayOut(s.width, s.height);
    const Vec2 pill = box(hud->coinButton.get()).center();
    ui::PointerDown(2, pill.x, pill.y);
    ui::PointerUp(2, pill.x, pill.y);
    Run(0.1);
    EXPECT_TRUE(shop->IsOpen());
    EXPECT_TRUE(Shown(shop->coinButton.get()));
    shop->ClickX();
    Run(0.1);
    EXPECT_FALSE(Shown(shop->coinButton.get()));
}

// In an endless run the best score and the kills were drawn on top of each other.
TEST_P(MatchShapeTest, TheEndlessBestStandsUnderTheKills) {
    const Shape s = GetParam();
    Screen::width = s.width;
    Screen::height = s.height;
    SelectMode(GameMode::ENDLESS);
    ASSERT_NO_FATAL_FAILURE(Load());
    QuietBots();
    Run(1.7 + 3.1);
    ASSERT_EQ(gc->State(), GameplayState::PLAYING);
    LayOut(s.width, s.height);
    ASSERT_TRUE(Shown(hud->killGroup.get()) && Shown(hud->endlessBest.get()));
    const ui::Rect kills = hud->killGroup->screenRect(), best = hud->endlessBest->screenRect();
    EXPECT_FALSE(kills.Overlaps(best));
    EXPECT_GT(best.min.y, kills.max.y) << "the best goes under the kills";
    for (const Component* c : {static_cast<const Component*>(hud->pauseButton.get()),
                               static_cast<const Component*>(hud->coinButton.get())})
        EXPECT_FALSE(c->GetComponent<UiRect>()->screenRect().Overlaps(best));
}

INSTANTIATE_TEST_SUITE_P(Phones, MatchShapeTest,
                         ::testing::Values(Shape{1024, 768}, Shape{1280, 720}, Shape{2340, 1080},
                                           Shape{2560, 1080}),
                         [](const ::testing::TestParamInfo<Shape>& i) {
                             return std::to_string(i.param.width) + "x" + std::to_string(i.param.height);
                         });

// The kill counter after a continue, the wave call and the countdown's last word were English in
// every language.
TEST_F(MatchHudTest, AnEndlessRunSpeaksThePlayersLanguage) {
    SelectMode(GameMode::ENDLESS);
    GameData* gd = engine->persistentScene().CreateObject("GameData")->AddComponent<GameData>();
    gd->SetLanguage(1);
    gd->SetCoin(1000);
    const std::string kills = GameData::Text("killz"), fight = GameData::Text("fight");
    ASSERT_FALSE(kills.empty());
    ASSERT_NE(kills, MatchText("killz"));
    ASSERT_NE(fight, MatchText("fight"));
    ASSERT_NO_FATAL_FAILURE(Load());
    QuietBots();
    Run(1.7 + 2.4);
    EXPECT_EQ(gc->lbTimeCount.text, "[b]" + fight + "!");
    EXPECT_EQ(Events("beat").back().value("label", ""), "FIGHT!") << "the trace keeps its word";
    Run(0.8);

    // The stage's bot falls: the call to the next wave.
    for (auto& p : std::vector<Ref<Stickman>>(gc->players))
        if (Stickman* b = p.get(); b && b->isBot) b->TakeDamage(nullptr, 9999, nullptr);
    Step();
    bool known = false;
    for (int i = 1; i <= 6; ++i) known |= gc->lbResult.text == GameData::Text("call" + std::to_string(i));
    EXPECT_TRUE(known) << gc->lbResult.text;

    // The continue keeps the count, in the same words.
    Run(5);
    ASSERT_NO_FATAL_FAILURE(KnockOutPlayer());
    Run(2.1);
    Press("continue.coins");
    Run(0.5);
    EXPECT_EQ(gc->lbGameKill.text, kills + "1");
}

}  // namespace
