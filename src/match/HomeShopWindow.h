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
enum class GameplayState;

// The home screen's shop window, with tabs: free coins for a rewarded video (tab 0) and boosters for
// coins (tab 2). One for the whole run, kept across scene loads; opened over a match it pauses it.
// Coins are only ever granted for a completed video: this build sells nothing for real money.
class HomeShopWindow : public Component {
  public:
    static constexpr int kTabs = 3;  // tab 1 is not offered in this build
    static constexpr int kCoinEntries = 5;
    static constexpr int kFreeEntry = 4;

    Ref<UiRect> shopPanel;   // the window
    Ref<UiRect> shopDialog;  // the card whose "show" tweens open it
    Ref<UiButton> btback;
    std::array<Ref<UiButton>, kTabs> btShop;
    std::array<Ref<UiRect>, kTabs> objShop;
    std::array<Ref<UiLabel>, kTabs> tabLabels;
    std::array<int, kCoinEntries> coinRewards{0, 0, 0, 0, 500};
    std::array<Ref<UiLabel>, kCoinEntries> coinAddLabels, moneyLabels;
    std::array<Ref<UiScaleTween>, kCoinEntries> priceTweens;
    std::array<int, 4> priceItem{};
    std::array<Ref<UiLabel>, 4> itemPriceLabels, itemCountLabels;
    std::array<Ref<UiScaleTween>, 4> btpriceItem;
    Ref<UiButton> coinButton;  // the coin button of the home screen
    Ref<CoinShowNew> coinCounter;
    Ref<UiLabel> txtbachshop, nameShop, txtCoin, txtItems, txtGetFree, txtHp, txtShield, txtPower, txtWeapons;

    static HomeShopWindow* Instance();
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Opens the window on the coins tab (a second call while it is open only selects the tab).
    void ResetShop();
    void ClickSelectShop(int id);
    void ClickShopCoin(int id);
    // False when nothing was bought.
    bool BuyItem(int id);
    void ClickX();
    void ChangeLanguageShop();
    void ShowCoinButton(bool shown);

    bool IsOpen() const;
    int SelectedTab() const { return tab_; }
    bool BackEnabled() const;
    bool VideoPending() const { return videoPending_; }
    int Openings() const { return openings_; }  // times the "show" animation started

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
