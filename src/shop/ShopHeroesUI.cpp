#include "shop/ShopHeroesUI.h"

#include <algorithm>
#include <cmath>

#include "match/GameMusicPlayer.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Trace.h"
#include "platform/ui/UiBuild.h"
#include "progress/GameConfig.h"
#include "progress/GameData.h"
#include "progress/Localization.h"
#include "shop/CoinShowUI.h"
#include "shop/ShopAllUI.h"
#include "shop/ShopCommon.h"

namespace rb {

namespace {
void SetShown(Component* c, bool on) {
    if (c) c->gameObject()->SetActive(on);
}
void SetText(const Ref<UiLabel>& l, const std::string& t) {
    if (UiLabel* label = l.get()) label->SetText(t);
}

CoinShowUI* CounterOr(const Ref<CoinShowUI>& own) {
    if (CoinShowUI* c = own.get()) return c;
    ShopAllUI* w = ShopAllUI::instance();
    return w ? w->counter() : nullptr;
}

// The refusal comes from the counter (shake and sound); without one, the sound alone.
bool Afford(const Ref<CoinShowUI>& own, int price) {
    if (CoinShowUI* c = CounterOr(own)) return c->CheckEnoughCoin(price);
    GameData* gd = GameData::instance();
    if (gd && price >= 0 && gd->Coin() > price) return true;
    shop::PlayNoMoney();
    return false;
}

// One completed video toward a hero; true when it unlocked the hero. The count is stored, so a
// watch earned while a screen went away is not lost.
bool AddHeroVideo(int id) {
    GameData* gd = GameData::instance();
    if (!gd) return false;
    std::optional<HeroData> h = gd->GetHeroData(id);
    if (!h || h->videoPrice <= 0 || gd->HasHero(id)) return false;
    const int watched = h->videoWatched() + 1;
    h->SetVideoWatched(watched);
    trace::Emit("heroVideo", {{"hero", id}, {"watched", watched}, {"price", h->videoPrice}});
    if (watched < h->videoPrice) return false;
    gd->UnlockHero(id);
    if (auto* m = GameMusicPlayer::instance()) m->PlayUnlockSound();
    return true;
}

// Why a hero cannot be had by video now; empty when it can.
const char* VideoRefusal(const std::optional<HeroData>& h) {
    GameData* gd = GameData::instance();
    if (!gd || !h) return "no such hero";
    if (gd->HasHero(h->id)) return "already owned";
    if (h->videoPrice <= 0) return "not sold for videos";
    return "";
}

int VideosLeftClamped(const HeroData& h) {
    return std::clamp(h.videoPrice - h.videoWatched(), 0, std::max(0, h.videoPrice));
}

// ---- the figure's look ----
struct Look {
    Color body, arm, leg, head;
};
Color Rgb(int r, int g, int b) {
    return Color(r / 255.0f, g / 255.0f, b / 255.0f, 1);
}
Look LookOf(int hero) {
    switch (hero) {
        case 0:
            return {Rgb(223, 57, 57), Rgb(223, 57, 57), Rgb(240, 240, 240), Rgb(250, 214, 180)};
        case 1:
            return {Rgb(200, 40, 30), Rgb(200, 40, 30), Rgb(30, 70, 150), Rgb(200, 40, 30)};
        case 2:
            return {Rgb(91, 161, 26), Rgb(91, 161, 26), Rgb(110, 60, 140), Rgb(91, 161, 26)};
        case 3:
            return {Rgb(175, 34, 34), Rgb(230, 182, 15), Rgb(175, 34, 34), Rgb(230, 182, 15)};
        case 4:
            return {Rgb(12, 113, 89), Rgb(2, 142, 109), Rgb(60, 60, 80), Rgb(120, 170, 110)};
        case 5:
            return {Rgb(41, 74, 134), Rgb(93, 116, 158), Rgb(41, 74, 134), Rgb(41, 74, 134)};
        case 6:
            return {Rgb(230, 190, 40), Rgb(203, 125, 100), Rgb(13, 63, 109), Rgb(40, 40, 50)};
        case 7:
            return {Rgb(88, 10, 95), Rgb(150, 70, 147), Rgb(88, 10, 95), Rgb(150, 70, 147)};
        default:
            return {Rgb(40, 40, 48), Rgb(40, 40, 48), Rgb(40, 40, 48), Rgb(40, 40, 48)};
    }
}
}  // namespace

// ---- figure ----

void HeroFigure::Update() {
    t_ += Time::unscaledDeltaTime();
    sway = 0.06f * std::sin(t_ * 2.2f);
}

void HeroFigure::Paint(const ui::Paint& p) {
    const ui::Rect r = p.rect;
    const Look look = LookOf(hero);
    const Color ink(0.06f, 0.07f, 0.14f, 1);
    const float h = r.height();
    const Vec2 c = r.center();
    // Head-only buttons show the figure from the chest up, larger.
    const float u = headOnly ? h / 5.2f : std::min(h / 10.4f, r.width() / 5.2f);
    const Vec2 o = headOnly ? c + Vec2{0, -2.6f * u} : c + Vec2{0, -0.2f * u};
    auto P = [&](float x, float y) { return o + Vec2{x * u, y * u}; };
    const float limb = (hero == 2 ? 0.95f : 0.7f) * u;
    const float rim = 0.26f * u;
    auto Bone = [&](Vec2 a, Vec2 b, float w, Color col) {
        p.Capsule(a, b, w + rim, ink);
        p.Capsule(a, b, w, col);
    };
    const float s = sway;
    const Vec2 neck = P(0, 2.3f), hip = P(0, -0.6f);
    const Vec2 shoulderL = P(-0.15f, 1.9f), shoulderR = P(0.15f, 1.9f);
    const Vec2 elbowL = P(-1.25f - s * 3, 0.7f), elbowR = P(1.25f + s * 3, 0.7f);
    const bool zombie = hero == 4;
    const Vec2 handL = zombie ? P(-1.9f, 1.2f) : P(-1.55f, -0.5f + s * 4);
    const Vec2 handR = zombie ? P(2.4f, 1.0f) : P(1.6f, -0.5f - s * 4);
    const Vec2 kneeL = P(-0.65f, -2.4f), kneeR = P(0.65f, -2.4f);
    const Vec2 footL = P(-0.9f, -4.3f), footR = P(0.9f, -4.3f);
    const bool full = !headOnly;  // a bust fits a round button
    // Back limbs first, then the body, then the front ones, the way the fighters are drawn.
    if (full) {
        Bone(hip, kneeL, limb, look.leg);
        Bone(kneeL, footL, limb, look.leg);
    }
    Bone(shoulderL, elbowL, limb, look.arm);
    if (full) Bone(elbowL, handL, limb, look.arm);
    Bone(neck, full ? hip : P(0, 0.5f), (hero == 2 ? 1.5f : 1.05f) * u, look.body);
    if (full) {
        Bone(hip, kneeR, limb, look.leg);
        Bone(kneeR, footR, limb, look.leg);
    }
    Bone(shoulderR, elbowR, limb, look.arm);
    if (full) Bone(elbowR, handR, limb, look.arm);
    const Vec2 head = P(0, 3.35f);
    const float hr = 1.05f * u;
    p.FillCircle(head, hr + rim * 0.5f, ink);
    p.FillCircle(head, hr, look.head);
    // Costume pieces.
    switch (hero) {
        case 0: {  // hat with a pompom, and the gift sack in hand
            const Vec2 hat[] = {P(-1.0f, 3.75f), P(1.0f, 3.75f), P(0.9f, 5.3f)};
            p.FillPolygon(hat, look.body);
            p.Capsule(P(-1.05f, 3.75f), P(1.05f, 3.75f), 0.45f * u, Color::White());
            p.FillCircle(P(0.95f, 5.3f), 0.32f * u, Color::White());
            if (full) p.FillCircle(handR + Vec2{0.5f * u, -0.5f * u}, 0.75f * u, Rgb(150, 95, 45));
            break;
        }
        case 1:  // mask eyes and a web line from the hand
            p.FillCircle(P(-0.38f, 3.45f), 0.3f * u, Color::White());
            p.FillCircle(P(0.38f, 3.45f), 0.3f * u, Color::White());
            if (full) p.Capsule(handR, P(2.6f, 3.8f), 0.08f * u, Color(1, 1, 1, 0.85f));
            break;
        case 2:  // the lamppost club
            if (!full) break;
            p.Capsule(handR, P(2.3f, 3.6f), 0.35f * u, Rgb(90, 90, 100));
            p.FillCircle(P(2.3f, 3.7f), 0.45f * u, Rgb(255, 230, 120));
            break;
        case 3: {  // face plate and a glowing palm
            const Vec2 plate[] = {P(-0.6f, 3.7f), P(0.6f, 3.7f), P(0.45f, 2.75f), P(-0.45f, 2.75f)};
            p.FillPolygon(plate, Rgb(175, 34, 34));
            p.Capsule(P(-0.4f, 3.4f), P(0.4f, 3.4f), 0.18f * u, Rgb(180, 240, 255));
            p.FillCircle(P(0, 1.3f), 0.3f * u, Rgb(180, 240, 255));
            if (full) p.FillCircle(handR, 0.35f * u, Rgb(200, 245, 255));
            break;
        }
        case 4:  // a plank
            if (!full) break;
            p.Capsule(handR, P(3.3f, 1.1f), 0.45f * u, Rgb(140, 95, 55));
            break;
        case 5: {  // the round shield with its star
            const Vec2 sc = full ? handL + Vec2{-0.2f * u, 0} : P(-1.2f, 0.9f);
            p.FillCircle(sc, 1.05f * u, ink);
            p.FillCircle(sc, 0.95f * u, Rgb(200, 40, 40));
            p.FillCircle(sc, 0.68f * u, Color::White());
            p.FillCircle(sc, 0.45f * u, Rgb(41, 74, 134));
            ui::DrawIcon(p, ui::Icon::Star, {sc - Vec2{0.4f * u, 0.4f * u}, sc + Vec2{0.4f * u, 0.4f * u}},
                         Color::White());
            break;
        }
        case 6:  // mask points and the claws
            p.Capsule(P(-0.6f, 3.9f), P(-1.0f, 4.6f), 0.22f * u, look.head);
            p.Capsule(P(0.6f, 3.9f), P(1.0f, 4.6f), 0.22f * u, look.head);
            for (float k : {-0.3f, 0.0f, 0.3f}) {
                if (!full) break;
                p.Capsule(handL, handL + Vec2{(-0.6f + k) * u, -1.1f * u}, 0.1f * u, Rgb(220, 225, 235));
                p.Capsule(handR, handR + Vec2{(0.6f + k) * u, -1.1f * u}, 0.1f * u, Rgb(220, 225, 235));
            }
            break;
        case 7: {  // the bow
            if (!full) break;
            std::vector<Vec2> arc;
            for (int i = 0; i <= 12; ++i) {
                const float a = -1.1f + 2.2f * i / 12.0f;
                arc.push_back(handR + Vec2{std::cos(a) * 0.4f * u + 0.3f * u, std::sin(a) * 2.0f * u});
            }
            p.Polyline(arc, 0.22f * u, Rgb(120, 80, 40));
            p.Capsule(arc.front(), arc.back(), 0.05f * u, Color(1, 1, 1, 0.8f));
            break;
        }
        default:
            break;
    }
}

// ---- heroes page ----

void ShopHeroesUI::Start() {
    ChangeLanguage();
    InitShow();
    lang::OnChanged().Remove(langListener_);
    langListener_ = lang::ListenWhileAlive(this, &ShopHeroesUI::ChangeLanguage);
}

void ShopHeroesUI::OnDestroy() {
    lang::OnChanged().Remove(langListener_);
}

void ShopHeroesUI::InitShow() {
    const int using_ = GameConfig::UsingHero();
    ShowHero(using_ < 0 ? 0 : using_);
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
    if (selectingHero) {
        SetText(lbUse, Text(selectingHero->id == GameConfig::UsingHero() ? "usingHero" : "useHero"));
        if (const char* key = shop::HeroNameKey(selectingHero->id); *key) SetText(lbName, "[b]" + Text(key));
    }
}

void ShopHeroesUI::ShowHero(int id) {
    GameData* gd = GameData::instance();
    std::optional<HeroData> h = gd ? gd->GetHeroData(id) : std::nullopt;
    if (!h) {
        LogWarning("heroes page: the catalogue has no hero ", id, "; the page stays as it is");
        return;
    }
    for (size_t i = 0; i < groupHeroButton.size(); ++i)
        if (UiButton* b = groupHeroButton[i].get()) {
            const bool on = static_cast<int>(i) == id;
            b->transform().localScale = on ? Vec2{1.15f, 1.15f} : Vec2{1, 1};
            if (UiImage* face = b->image.get()) {
                face->outlineColor = on ? ui::theme::Gold : Color(1, 1, 1, 0.35f);
                face->outlineWidth = on ? 8 : 4;
            }
        }
    selectingHero = h;
    SetText(lbPriceCoin, "[b]" + std::to_string(h->coinPrice));
    SetText(lbPriceVideo, "[b]" + std::to_string(VideosLeftClamped(*h)));
    SetShown(buttonVideo.get(), h->videoPrice > 0);
    SetShown(lbOr.get(), h->videoPrice > 0);
    for (size_t i = 0; i < groupSpine.size(); ++i) SetShown(groupSpine[i].get(), static_cast<int>(i) == id);
    if (const char* key = shop::HeroNameKey(id); *key) SetText(lbName, "[b]" + Text(key));
    ShowUnlock();
}

void ShopHeroesUI::ShowUnlock() {
    GameData* gd = GameData::instance();
    const bool owned = gd && selectingHero && gd->HasHero(selectingHero->id);
    SetShown(groupBuy.get(), !owned);
    SetShown(groupUpgrade.get(), owned);
    if (owned) ShowUpgradeData();
}

bool ShopHeroesUI::Check(int price) {
    return Afford(coinShow, price);
}

bool ShopHeroesUI::BuyWithCoin() {
    GameData* gd = GameData::instance();
    if (!gd || !selectingHero) return false;
    if (gd->HasHero(selectingHero->id)) {
        LogWarning("heroes page: hero ", selectingHero->id, " is owned already; nothing charged");
        return false;
    }
    if (!Check(selectingHero->coinPrice) || !shop::TakeCoins(selectingHero->coinPrice)) return false;
    trace::Emit("heroBought", {{"hero", selectingHero->id}, {"coins", selectingHero->coinPrice}});
    Unlock();
    return true;
}

void ShopHeroesUI::BuyWithVideo() {
    if (const char* why = VideoRefusal(selectingHero); *why) {
        LogWarning("heroes page: no video for hero ", shownHero(), ": ", why);
        return;
    }
    if (videoPending_) return;  // one video at a time
    videoPending_ = true;
    const int id = selectingHero->id;
    Ref<ShopHeroesUI> self = this;
    shop::ShowRewardedVideo(
        [self, id] {
            if (ShopHeroesUI* s = self.get()) {
                s->videoPending_ = false;
                s->CountVideo(id);
            } else {
                AddHeroVideo(id);
            }
        },
        [self] {
            if (ShopHeroesUI* s = self.get()) s->videoPending_ = false;
        });
}

void ShopHeroesUI::CountVideo(int id) {
    const bool unlocked = AddHeroVideo(id);
    if (unlocked) GameConfig::SetUsingHero(id);
    // Show the hero the video was for, with its new count or its upgrades.
    ShowHero(id);
    if (unlocked) CheckUse();
}

void ShopHeroesUI::Unlock() {
    GameData* gd = GameData::instance();
    if (!gd || !selectingHero) return;
    gd->UnlockHero(selectingHero->id);
    if (auto* m = GameMusicPlayer::instance()) m->PlayUnlockSound();
    UseHero();
    ShowUnlock();
}

void ShopHeroesUI::UseHero() {
    GameData* gd = GameData::instance();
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
    if (UiButton* b = usingBox.get()) b->SetInteractable(!inUse);
}

void ShopHeroesUI::ShowUpgradeData() {
    GameData* gd = GameData::instance();
    if (!gd || !selectingHero) return;
    HeroData& h = *selectingHero;
    h.healthLevel = gd->GetHeroLevel(h.id, true);
    h.damageLevel = gd->GetHeroLevel(h.id, false);
    const bool upH = h.CanUpgradeHealth(), upD = h.CanUpgradeDamage();
    SetShown(healthUpObject.get(), upH);
    SetShown(damageUpObject.get(), upD);
    SetShown(healthMaxObject.get(), !upH);
    SetShown(damageMaxObject.get(), !upD);
    if (UiButton* b = uphealthbox.get()) b->SetInteractable(upH);
    if (UiButton* b = updamagebox.get()) b->SetInteractable(upD);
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

bool ShopHeroesUI::Upgrade(bool health) {
    GameData* gd = GameData::instance();
    if (!gd || !selectingHero) return false;
    HeroData& h = *selectingHero;
    if (!gd->HasHero(h.id)) {
        LogWarning("heroes page: hero ", h.id, " is not owned; no upgrade");
        return false;
    }
    h.healthLevel = gd->GetHeroLevel(h.id, true);
    h.damageLevel = gd->GetHeroLevel(h.id, false);
    if (health ? !h.CanUpgradeHealth() : !h.CanUpgradeDamage()) {
        LogWarning("heroes page: hero ", h.id, " is at its maximum ", health ? "health" : "damage");
        return false;
    }
    const int cost = health ? h.HealthUpgradeCost() : h.DamageUpgradeCost();
    if (!Check(cost) || !shop::TakeCoins(cost)) return false;
    gd->UpgradedHero(h.id, health);
    shop::PlayBuy();
    trace::Emit("heroUpgrade", {{"hero", h.id}, {"health", health}, {"cost", cost}});
    ShowUpgradeData();
    return true;
}

bool ShopHeroesUI::UpgradeHealth() {
    return Upgrade(true);
}
bool ShopHeroesUI::UpgradeDamage() {
    return Upgrade(false);
}

void ShopHeroesUI::TryForFree() {
    if (!selectingHero) return;
    shop::PlayButton();
    GameConfig* cfg = GameConfig::instance();
    if (cfg) {
        cfg->TryFreeMap = 0;
        cfg->TryFreeHero = selectingHero->id;
    }
    if (loadGame) {
        loadGame(GAME_MODE::TRYFREE, 0, 0);
        return;
    }
    // Opened over a screen that has no route of its own: go straight to the match.
    if (!cfg || !Engine::exists()) {
        LogWarning("heroes page: no settings object, the try-free match cannot start");
        return;
    }
    cfg->SelectingMode = static_cast<int>(GAME_MODE::TRYFREE);
    cfg->SelectingWorld = 0;
    cfg->SelectingLevel = 0;
    if (ShopAllUI* w = ShopAllUI::instance()) w->HideShopAll();
    Engine::current().LoadSceneWithFade("gameplay");
}

// ---- hero offer ----

bool SaleOffUI::shown() const {
    UiRect* p = panel.get();
    return p && p->gameObject()->activeSelf();
}

void SaleOffUI::WriteCaptions() {
    SetText(lbTitle, "[b]" + Text("buyherotitle"));
    SetText(lbHealthtitle, Text("healthlabel"));
    SetText(lbDamagetitle, Text("damagelabel"));
    SetText(lbLater, "[b]" + Text("later"));
}

bool SaleOffUI::ShowPanel(bool forceShow) {
    GameData* gd = GameData::instance();
    if (!gd || !gd->DoneTutorialFirstTime()) return false;
    if (dailyBonusOpen && dailyBonusOpen()) return false;
    const double now = Time::time();
    if (!forceShow && lastTimeShow != 0 && now - lastTimeShow < kSpacing) return false;
    WriteCaptions();
    lastTimeShow = now == 0 ? 1 : now;
    std::vector<int> candidates;
    for (const HeroData& h : gd->shopData().shopHeroData())
        if (h.id != -1 && !gd->HasHero(h.id) &&
            std::find(candidates.begin(), candidates.end(), h.id) == candidates.end())
            candidates.push_back(h.id);
    if (candidates.empty()) return false;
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
    if (UiFillBar* f = sprHealth.get()) f->SetFill(h.baseHealth / 20.0f);
    if (UiFillBar* f = sprDamage.get()) f->SetFill(h.baseDamage / 15.0f);
    SetText(lbHealthAmount, "[b]" + std::to_string(h.baseHealth * 10));
    SetText(lbDamageAmount, "[b]" + std::to_string(h.baseDamage));
    // The buttons wait a moment, so a tap meant for the screen below buys nothing.
    SetShown(maskBox.get(), true);
    struct Wait {
        static Routine Run(Ref<SaleOffUI> self) {
            co_await WaitForSecondsRealtime{static_cast<float>(kHoldOff)};
            if (SaleOffUI* s = self.get()) s->ReEnable();
        }
    };
    StopAllCoroutines();
    StartCoroutine(Wait::Run(this));
    if (auto* m = GameMusicPlayer::instance()) m->ShowDialogAll();
    trace::Emit("heroOffer", {{"hero", showID}, {"forced", forceShow}});
    return true;
}

void SaleOffUI::ReEnable() {
    SetShown(maskBox.get(), false);
}

bool SaleOffUI::UnlockSaleOffWithCoin() {
    GameData* gd = GameData::instance();
    if (!gd || !selectingHero || !shown()) return false;
    if (gd->HasHero(showID)) {
        Hide();
        return false;
    }
    if (!Afford(coinShow, selectingHero->coinPrice) || !shop::TakeCoins(selectingHero->coinPrice))
        return false;
    gd->UnlockHero(showID);
    if (auto* m = GameMusicPlayer::instance()) m->PlayUnlockSound();
    trace::Emit("heroBought", {{"hero", showID}, {"coins", selectingHero->coinPrice}});
    Hide();
    return true;
}

void SaleOffUI::UnlockSaleOffWithVideo() {
    if (!shown()) return;
    if (const char* why = VideoRefusal(selectingHero); *why) {
        LogWarning("hero offer: no video for hero ", showID, ": ", why);
        return;
    }
    if (videoPending_) return;
    videoPending_ = true;
    const int id = showID;
    Ref<SaleOffUI> self = this;
    shop::ShowRewardedVideo(
        [self, id] {
            if (SaleOffUI* s = self.get()) {
                s->videoPending_ = false;
                s->CountVideo(id);
            } else {
                AddHeroVideo(id);
            }
        },
        [self] {
            if (SaleOffUI* s = self.get()) s->videoPending_ = false;
        });
}

void SaleOffUI::CountVideo(int id) {
    const bool unlocked = AddHeroVideo(id);
    if (selectingHero && selectingHero->id == id)
        SetText(lbVideo, "[b]" + std::to_string(VideosLeftClamped(*selectingHero)));
    if (unlocked && id == showID) Hide();
}

void SaleOffUI::Later() {
    shop::PlayButton();
    Hide();
}

void SaleOffUI::Hide() {
    SetShown(panel.get(), false);
    // The heroes page may be showing the hero that was just bought.
    if (ShopAllUI* w = ShopAllUI::instance())
        if (ShopHeroesUI* page = w->heroesUI.get(); page && page->selectingHero)
            page->ShowHero(page->shownHero());
}

}  // namespace rb
