/*
 * Drives the in-match interface through a loaded gameplay scene on the test engine and checks what
 * a player would see: panels, label texts, bar fills, stars, coins and best scores. The fixture
 * loads the scene for a mode and level and hands out the match controller and the interface
 * controller. Tests then change the match state or call the interface directly, let simulated time
 * pass and read the widgets back. Settings, game data and the key-value store are reached through
 * static accessors, so tests set the values they depend on before they act. LoadMatch must run
 * before gc or ui is used.
 */
#include <gtest/gtest.h>

#include "fighter/Stickman.h"
#include "fighter/StickmanHolder.h"
#include "fx/CameraShake.h"
#include "fx/Effects.h"
#include "levels/Map.h"
#include "match/BoosterBar.h"
#include "match/Camera.h"
#include "match/EndlessBestDisplay.h"
#include "match/FlyingText.h"
#include "match/GameplayController.h"
#include "match/HudBars.h"
#include "match/IngameUIController.h"
#include "match/MatchTexts.h"
#include "match/PausePanel.h"
#include "match/PlayOverlay.h"
#include "match/PregamePanel.h"
#include "match/RatePrompt.h"
#include "match/ResultPanel.h"
#include "platform/store/KeyValueStore.h"
#include "progress/DailyMission.h"
#include "progress/GameConfig.h"
#include "progress/GameData.h"
#include "progress/Session.h"
#include "support/GameFixture.h"
#include "weapons/Weapon.h"

using namespace rb;

namespace {

class IngameUITest : public test::GameTest {
  protected:
    // Both pointers are null until LoadMatch runs and are fetched anew by each load, so widget
    // pointers copied before a second load must not be used after it.
    GameplayController* gc = nullptr;
    IngameUIController* ui = nullptr;

    void SetUp() override {
        GameTest::SetUp();
        // The count is kept by the session, not by the scene. If it started above 4, the rating
        // test's loop up to 4 would not run and its next call would not be the fifth match.
        Session::Current().matchesPlayed = 0;
        GameConfig::SetSound(1);
    }
    // Loads the match scene for a mode and level (the settings object comes with the first load).
    void LoadMatch(GameMode mode = GameMode::NORMAL, int world = 0, int level = 0) {
        engine->LoadScene("gameplay");
        engine->Frame(0);
        GameConfig* cfg = GameConfig::Instance();
        ASSERT_NE(cfg, nullptr);
        cfg->selectingMode = static_cast<int>(mode);
        cfg->selectingWorld = world;
        cfg->selectingLevel = level;
        // The selection has to be written before this load, because the match under test is built
        // from it. The two controllers are fetched only afterwards, since they belong to the newly
        // loaded scene.
        LoadGameplay();
        gc = GameplayController::Instance();
        ui = IngameUIController::Instance();
        ASSERT_NE(gc, nullptr);
        ASSERT_NE(ui, nullptr);
    }
    // Null counts as not shown. Asking for the state in the hierarchy means that a widget under a
    // hidden panel is not shown either, even if its own flag is still set.
    static bool Shown(const Component* c) { return c && c->gameObject()->activeInHierarchy(); }
    void Run(double seconds) { engine->RunFor(seconds, 1 / 60.f); }
};

// Alpha is left out of the comparison. The tolerance of 0.001 absorbs float rounding yet stays
// below one 8-bit colour step (1/255, about 0.004), so neighbouring shades still count as
// different.
bool SameColor(Color a, Color b) {
    return std::abs(a.r - b.r) < 1e-3f && std::abs(a.g - b.g) < 1e-3f && std::abs(a.b - b.b) < 1e-3f;
}

}  // namespace

// The states are walked in order on one match, with PLAYING on both sides of PAUSE, so the test
// also proves that the time scale returns from 0 to 1 and that the pause panel goes away again.
TEST_F(IngameUITest, EachStateShowsItsPanelAndSetsTheTimeScale) {
    LoadMatch();
    ASSERT_EQ(gc->State(), GameplayState::PREGAME);
    EXPECT_TRUE(Shown(ui->pregamePanel->panel.get()));
    struct Step {
        GameplayState state;
        float scale;
        // Points at the panel's Ref member itself, so the loop below can tell panels apart by
        // address.
        const Ref<UiRect>* panel;
    };
    const Step steps[] = {
        {GameplayState::PLAYING, 1, &ui->overlay->panel},
        {GameplayState::PAUSE, 0, &ui->pausePanel->panel},
        {GameplayState::PLAYING, 1, &ui->overlay->panel},
        {GameplayState::POSTGAME, 1, &ui->resultPanel->panel},
    };
    for (const Step& s : steps) {
        gc->SetState(s.state);
        SCOPED_TRACE(GameplayStateName(s.state));
        EXPECT_FLOAT_EQ(Time::timeScale(), s.scale);
        // Exactly one of the four panels may be visible: the comparison is true only for the
        // address stored in the step, and the other three are expected to be hidden.
        for (const Ref<UiRect>* p :
             {&ui->pregamePanel->panel, &ui->overlay->panel, &ui->pausePanel->panel, &ui->resultPanel->panel})
            EXPECT_EQ(Shown(p->get()), p == s.panel);
    }
}

TEST_F(IngameUITest, PauseFromTheShopOverlayShowsNoPausePanel) {
    LoadMatch();
    gc->SetState(GameplayState::PLAYING);
    // Has to be set before the change to PAUSE, because the choice to show the pause panel is made
    // during that change. The clock still stops, but neither the pause panel nor the play overlay
    // is visible.
    gc->shopOpen = true;
    gc->SetState(GameplayState::PAUSE);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0);
    EXPECT_FALSE(Shown(ui->pausePanel->panel.get()));
    EXPECT_FALSE(Shown(ui->overlay->panel.get()));
}

TEST_F(IngameUITest, DestroyedInterfaceNoLongerListens) {
    LoadMatch();
    gc->SetState(GameplayState::PLAYING);
    Destroy(ui->gameObject());
    // Lets the destruction take effect before the next state change. A living interface would set
    // the scale to 0 on PAUSE, so a scale that stays at 1 shows that nothing of it reacted.
    engine->Frame(0);
    gc->SetState(GameplayState::PAUSE);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
}

// Level 0 of world 0: kill every enemy, win without boosters, keep more than half the health.
TEST_F(IngameUITest, ResultChecksMissionsOnlyForAWin) {
    struct Case {
        bool win;
        int starsShown;
    };
    // Both cases use the same snapshot, so the win flag alone decides between no stars and two.
    // Each case loads a new match, which keeps the first result from leaking into the second.
    for (const Case c : {Case{false, 0}, Case{true, 2}}) {
        SCOPED_TRACE(c.win ? "win" : "loss");
        LoadMatch();
        ASSERT_EQ(gc->mapController->data->missions.size(), 3u);
        gc->StartGame();
        // No kills, no booster, 80 % health: the last two missions hold.
        gc->results.lastWin = c.win;
        gc->results.playerSnapshot = {
            .killCount = 0, .boosted = false, .currentHealth = 80, .maxHealth = 100, .alive = true};
        gc->SetState(GameplayState::POSTGAME);
        Run(1.5);
        EXPECT_EQ(ui->resultPanel->starsEarned, c.starsShown);
        EXPECT_EQ(ui->resultPanel->starsLit, c.starsShown);
        Ref<UiImage> icons[3] = {ui->resultPanel->missionChecks[0], ui->resultPanel->missionChecks[1],
                                 ui->resultPanel->missionChecks[2]};
        for (int i = 0; i < 3; ++i) {
            // On a win mission 0 fails for lack of kills while missions 1 and 2 hold; on a loss
            // all three get a cross and the grey line colour.
            bool done = c.win && i > 0;
            EXPECT_EQ(icons[i]->icon, done ? ui::Icon::Check : ui::Icon::Cross) << i;
            EXPECT_EQ(SameColor(ui->resultPanel->missionLines[i]->color,
                                Color(130 / 255.f, 130 / 255.f, 130 / 255.f)),
                      !done)
                << i;
            // Stars fill from the left by count, not by mission: with missions 1 and 2 done, slots
            // 0 and 1 are lit and slot 2 stays dark. Only the star's own flag is read here, not
            // its parents'.
            GameObject* lit = ui->resultPanel->starSlots[i]->gameObject()->transform().Find("Lit");
            EXPECT_EQ(lit->activeSelf(), i < c.starsShown) << i;
        }
        EXPECT_EQ(Shown(ui->resultPanel->winRibbon.get()), c.win);
        EXPECT_EQ(Shown(ui->resultPanel->loseRibbon.get()), !c.win);
    }
}

TEST_F(IngameUITest, LastLevelOfLastWorldHasNoNextButtonAndTwoButtons) {
    // This first load is only there to make the game data available, so that the last world and
    // level can be worked out from the counts.
    LoadMatch();
    GameData* gd = GameData::Instance();
    const int world = gd->GetWorldCount() - 1, level = gd->GetLevelCount(world) - 1;
    // The second case plays level - 1, which is a valid index only if the last world has at least
    // two levels.
    ASSERT_GE(level, 1);
    struct Case {
        int world, level;
        bool next;
    };
    for (const Case c : {Case{world, level, false}, Case{world, level - 1, true}}) {
        SCOPED_TRACE(c.level);
        LoadMatch(GameMode::NORMAL, c.world, c.level);
        gc->StartGame();
        // Both cases are wins, so a missing next button can only come from the level being the
        // last one.
        gc->results.lastWin = true;
        gc->results.playerSnapshot = {
            .killCount = 99, .boosted = false, .currentHealth = 100, .maxHealth = 100, .alive = true};
        gc->SetState(GameplayState::POSTGAME);
        EXPECT_EQ(Shown(ui->resultPanel->nextButton.get()), c.next);
        // Without the next button only the first two row buttons are checked, against the
        // two-button layout; with it, all three are checked against the three-button layout.
        for (int i = 0; i < (c.next ? 3 : 2); ++i) {
            Vec2 want = c.next ? ui->resultPanel->threeButtonSlots[i] : ui->resultPanel->twoButtonSlots[i];
            Vec2 at = ui->resultPanel->rowButtons[i]->GetComponent<UiRect>()->anchoredPosition;
            EXPECT_FLOAT_EQ(at.x, want.x) << i;
            EXPECT_FLOAT_EQ(at.y, want.y) << i;
        }
    }
}

TEST_F(IngameUITest, FifthFinishedMatchAsksForARatingAndNeverStopsIt) {
    LoadMatch();
    gc->SetState(GameplayState::POSTGAME);
    Run(1.5);  // the stars count as a finished match
    const int before = Session::Current().matchesPlayed;
    // Each call counts as one more finished match. If the count stands at 1 after the result
    // screen, the calls for 1, 2 and 3 bring it to 4 with no dialog, and the call after the loop
    // is the fifth.
    for (int i = before; i < 4; ++i) ui->ShowRateDialog();
    EXPECT_FALSE(Shown(ui->ratePrompt->dialog.get()));
    ui->ShowRateDialog();
    EXPECT_TRUE(Shown(ui->ratePrompt->dialog.get()));
    EXPECT_FALSE(Shown(ui->resultPanel->panel.get()));
    EXPECT_EQ(KeyValueStore::instance().GetInt("ShowRateGame", 0), 1);
    ui->ratePrompt->Never();  // held off for 2 s against stray taps
    EXPECT_TRUE(Shown(ui->ratePrompt->dialog.get()));
    Run(2.1);
    ui->ratePrompt->Never();
    EXPECT_FALSE(Shown(ui->ratePrompt->dialog.get()));
    EXPECT_TRUE(Shown(ui->resultPanel->panel.get()));
    EXPECT_TRUE(GameData::Instance()->GameRated());
    // Twelve further calls are more than twice the five that brought up the first dialog, so a
    // refusal that merely postponed the question would show up here.
    for (int i = 0; i < 12; ++i) ui->ShowRateDialog();
    EXPECT_FALSE(Shown(ui->ratePrompt->dialog.get()));
}

TEST_F(IngameUITest, AtMostThreeRatingRequests) {
    LoadMatch();
    gc->SetState(GameplayState::POSTGAME);
    int shown = 0;
    // Forty calls would leave room for eight dialogs at one per five matches, so the total of 3
    // comes from the cap and not from too few matches.
    for (int i = 0; i < 40; ++i) {
        ui->ShowRateDialog();
        if (Shown(ui->ratePrompt->dialog.get())) {
            ++shown;
            // The dialog ignores early presses, so the wait comes first; otherwise it could stay
            // open and be counted again on the next pass. Unlike Never, Later does not mark the
            // game as rated.
            Run(2.1);
            ui->ratePrompt->Later();
        }
    }
    EXPECT_EQ(shown, 3);
    EXPECT_FALSE(GameData::Instance()->GameRated());
}

TEST_F(IngameUITest, NewEndlessBestShowsOnTheResultAndCountsTheDailyMissionOnce) {
    GameData* gd = nullptr;
    LoadMatch(GameMode::ENDLESS);
    gd = GameData::Instance();
    gd->SetEndlessBest(2);
    gc->StartGame();
    Run(3.5);
    Stickman* player = gc->playerFighter.get();
    ASSERT_NE(player, nullptr);
    // The kill count is written straight into the fighter, one above the stored best of 2. This
    // must happen before PostGame, which starts the end of the match; the result state is reached
    // within the 2.2 s that follow.
    player->killCount = 3;
    gc->results.PostGame(false);
    Run(2.2);
    ASSERT_EQ(gc->State(), GameplayState::POSTGAME);
    EXPECT_EQ(gd->EndlessBest(), 3);
    const std::string shown = ui->resultPanel->bestLabel->text;
    // rfind with position 0 can only match at the very start, so a result of 0 means that the
    // label begins with the new-best caption.
    EXPECT_EQ(shown.rfind(Spaced(IngameText("newhighscorez")), 0), 0u) << shown;
    EXPECT_NE(shown.find('3'), std::string::npos);
    EXPECT_EQ(KeyValueStore::instance().GetInt(DailyMissionName(DailyMission::GET_ENDLESS_HIGHSCORE), 0), 1);
    EXPECT_TRUE(Shown(ui->resultPanel->endlessGroup.get()));
    EXPECT_FALSE(Shown(ui->resultPanel->levelGroup.get()));
}

TEST_F(IngameUITest, EndlessResultWithoutNewBestSaysBest) {
    LoadMatch(GameMode::ENDLESS);
    GameData::Instance()->SetEndlessBest(9);
    gc->StartGame();
    Run(3.5);
    gc->playerFighter->killCount = 4;
    gc->results.PostGame(false);
    Run(2.2);
    const std::string shown = ui->resultPanel->bestLabel->text;
    // Four kills do not beat the stored 9, so the label carries the old best while the kills label
    // shows this match's own count.
    EXPECT_EQ(shown, Spaced(IngameText("highscorez")) + "9");
    EXPECT_EQ(ui->resultPanel->killsLabel->text, "[b]4");
    EXPECT_EQ(GameData::Instance()->EndlessBest(), 9);
}

TEST_F(IngameUITest, NewBestBlinksTwoSecondsAfterTheLastCallAndKeepsTheLabelColour) {
    LoadMatch(GameMode::ENDLESS);
    GameData::Instance()->SetEndlessBest(4);
    UiLabel* label = ui->endlessBest->label.get();
    // Taken before the first blink, since a colour read in the middle of one might be a blink
    // colour and not the label's own.
    const Color own = label->color;
    ui->ShowNewEndlessBest(5);
    Run(1.0);
    ui->ShowNewEndlessBest(6);  // mid-blink: the 2 s start again
    Run(1.5);
    // At this point 2.5 s have passed since the first call but only 1.5 s since the second, so a
    // blink still playing proves the restart. After 0.7 s more, 2.2 s after the second call, it
    // must be over.
    EXPECT_TRUE(ui->endlessBest->blink->playing());
    Run(0.7);
    EXPECT_FALSE(ui->endlessBest->blink->playing());
    EXPECT_TRUE(SameColor(label->color, own));
    EXPECT_EQ(GameData::Instance()->EndlessBest(), 6);
    ui->ShowNewEndlessBest(3);  // never lowers the stored best
    EXPECT_EQ(GameData::Instance()->EndlessBest(), 6);
}

TEST_F(IngameUITest, HealthBarBeepsOnlyWhenItWasAlreadyLow) {
    LoadMatch();
    struct Case {
        float from, to, sound;
        bool beep;
    };
    const Case cases[] = {{0.25f, 0.2f, 1, true}, {0.5f, 0.2f, 1, false}, {0.25f, 0.2f, 0, false}};
    for (const Case& c : cases) {
        GameConfig::SetSound(c.sound);
        // Filling the bar first clears what the previous case left, so c.from is the level the bar
        // remembers when the step to c.to arrives.
        ui->SetPlayerHealth(1);
        ui->SetPlayerHealth(c.from);
        // Read after the step to c.from, so only the last change is counted: 0.25 to 0.2 beeps,
        // 0.5 to 0.2 is the first drop into the low range and stays silent, and sound volume 0
        // silences the beep.
        const int before = ui->bars->lowHealthBeeps;
        ui->SetPlayerHealth(c.to);
        EXPECT_EQ(ui->bars->lowHealthBeeps - before, c.beep ? 1 : 0) << c.from << " -> " << c.to;
        EXPECT_FLOAT_EQ(ui->bars->playerBar->fill(), c.to);
    }
    // Out-of-range health is clamped to the bar: 1.7 gives a full bar and -2 an empty one.
    ui->SetPlayerHealth(1.7f);
    EXPECT_FLOAT_EQ(ui->bars->playerBar->fill(), 1);
    ui->SetEnemyHealth(-2);
    EXPECT_FLOAT_EQ(ui->bars->enemyBar->fill(), 0);
}

TEST_F(IngameUITest, BoosterButtonsShowTheStockOrThePrice) {
    LoadMatch();
    GameData* gd = GameData::Instance();
    ui->SetBoosters(2, 0, 5, 0);
    Ref<UiRect> con[4] = {ui->boosterBar->available[0], ui->boosterBar->available[1],
                          ui->boosterBar->available[2], ui->boosterBar->available[3]};
    Ref<UiRect> het[4] = {ui->boosterBar->empty[0], ui->boosterBar->empty[1], ui->boosterBar->empty[2],
                          ui->boosterBar->empty[3]};
    Ref<UiLabel> price[4] = {ui->boosterBar->priceLabels[0], ui->boosterBar->priceLabels[1],
                             ui->boosterBar->priceLabels[2], ui->boosterBar->priceLabels[3]};
    const bool stocked[4] = {true, false, true, false};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(con[i]->gameObject()->activeSelf(), stocked[i]) << i;
        EXPECT_EQ(het[i]->gameObject()->activeSelf(), !stocked[i]) << i;
        // The price is checked on all four buttons, so it has to be filled in even where the stock
        // is shown instead.
        EXPECT_EQ(price[i]->text, "[b]" + std::to_string(gd->GetBoosterPriceAt(i))) << i;
    }
    EXPECT_EQ(ui->boosterBar->countLabels[0]->text, "[b]2");
    EXPECT_EQ(ui->boosterBar->countLabels[2]->text, "[b]5");
}

TEST_F(IngameUITest, ControlStyleWrapsBothWays) {
    LoadMatch();
    const int n = static_cast<int>(GameData::Instance()->controlList.size());
    // With a single style, wrapping and standing still would look the same.
    ASSERT_GE(n, 2);
    GameConfig::SetControl(n - 1);
    ui->pausePanel->NextControl();
    EXPECT_EQ(GameConfig::Control(), 0);
    EXPECT_EQ(ui->pausePanel->controlLabel->text, IngameText("onejoystick"));
    ui->pausePanel->PrevControl();
    EXPECT_EQ(GameConfig::Control(), n - 1);
    EXPECT_EQ(ui->pausePanel->controlLabel->text, IngameText("twojoystick"));
}

TEST_F(IngameUITest, PauseSlidersShowAndStoreTheVolumes) {
    LoadMatch();
    // The volumes are set before the pause opens, so the sliders have to pick them up. Two
    // different values would reveal sliders that were swapped.
    GameConfig::SetSound(0.3f);
    GameConfig::SetMusic(0.6f);
    gc->SetState(GameplayState::PLAYING);
    gc->SetState(GameplayState::PAUSE);
    EXPECT_FLOAT_EQ(ui->pausePanel->soundSlider->value(), 0.3f);
    EXPECT_FLOAT_EQ(ui->pausePanel->musicSlider->value(), 0.6f);
    ui->pausePanel->musicSlider->SetValue(0.9f);  // a drag reports through onChange
    EXPECT_FLOAT_EQ(GameConfig::Music(), 0.9f);
    EXPECT_FLOAT_EQ(GameConfig::Sound(), 0.3f);
}

TEST_F(IngameUITest, FlyingCoinTextRisesAndRemovesItself) {
    LoadMatch();
    gc->SetState(GameplayState::PLAYING);
    ui->ShowFlyingText(Vec2{1, 2}, 15);
    // Steps the engine without advancing time, so the text exists and its start height is read
    // before it has risen.
    engine->Frame(0);
    auto texts = scene().FindObjectsOfType<FlyingText>();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0]->lbcoin->text.find("+15"), std::string::npos);
    const float startY = texts[0]->GetComponent<UiRect>()->anchoredPosition.y;
    Run(0.5);
    // Also guards the next line, which reads the same text object again; 1.5 s later, 2 s after
    // its start, it must be gone.
    ASSERT_EQ(scene().FindObjectsOfType<FlyingText>().size(), 1u);
    EXPECT_GT(texts[0]->GetComponent<UiRect>()->anchoredPosition.y, startY);
    Run(1.5);
    EXPECT_TRUE(scene().FindObjectsOfType<FlyingText>().empty());
}

TEST_F(IngameUITest, TryFreeUnlockNeedsMoreCoinsThanThePrice) {
    LoadMatch(GameMode::TRYFREE);
    GameData* gd = GameData::Instance();
    GameConfig::Instance()->tryFreeMap = 1;
    ASSERT_FALSE(gd->CheckHasWorld(1));
    ui->resultPanel->worldPrice = 100;
    struct Case {
        int coins;
        bool bought;
    };
    // The price must be exceeded, not just met: 100 coins buy nothing and 101 leave 1. The
    // purchase comes last because the world stays owned afterwards, which would spoil the refused
    // cases.
    for (const Case c : {Case{99, false}, Case{100, false}, Case{101, true}}) {
        gd->SetCoin(c.coins);
        ui->resultPanel->UnlockTriedWorld();
        EXPECT_EQ(gd->CheckHasWorld(1), c.bought) << c.coins;
        EXPECT_EQ(gd->Coin(), c.bought ? c.coins - 100 : c.coins) << c.coins;
    }
}

TEST_F(IngameUITest, UnknownTriedWorldBuysNothing) {
    LoadMatch(GameMode::TRYFREE);
    GameData* gd = GameData::Instance();
    GameConfig::Instance()->tryFreeMap = 999;
    // Far more than the price of 10, so only the unknown world index can be what stops the
    // purchase.
    gd->SetCoin(5000);
    ui->resultPanel->worldPrice = 10;
    ui->resultPanel->UnlockTriedWorld();
    EXPECT_EQ(gd->Coin(), 5000);
}

TEST(IngameTexts, CaptionTransform) {
    struct Case {
        const char *in, *out;
    };
    // The first letter becomes upper case and the rest lower case. The Cyrillic and accented
    // samples take more than one byte per letter in UTF-8, so converting byte by byte would fail
    // them; an empty caption stays empty.
    const Case cases[] = {
        {"RESTART", "Restart"}, {"gAME pAUSED", "Game paused"}, {"a", "A"}, {"", ""}, {"ПАУЗА", "Пауза"},
        {"élan", "Élan"}};
    for (const Case& c : cases) EXPECT_EQ(Txtshow(c.in), c.out) << c.in;
}

TEST_F(IngameUITest, EndlessVideoPaysFiftyCoinsOnceAndHidesItsButton) {
    LoadMatch(GameMode::ENDLESS);
    std::function<void()> reward;
    // Stands in for the video service and keeps the reward callback, so the test decides when the
    // video ends and how often that is reported.
    ui->resultPanel->showRewardedVideo = [&](std::function<void()> r) { reward = std::move(r); };
    gc->SetState(GameplayState::POSTGAME);
    ASSERT_TRUE(Shown(ui->resultPanel->videoButton.get()));
    GameData::Instance()->SetCoin(10);
    ui->resultPanel->WatchVideoForCoins();
    ASSERT_TRUE(reward);
    EXPECT_EQ(GameData::Instance()->Coin(), 10);  // nothing before the video ends
    reward();
    reward();  // a service that reports twice still pays once
    EXPECT_EQ(GameData::Instance()->Coin(), 60);
    EXPECT_FALSE(Shown(ui->resultPanel->videoButton.get()));
}

TEST_F(IngameUITest, TheBarsAndTheDropButtonFollowTheMatchFighters) {
    LoadMatch();
    gc->StartGame();
    Run(3.5);
    Stickman* player = gc->playerFighter.get();
    ASSERT_NE(player, nullptr);
    Stickman* bot = nullptr;
    for (auto& p : gc->players)
        if (p && p->isBot) bot = p.get();
    ASSERT_NE(bot, nullptr);

    // No frames run between a hit and its check from here on, so the bars have to change within
    // the damage or heal call itself.
    player->TakeDamage(nullptr, player->maxHealth / 4, nullptr);
    EXPECT_FLOAT_EQ(ui->bars->playerHealth, player->HealthRatio());
    EXPECT_LT(ui->bars->playerHealth, 1);
    EXPECT_FLOAT_EQ(ui->bars->enemyHealth, 1);
    bot->TakeDamage(player, bot->maxHealth / 2, nullptr);
    EXPECT_FLOAT_EQ(ui->bars->enemyHealth, gc->results.EnemyHealthRatio());
    EXPECT_LT(ui->bars->enemyHealth, 1);
    player->Heal();
    EXPECT_FLOAT_EQ(ui->bars->playerHealth, 1);

    // Only the player's own weapon shows the drop button.
    auto sword = [&] {
        GameObject* wo = scene().CreateObject("Sword");
        wo->AddComponent<Rigidbody>();
        wo->AddComponent<BoxCollider>();
        return wo->AddComponent<Weapon>();
    };
    // A fighter may already be armed by now, so the player's hands are emptied first to give the
    // button a known hidden state.
    if (player->HasWeapon()) player->holder->ThrowWeapon();
    EXPECT_FALSE(ui->overlay->dropWeaponShown);
    bot->holder->DestroyWeapon();
    bot->holder->PickUpWeapon(sword());
    EXPECT_FALSE(ui->overlay->dropWeaponShown);
    player->holder->PickUpWeapon(sword());
    EXPECT_TRUE(ui->overlay->dropWeaponShown);
    player->holder->ThrowWeapon();
    EXPECT_FALSE(ui->overlay->dropWeaponShown);
}
