/*
 * Runs the home screen: the routes into the game, the timed gift, the settings dialog and the
 * small animations of gift button and title. The gift's state comes from the timer's checkGift
 * flag, and ReceivingGifts, ClickGift, ReceiveGift and OffObjGift move the button and dialog
 * through ready, opened and taken. The route buttons write the match request into the session
 * before they load the next scene. Opening a dialog hides the home panel and the pack shop's coin
 * button, and closing it brings the panel back.
 */
#include "menus/HomeScreen.h"

#include <climits>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Trace.h"
#include "platform/ui/UiBuild.h"
#include "progress/GameConfig.h"
#include "progress/GameData.h"
#include "progress/GiftTimer.h"
#include "progress/Localization.h"
#include "progress/Session.h"
#include "services/Bridge.h"
#include "sound/GameMusicPlayer.h"
#include "widgets/MenuLinks.h"

namespace rb {

namespace {
void ButtonSound() {
    if (auto* m = GameMusicPlayer::Instance()) m->PlayButtonSound();
}
// Stored references may be unset or their objects gone, so these helpers skip an empty one.
void Show(const Ref<UiRect>& r, bool on) {
    if (UiRect* x = r.get()) x->gameObject()->SetActive(on);
}
void Show(const Ref<UiLabel>& l, bool on) {
    if (UiLabel* x = l.get()) x->gameObject()->SetActive(on);
}
void Replay(const Ref<UiScaleTween>& t) {
    if (UiScaleTween* x = t.get()) x->PlayForward();
}
}  // namespace

void HomeScreen::Start() {
    if (auto* m = GameMusicPlayer::Instance()) m->StartBgMenu();
    // The pack shop's coin button belongs to the home screen: shown with it, gone when it goes.
    if (!inMatch || !inMatch()) ShowCoinButton(true);
    if (UiLabel* l = bestScoreLabel.get()) {
        GameData* gd = GameData::Instance();
        l->SetText(Text("highscorez") + std::to_string(gd ? gd->EndlessBest() : 0));
    }
    // The sliders are built at 0, so the stored volumes have to be put in here before the player
    // uses them.
    if (UiSlider* s = soundBar.get()) s->SetValue(GameConfig::Sound(), false);
    if (UiSlider* s = musicBar.get()) s->SetValue(GameConfig::Music(), false);
    // Picked once per start; Update plays the same title clip for as long as the screen lives.
    titleClip_ = Engine::current().random().Range(0, 2) == 0 ? "idle_2" : "idle_1";
    if (EnergyTimer* t = timer.get(); t && !t->onGiftReady) {
        Ref<HomeScreen> self = this;
        t->onGiftReady = [self] {
            if (HomeScreen* h = self.get()) h->ReceivingGifts();
        };
    }
    // A gift that ran out before this screen started keeps its ready look.
    if (!GiftReady()) {
        if (UiButton* b = btGift.get()) b->SetInteractable(false);
        PlayGiftClip("off", false);
    }
    ShowLanguage();
    Show(objDanhnhau, true);
}

// Without a timer no gift is ever ready, so both ClickGift and ReceiveGift refuse.
bool HomeScreen::GiftReady() const {
    EnergyTimer* t = timer.get();
    return t && t->checkGift;
}

// The clock goes back to 0 so that Update plays the new clip from its beginning.
void HomeScreen::PlayGiftClip(const std::string& clip, bool loop) {
    giftClip_ = clip;
    giftLoop_ = loop;
    giftClipTime_ = 0;
}

// The clips of the gift button and the title, drawn with transforms instead of a skeleton.
void HomeScreen::Update() {
    // Unscaled time keeps these clips moving even when the game's time scale is 0.
    const float dt = Time::unscaledDeltaTime();
    giftClipTime_ += dt;
    titleTime_ += dt;
    if (UiRect* g = giftFigure.get()) {
        Transform& t = g->gameObject()->transform();
        float s = 1, r = 0;
        const float k = giftClipTime_;
        if (giftClip_ == "on") {
            // A shake every 1.6 s over a slow pulse.
            float phase = std::fmod(k, 1.6f);
            // The shake fills the first 0.6 s of each round, about three full swings, and fades
            // out evenly: at 0.3 s the swing is down to half, 0.08. The remaining second has no
            // shake.
            if (phase < 0.6f) r = 0.16f * std::sin(phase * 31.4f) * (1 - phase / 0.6f);
            s = 1.04f + 0.05f * std::sin(k * 4.2f);
        } else if (giftClip_ == "click") {
            // u is held at 1 after 0.3 s, which brings the scale back to 1. Halfway, at 0.15 s,
            // the scale is 1 + 0.28 * 0.5 = 1.14 and the turn is 0.
            float u = std::min(k / 0.3f, 1.0f);
            s = 1 + 0.28f * std::sin(u * kPi) * (1 - u);
            r = 0.1f * std::sin(u * kPi * 2);
        } else {  // "off": settles from a small bounce
            float u = std::min(k / 0.35f, 1.0f);
            // Starts at 1.12, dips to 0.94 halfway and rests at 1 once u reaches 1.
            s = 1 + 0.12f * (1 - u) * std::cos(u * kPi * 2);
        }
        t.localScale = {s, s};
        t.localRotation = r;
    }
    if (UiRect* n = namegame.get()) {
        Transform& t = n->gameObject()->transform();
        const float k = titleTime_;
        if (titleClip_ == "idle_2") {
            t.localRotation = 0.035f * std::sin(k * 1.7f);
            float s = 1 + 0.025f * std::sin(k * 2.4f);
            t.localScale = {s, s};
        } else {
            t.localRotation = 0;
            float s = 1 + 0.04f * std::sin(k * 3.1f);
            // Height shrinks as width grows, the two adding up to 2: a width of 1.04 goes with a
            // height of 0.96.
            t.localScale = {s, 2 - s};
        }
    }
}

// ---- routes ----

void HomeScreen::ClickBtPlay() {
    ButtonSound();
    // Disabled so that a second press during the fade cannot ask for the scene again.
    if (UiButton* b = btPlayButton.get()) b->SetInteractable(false);
    Replay(btPlay);
    // Both this route and the campaign lead to \"SelectPlayer\"; the request stored here is what
    // tells them apart, so it is written before the load.
    Session::Current().request.route = MatchRoute::Endless;
    Session::Current().request.from = MatchOrigin::Home;
    Engine::current().LoadSceneWithFade("SelectPlayer");
}

void HomeScreen::ClickPlayStory() {
    ButtonSound();
    Replay(btstoy);
    Session::Current().request.route = MatchRoute::Campaign;
    Session::Current().request.from = MatchOrigin::LevelSelect;
    Engine::current().LoadSceneWithFade("SelectPlayer");
}

void HomeScreen::ClickWorlds() {
    ButtonSound();
    Engine::current().LoadSceneWithFade("menu");
}

void HomeScreen::ClickShop(int checkClick) {
    if (checkClick != 1) return;
    ButtonSound();
    Replay(btShop);
    // The shop opens after a short delay, which lets the button's tween be seen first.
    Invoke("OpenPackShop", kClickDelay, [] { menus::openPackShop(); });
}

// ---- gift ----

void HomeScreen::ReceivingGifts() {
    if (UiButton* b = btGift.get()) b->SetInteractable(true);
    PlayGiftClip("on", true);
    Show(showTimeGift, false);
}

void HomeScreen::ClickGift() {
    if (!GiftReady()) return;
    ButtonSound();
    // The dialog opens only after a delay; disabling the button keeps a second press from starting
    // another coroutine meanwhile.
    if (UiButton* b = btGift.get()) b->SetInteractable(false);
    PlayGiftClip("click", false);
    StartCoroutine(OpenGiftDialog());
}

Routine HomeScreen::OpenGiftDialog() {
    co_await WaitForSecondsRealtime{kClickDelay};
    ShowCoinButton(false);
    Show(homePanel, false);
    Show(giftDialog, true);
    // Played after the dialog has been activated, so the entry tweens start on visible objects.
    if (UiRect* d = giftDialog.get()) ui::PlayTweens(d->gameObject(), "showgift");
}

void HomeScreen::Pay(int coins) {
    GameData* gd = GameData::Instance();
    if (!gd) {
        LogError("home: no progress object; the gift of ", coins, " coins cannot be paid");
        return;
    }
    // Summed in long long because a balance near INT_MAX would overflow an int; a total above
    // INT_MAX is stored as INT_MAX.
    long long total = static_cast<long long>(gd->Coin()) + coins;
    gd->SetCoin(total > INT_MAX ? INT_MAX : static_cast<int>(total));
    trace::Emit("gift", {{"coins", coins}});
    if (auto* m = GameMusicPlayer::Instance()) m->PlayDailyBonusSound();
}

void HomeScreen::ReceiveGift(int id) {
    // One gift per countdown: a second claim, or a claim while the x4 video runs, is ignored.
    if (!GiftReady() || videoPending_) {
        LogWarning("home: the gift is not ready to be taken");
        return;
    }
    if (id == 0) {
        Pay(kGiftCoins);
        if (EnergyTimer* t = timer.get()) t->ResetTimer();
        OffObjGift(0);
        return;
    }
    if (id != 1) {
        LogWarning("home: there is no gift ", id);
        return;
    }
    // A showRewardedVideo that has been set replaces the bridge; without either, the call ends
    // with the gift still unclaimed.
    auto show = showRewardedVideo;
    if (!show) {
        Bridge* bridge = Bridge::Instance();
        if (!bridge) {
            LogWarning("home: no ads bridge; the x4 gift needs a video");
            return;
        }
        Ref<Bridge> b = bridge;
        show = [b](std::function<void()> onReward, std::function<void()> onNoReward) {
            // If the bridge is gone, the no-reward callback must still run, or videoPending_ would
            // stay set and block further claims.
            if (Bridge* x = b.get())
                x->ShowRewardedVideo(std::move(onReward), std::move(onNoReward));
            else if (onNoReward)
                onNoReward();
        };
    }
    // Set before show is called, because a callback may run inside that call. Set afterwards, it
    // would overwrite the callback's reset and stay true.
    videoPending_ = true;
    Ref<HomeScreen> self = this;
    show(
        [self] {
            HomeScreen* h = self.get();
            if (!h) {
                // The screen went away while the video ran: the player still gets the gift.
                if (GameData* gd = GameData::Instance()) {
                    // Pay belongs to the screen, which no longer exists here, so the capped sum is
                    // repeated. The countdown is likewise reset through a static call, without a
                    // timer object.
                    long long total = static_cast<long long>(gd->Coin()) + kVideoGiftCoins;
                    gd->SetCoin(total > INT_MAX ? INT_MAX : static_cast<int>(total));
                }
                EnergyTimer::ResetStored();
                return;
            }
            h->videoPending_ = false;
            // Readiness is tested again because time has passed since the claim; a gift no longer
            // ready pays nothing.
            if (!h->GiftReady()) return;
            h->Pay(kVideoGiftCoins);
            if (EnergyTimer* t = h->timer.get()) t->ResetTimer();
            h->OffObjGift(0);
        },
        [self] {
            // No reward leaves the dialog open and the gift unpaid, so either claim button can be
            // tried again.
            if (HomeScreen* h = self.get()) h->videoPending_ = false;
        });
}

// Closes the gift dialog. 1 means the gift is still waiting and the button keeps its ready look;
// other values mean it was taken, so the button is disabled and the countdown returns.
void HomeScreen::OffObjGift(int ready) {
    ButtonSound();
    if (ready == 1) {
        if (UiButton* b = btGift.get()) b->SetInteractable(true);
        PlayGiftClip("on", true);
        Show(showTimeGift, false);
    } else {
        if (UiButton* b = btGift.get()) b->SetInteractable(false);
        PlayGiftClip("off", false);
        Show(showTimeGift, true);
    }
    if (!inMatch || !inMatch()) ShowCoinButton(true);
    Show(homePanel, true);
    Show(giftDialog, false);
}

void HomeScreen::OnDestroy() {
    // The coin button is controlled through a callback, so it has to be hidden explicitly when
    // this screen goes.
    ShowCoinButton(false);
}

void HomeScreen::ShowCoinButton(bool shown) {
    if (showPackShopCoinButton) showPackShopCoinButton(shown);
}

// ---- settings ----

void HomeScreen::ClickSetting() {
    ButtonSound();
    ShowCoinButton(false);
    Show(homePanel, false);
    Show(settingPanel, true);
    if (UiRect* s = settingPanel.get()) ui::PlayTweens(s->gameObject(), "back");
}

void HomeScreen::ClickBtX() {
    ButtonSound();
    ShowCoinButton(true);
    Show(homePanel, true);
    Show(settingPanel, false);
}

void HomeScreen::SettingSound() {
    if (UiSlider* s = soundBar.get()) GameConfig::SetSound(s->value());
}

void HomeScreen::SettingMusic() {
    if (UiSlider* s = musicBar.get()) GameConfig::SetMusic(s->value());
}

void HomeScreen::NextLanguage() {
    ButtonSound();
    // The language is changed first, because ShowLanguage reads it back from GameData;
    // ChangeLanguage then has the bound captions rewritten.
    if (GameData* gd = GameData::Instance()) gd->CycleLanguage(1);
    ShowLanguage();
    if (MenuNewMultiLanguage* l = loadLanguage.get()) l->ChangeLanguage();
}

void HomeScreen::PrevLanguage() {
    ButtonSound();
    if (GameData* gd = GameData::Instance()) gd->CycleLanguage(-1);
    ShowLanguage();
    if (MenuNewMultiLanguage* l = loadLanguage.get()) l->ChangeLanguage();
}

void HomeScreen::ShowLanguage() {
    UiLabel* l = lbLanguage.get();
    GameData* gd = GameData::Instance();
    if (!l || !gd) return;
    int i = gd->Language();
    // A negative stored language means none was chosen, so the one in use is shown. An index past
    // the end of the list falls back to 0, and with an empty list the label is left as it is.
    if (i < 0) i = lang::Current();
    if (i < 0 || i >= static_cast<int>(gd->languageList.size())) {
        LogWarning("home: language ", i, " has no name; showing the first");
        i = 0;
    }
    if (!gd->languageList.empty()) l->SetText("[b]" + gd->languageList[static_cast<size_t>(i)]);
}

void HomeScreen::ClickFb() {
    ButtonSound();
    if (Bridge* b = Bridge::Instance()) b->Facebook();
}

void HomeScreen::ClickPhotoPage() {
    ButtonSound();
    if (Bridge* b = Bridge::Instance()) b->Instagram();
}

void HomeScreen::ClickTwitter() {
    ButtonSound();
    if (Bridge* b = Bridge::Instance()) b->Twiter();
}

}  // namespace rb
