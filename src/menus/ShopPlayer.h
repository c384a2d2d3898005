#pragma once
#include <array>
#include <functional>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Template.h"
#include "progress/Session.h"

namespace rb {

class Stickman;
struct FighterSetup;
class Weapon;
class UiButton;
class UiLabel;
class GameData;

// The fighter select and loadout screen. What it chooses goes to the match through the session's
// match request (progress/Session.h), which survives scene loads.
class ShopPlayer : public Component {
  public:
    // The screen while it is open.
    static ShopPlayer* Instance();

    static constexpr int kWeapons = 5;
    static constexpr int kHeroes = 8;
    // Heroes this screen lets everyone use without buying (the hero table's free ones).
    static bool FreeHero(int hero);
    // The language key of a hero's name ("defaultchar" for the plain fighter and unknown ids).
    static const char* HeroNameKey(int hero);
    // Steps a choice through -1..count-1 with wrap-around; contac 1 is next, anything else previous.
    static int Step(int value, int contac, int count);

    // The coins the chosen loadout's weapon and hero cost on this screen now: nothing for a free
    // hero's weapon, an owned or free hero, or no weapon (its entry of priceWeapons).
    int WeaponPrice(int weapon) const;
    // Shows a loadout at once (the carousels' picks without their half-second lock).
    void ShowChoice(int hero, int weapon);
    // What the start buttons hand to the match: its mode, world and level.
    void Target(int& mode, int& world, int& level) const;

    // Tuning (set by the scene builder).
    std::vector<int> priceWeapons{100, 150, 200, 250, 300, 0};  // weapons 0..4, then no weapon
    std::vector<int> heroPrices;  // heroes 0..7, then the plain fighter; from the catalogue when empty
    std::vector<Template> weaponPoolPrefab;  // index = weapon id
    Template fighterTemplate;
    std::vector<Template> heroWeaponTemplates;  // the heroes' own weapons, found by weapon id
    std::vector<Vec2> weaponSpawns;
    Vec2 playerSpawn{-5, 0}, botSpawn{5, 0};
    float lockSeconds = 0.5f;

    // Interface (optional; a missing one is skipped).
    Ref<UiButton> startFreeButton, startPaidButton, tryHeroButton;
    Ref<UiLabel> priceLabel, modeLabel;
    std::vector<Ref<UiButton>> chooserButtons;
    // Called after every change of choice or price, for the choosers and counters to redraw.
    std::function<void()> onChanged;

    // State.
    std::array<int, kHeroes> heroUnlocked{};
    int totalPrice = 0, loadoutWeaponPrice = 0, loadoutHeroPrice = 0;
    bool choosersReady = true;
    Ref<Stickman> playerFighter, previewBot;
    std::vector<Ref<Weapon>> looseWeapons;  // loose weapons, newest first
    int botsSpawned = 0;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Buttons.
    void SelectWeapons(int contac);
    void SelectSkill(int contac);
    void ClickStart();
    void ClickBuyCoin();
    void ClickTryHero();
    void ClickBackHome();

    void StartPreview();
    void SpawnPreviewBot();
    void SpawnPreviewWeapon();
    void TrackLooseWeapon(Weapon* w);
    void UpdateStartButtons();
    void ResetFighterPositions();
    bool PaidShown() const;  // the paid and try buttons are the ones on screen
    int HeroPrice(int hero) const;
    bool OwnsHero(int hero) const;

    // The template of a hero's own weapon by weapon id; none when there is no such template.
    const Template* OwnWeaponTemplate(int id) const;

    Stickman* SpawnPreviewFighter(const FighterSetup& setup);

  private:
    void SpawnPreviewPlayer();
    void PriceWeapon();
    void PriceSkill();
    void OpenOnLastChoice();
    void StartMatch(bool paid);
    bool OnBotHit(Stickman* s, bool diedNow);
    void ShowButtons(bool paid);
    void Changed();
    bool starting_ = false;      // a start was issued; the match is loading
    Vec2 playerLift_, botLift_;  // first body part above the spawn points

  public:
    bool Starting() const { return starting_; }
};

}  // namespace rb
