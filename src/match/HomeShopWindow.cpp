/*
 * Opens a shop window, switches its tabs, pays out coins for a watched video and sells boosters
 * against the coin balance. Awake claims the single instance, and Start and OnDestroy act only for
 * a copy that was registered. ResetShop opens the window and starts delayed routines that pause a
 * match and release the back button; ClickX cancels the pending pause or undoes one already made.
 * pausedMatch_ carries from the routine to ClickX whether the shop itself caused the pause. Prices
 * are read once in Start, so BuyItem relies on Start having run.
 */
#include "match/HomeShopWindow.h"

#include "match/GameplayController.h"
#include "match/IngameUIController.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Singleton.h"
#include "platform/core/Trace.h"
#include "platform/ui/UiBuild.h"
#include "progress/GameData.h"
#include "progress/Localization.h"
#include "widgets/CoinShowUI.h"
#include "widgets/ShopCommon.h"

namespace rb {

namespace {
using shop::SetShown;
using shop::SetText;
// Caption of an unselected tab: 130 / 255 is about 0.51 in each channel, a mid grey.
constexpr Color kGreyCaption{130 / 255.0f, 130 / 255.0f, 130 / 255.0f, 1};
constexpr Color kTabOn{1.0f, 0.60f, 0.16f, 1};
constexpr Color kTabOff{0.20f, 0.23f, 0.40f, 1};
}  // namespace

HomeShopWindow* HomeShopWindow::Instance() {
    return Singleton<HomeShopWindow>::Get();
}

void HomeShopWindow::Awake() {
    // A false result keeps this copy out of Start and OnDestroy, so it neither adds a language
    // listener nor unregisters another instance.
    registered_ = Singleton<HomeShopWindow>::Register(this, true);
}

void HomeShopWindow::Start() {
    if (!registered_) return;
    if (!coinCounter) coinCounter = GetComponentInChildren<CoinShowNew>(true);
    GameData* gd = GameData::Instance();
    for (int i = 0; i < 4; ++i) {
        // BuyItem later charges this stored number, so the label and the charge agree. Without
        // GameData the catalogue's missing-price value is stored and shown instead.
        priceItem[i] = gd ? gd->GetBoosterPriceAt(i) : ShopCatalogue::kMissingPrice;
        SetText(itemPriceLabels[i], "[b]" + std::to_string(priceItem[i]));
    }
    // With the default reward of 500 this reads "[b]+ 500 " followed by the localized word.
    SetText(coinAddLabels[kFreeEntry],
            "[b]+ " + std::to_string(coinRewards[kFreeEntry]) + " " + Text("coinsshop"));
    SetText(moneyLabels[kFreeEntry], "[b]GET FREE");
    ChangeLanguageShop();
    // The previous listener is dropped before a new one is added, so one language change causes
    // one refresh.
    lang::OnChanged().Remove(langListener_);
    langListener_ = lang::ListenWhileAlive(this, &HomeShopWindow::ChangeLanguageShop);
}

void HomeShopWindow::OnDestroy() {
    if (!registered_) return;
    lang::OnChanged().Remove(langListener_);
    Singleton<HomeShopWindow>::Unregister(this);
}

bool HomeShopWindow::IsOpen() const {
    UiRect* r = shopPanel.get();
    return r && r->gameObject()->activeSelf();
}

bool HomeShopWindow::BackEnabled() const {
    UiButton* b = btback.get();
    return b && b->interactable;
}

void HomeShopWindow::ResetShop() {
    ClickSelectShop(0);
    // Leaving here for an open window keeps pausedMatch_ as it is; clearing it below would make
    // ClickX forget to resume the match that the shop paused.
    if (IsOpen()) return;
    SetShown(shopPanel.get(), true);
    ++openings_;
    if (UiRect* d = shopDialog.get()) ui::PlayTweens(d->gameObject(), "show");
    if (CoinShowNew* c = coinCounter.get()) c->ShowNow();
    pausedMatch_ = false;
    if (GameplayController::Instance()) {
        if (IngameUIController* hud = IngameUIController::Instance()) SetShown(hud->PlayingPanel(), false);
        pauseRoutine_.Stop();
        pauseRoutine_ = StartCoroutine(PauseMatchSoon());
    }
    // Back is locked while the window opens. Over a match PauseMatchSoon frees it after 0.5 s;
    // otherwise EnableBackSoon does so after 1 s.
    if (UiButton* b = btback.get()) b->SetInteractable(false);
    demtatback.Stop();
    demtatback = StartCoroutine(EnableBackSoon());
    trace::Emit("shopNew", {{"open", true}});
}

// Real time: the window may open over a game that is paused already.
Routine HomeShopWindow::PauseMatchSoon() {
    co_await WaitForSecondsRealtime{0.5f};
    // Done before the early exit below, so the button comes back even if the match has gone in the
    // meantime.
    if (UiButton* b = btback.get()) b->SetInteractable(true);
    GameplayController* gc = GameplayController::Instance();
    if (!gc || !IsOpen()) co_return;
    // Must be set before the switch to PAUSE: IngameUIController reads it while handling that
    // state to decide whether the pause card appears.
    gc->shopOpen = true;
    gc->joyButtonsVisible = false;
    // Only a running fight is paused, and only that one is resumed on close.
    if (gc->State() == GameplayState::PLAYING) {
        pausedMatch_ = true;
        gc->SetState(GameplayState::PAUSE);
    }
}

Routine HomeShopWindow::EnableBackSoon() {
    co_await WaitForSecondsRealtime{1.0f};
    Batback();
}

void HomeShopWindow::Batback() {
    if (UiButton* b = btback.get()) b->SetInteractable(true);
    demtatback.Stop();
}

void HomeShopWindow::RefreshItems() {
    GameData* gd = GameData::Instance();
    for (int i = 0; i < 4; ++i) {
        // The badge is the label's parent object, so a count of 0 hides the number and its badge
        // together.
        const int n = gd ? gd->Booster(i) : 0;
        SetText(itemCountLabels[i], "[b]" + std::to_string(n));
        if (UiLabel* l = itemCountLabels[i].get())
            if (GameObject* badge = l->gameObject()->transform().parent()) badge->SetActive(n > 0);
    }
}

void HomeShopWindow::ClickSelectShop(int id) {
    // The range tests come first because id indexes objShop: -1 or 3 is turned into 0 without
    // touching the array. A tab without a panel falls back the same way.
    if (id < 0 || id >= kTabs || !objShop[id]) {
        LogWarning("home shop: no tab ", id, "; the coins tab instead");
        id = 0;
    }
    shop::PlayButton();
    // Start fills in the prices but not the counts, so these are read whenever the boosters tab is
    // selected.
    if (id == 2) RefreshItems();
    tab_ = id;
    for (int i = 0; i < kTabs; ++i) {
        const bool on = i == id;
        if (UiButton* b = btShop[i].get())
            if (UiImage* face = b->image.get()) face->color = on ? kTabOn : kTabOff;
        if (UiLabel* l = tabLabels[i].get()) l->color = on ? Color::White() : kGreyCaption;
        SetShown(objShop[i].get(), on);
    }
}

void HomeShopWindow::ClickShopCoin(int id) {
    shop::PlayButton();
    if (id != kFreeEntry) {
        // The other entries were coin packs for real money, which this build does not sell.
        LogWarning("home shop: coin entry ", id, " is not offered");
        return;
    }
    if (videoPending_) return;  // one video at a time, one reward per video
    // Set before the video is requested, so a callback that arrives at once can still clear it.
    // Either callback clears it; until one runs, further clicks are ignored.
    videoPending_ = true;
    // The window may be gone when the video ends, so the callbacks test this reference before
    // using it, and the coin amount is copied now rather than read from the window later.
    Ref<HomeShopWindow> self = this;
    const int coins = coinRewards[kFreeEntry];
    shop::ShowRewardedVideo(
        [self, coins] {
            if (HomeShopWindow* s = self.get()) {
                s->videoPending_ = false;
                if (UiScaleTween* tw = s->priceTweens[kFreeEntry].get()) tw->PlayForward();
            }
            // Kept outside the window test: a finished video is paid for even if the window no
            // longer exists.
            if (GameData* gd = GameData::Instance()) {
                gd->AddCoin(coins);
                trace::Emit("freeCoins", {{"coins", coins}});
            }
        },
        [self] {
            if (HomeShopWindow* s = self.get()) s->videoPending_ = false;
        });
}

bool HomeShopWindow::BuyItem(int id) {
    shop::PlayButton();
    GameData* gd = GameData::Instance();
    if (!gd || id < 0 || id > 3) {
        LogWarning("home shop: cannot sell item ", id);
        return false;
    }
    // Coins leave the balance here, so the id and GameData are checked beforehand; otherwise the
    // player could pay for a booster that cannot be added.
    if (!shop::TakeCoins(priceItem[id])) return false;
    const int count = gd->AddBooster(id, 1);
    SetText(itemCountLabels[id], "[b]" + std::to_string(count));
    if (UiLabel* l = itemCountLabels[id].get())
        if (GameObject* badge = l->gameObject()->transform().parent()) badge->SetActive(true);
    if (UiScaleTween* tw = btpriceItem[id].get()) tw->PlayForward();
    shop::PlayBuy();
    trace::Emit("boosterBought", {{"id", id}, {"price", priceItem[id]}, {"count", count}});
    // Over a match the HUD is handed all four counts again, so the purchase shows there too.
    if (GameplayController::Instance())
        if (IngameUIController* hud = IngameUIController::Instance())
            hud->SetBoosters(gd->HealBooster(), gd->ShieldBooster(), gd->BuffBooster(), gd->WeaponBooster());
    return true;
}

void HomeShopWindow::ClickX() {
    shop::PlayButton();
    // Closing within the first half second cancels the pending pause. The match is then still
    // PLAYING, and the second branch below brings back the panel that ResetShop hid.
    pauseRoutine_.Stop();
    if (GameplayController* gc = GameplayController::Instance()) {
        gc->shopOpen = false;
        // The playing panel is not shown here because IngameUIController does that when it handles
        // PLAYING. A match paused before the shop opened stays paused, as pausedMatch_ was never
        // set for it.
        if (pausedMatch_ && gc->State() == GameplayState::PAUSE) {
            gc->SetState(GameplayState::PLAYING);
            gc->joyButtonsVisible = true;
        } else if (gc->State() == GameplayState::PLAYING) {
            gc->joyButtonsVisible = true;
            if (IngameUIController* hud = IngameUIController::Instance()) SetShown(hud->PlayingPanel(), true);
        }
    }
    pausedMatch_ = false;
    SetShown(shopPanel.get(), false);
    trace::Emit("shopNew", {{"open", false}});
}

// Called from Start and again by the language listener. The reward line is rebuilt whole because
// it joins a number to a localized word; prices and booster counts are bare numbers and need no
// update.
void HomeShopWindow::ChangeLanguageShop() {
    SetText(txtbachshop, Text("back"));
    SetText(nameShop, "[b]" + Text("shopbtmenu"));
    SetText(txtCoin, "[b]" + Text("shopcoin"));
    SetText(txtItems, "[b]" + Text("itemshop"));
    SetText(txtGetFree, "[b]" + Text("getfreeshop"));
    SetText(txtHp, "[b]" + Text("hp"));
    SetText(txtShield, "[b]" + Text("shiled"));
    SetText(txtPower, "[b]" + Text("power"));
    SetText(txtWeapons, "[b]" + Text("weapons"));
    SetText(coinAddLabels[kFreeEntry],
            "[b]+ " + std::to_string(coinRewards[kFreeEntry]) + " " + Text("coinsshop"));
}

void HomeShopWindow::ShowCoinButton(bool shown) {
    SetShown(coinButton.get(), shown);
}

}  // namespace rb
