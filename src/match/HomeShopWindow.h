#pragma once
#include <array>
#include <string>

#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace rb {

class UiRect;
class UiLabel;
class UiButton;
class UiImage;
class UiScaleTween;
class CoinShowNew;
enum class GAMEPLAY_STATE;

// The home screen's shop window, with tabs: free coins for a rewarded video (tab 0) and boosters for
// coins (tab 2). One for the whole run, kept across scene loads; opened over a match it pauses it.
// Coins are only ever granted for a completed video: this build sells nothing for real money.
class HomeShopWindow : public Component {
  public:
    static constexpr int kTabs = 3;  // tab 1 is not offered in this build
    static constexpr int kCoinEntries = 5;
    static constexpr int kFreeEntry = 4;

    Ref<UiRect> ObjShop;     // the window
    Ref<UiRect> DailogShop;  // the card whose "show" tweens open it
    Ref<UiButton> btback;
    std::array<Ref<UiButton>, kTabs> btShop;
    std::array<Ref<UiRect>, kTabs> objShop;
    std::array<Ref<UiLabel>, kTabs> ShowModelShop;
    std::array<int, kCoinEntries> CoinShop{0, 0, 0, 0, 500};
    std::array<Ref<UiLabel>, kCoinEntries> ShowCoinAdd, ShowMoney;
    std::array<Ref<UiScaleTween>, kCoinEntries> BtTablePrice;
    std::array<int, 4> priceItem{};
    std::array<Ref<UiLabel>, 4> ShowPriceItem, ShowNbItem;
    std::array<Ref<UiScaleTween>, 4> btpriceItem;
    Ref<UiButton> BtCoin;  // the coin button of the home screen
    Ref<CoinShowNew> ShowCoinCode;
    Ref<UiLabel> txtbachshop, nameShop, txtCoin, txtItems, txtGetFree, txtHp, txtShield, txtPower, txtWeapons;

    static HomeShopWindow* instance();
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Opens the window on the coins tab (a second call while it is open only selects the tab).
    void resetshop();
    void ClickSelectShop(int id);
    void ClickShopCoin(int id);
    // False when nothing was bought.
    bool BuyItem(int id);
    void ClickX();
    void ChangeLanguageShop();
    void ShowCoinButton(bool shown);

    bool isOpen() const;
    int selectedTab() const { return tab_; }
    bool backEnabled() const;
    bool videoPending() const { return videoPending_; }
    int openings() const { return openings_; }  // times the "show" animation started

  private:
    Routine PauseMatchSoon();
    Routine EnableBackSoon();
    void Batback();
    void RefreshItems();
    RoutineHandle pauseRoutine_, demtatback;
    int tab_ = 0;
    bool pausedMatch_ = false;
    bool videoPending_ = false;
    int openings_ = 0;
    int langListener_ = 0;
    bool registered_ = false;
};

}  // namespace rb
