#pragma once
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "progress/HeroData.h"
#include "progress/MapData.h"
#include "progress/ShopData.h"
#include "progress/StoredValue.h"

namespace rb {

// The progress object: owner of every saved-progress key, of the level document and of the
// catalogue. Each stored property is read from the store on every get and written on every set;
// nothing is cached here. A stored value that cannot be read gives its default (with a log line),
// and the next write of that key replaces it. One per run, kept across scene loads.
class GameData : public Component {
  public:
    // Authored.
    bool unlockAll = false;  // every world and level counts as unlocked (heroes do not)
    std::vector<std::string> languageList{"English", "Русский", "Tiếng Việt"};
    std::vector<std::string> controlList{"One joystick", "Two joysticks"};

    Event<int> onChangeCoin;      // the new balance, after every write of Coin
    Event<> onTutorialEnd;        // before a tutorial stage below 0 is stored
    Event<int> onLanguageChange;  // the language the player set, once its pack is loaded

    static GameData* Instance();
    void Awake() override;
    void OnDestroy() override;

    // The system language as an ISO code ("ru", "vi_VN"); the app sets it before the first scene.
    static void SetSystemLanguage(std::string code);
    // 2 for Vietnamese, 1 for Russian, 0 for anything else.
    static int LanguageForSystem(std::string_view code);

    // Documents. The content folder is Paths::contentDir.
    void LoadGameData();
    void LoadGameData(std::string_view mapText, std::string_view shopText);
    const MapDocument& Maps() const { return mapData_; }
    const ShopCatalogue& Catalogue() const { return shop_; }
    // Why the campaign or the shop is empty, for the screens to say; empty when all is well.
    const std::string& LevelsProblem() const { return levelsProblem_; }
    const std::string& ShopProblem() const { return shopProblem_; }

    std::optional<MapData> GetMap(int world, int map) const;
    static Color HexToColor(std::string_view hex);
    int GetWorldCount() const { return mapData_.WorldCount(); }
    int GetLevelCount(int world) const { return mapData_.LevelCount(world); }
    int GetWorldMapCount(int world) const;
    const std::vector<int>& LevelCounts() const { return mapData_.LevelCounts(); }

    // Catalogue. A price that the catalogue does not give is ShopCatalogue::kMissingPrice.
    int GetWorldPrice(int id) const { return shop_.GetWorldPrice(id); }
    int GetBoosterPrice(int id) const { return shop_.GetBoosterPrice(id); }
    int GetBoosterPriceAt(int position) const { return shop_.GetBoosterPriceAt(position); }
    std::optional<HeroData> GetHeroData(int id) const { return shop_.GetHeroData(id); }
    bool HasHero(int id) const;
    int GetHeroLevel(int id, bool health) const;
    void UnlockHero(int id);
    void UpgradeHero(int id, bool upHealth);

    // Stored progress. Amounts are stored within 0 to INT_MAX: a write outside is clamped into it
    // and a stored negative amount reads as 0 (both with a log line).
    int Coin() const;
    void SetCoin(long long coins);
    // Adds (or, negative, takes) coins, stopping at 0 and at INT_MAX; returns the new balance.
    int AddCoin(long long delta);
    // Booster stocks by index: 0 heal, 1 shield, 2 buff, 3 weapon. A write below 0 stores 0.
    int Booster(int index) const;
    void SetBooster(int index, long long count);
    // Adds to a stock, stopping at the edges; returns the new count.
    int AddBooster(int index, long long delta);
    int HealBooster() const { return Booster(0); }
    void SetHealBooster(int n) { SetBooster(0, n); }
    int ShieldBooster() const { return Booster(1); }
    void SetShieldBooster(int n) { SetBooster(1, n); }
    int BuffBooster() const { return Booster(2); }
    void SetBuffBooster(int n) { SetBooster(2, n); }
    int WeaponBooster() const { return Booster(3); }
    void SetWeaponBooster(int n) { SetBooster(3, n); }

    // Lists come back fresh from the stored text; changing one changes nothing until it is set.
    std::vector<HeroData> HeroUnlocks() const;
    void SetHeroUnlocks(const std::vector<HeroData>& heroes);
    std::vector<UnlockWorldData> WorldUnlocks() const;
    void SetWorldUnlocks(const std::vector<UnlockWorldData>& worlds);
    std::vector<int> PrefabUnlocks() const;
    void SetPrefabUnlocks(const std::vector<int>& prefabs);
    std::vector<LevelStar> LevelStars() const;
    void SetLevelStars(const std::vector<LevelStar>& stars);

    int EndlessBest() const;
    void SetEndlessBest(int kills);
    int Tutorial() const;  // -1 none, 0 to 2 the stage being played
    void SetTutorial(int stage);
    bool FirstTutorialDone() const;  // "TutorialFirstTime"
    void SetFirstTutorialDone(bool done);
    float LastTimeFreeSpin() const;
    void SetLastTimeFreeSpin(float seconds);
    int Language() const;  // -1 not chosen yet, 0 English, 1 Russian, 2 Vietnamese
    void SetLanguage(int language);
    DailyBonus CurrentDailyBonus() const;
    void SetCurrentDailyBonus(const DailyBonus& bonus);
    Date DailyMissionDay() const;
    void SetDailyMissionDay(const Date& day);

    // Keys whose behaviour belongs to other screens, kept here so the stored format has one home.
    int DailyMissionAmount(const std::string& mission) const;
    void SetDailyMissionAmount(const std::string& mission, int amount);
    int DailyMissionLastStage(const std::string& mission) const;  // -1 none collected
    void SetDailyMissionLastStage(const std::string& mission, int stage);
    int HeroHelpOffersShown() const;  // "ShowHelpCount"
    void SetHeroHelpOffersShown(int count);
    Date HeroHelpShownOn() const;  // "ShowHelpDay"
    void SetHeroHelpShownOn(const Date& day);
    bool PlayerOwned(int index) const;  // fighter-select entry bought
    void SetPlayerOwned(int index, bool owned);
    bool GameRated() const;  // "RateGame"
    void SetGameRated(bool rated);
    bool RatePromptShown() const;  // "ShowRateGame"
    void SetRatePromptShown(bool shown);
    bool EndlessHintShown() const;  // "chektutoEndLess"
    void SetEndlessHintShown(bool shown);
    bool WeaponThrowHintShown() const;  // "chektutonemvukhiEndLess"
    void SetWeaponThrowHintShown(bool shown);
    std::optional<std::string> GiftTimerMoment() const;  // "timeEnergy"; none when never saved
    void SetGiftTimerMoment(const std::string& moment);
    std::optional<float> GiftTimerSeconds() const;  // "timerSpin"; none when never saved
    void SetGiftTimerSeconds(float seconds);

    // Stars.
    int GetLevelStar(int world, int level) const;
    int GetWorldStar(int world) const;
    void SaveStar(int world, int level, int star);

    // World and level unlocks.
    bool CheckHasWorld(int id) const;
    bool CheckHasLevel(int world, int level) const;
    void SaveNewWorldUnlock(int world, int level);
    UnlockWorldData GetNextLevelInfo(int world, int level) const;
    void UnlockNextLevel(int world, int level);
    bool CheckNextLevelUnlocked(int world, int level) const;
    void AddPrefabUnlock(int prefabID);

    // Language packs (see progress/Localization.h).
    // The loaded pack, chosen from the stored or system language on first use.
    static const nlohmann::json& UsingLanguage();
    // rb::Text: the current pack's text, else the English one, else the key.
    static std::string Text(const std::string& key);
    // Loads pack 0 to 2 from the content folder; a missing or broken pack keeps the current one.
    static bool LoadNewLangPack(int langid);
    // The settings' language buttons: steps the language by step (+1 next, -1 previous) through
    // LanguageList, wrapping at both ends, stores it and loads its pack. Returns the new index.
    int CycleLanguage(int step);

  private:
    MapDocument mapData_;
    ShopCatalogue shop_;
    std::string levelsProblem_;
    std::string shopProblem_;
};

}  // namespace rb
