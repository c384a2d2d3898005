#pragma once
#include <functional>
#include <optional>
#include <vector>

#include "platform/anim/UiSkeleton.h"
#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "platform/ui/UiGraphic.h"
#include "progress/HeroData.h"

namespace rb {

class UiRect;
class UiLabel;
class UiButton;
class UiImage;
class UiFillBar;
class CoinShowUI;
enum class GameMode : int;

// A hero in its colours, with its costume pieces and weapon, moving through its idle clip: the
// shop's preview picture (with a MenuFigureAnimation beside it, it performs its action now and
// then). Hero -1 is the plain fighter.
class HeroFigure : public UiSkeleton {
  public:
    int hero = -1;
    bool headOnly = false;  // the round hero buttons show the head and shoulders

    void Start() override;
    void Update() override;
    void Paint(const ui::Paint& p) override;

  private:
    void DressIfChanged();
    int dressedHero_ = -2;
    bool dressedBust_ = false;
};

// The heroes page: the row of heroes, the preview, and either the buy group (coins or videos) or,
// for an owned hero, the upgrade group and the use button; a try-for-free button.
class ShopHeroesUI : public Component {
  public:
    std::optional<HeroData> selectingHero;
    Ref<UiLabel> lbName;
    Ref<UiLabel> lbWeapon;                       // the hero's own weapon, by name
    std::vector<Ref<UiRect>> groupSpine;         // one preview per hero id
    std::vector<Ref<UiButton>> groupHeroButton;  // index = hero id
    Ref<UiRect> groupBuy, groupUpgrade;
    Ref<UiLabel> lbPriceCoin, lbPriceVideo;
    Ref<UiButton> buttonVideo;
    Ref<UiLabel> lbUse;
    Ref<UiImage> sprUse;
    Ref<UiButton> usingBox;
    Ref<UiLabel> lbUpHealth, lbUpDamage;
    Ref<UiButton> uphealthbox, updamagebox;
    Ref<UiRect> healthUpObject, damageUpObject;
    Ref<UiRect> healthMaxObject, damageMaxObject;  // "Max" in place of a spent upgrade button
    Ref<UiRect> sprBlackHealth, sprBlackDamage;    // the bar backgrounds
    Ref<UiFillBar> sprHealthBar, sprDamageBar;
    Ref<UiLabel> lbUpgrade1, lbUpgrade2, lbMax1, lbMax2, lbOr, lbTryFree, lbHealthTitle, lbDamageTitle;
    Ref<CoinShowUI> coinShow;  // none: the shop window's counter

    static constexpr float kBarStep = 24;  // canvas units per upgrade step
    static constexpr float kBarMaxWidth = 560;

    // The try-for-free route; the world menu installs its LoadGame. Unset: the match is loaded here.
    static inline std::function<void(GameMode mode, int world, int level)> loadGame;

    void Start() override;
    void OnDestroy() override;

    void InitShow();
    void ChangeLanguage();
    void ShowHero(int id);
    // False when nothing was bought.
    bool BuyWithCoin();
    // Asks for a rewarded video; a watch is counted only when the reward comes.
    void BuyWithVideo();
    // One completed video toward hero id (what the reward of BuyWithVideo does).
    void CountVideo(int id);
    void UseHero();
    bool UpgradeHealth();
    bool UpgradeDamage();
    void TryForFree();

    int ShownHero() const { return selectingHero ? selectingHero->id : -1; }
    float HealthBarWidth() const { return healthBarWidth_; }
    bool VideoPending() const { return videoPending_; }

  private:
    void ShowUnlock();
    void ShowWeapon();
    void ShowOwned();  // the "owned" / "in use" tags on the row of heroes
    void ShowUpgradeData();
    void Unlock();
    void CheckUse();
    bool Upgrade(bool health);
    bool Check(int price);
    int langListener_ = 0;
    float healthBarWidth_ = 0;
    bool videoPending_ = false;
};

// The hero offer: one hero the player lacks, to unlock at once with coins or with its videos.
// Shown at most every 300 s of game clock unless forced.
class SaleOffUI : public Component {
  public:
    static constexpr double kSpacing = 300;
    static constexpr double kHoldOff = 2;  // real seconds the popup's buttons wait after it opens

    Ref<UiRect> panel;
    Ref<UiRect> maskBox;  // over the popup's buttons while they wait
    Ref<UiButton> buttonVideo;
    Ref<UiLabel> lbTitle, lbHealthtitle, lbDamagetitle, lbLater;
    Ref<UiLabel> lbName, lbCoin, lbVideo, lbHealthAmount, lbDamageAmount;
    Ref<UiLabel> lbTry, lbHeroes;  // captions of the try and heroes-page buttons
    Ref<UiLabel> lbIcon;           // the icon and weapon picture names, for what has none drawn
    Ref<UiFillBar> sprHealth, sprDamage;
    std::vector<Ref<UiRect>> groupSpine;
    int showID = -1;
    std::optional<HeroData> selectingHero;
    double lastTimeShow = 0;
    std::string sprIcon, sprWeapon;
    Ref<CoinShowUI> coinShow;  // none: the shop window's counter

    // The world menu says whether its daily bonus panel is open (the offer waits for it).
    static inline std::function<bool()> dailyBonusOpen;

    // True when the offer opened.
    bool ShowPanel(bool forceShow);
    bool UnlockSaleOffWithCoin();
    void UnlockSaleOffWithVideo();
    void CountVideo(int id);
    // A match of mode TRYFREE with the offered hero (the heroes page's try-for-free).
    void TryHero();
    // The shop's heroes page with the offered hero shown; the offer closes.
    void OpenHeroesPage();
    void Later();
    void Hide();
    void ReEnable();
    bool Shown() const;
    bool VideoPending() const { return videoPending_; }

  private:
    void WriteCaptions();
    bool videoPending_ = false;
};

}  // namespace rb
