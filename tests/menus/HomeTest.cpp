/*
 * Checks the home screen in its real scene: the gift countdown and its claim, the settings, the
 * language, the play routes and the shop. Load runs the scene's first frames, looks up the screen
 * and the game data, and replaces the rewarded video with a hook that keeps both answers, so a
 * test decides if and when the reward comes. GiftReady and then OpenGift lead from there to the
 * open dialog. Some tests load a scene again to see what outlives the screen.
 */
#include <gtest/gtest.h>

#include "match/HomeShopWindow.h"
#include "menus/HomeScreen.h"
#include "menus/ShopPlayer.h"
#include "platform/core/Engine.h"
#include "platform/core/Screen.h"
#include "platform/ui/UiBuild.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiLabel.h"
#include "platform/ui/UiRect.h"
#include "progress/GameConfig.h"
#include "progress/GameData.h"
#include "progress/GiftTimer.h"
#include "progress/Localization.h"
#include "support/GameFixture.h"
#include "widgets/MenuLinks.h"

using namespace rb;

namespace {

class HomeTest : public test::GameTest {
  protected:
    // Belongs to the scene that Load opened last; once a test loads another scene itself, this
    // pointer must not be used.
    HomeScreen* home = nullptr;
    GameData* gd = nullptr;
    // The two answers handed over with the latest video request. As long as a test calls neither,
    // the video counts as still running.
    std::function<void()> reward, noReward;
    int videos = 0;

    void SetUp() override {
        GameTest::SetUp();
        // A fixed clock keeps real time out of the gift countdown, which then moves only with the
        // engine's frames.
        EnergyTimer::now = [] { return EnergyTimer::Clock::time_point{std::chrono::hours{24 * 20000}}; };
    }
    void TearDown() override {
        // These hooks are static and outlast the test, and the shop hook refers to a test's local
        // counter. Clearing them here also covers a test that an ASSERT ended early.
        EnergyTimer::now = nullptr;
        menus::openPackShop.fn = nullptr;
        GameTest::TearDown();
    }
    void Load() {
        engine->LoadScene("Home");
        engine->Frame(0);
        engine->Frame(0);
        home = scene().FindObjectOfType<HomeScreen>();
        gd = GameData::Instance();
        ASSERT_NE(home, nullptr);
        ASSERT_NE(gd, nullptr);
        ASSERT_TRUE(home->timer);
        // Set on each load, because the hook sits on the screen object and a new scene brings a
        // new screen.
        home->showRewardedVideo = [this](std::function<void()> r, std::function<void()> n) {
            ++videos;
            reward = std::move(r);
            noReward = std::move(n);
        };
    }
    // Asks for activity in the whole hierarchy, so a widget inside a hidden panel counts as
    // hidden, as does a null pointer.
    static bool Shown(const Component* c) { return c && c->gameObject()->activeInHierarchy(); }
    // Runs the countdown out; the gift is then on offer.
    void GiftReady() {
        // A frame of 0.02 s runs past the 0.01 s that are left, so the countdown ends within this
        // one frame.
        home->timer->timer = 0.01f;
        engine->Frame(0.02f);
        ASSERT_TRUE(home->GiftReady());
    }
    void OpenGift() {
        home->ClickGift();
        // The dialog does not open at the press itself; this wait covers the delay.
        engine->RunFor(0.4, 0.05f);
    }
};

TEST_F(HomeTest, StartShowsTheBestScoreTheSettingsAndAnIdleGift) {
    Load();
    gd->SetEndlessBest(42);
    GameConfig::SetSound(0.25f);
    GameConfig::SetMusic(0.75f);
    EXPECT_EQ(home->showTimeGift->text, "20:00");  // the first visit ever
    Load();                                        // again, with the values above stored
    EXPECT_EQ(home->bestScoreLabel->text, Text("highscorez") + "42");
    EXPECT_FLOAT_EQ(home->soundBar->value(), 0.25f);
    EXPECT_FLOAT_EQ(home->musicBar->value(), 0.75f);
    EXPECT_FALSE(home->btGift->interactable);
    EXPECT_EQ(home->GiftClip(), "off");
    // Either idle clip may be playing, so both are accepted.
    EXPECT_TRUE(home->TitleClip() == "idle_1" || home->TitleClip() == "idle_2");
    EXPECT_TRUE(Shown(home->objDanhnhau.get()));
    EXPECT_TRUE(Shown(home->showTimeGift.get()));
}

TEST_F(HomeTest, AReadyGiftOpensItsDialogAndTheClaimPaysOnceAndRestartsTheCountdown) {
    Load();
    GiftReady();
    EXPECT_TRUE(home->btGift->interactable);
    EXPECT_EQ(home->GiftClip(), "on");
    EXPECT_TRUE(home->GiftClipLoops());
    EXPECT_FALSE(Shown(home->showTimeGift.get()));

    OpenGift();
    EXPECT_TRUE(Shown(home->giftDialog.get()));
    EXPECT_FALSE(Shown(home->homePanel.get()));
    const int before = gd->Coin();
    // 0 claims the plain gift at once; 1 asks for the video first and pays four times as much when
    // its reward arrives.
    home->ReceiveGift(0);
    EXPECT_EQ(gd->Coin(), before + HomeScreen::kGiftCoins);
    EXPECT_FALSE(home->timer->checkGift);
    EXPECT_FLOAT_EQ(home->timer->timer, EnergyTimer::kGiftSeconds);
    EXPECT_FALSE(Shown(home->giftDialog.get()));
    EXPECT_TRUE(Shown(home->homePanel.get()));
    EXPECT_TRUE(Shown(home->showTimeGift.get()));
    EXPECT_FALSE(home->btGift->interactable);
    EXPECT_EQ(home->GiftClip(), "off");

    home->ReceiveGift(0);  // a second tap on the same gift
    // The video route must refuse as well: videos stays 0, so nobody watches one for a gift
    // already taken.
    home->ReceiveGift(1);
    EXPECT_EQ(gd->Coin(), before + HomeScreen::kGiftCoins);
    EXPECT_EQ(videos, 0);
}

TEST_F(HomeTest, TheGiftWindowIsTitledAsTheGiftAndItsRewardIsClearOfItsButtons) {
    const int width = Screen::width, height = Screen::height;
    // The screen size is global. The destructor puts it back even when an ASSERT leaves the test
    // early, so later tests keep their size.
    struct Restore {
        int w, h;
        ~Restore() { Screen::width = w, Screen::height = h; }
    } restore{width, height};
    Load();
    GiftReady();
    OpenGift();
    GameObject* layer = home->giftDialog->gameObject();
    auto label = [&](const char* path) -> UiLabel* {
        // A missing object or label gives null, which lets the test fail on its ASSERT instead of
        // crashing.
        GameObject* o = layer->transform().Find(path);
        return o ? o->GetComponent<UiLabel>() : nullptr;
    };
    UiLabel* title = label("Card/Ribbon/Title");
    ASSERT_NE(title, nullptr);
    // Searched for inside the text rather than compared whole, so markup around the words does not
    // matter.
    EXPECT_NE(title->text.find(Text("gifttitle")), std::string::npos) << title->text;
    EXPECT_EQ(title->text.find(Text("dailyreward")), std::string::npos)
        << "the daily reward is another screen";
    UiLabel* value = label("Card/Amount/Value");
    ASSERT_NE(value, nullptr);
    EXPECT_NE(value->text.find("+" + std::to_string(HomeScreen::kGiftCoins)), std::string::npos);
    // One narrow and one wide shape, about 1.33 and 2.37 to 1, since a layout that fits one may
    // overlap or leave the screen in the other.
    for (auto [w, h] : {std::pair{1024, 768}, std::pair{2560, 1080}}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        Screen::width = w, Screen::height = h;
        engine->RunFor(0.6, 0.05f);  // the opening tweens are over
        UiRect* amount = layer->transform().Find("Card/Amount")->GetComponent<UiRect>();
        ASSERT_TRUE(amount->canvas());
        // The rects read below would still be those of the previous size without a new layout.
        amount->canvas()->UpdateLayout();
        const auto plate = amount->screenRect();
        EXPECT_GE(plate.min.x, 0);
        EXPECT_GE(plate.min.y, 0);
        EXPECT_LE(plate.max.x, w);
        EXPECT_LE(plate.max.y, h);
        for (const char* b : {"Card/Claim", "Card/ClaimX4", "Card/Prize"}) {
            SCOPED_TRACE(b);
            GameObject* o = layer->transform().Find(b);
            ASSERT_NE(o, nullptr);
            EXPECT_FALSE(plate.Overlaps(o->GetComponent<UiRect>()->screenRect()));
        }
    }
}

TEST_F(HomeTest, TheVideoGiftPaysFourTimesOnlyWhenTheRewardComes) {
    Load();
    GiftReady();
    OpenGift();
    const int before = gd->Coin();
    home->ReceiveGift(1);
    ASSERT_EQ(videos, 1);
    // The video ended without a reward: nothing is paid, and both the gift and the dialog stay, so
    // the player can ask again.
    noReward();
    EXPECT_EQ(gd->Coin(), before);
    EXPECT_TRUE(Shown(home->giftDialog.get()));
    EXPECT_TRUE(home->GiftReady());

    home->ReceiveGift(1);
    ASSERT_EQ(videos, 2);
    reward();
    EXPECT_EQ(gd->Coin(), before + 4 * HomeScreen::kGiftCoins);
    EXPECT_FALSE(home->GiftReady());
    EXPECT_FALSE(Shown(home->giftDialog.get()));
}

TEST_F(HomeTest, AClaimWhileTheVideoRunsIsRefusedSoTheGiftIsPaidOnce) {
    Load();
    GiftReady();
    OpenGift();
    const int before = gd->Coin();
    home->ReceiveGift(1);
    // Refused because the video is still open; paying here and again at its reward would give the
    // gift out twice.
    home->ReceiveGift(0);
    EXPECT_EQ(gd->Coin(), before);
    reward();
    EXPECT_EQ(gd->Coin(), before + HomeScreen::kVideoGiftCoins);
    // The gift was used up by the first answer, so a repeated one finds nothing left to pay.
    reward();  // a late duplicate of the same answer
    EXPECT_EQ(gd->Coin(), before + HomeScreen::kVideoGiftCoins);
}

TEST_F(HomeTest, ARewardThatArrivesAfterTheScreenWentStillPaysAndRestartsTheCountdown) {
    Load();
    GiftReady();
    OpenGift();
    const int before = gd->Coin();
    home->ReceiveGift(1);
    // Leaves Home with the video still open. The answer below then has to work without the screen
    // that asked for it.
    engine->LoadScene("SelectLv");
    engine->Frame(0);
    engine->Frame(0);
    reward();
    EXPECT_EQ(GameData::Instance()->Coin(), before + HomeScreen::kVideoGiftCoins);
    // The screen's own timer is out of reach by now, so the restarted countdown is read from the
    // game data.
    EXPECT_FLOAT_EQ(*GameData::Instance()->GiftTimerSeconds(), EnergyTimer::kGiftSeconds);
}

TEST_F(HomeTest, ClosingTheGiftDialogLeavesTheGiftWaiting) {
    Load();
    GiftReady();
    OpenGift();
    // Closing neither pays nor restarts the countdown, so the button, its clip and the hidden
    // clock must be just as they were before the dialog opened.
    home->OffObjGift(1);
    EXPECT_TRUE(home->GiftReady());
    EXPECT_TRUE(home->btGift->interactable);
    EXPECT_EQ(home->GiftClip(), "on");
    EXPECT_FALSE(Shown(home->showTimeGift.get()));
    EXPECT_FALSE(Shown(home->giftDialog.get()));
    EXPECT_TRUE(Shown(home->homePanel.get()));
}

TEST_F(HomeTest, ThePlayRoutesSetTheRouteAndOpenTheFighterSelect) {
    // The story button names LevelSelect as the origin although it is pressed on Home; only the
    // endless button reports Home.
    const struct {
        std::function<void(HomeScreen&)> click;
        MatchRoute route;
        MatchOrigin from;
    } cases[] = {{[](HomeScreen& h) { h.ClickBtPlay(); }, MatchRoute::Endless, MatchOrigin::Home},
                 {[](HomeScreen& h) { h.ClickPlayStory(); }, MatchRoute::Campaign, MatchOrigin::LevelSelect}};
    for (const auto& c : cases) {
        Load();
        // An ASSERT inside Load returns from Load alone, so the pointer is checked again before it
        // is used.
        ASSERT_NE(home, nullptr);
        // The other route first, so that each click is seen to set both.
        MatchRequest& request = Session::Current().request;
        request.route = c.route == MatchRoute::Endless ? MatchRoute::Campaign : MatchRoute::Endless;
        request.from = c.from == MatchOrigin::Home ? MatchOrigin::LevelSelect : MatchOrigin::Home;
        c.click(*home);
        EXPECT_EQ(request.route, c.route);
        EXPECT_EQ(request.from, c.from);
        engine->RunFor(1.2, 0.05f);
        EXPECT_EQ(scene().name(), "SelectPlayer");
    }
}

TEST_F(HomeTest, TheShopOpensAfterItsTweenOnlyForTheRealPress) {
    Load();
    int opened = 0;
    menus::openPackShop.fn = [&] { ++opened; };
    home->ClickShop(0);
    // Longer than the 0.4 s within which a real press opens the shop, so an opening that was
    // merely late would show up too.
    engine->RunFor(0.5, 0.05f);
    EXPECT_EQ(opened, 0);
    home->ClickShop(1);
    engine->RunFor(0.2, 0.05f);
    // Still closed after 0.2 s: the shop waits for the button's tween and opens by 0.4 s.
    EXPECT_EQ(opened, 0);
    engine->RunFor(0.2, 0.05f);
    EXPECT_EQ(opened, 1);
}

TEST_F(HomeTest, TheLanguageButtonsWrapAtBothEnds) {
    Load();
    // Valid indexes run from 0 to last. Stepping on from last gives 0, stepping back from 0 gives
    // last, and the third case is a plain step without a wrap.
    const int last = static_cast<int>(gd->languageList.size()) - 1;
    const struct {
        int start;
        int step;
        int expected;
    } cases[] = {{last, 1, 0}, {0, -1, last}, {0, 1, 1}};
    for (const auto& c : cases) {
        gd->SetLanguage(c.start);
        if (c.step > 0)
            home->NextLanguage();
        else
            home->PrevLanguage();
        EXPECT_EQ(gd->Language(), c.expected);
        EXPECT_EQ(home->lbLanguage->text, "[b]" + gd->languageList[static_cast<size_t>(c.expected)]);
        // The saved choice, the label and the language in use are three separate places, and one
        // press has to change them all.
        EXPECT_EQ(lang::Current(), c.expected);
    }
}

TEST_F(HomeTest, TheSettingsPanelSwapsWithTheHomePanelAndItsSlidersStoreTheVolumes) {
    Load();
    home->ClickSetting();
    EXPECT_TRUE(Shown(home->settingPanel.get()));
    EXPECT_FALSE(Shown(home->homePanel.get()));
    home->soundBar->SetValue(0.4f);
    home->musicBar->SetValue(0.1f);
    // Read while the panel is still open: moving a slider stores the volume at once, without
    // waiting for the panel to close.
    EXPECT_FLOAT_EQ(GameConfig::Sound(), 0.4f);
    EXPECT_FLOAT_EQ(GameConfig::Music(), 0.1f);
    home->ClickBtX();
    EXPECT_FALSE(Shown(home->settingPanel.get()));
    EXPECT_TRUE(Shown(home->homePanel.get()));
}

}  // namespace

TEST_F(HomeTest, TheCoinButtonShowsWithHomeBesideTheSettingsAndGoesWithIt) {
    Load();
    HomeShopWindow* shop = HomeShopWindow::Instance();
    ASSERT_NE(shop, nullptr);
    ASSERT_TRUE(shop->coinButton);
    EXPECT_TRUE(Shown(shop->coinButton.get())) << "the home screen shows its balance from the start";
    // Beside the settings, not over them.
    for (UiCanvas* c : UiCanvas::All()) c->UpdateLayout();
    UiRect* settings = nullptr;
    for (GameObject* o : scene().AllObjects())
        if (o->name == "BtSetting") settings = o->GetComponent<UiRect>();
    ASSERT_NE(settings, nullptr);
    // The button and the settings belong to different windows, so they are compared in screen
    // space, after each canvas has been laid out.
    EXPECT_FALSE(shop->coinButton->GetComponent<UiRect>()->screenRect().Overlaps(settings->screenRect()));
    // The button lives on with the shop window: leaving Home must take it off the next screen.
    engine->LoadScene("SelectLv");
    engine->Frame(0);
    engine->Frame(0);
    EXPECT_FALSE(Shown(shop->coinButton.get()));
}
