#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Ref.h"

namespace rb {

class UiRect;
class UiLabel;
class UiScrollSnap;
class UiButton;
class CoinShowUI;
class ShopBoosterUI;
class ShopHeroesUI;
class SaleOffUI;

// The window's coin counter.
class ShopCoinUI : public Component {
  public:
    Ref<CoinShowUI> coinShow;
    Ref<UiRect> coinshow;  // the counter's element

    void FadeCoin();
    void UnFadeCoin();
};

// One booster of the booster page.
class BoosterItem : public Component {
  public:
    Ref<ShopBoosterUI> mUI;
    int id = 0;     // 0 heal, 1 shield, 2 buff, 3 weapon
    int price = 0;  // coins
    Ref<UiLabel> lbX, lbPrice;
    Ref<UiRect> selector;

    // The language text of this kind; empty for an unknown id.
    std::string BoosterDesc() const;
    void SetItem(int id, int count, int price, ShopBoosterUI* page);
    void Select();
    void Buy();
};

// The booster page: four boosters bought one at a time with coins.
class ShopBoosterUI : public Component {
  public:
    Ref<BoosterItem> healItem, shieldItem, killItem, weaponItem;
    Ref<UiLabel> lbDesc, lbBack;
    Ref<UiRect> selector;  // the highlight of the selected item
    Ref<UiRect> shopBooster;
    float pricediscount = 1;
    Ref<BoosterItem> selectingbItem;
    // The counter that decides affordability (the window's); none: the window's instance.
    Ref<CoinShowUI> coinShow;

    void PreStart();
    void ShowShop(float discount);
    void ShowBoostersAmount();
    void SelectBooster(const std::string& desc, UiRect* newselector, BoosterItem* bitem);
    // False when nothing was bought (short of coins, no progress, unknown booster).
    bool BuyBooster(int id, int price);
    void SetLanguage();
    BoosterItem* Item(int id) const;
};

// The menu's shop window: a strip of two pages (boosters, heroes) that snaps a page to the centre,
// with the hero offer hanging under it. One for the whole run, kept across scene loads; it can be
// opened over any screen and, in a match, holds the fighters still while it is open.
class ShopAllUI : public Component {
  public:
    static constexpr Color kShownTitle{1.0f, 253 / 255.0f, 0, 1};
    static constexpr Color kHiddenTitle{118 / 255.0f, 118 / 255.0f, 66 / 255.0f, 1};
    static constexpr int kBoosterPage = 0;
    static constexpr int kHeroPage = 1;

    Ref<UiRect> mainPanel;
    Ref<ShopCoinUI> coinUI;
    Ref<ShopBoosterUI> boosterUI;
    Ref<ShopHeroesUI> heroesUI;
    Ref<SaleOffUI> saleOffUI;
    Ref<UiLabel> lbBack, lbShopBooster, lbShopHeroes;
    bool firstTime = true;
    Ref<UiScrollSnap> scrView;  // the strip, which is its own snap-to-centre as well
    Ref<UiRect> boosterTF, heroTF;

    // The world menu counts the panels open over it; it installs this (+1 open, -1 closed).
    static inline std::function<void(int delta)> menuLevelChanged;

    static ShopAllUI* Instance();
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void ShowShopAll();
    void HideShopAll();
    void DirectShowShopHero();
    void ShowBoosterShop();
    void ShowHeroShop();
    void SetLanguage();
    void OnCenter(int page);
    bool IsOpen() const;
    CoinShowUI* Counter() const;

  private:
    int langListener_ = 0;
    int centerListener_ = 0;
    bool registered_ = false;
};

// Switches the shop's decoration effects off outside a horizontal band.
class OnOffEffectShop : public Component {
  public:
    Ref<GameObject> left, right;
    std::vector<Ref<GameObject>> startEffects;
    void Update() override;
};

}  // namespace rb
