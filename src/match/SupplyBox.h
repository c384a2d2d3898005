#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Template.h"
#include "weapons/HitTarget.h"

namespace rb {

class Stickman;
class SpriteRenderer;
class GameplayController;

enum class SupplyType { WEAPON = 0, BOOSTER = 1 };

// A crate the match drops on a weapon marker. The player's hits (strikes, a held melee weapon,
// bullets) break it; broken, it gives the breaker a random weapon or opens the free booster shop.
class SupplyBox : public HitTarget {
  public:
    int type = static_cast<int>(SupplyType::WEAPON);
    Ref<SpriteRenderer> sprRend;        // the crate itself
    std::vector<Ref<GameObject>> sprs;  // one picture per SUPPLY_TYPE
    Ref<SpriteRenderer> healthSprite;   // the health bar, shown for a while after each hit
    int health = 4;

    // "health", "pictures" (child names by type), "bar" (child name of the health bar)
    void Configure(const nlohmann::json& j) override;
    void Awake() override;
    // Strikes of a fighter's limbs land here (the limbs leave non-fighters to them).
    void OnCollisionEnter(const Collision& c) override;

    void SetBox(int t);
    // One hit by s; bots and hits with no fighter behind them do nothing.
    void TakeDamage(Stickman* s);
    void OnStruck(Stickman* by) override { TakeDamage(by); }
    // Only while playing and for a living fighter; true when something was given.
    bool Reward(Stickman* s);
    void ShowHealth();
    void HideHealth();
    bool Used() const { return used_; }

    // ---- the match's side ----
    // The crate template (content/supplybox.json unless set).
    static const Template& Prefab();
    static inline Template prefabOverride;
    // A crate of kind t at a point.
    static SupplyBox* DropOn(Vec2 position, SupplyType t);
    // A crate on a random weapon marker of the current map piece; the kinds alternate through
    // gc.lastDropType, the first one being a booster crate.
    static SupplyBox* SpawnSupplyBox(GameplayController& gc);
    // The drop schedule, after each tick of the match clock.
    static void CheckDrop(GameplayController& gc);
    // Removes every crate of the scene (a match is being built).
    static void DestroyAll();
    // A tap at a screen point: a crate there gives its reward to the player's fighter at once,
    // and is used up by it. True when a crate was claimed.
    static bool OnClickPad(Vec2 screenPoint);
    // Opens the free booster shop, stops the match clock and freezes every fighter. False when the
    // scene has no such shop (nothing is stopped then).
    static bool OpenFreeBoosterPanel(GameplayController& gc);
    // Installed by the shop overlay: shows its booster page; true when it opened.
    static inline std::function<bool()> showFreeBoosterShop;

  private:
    void GiveWeapon(Stickman* s);
    bool used_ = false;
    std::vector<std::string> pictureNames_{"Weapon", "Booster"};
    std::string barName_ = "HealthBar";
};

}  // namespace rb
