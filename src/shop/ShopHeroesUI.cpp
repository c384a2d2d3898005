/*
 * Sells, upgrades and selects heroes, on the shop's heroes page and in a separate offer panel that
 * proposes one random hero not yet owned. Both pay through the same helpers, either with coins or
 * by counting rewarded videos until the hero's video price is reached. Ownership and levels live
 * in GameData and the hero in use in GameConfig; selectingHero is a local copy that has to be
 * refreshed after changes. Purchases follow a fixed order: ownership, affordability, charge,
 * unlock, redraw. A try-free match is started by writing the chosen hero into GameConfig and then
 * loading the game.
 */
#include "shop/ShopHeroesUI.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Trace.h"
#include "platform/ui/UiBuild.h"
#include "progress/GameConfig.h"
#include "progress/GameData.h"
#include "progress/Localization.h"
#include "shop/ShopAllUI.h"
#include "sound/GameMusicPlayer.h"
#include "weapons/WeaponNames.h"
#include "widgets/CoinShowUI.h"
#include "widgets/HeroFigureArt.h"
#include "widgets/ShopCommon.h"

namespace rb {

namespace {
using shop::SetShown;
using shop::SetText;

// Prefers the caller's own counter and falls back to the shop window's; null when neither exists.
CoinShowUI* CounterOr(const Ref<CoinShowUI>& own) {
    if (CoinShowUI* c = own.get()) return c;
    ShopAllUI* w = ShopAllUI::Instance();
    return w ? w->Counter() : nullptr;
}

// The refusal comes from the counter (shake and sound); without one, the sound alone.
bool Afford(const Ref<CoinShowUI>& own, int price) {
    if (CoinShowUI* c = CounterOr(own)) return c->CheckEnoughCoin(price);
    GameData* gd = GameData::Instance();
    // With no counter, a missing GameData or a negative price counts as a refusal.
    if (gd && price >= 0 && gd->Coin() > price) return true;
    shop::PlayNoMoney();
    return false;
}

// One completed video toward a hero; true when it unlocked the hero. The count is stored, so a
// watch earned while a screen went away is not lost.
bool AddHeroVideo(int id) {
    GameData* gd = GameData::Instance();
    if (!gd) return false;
    std::optional<HeroData> h = gd->GetHeroData(id);
    // Repeats the ownership test because the reward arrives later: the hero may have been bought
    // while the video ran.
    if (!h || h->videoPrice <= 0 || gd->HasHero(id)) return false;
    const int watched = h->VideoWatched() + 1;
    h->SetVideoWatched(watched);
    trace::Emit("heroVideo", {{"hero", id}, {"watched", watched}, {"price", h->videoPrice}});
    // With a video price of 3, the second video stores 2 and returns false; the third stores 3 and
    // unlocks.
    if (watched < h->videoPrice) return false;
    gd->UnlockHero(id);
    if (auto* m = GameMusicPlayer::Instance()) m->PlayUnlockSound();
    return true;
}

// Why a hero cannot be had by video now; empty when it can.
const char* VideoRefusal(const std::optional<HeroData>& h) {
    // Never returns null, so callers can test the first character. A result of "" also guarantees
    // that the hero holds a value, which the callers rely on when they read its id.
    GameData* gd = GameData::Instance();
    if (!gd || !h) return "no such hero";
    if (gd->HasHero(h->id)) return "already owned";
    if (h->videoPrice <= 0) return "not sold for videos";
    return "";
}

// A price of 5 with 2 watched leaves 3; with 7 watched the difference is -2 and the result 0. The
// inner max keeps the upper bound from falling below 0, since std::clamp requires ordered bounds.
int VideosLeftClamped(const HeroData& h) {
    return std::clamp(h.videoPrice - h.VideoWatched(), 0, std::max(0, h.videoPrice));
}

}  // namespace

// ---- figure ----

void HeroFigure::DressIfChanged() {
    // Dresses the figure only when the hero or the head-only setting differs from what was last
    // applied, so it can be called from Start, Update and Paint without repeating the work.
    if (hero == dressedHero_ && headOnly == dressedBust_) return;
    figures::DressHero(*this, hero, headOnly);
    dressedHero_ = hero;
    dressedBust_ = headOnly;
}

void HeroFigure::Start() {
    DressIfChanged();
    UiSkeleton::Start();
}

void HeroFigure::Update() {
    DressIfChanged();
    UiSkeleton::Update();
}

void HeroFigure::Paint(const ui::Paint& p) {
    // Catches a hero changed after this frame's Update, so the old figure is not painted once
    // more.
    DressIfChanged();
    UiSkeleton::Paint(p);
}

// ---- heroes page ----

void ShopHeroesUI::Start() {
    ChangeLanguage();
    InitShow();
    // Drops any earlier registration first, so running Start again does not leave two listeners.
    lang::OnChanged().Remove(langListener_);
    langListener_ = lang::ListenWhileAlive(this, &ShopHeroesUI::ChangeLanguage);
}

void ShopHeroesUI::OnDestroy() {
    lang::OnChanged().Remove(langListener_);
}

void ShopHeroesUI::InitShow() {
    const int heroInUse = GameConfig::UsingHero();
    // A negative id means no hero is in use; the page then opens on hero 0.
    ShowHero(heroInUse < 0 ? 0 : heroInUse);
    // Needed after ShowHero: the use button's caption depends on the selected hero, and the
    // ChangeLanguage call at the top of Start may have run before there was one.
    ChangeLanguage();
}

void ShopHeroesUI::ChangeLanguage() {
    SetText(lbUpgrade1, Text("upgrade"));
    SetText(lbUpgrade2, Text("upgrade"));
    SetText(lbMax1, Text("maxthis"));
    SetText(lbMax2, Text("maxthis"));
    SetText(lbOr, Text("orthis"));
    SetText(lbTryFree, Text("tryfree"));
    SetText(lbHealthTitle, Text("healthlabel"));
    SetText(lbDamageTitle, Text("damagelabel"));
    // The remaining texts depend on the hero, so they wait until one is selected.
    if (selectingHero) {
        SetText(lbUse, Text(selectingHero->id == GameConfig::UsingHero() ? "usingHero" : "useHero"));
        if (const char* key = shop::HeroNameKey(selectingHero->id); *key) SetText(lbName, "[b]" + Text(key));
        ShowWeapon();
        ShowOwned();
    }
}

void ShopHeroesUI::ShowWeapon() {
    // A negative weapon id means there is no weapon to name, and the label is hidden.
    const int weapon = HeroWeaponId(ShownHero());
    SetShown(lbWeapon.get(), weapon >= 0);
    if (weapon >= 0) SetText(lbWeapon, TextFormat("heroweapon", Text(WeaponNameKey(weapon))));
}

// Redraws the whole page for one hero and is also used to refresh the current one after a change.
// An id the catalogue lacks leaves both the page and the selection untouched.
void ShopHeroesUI::ShowHero(int id) {
    GameData* gd = GameData::Instance();
    std::optional<HeroData> h = gd ? gd->GetHeroData(id) : std::nullopt;
    if (!h) {
        LogWarning("heroes page: the catalogue has no hero ", id, "; the page stays as it is");
        return;
    }
    for (size_t i = 0; i < groupHeroButton.size(); ++i)
        if (UiButton* b = groupHeroButton[i].get()) {
            // The position in the button list is the hero id; groupSpine below follows the same
            // rule, so both lists must keep the catalogue's numbering.
            const bool on = static_cast<int>(i) == id;
            b->transform().localScale = on ? Vec2{1.15f, 1.15f} : Vec2{1, 1};
            if (UiImage* face = b->image.get()) {
                face->outlineColor = on ? ui::theme::Gold : Color(1, 1, 1, 0.35f);
                face->outlineWidth = on ? 8 : 4;
            }
        }
    // Has to be set before ShowWeapon and ShowUnlock, which read the selection instead of taking
    // an id.
    selectingHero = h;
    SetText(lbPriceCoin, "[b]" + std::to_string(h->coinPrice));
    SetText(lbPriceVideo, "[b]" + std::to_string(VideosLeftClamped(*h)));
    SetShown(buttonVideo.get(), h->videoPrice > 0);
    SetShown(lbOr.get(), h->videoPrice > 0);
    for (size_t i = 0; i < groupSpine.size(); ++i) SetShown(groupSpine[i].get(), static_cast<int>(i) == id);
    if (const char* key = shop::HeroNameKey(id); *key) SetText(lbName, "[b]" + Text(key));
    ShowWeapon();
    ShowUnlock();
}

// Shows either the purchase group or the upgrade group. Without GameData or a selection the hero
// counts as not owned.
void ShopHeroesUI::ShowUnlock() {
    GameData* gd = GameData::Instance();
    const bool owned = gd && selectingHero && gd->HasHero(selectingHero->id);
    SetShown(groupBuy.get(), !owned);
    SetShown(groupUpgrade.get(), owned);
    if (owned) ShowUpgradeData();
    ShowOwned();
}

// Refreshes the tag on every hero button, not just the selected one, because putting one hero into
// use also changes the caption of the previous one. Buttons without a child named "Owned" are
// skipped.
void ShopHeroesUI::ShowOwned() {
    GameData* gd = GameData::Instance();
    for (size_t i = 0; i < groupHeroButton.size(); ++i) {
        UiButton* b = groupHeroButton[i].get();
        GameObject* tag = b ? b->transform().Find("Owned") : nullptr;
        if (!tag) continue;
        const int id = static_cast<int>(i);
        const bool owned = gd && gd->HasHero(id);
        tag->SetActive(owned);
        if (GameObject* t = owned ? tag->transform().Find("Text") : nullptr)
            if (auto* l = t->GetComponent<UiLabel>())
                l->SetText("[b]" + Text(id == GameConfig::UsingHero() ? "usinghero" : "owned"));
    }
}

bool ShopHeroesUI::Check(int price) {
    return Afford(coinShow, price);
}

bool ShopHeroesUI::BuyWithCoin() {
    GameData* gd = GameData::Instance();
    if (!gd || !selectingHero) return false;
    // Comes before any payment, so a second tap on a hero already bought costs nothing.
    if (gd->HasHero(selectingHero->id)) {
        LogWarning("heroes page: hero ", selectingHero->id, " is owned already; nothing charged");
        return false;
    }
    // The order matters: TakeCoins runs only if Check passed, and the hero is unlocked only if the
    // charge succeeded.
    if (!Check(selectingHero->coinPrice) || !shop::TakeCoins(selectingHero->coinPrice)) return false;
    trace::Emit("heroBought", {{"hero", selectingHero->id}, {"coins", selectingHero->coinPrice}});
    Unlock();
    return true;
}

void ShopHeroesUI::BuyWithVideo() {
    if (const char* why = VideoRefusal(selectingHero); *why) {
        LogWarning("heroes page: no video for hero ", ShownHero(), ": ", why);
        return;
    }
    if (videoPending_) return;  // one video at a time
    // Stays set until one of the two callbacks below clears it. ShowRewardedVideo must therefore
    // run one of them, or the page would accept no further video.
    videoPending_ = true;
    // Copied because the player may select another hero before the reward arrives; the video
    // counts for the hero it was started for.
    const int id = selectingHero->id;
    // The page can be destroyed while the video plays, so the callbacks hold a Ref and test it
    // instead of capturing this.
    Ref<ShopHeroesUI> self = this;
    shop::ShowRewardedVideo(
        [self, id] {
            if (ShopHeroesUI* s = self.get()) {
                s->videoPending_ = false;
                s->CountVideo(id);
            } else {
                // With the page gone there is nothing to redraw, but the video is still credited.
                AddHeroVideo(id);
            }
        },
        [self] {
            if (ShopHeroesUI* s = self.get()) s->videoPending_ = false;
        });
}

void ShopHeroesUI::CountVideo(int id) {
    const bool unlocked = AddHeroVideo(id);
    // Set before ShowHero, so the redraw already shows the hero as in use.
    if (unlocked) GameConfig::SetUsingHero(id);
    // Show the hero the video was for, with its new count or its upgrades.
    ShowHero(id);
    if (unlocked) CheckUse();
}

// Grants the selected hero without charging; BuyWithCoin has taken the coins by then. UnlockHero
// must come before UseHero, which refuses a hero that is not owned.
void ShopHeroesUI::Unlock() {
    GameData* gd = GameData::Instance();
    if (!gd || !selectingHero) return;
    gd->UnlockHero(selectingHero->id);
    if (auto* m = GameMusicPlayer::Instance()) m->PlayUnlockSound();
    UseHero();
    ShowUnlock();
}

// The only check here is ownership; the choice is stored in GameConfig first, because CheckUse
// reads it back from there to draw the button.
void ShopHeroesUI::UseHero() {
    GameData* gd = GameData::Instance();
    if (!gd || !selectingHero) return;
    if (!gd->HasHero(selectingHero->id)) {
        LogWarning("heroes page: hero ", selectingHero->id, " is not owned and cannot be used");
        return;
    }
    GameConfig::SetUsingHero(selectingHero->id);
    CheckUse();
}

void ShopHeroesUI::CheckUse() {
    const bool inUse = selectingHero && selectingHero->id == GameConfig::UsingHero();
    if (UiImage* s = sprUse.get()) {
        s->color = inUse ? Color(1, 1, 1, 0.7f) : Color::White();
        s->bevel = inUse ? 0 : 10;
    }
    if (UiLabel* l = lbUse.get()) {
        l->SetText(Text(inUse ? "usingHero" : "useHero"));
        l->color = inUse ? Color(114 / 255.0f, 108 / 255.0f, 42 / 255.0f, 1) : Color::White();
    }
    // The hero in use cannot be chosen again, so its button is disabled.
    if (UiButton* b = usingBox.get()) b->SetInteractable(!inUse);
    ShowOwned();
}

void ShopHeroesUI::ShowUpgradeData() {
    GameData* gd = GameData::Instance();
    if (!gd || !selectingHero) return;
    HeroData& h = *selectingHero;
    // The selection is a copy and keeps its old levels after an upgrade, so they are read again
    // before the limits, bars and costs are worked out.
    h.healthLevel = gd->GetHeroLevel(h.id, true);
    h.damageLevel = gd->GetHeroLevel(h.id, false);
    const bool upH = h.CanUpgradeHealth(), upD = h.CanUpgradeDamage();
    SetShown(healthUpObject.get(), upH);
    SetShown(damageUpObject.get(), upD);
    SetShown(healthMaxObject.get(), !upH);
    SetShown(damageMaxObject.get(), !upD);
    if (UiButton* b = uphealthbox.get()) b->SetInteractable(upH);
    if (UiButton* b = updamagebox.get()) b->SetInteractable(upD);
    // Sizes one bar by its maximum, kBarStep for each point up to kBarMaxWidth, and fills it by
    // the share reached: base 6 plus level 2 out of 16 gives 8/16, or 0.5. Background and fill get
    // the same width so that the share reads correctly. A maximum of 0 gives an empty bar of no
    // width and avoids dividing by zero.
    auto bar = [](UiRect* back, UiFillBar* fill, int have, int max) {
        const float width = std::min(kBarMaxWidth, std::max(0, max) * kBarStep);
        if (back) back->sizeDelta.x = width;
        if (fill) {
            if (auto* r = fill->GetComponent<UiRect>()) r->sizeDelta.x = width;
            fill->SetFill(max > 0 ? static_cast<float>(have) / max : 0.0f);
        }
        return width;
    };
    healthBarWidth_ =
        bar(sprBlackHealth.get(), sprHealthBar.get(), h.baseHealth + h.healthLevel, h.maxHealth);
    bar(sprBlackDamage.get(), sprDamageBar.get(), h.baseDamage + h.damageLevel, h.maxDamage);
    SetText(lbUpHealth, "[b]" + std::to_string(h.HealthUpgradeCost()));
    SetText(lbUpDamage, "[b]" + std::to_string(h.DamageUpgradeCost()));
    CheckUse();
}

// Serves both upgrade buttons; true selects health, false damage. Every refusal returns before
// coins are taken.
bool ShopHeroesUI::Upgrade(bool health) {
    GameData* gd = GameData::Instance();
    if (!gd || !selectingHero) return false;
    HeroData& h = *selectingHero;
    if (!gd->HasHero(h.id)) {
        LogWarning("heroes page: hero ", h.id, " is not owned; no upgrade");
        return false;
    }
    // Current levels are needed before the limit test and the cost, or a stale copy could pass a
    // maximum already reached.
    h.healthLevel = gd->GetHeroLevel(h.id, true);
    h.damageLevel = gd->GetHeroLevel(h.id, false);
    if (health ? !h.CanUpgradeHealth() : !h.CanUpgradeDamage()) {
        LogWarning("heroes page: hero ", h.id, " is at its maximum ", health ? "health" : "damage");
        return false;
    }
    const int cost = health ? h.HealthUpgradeCost() : h.DamageUpgradeCost();
    if (!Check(cost) || !shop::TakeCoins(cost)) return false;
    gd->UpgradeHero(h.id, health);
    shop::PlayBuy();
    trace::Emit("heroUpgrade", {{"hero", h.id}, {"health", health}, {"cost", cost}});
    // Reads the new level back from GameData, since UpgradeHero does not go through the page's
    // copy.
    ShowUpgradeData();
    return true;
}

bool ShopHeroesUI::UpgradeHealth() {
    return Upgrade(true);
}
bool ShopHeroesUI::UpgradeDamage() {
    return Upgrade(false);
}

// Ownership is not checked, as trying a hero is meant for those not yet bought. The hero is
// written to the settings first, so it is in place when the match loads.
void ShopHeroesUI::TryForFree() {
    if (!selectingHero) return;
    shop::PlayButton();
    GameConfig* cfg = GameConfig::Instance();
    if (cfg) {
        cfg->tryFreeMap = 0;
        cfg->tryFreeHero = selectingHero->id;
    }
    // An installed loader takes over completely, including the choice of mode, world and level
    // passed to it.
    if (loadGame) {
        loadGame(GameMode::TRYFREE, 0, 0);
        return;
    }
    // Opened over a screen that has no route of its own: go straight to the match.
    if (!cfg || !Engine::exists()) {
        LogWarning("heroes page: no settings object, the try-free match cannot start");
        return;
    }
    cfg->selectingMode = static_cast<int>(GameMode::TRYFREE);
    cfg->selectingWorld = 0;
    cfg->selectingLevel = 0;
    // The window survives scene loads, so it would stay open over the match if it were not closed
    // here.
    if (ShopAllUI* w = ShopAllUI::Instance()) w->HideShopAll();
    Engine::current().LoadSceneWithFade("gameplay");
}

// ---- hero offer ----

bool SaleOffUI::Shown() const {
    UiRect* p = panel.get();
    return p && p->gameObject()->activeSelf();
}

void SaleOffUI::WriteCaptions() {
    // Rewritten by ShowPanel at each showing, so the offer opens in the language set at that
    // moment.
    SetText(lbTitle, "[b]" + Text("buyherotitle"));
    SetText(lbHealthtitle, Text("healthlabel"));
    SetText(lbDamagetitle, Text("damagelabel"));
    SetText(lbLater, "[b]" + Text("later"));
    SetText(lbTry, "[b]" + Text("tryfree"));
    SetText(lbHeroes, "[b]" + Text("shopheroes"));
}

// Returns true only when the panel was opened. forceShow skips the waiting time between offers,
// but not the tutorial or daily bonus conditions.
bool SaleOffUI::ShowPanel(bool forceShow) {
    GameData* gd = GameData::Instance();
    if (!gd || !gd->FirstTutorialDone()) return false;
    if (dailyBonusOpen && dailyBonusOpen()) return false;
    const double now = Time::time();
    if (!forceShow && lastTimeShow != 0 && now - lastTimeShow < kSpacing) return false;
    WriteCaptions();
    // Zero stands for "not shown yet", so a showing at time 0 is stored as 1. The wait starts
    // here, even if no hero turns out to be left to offer.
    lastTimeShow = now == 0 ? 1 : now;
    // Collects each unowned hero once; an id listed twice in the catalogue would otherwise be
    // drawn twice as often.
    std::vector<int> candidates;
    for (const HeroData& h : gd->Catalogue().ShopHeroData())
        if (h.id != -1 && !gd->HasHero(h.id) &&
            std::find(candidates.begin(), candidates.end(), h.id) == candidates.end())
            candidates.push_back(h.id);
    if (candidates.empty()) return false;
    // The list is not empty at this point, and the index relies on Range leaving out its upper
    // bound: three candidates give 0, 1 or 2.
    showID = candidates[Engine::current().random().Range(0, static_cast<int>(candidates.size()))];
    selectingHero = gd->GetHeroData(showID);
    if (!selectingHero) return false;
    SetShown(panel.get(), true);
    const HeroData& h = *selectingHero;
    SetText(lbCoin, "[b]" + std::to_string(h.coinPrice));
    SetShown(buttonVideo.get(), h.videoPrice > 0);
    if (h.videoPrice > 0) SetText(lbVideo, "[b]" + std::to_string(VideosLeftClamped(h)));
    if (const char* key = shop::HeroNameKey(showID); *key) {
        SetText(lbName, "[b]" + Text(key));
        sprIcon = shop::HeroIconName(showID);
        sprWeapon = shop::HeroWeaponName(showID);
    }
    for (size_t i = 0; i < groupSpine.size(); ++i)
        SetShown(groupSpine[i].get(), static_cast<int>(i) == showID);
    // The bars measure base health against 20 and base damage against 15, while the health figure
    // is written ten times larger: a base of 10 fills half the bar and reads 100.
    if (UiFillBar* f = sprHealth.get()) f->SetFill(h.baseHealth / 20.0f);
    if (UiFillBar* f = sprDamage.get()) f->SetFill(h.baseDamage / 15.0f);
    SetText(lbHealthAmount, "[b]" + std::to_string(h.baseHealth * 10));
    SetText(lbDamageAmount, "[b]" + std::to_string(h.baseDamage));
    // The buttons wait a moment, so a tap meant for the screen below buys nothing.
    SetShown(maskBox.get(), true);
    struct Wait {
        static Routine Run(Ref<SaleOffUI> self) {
            // Uses real seconds, so the mask also lifts while game time is stopped. The panel may
            // be gone by then, hence the test of the Ref after the wait.
            co_await WaitForSecondsRealtime{static_cast<float>(kHoldOff)};
            if (SaleOffUI* s = self.get()) s->ReEnable();
        }
    };
    // Cancels the wait of an earlier showing, which could otherwise lift the mask too soon for
    // this one.
    StopAllCoroutines();
    StartCoroutine(Wait::Run(this));
    if (auto* m = GameMusicPlayer::Instance()) m->PlayDialogSound();
    trace::Emit("heroOffer", {{"hero", showID}, {"forced", forceShow}});
    return true;
}

void SaleOffUI::ReEnable() {
    SetShown(maskBox.get(), false);
}

bool SaleOffUI::UnlockSaleOffWithCoin() {
    GameData* gd = GameData::Instance();
    if (!gd || !selectingHero || !Shown()) return false;
    // The hero may have been bought elsewhere while the offer stood open; the offer then closes
    // without charging.
    if (gd->HasHero(showID)) {
        Hide();
        return false;
    }
    if (!Afford(coinShow, selectingHero->coinPrice) || !shop::TakeCoins(selectingHero->coinPrice))
        return false;
    // Unlike a purchase on the heroes page, this does not put the hero into use. Hide comes after
    // the unlock, so its redraw of that page finds the hero owned.
    gd->UnlockHero(showID);
    if (auto* m = GameMusicPlayer::Instance()) m->PlayUnlockSound();
    trace::Emit("heroBought", {{"hero", showID}, {"coins", selectingHero->coinPrice}});
    Hide();
    return true;
}

void SaleOffUI::UnlockSaleOffWithVideo() {
    if (!Shown()) return;
    if (const char* why = VideoRefusal(selectingHero); *why) {
        LogWarning("hero offer: no video for hero ", showID, ": ", why);
        return;
    }
    if (videoPending_) return;
    videoPending_ = true;
    // Copied because the panel may offer a different hero by the time the video ends.
    const int id = showID;
    Ref<SaleOffUI> self = this;
    shop::ShowRewardedVideo(
        [self, id] {
            if (SaleOffUI* s = self.get()) {
                s->videoPending_ = false;
                s->CountVideo(id);
            } else {
                // The video counts toward the hero even if the offer no longer exists.
                AddHeroVideo(id);
            }
        },
        [self] {
            if (SaleOffUI* s = self.get()) s->videoPending_ = false;
        });
}

void SaleOffUI::CountVideo(int id) {
    const bool unlocked = AddHeroVideo(id);
    // The count is rewritten only if the offer still shows this hero. Likewise, an unlock closes
    // the panel only for the hero it is offering.
    if (selectingHero && selectingHero->id == id)
        SetText(lbVideo, "[b]" + std::to_string(VideosLeftClamped(*selectingHero)));
    if (unlocked && id == showID) Hide();
}

void SaleOffUI::TryHero() {
    if (!Shown() || !selectingHero) return;
    shop::PlayButton();
    const int id = showID;
    Hide();
    GameConfig* cfg = GameConfig::Instance();
    if (!cfg) {
        LogWarning("hero offer: no settings object, the try-free match cannot start");
        return;
    }
    // Everything about the match is stored before either way of loading below, since the loaded
    // scene takes its hero and mode from these settings.
    cfg->tryFreeMap = 0;
    cfg->tryFreeHero = id;
    // Set here too: the loader of a screen without the world menu only loads the match.
    cfg->selectingMode = static_cast<int>(GameMode::TRYFREE);
    cfg->selectingWorld = 0;
    cfg->selectingLevel = 0;
    trace::Emit("heroOfferTry", {{"hero", id}});
    if (ShopAllUI* w = ShopAllUI::Instance()) w->HideShopAll();
    if (ShopHeroesUI::loadGame) {
        ShopHeroesUI::loadGame(GameMode::TRYFREE, 0, 0);
    } else if (Engine::exists()) {
        Engine::current().LoadSceneWithFade("gameplay");
    }
}

void SaleOffUI::OpenHeroesPage() {
    if (!Shown()) return;
    shop::PlayButton();
    const int id = showID;
    Hide();
    ShopAllUI* w = ShopAllUI::Instance();
    if (!w) {
        LogWarning("hero offer: the shop window does not exist");
        return;
    }
    w->DirectShowShopHero();
    ShopHeroesUI* page = w->heroesUI.get();
    if (!page || id < 0) return;
    // Takes effect at once on a page that has already started; the delayed call below covers one
    // whose Start has yet to run and would replace the choice.
    page->ShowHero(id);
    // A page opened for the first time shows the hero in use from its Start, next frame.
    struct Show {
        static Routine Later(Ref<ShopHeroesUI> page, int id, long frame) {
            co_await WaitUntil{[frame] { return Time::frameCount() > frame; }};
            if (ShopHeroesUI* p = page.get()) p->ShowHero(id);
        }
    };
    // Runs on the shop window, which has just been opened, and not on the offer, which has just
    // been closed. The page is held by Ref because it is used only in a later frame.
    w->StartCoroutine(Show::Later(page, id, Time::frameCount()));
}

void SaleOffUI::Later() {
    shop::PlayButton();
    Hide();
}

// Buying, trying, opening the heroes page and Later all close the offer through here. Showing the
// same hero again makes the page read its ownership afresh and swap the purchase group for the
// upgrades.
void SaleOffUI::Hide() {
    SetShown(panel.get(), false);
    // The heroes page may be showing the hero that was just bought.
    if (ShopAllUI* w = ShopAllUI::Instance())
        if (ShopHeroesUI* page = w->heroesUI.get(); page && page->selectingHero)
            page->ShowHero(page->ShownHero());
}

}  // namespace rb
