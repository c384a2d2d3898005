/*
 * Runs the shop window, its booster page and its coin counter. The window's Start prepares the
 * booster page, and each opening refreshes counts and prices from GameData. A tap on a card goes
 * from the card to its page, which checks the coins, charges them, adds the booster and updates
 * the card and the match HUD. The cards must be filled by the page before they react, because
 * filling hands them their price and the page to call. Opening and closing also adjust the menu's
 * panel count and the running match.
 */
#include "shop/ShopAllUI.h"

#include "fighter/Stickman.h"
#include "fighter/StickmanMovement.h"
#include "match/GameplayController.h"
#include "match/IngameUIController.h"
#include "platform/core/Log.h"
#include "platform/core/Singleton.h"
#include "platform/core/Trace.h"
#include "platform/ui/UiBuild.h"
#include "platform/ui/UiWindow.h"
#include "progress/GameData.h"
#include "progress/Localization.h"
#include "shop/ShopHeroesUI.h"
#include "widgets/CoinShowUI.h"
#include "widgets/ShopCommon.h"

namespace rb {

namespace {
// Takes null, so callers can pass an unset reference straight through.
void SetShown(UiRect* r, bool on) {
    if (r) r->gameObject()->SetActive(on);
}
}  // namespace

// ---- coin counter ----

void ShopCoinUI::FadeCoin() {
    // Only the opacity changes; the object stays active, so UnFadeCoin has nothing to switch back
    // on.
    if (UiRect* r = coinshow.get()) r->alpha = 0;
}

void ShopCoinUI::UnFadeCoin() {
    if (UiRect* r = coinshow.get()) r->alpha = 1;
    if (CoinShowUI* c = coinShow.get()) c->ShowNow();
}

// ---- booster items ----

std::string BoosterItem::BoosterDesc() const {
    static const char* keys[] = {"healdesc", "shielddesc", "buffdesc", "equipdesc"};
    // Keeps the index inside the four-entry table, whose order follows the ids: 2 gives
    // "buffdesc", while 4 or -1 gives an empty text.
    if (id < 0 || id > 3) return {};
    return Text(keys[id]);
}

// Stores the price and page that Select and Buy later hand back. Until this has run with a page,
// both do nothing.
void BoosterItem::SetItem(int newId, int count, int newPrice, ShopBoosterUI* page) {
    id = newId;
    price = newPrice;
    mUI = page;
    if (UiLabel* l = lbPrice.get()) l->SetText("[b]" + std::to_string(price));
    if (UiLabel* l = lbX.get()) l->SetText("x" + std::to_string(count));
}

void BoosterItem::Select() {
    if (ShopBoosterUI* page = mUI.get()) page->SelectBooster(BoosterDesc(), selector.get(), this);
}

void BoosterItem::Buy() {
    // Selecting first makes the description and highlight match what is being bought, even when
    // the purchase is then refused.
    Select();
    if (ShopBoosterUI* page = mUI.get()) page->BuyBooster(id, price);
}

// ---- booster page ----

BoosterItem* ShopBoosterUI::Item(int id) const {
    switch (id) {
        case 0:
            return healItem.get();
        case 1:
            return shieldItem.get();
        case 2:
            // The field called killItem holds the buff booster, id 2.
            return killItem.get();
        case 3:
            return weaponItem.get();
        default:
            return nullptr;
    }
}

// Called from the window's Start, not by the engine callback of its own component.
void ShopBoosterUI::PreStart() {
    SetLanguage();
    ShowShop(1);
    if (UiRect* r = shopBooster.get()) r->alpha = 1;
}

void ShopBoosterUI::ShowShop(float discount) {
    // Written as a negation so that NaN is caught too; a plain "discount <= 0" would let it
    // through.
    if (!(discount > 0)) {
        LogWarning("booster page: price factor ", discount, " is not above 0; using 1");
        discount = 1;
    }
    SetShown(shopBooster.get(), true);
    pricediscount = discount;
    // Must come before the heal card is selected: SetItem gives the card its page, and without one
    // Select has no effect.
    ShowBoostersAmount();
    if (UiLabel* l = lbDesc.get()) l->SetText("");
    if (BoosterItem* heal = healItem.get()) heal->Select();
    if (GameplayController* gc = GameplayController::Instance()) gc->CancelInvoke("CountGameTime");
}

// Works from the catalogue's base price each time, so repeated calls never compound the discount.
// The cast drops the fraction: a base of 25 at factor 0.5 is 12.5 and sells for 12. Without
// GameData the cards show a count of 0 and a price based on the fallback.
void ShopBoosterUI::ShowBoostersAmount() {
    GameData* gd = GameData::Instance();
    for (int i = 0; i < 4; ++i) {
        BoosterItem* item = Item(i);
        if (!item) continue;
        const int count = gd ? gd->Booster(i) : 0;
        const int base = gd ? gd->GetBoosterPrice(i) : ShopCatalogue::kMissingPrice;
        // In double: a float would round the catalogue's large fallback price.
        const int price = static_cast<int>(static_cast<double>(pricediscount) * base);
        item->SetItem(i, count, price, this);
    }
}

// Choosing the same card again skips switching its highlight off. The card is remembered so that
// SetLanguage can rewrite its description later.
void ShopBoosterUI::SelectBooster(const std::string& desc, UiRect* newselector, BoosterItem* bitem) {
    if (BoosterItem* old = selectingbItem.get())
        if (old != bitem) SetShown(old->selector.get(), false);
    SetShown(newselector, true);
    selectingbItem = bitem;
    if (UiLabel* l = lbDesc.get()) l->SetText("[b]" + desc);
    // The page's own highlight follows the chosen card.
    if (UiRect* s = selector.get(); s && bitem)
        if (auto* r = bitem->GetComponent<UiRect>()) s->anchoredPosition = r->anchoredPosition;
}

bool ShopBoosterUI::BuyBooster(int id, int price) {
    GameData* gd = GameData::Instance();
    // Item and the booster calls below work with ids 0 to 3, so anything else stops here before
    // coins are touched.
    if (!gd || id < 0 || id > 3) {
        LogWarning("booster page: cannot sell booster ", id);
        return false;
    }
    // The page's own counter comes first, then the window's; with neither, the balance is compared
    // directly.
    CoinShowUI* counter = coinShow.get();
    if (!counter)
        if (ShopAllUI* w = ShopAllUI::Instance()) counter = w->Counter();
    const bool enough = counter ? counter->CheckEnoughCoin(price) : gd->Coin() > price;
    if (!enough) {
        // A counter gives its own refusal signal, so the sound is played here only when there is
        // none.
        if (!counter) shop::PlayNoMoney();
        return false;
    }
    // The charge can still fail after the check above. The booster is added only once the coins
    // are gone, otherwise a failed charge would give it away.
    if (!shop::TakeCoins(price)) return false;
    const int count = gd->AddBooster(id, 1);
    if (BoosterItem* item = Item(id))
        if (UiLabel* l = item->lbX.get()) l->SetText("x" + std::to_string(count));
    shop::PlayBuy();
    trace::Emit("boosterBought", {{"id", id}, {"price", price}, {"count", count}});
    // In a match the HUD shows the same stock, so it gets all four counts, in id order.
    if (GameplayController::Instance())
        if (IngameUIController* hud = IngameUIController::Instance())
            hud->SetBoosters(gd->HealBooster(), gd->ShieldBooster(), gd->BuffBooster(), gd->WeaponBooster());
    return true;
}

void ShopBoosterUI::SetLanguage() {
    if (UiLabel* l = lbBack.get()) l->SetText(Text("back"));
    // The description belongs to the selected card, so it is looked up again in the new language.
    if (BoosterItem* item = selectingbItem.get())
        if (UiLabel* l = lbDesc.get()) l->SetText("[b]" + item->BoosterDesc());
}

// ---- the window ----

ShopAllUI* ShopAllUI::Instance() {
    return Singleton<ShopAllUI>::Get();
}

void ShopAllUI::Awake() {
    // A refused registration leaves this false. Start and OnDestroy then return at once, so a
    // duplicate adds no listeners and does not unregister the real window.
    registered_ = Singleton<ShopAllUI>::Register(this, true);
}

void ShopAllUI::Start() {
    if (!registered_) return;
    SetLanguage();
    langListener_ = lang::ListenWhileAlive(this, &ShopAllUI::SetLanguage);
    if (UiScrollSnap* s = scrView.get())
        centerListener_ = s->onCenterChanged.Add([this](int p) { OnCenter(p); });
    if (ShopBoosterUI* b = boosterUI.get()) b->PreStart();
    // Sets the title colours and window name now, without waiting for the strip to report a page.
    OnCenter(scrView ? scrView->centerIndex() : kBoosterPage);
}

void ShopAllUI::OnDestroy() {
    if (!registered_) return;
    lang::OnChanged().Remove(langListener_);
    // The callback holds a bare this pointer, so it must not outlive the window.
    if (UiScrollSnap* s = scrView.get()) s->onCenterChanged.Remove(centerListener_);
    Singleton<ShopAllUI>::Unregister(this);
}

bool ShopAllUI::IsOpen() const {
    // The panel's active state is the only record of being open; a missing panel counts as closed.
    UiRect* r = mainPanel.get();
    return r && r->gameObject()->activeSelf();
}

CoinShowUI* ShopAllUI::Counter() const {
    ShopCoinUI* c = coinUI.get();
    return c ? c->coinShow.get() : nullptr;
}

void ShopAllUI::SetLanguage() {
    if (UiLabel* l = lbBack.get()) l->SetText(Text("back"));
    if (UiLabel* l = lbShopBooster.get()) l->SetText("[b]" + Text("shopbooster"));
    if (UiLabel* l = lbShopHeroes.get()) l->SetText("[b]" + Text("shopheroes"));
    // The booster page has no language listener and relies on this call; the heroes page registers
    // its own.
    if (ShopBoosterUI* b = boosterUI.get()) b->SetLanguage();
}

void ShopAllUI::ShowShopAll() {
    // Read before the panel is switched on, so calling this on an open window does not count it
    // twice.
    const bool wasOpen = IsOpen();
    if (!wasOpen && menuLevelChanged) menuLevelChanged(+1);
    SetShown(mainPanel.get(), true);
    if (ShopBoosterUI* b = boosterUI.get()) b->ShowBoostersAmount();
    if (CoinShowUI* c = Counter()) c->ShowNow();
    // Only the first opening forces the booster page; later ones leave the strip where it was.
    if (firstTime) {
        firstTime = false;
        if (UiScrollSnap* s = scrView.get()) s->SnapTo(kBoosterPage, false);
    }
    if (GameplayController* gc = GameplayController::Instance())
        for (auto& p : gc->players)
            if (Stickman* st = p.get())
                if (StickmanMovement* m = st->movement.get()) m->Freeze();
    trace::Emit("shopAll", {{"open", true}});
}

void ShopAllUI::HideShopAll() {
    const bool wasOpen = IsOpen();
    SetShown(mainPanel.get(), false);
    if (!wasOpen) return;  // the match closes it on every state change; only a real close counts
    if (menuLevelChanged) menuLevelChanged(-1);
    // The match count restarts only when play is in progress and gameTimeRun is above 0.
    if (GameplayController* gc = GameplayController::Instance())
        if (gc->gameTimeRun > 0 && gc->State() == GameplayState::PLAYING) gc->StartCount();
    trace::Emit("shopAll", {{"open", false}});
}

void ShopAllUI::DirectShowShopHero() {
    // Must precede the snap: a first opening jumps to the boosters and would otherwise undo the
    // move to the heroes.
    ShowShopAll();
    if (UiScrollSnap* s = scrView.get()) s->SnapTo(kHeroPage, true);
}

void ShopAllUI::ShowBoosterShop() {
    if (UiScrollSnap* s = scrView.get()) {
        s->interactable = true;
        s->SnapTo(kBoosterPage, true);
    }
}

void ShopAllUI::ShowHeroShop() {
    if (UiScrollSnap* s = scrView.get()) {
        s->interactable = true;
        s->SnapTo(kHeroPage, true);
    }
}

void ShopAllUI::OnCenter(int page) {
    if (UiLabel* l = lbShopBooster.get()) l->color = page == kBoosterPage ? kShownTitle : kHiddenTitle;
    if (UiLabel* l = lbShopHeroes.get()) l->color = page == kHeroPage ? kShownTitle : kHiddenTitle;
    // The window's name in the interface report says which page is in front.
    if (UiRect* r = mainPanel.get())
        if (auto* w = r->GetComponent<UiWindow>()) w->name = page == kHeroPage ? "shop.heroes" : "shop";
}

// Compares x positions each frame, both ends included: with markers at -3 and 3, an effect at 3
// stays on and one at 3.5 goes off. Switched-off effects are still tested, so they return when
// they scroll back in. The left marker must have the smaller x, or no effect can pass.
void OnOffEffectShop::Update() {
    GameObject* l = left.get();
    GameObject* r = right.get();
    if (!l || !r) return;
    const float lo = l->transform().position().x, hi = r->transform().position().x;
    for (auto& e : startEffects)
        if (GameObject* o = e.get()) {
            const float x = o->transform().position().x;
            o->SetActive(x >= lo && x <= hi);
        }
}

}  // namespace rb
