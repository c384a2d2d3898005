#pragma once
#include <functional>
#include <optional>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "progress/GameConfig.h"
#include "progress/StoredValue.h"

namespace rb {

class UiRect;
class UiLabel;
class UiButton;
class UiImage;
class UiSlider;
class UiToggle;
class UiGrid;
class UiScrollSnap;
class UiScaleTween;
class UiMoveTween;
class MenuMultiLanguage;
class DailyItem;
class WorldItem;
class LevelItem;
class GameData;
class Engine;
class Scene;

// The world and level menu of the "menu" scene: the main panel, the world cards and level buttons,
// the options and the daily reward. The spin, the daily missions and the shops open over it.
class MenuUI : public Component {
  public:
    // Panels.
    Ref<UiRect> menuPanel, dailyBonusPanel, selectLevelsPanel, optionsPanel, worldsPanel, levelsPanel;
    Ref<UiRect> mVisual;  // where the menu showcase stands
    // Labels.
    Ref<UiLabel> currLevel, bestEndless, lbLanguage, lbControl, lbWorldName, lbSelect;
    Ref<UiLabel> lbCoin;   // the menu's coin counter
    Ref<UiRect> coinChip;  // shaken when coins are short
    // Daily reward.
    std::vector<Ref<DailyItem>> listDailyItem;
    std::vector<int> listDailyAmount{100, 200, 300, 500, 1000};
    int prize = 0;
    Ref<UiButton> collectButton;
    int today = 0;
    // Options.
    Ref<UiSlider> slideSound, slideMusic;
    Ref<UiToggle> onoroff;
    Ref<MenuMultiLanguage> mmLang;
    // Worlds and levels. The scroll view is the world list and its snap-to-centre at once.
    Ref<UiScrollSnap> worldScrollView;
    Ref<UiGrid> gridLevels;
    std::function<WorldItem*(MenuUI&, GameObject* parent)> worldItemPrefab;
    std::function<LevelItem*(MenuUI&, GameObject* parent)> levelItemPrefab;
    Ref<WorldItem> playingworld;
    Ref<UiButton> tutorialButton;    // what the tutorial guide points at
    float canvasPerWorldUnit = 108;  // the cards' distance from the middle is measured in these

    // Whether this platform lets an application quit itself: a browser tab and an iPhone app
    // do not, and their Exit button stays hidden.
    static bool CanQuit();
    // Replaces the quit (tests); unset, Exit ends the run as closing the window does.
    static inline std::function<void()> quitApplication;
    // Offers a hero and refreshes the heroes page once the menu shows; the heroes shop installs it.
    static inline std::function<void()> offerHero;

    static MenuUI* Instance();
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    int MenuLevel() const { return menuLevel_; }
    void SetMenuLevel(int value);

    void LoadGame(GameMode gMod, int world, int level);
    void Continue();
    void Endless();
    void SelectLevels();
    void BackToMenu();
    void ShowWorlds();
    void ShowLevels(int world);
    void SelectLevel();
    void OnCenterItem();
    bool UnlockLevel(int id, int price, WorldItem* item);
    void CenterPlayingWorld();
    void Options();
    void HideOptions();
    void NextLanguage();
    void PrevLanguage();
    void NextControl();
    void PrevControl();
    void Particles();
    void UpdateSound();
    void UpdateMusic();
    void ShopBooster();
    void ShopHeroes();
    void LoadTutorial();
    void Exit();
    // Back to the home screen (the menu's back button: it is reached from Home).
    void BackToHome();
    // The daily reward from its button: today's to collect, or the week so far when it is taken.
    void OpenDailyReward();
    void ShowLanguage();
    void ShowCoins();

    // Daily reward.
    // The day index due today, or none when today's reward was taken (or a later date is stored).
    static std::optional<int> DailyBonusDue(const GameData& gd, const Date& today);
    void ShowDaily(int day);
    bool CollectPrize();
    void HideDailyPanel();

    // The balance must be greater than the price; otherwise the counter shakes, the
    // not-enough-money sound plays and false comes back.
    bool CheckEnoughCoin(int price);

    const std::vector<Ref<WorldItem>>& WorldCards() const { return worlds_; }
    const std::vector<Ref<LevelItem>>& LevelButtons() const { return levels_; }
    WorldItem* CenteredWorld() const;
    Event<int> onNotEnoughCoin;  // the price refused
    int dragSounds = 0;          // card drag ticks played (what the carousel sounds like, for tests)

  private:
    void AfterMenuShown();
    void SetSelectCaption();
    void PlayButton();
    std::vector<Ref<WorldItem>> worlds_;
    std::vector<Ref<LevelItem>> levels_;
    int menuLevel_ = 0;
    int lastCentered_ = -1;
    bool dailyCollected_ = false;
    bool dailyByButton_ = false;  // opened from its button: closing it offers nothing more
    int coinListener_ = 0;
    int langListener_ = 0;
};

// One world card of the world list.
class WorldItem : public Component {
  public:
    int id = 0;
    int price = 0;
    Ref<UiLabel> lbName, lbStar, lbprice, lbfreetryworld;
    Ref<UiLabel> lbTheme;  // the world's own name under its number
    Ref<MenuUI> mUI;
    float scaleDistance = 500;
    float scaleUp = 360;
    Ref<UiImage> sprWorld;
    Ref<UiRect> locker;
    bool dragger = true;  // the card drags the list

    void SetItem(int id, int earnedStar, int totalStar, int price, MenuUI* mUI);
    void Select();
    void UnlockThis();
    void TryForFree();
    bool Locked() const;
    void LateUpdate() override;
    // The scale at x world units from the middle.
    float ScaleAt(float x) const;
    // Scales the card; true when it crosses 0.75 coming in (the drag tick).
    bool ApplyScale(float s);

  private:
    float lastScale_ = 0.5f;
};

// One level button of a world.
class LevelItem : public Component {
  public:
    int world = 0;
    int id = 0;
    Ref<UiLabel> lbName;
    std::vector<Ref<UiImage>> stars;
    Ref<MenuUI> mUI;
    Ref<UiRect> locker;

    void SetItem(int world, int id, int starCount, MenuUI* mUI);
    void SelectItem();
    bool Locked() const;
};

// One card of the daily reward row.
class DailyItem : public Component {
  public:
    Ref<UiLabel> lbAmount, lbDay;
    Ref<UiRect> mask;          // the collected overlay
    Ref<UiScaleTween> tscale;  // the collected tick growing in
    Ref<UiRect> masktoday;     // the highlight of the day due

    void SetItem(int amount, int day, int today);
    void ShowCollect();
};

// Registers the "menu" scene; prepare runs first in each build (it makes the kept objects).
void RegisterMenuUIScene(Engine& engine, const std::function<void(Scene&)>& prepare);
// What the scene builds, for tests and previews.
MenuUI* BuildMenuUIScene(Scene& scene);

}  // namespace rb
