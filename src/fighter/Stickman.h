#pragma once
#include <functional>
#include <string>
#include <vector>

#include "fighter/FighterHooks.h"
#include "platform/core/Event.h"
#include "platform/core/Layers.h"
#include "platform/core/Object.h"
#include "platform/core/Template.h"

namespace rb {

struct HeroRow;

class StickmanPart;
class StickmanMovement;
class StickmanHolder;
class StickmanGrabber;
class StickmanAI;
class SpriteRenderer;
class Weapon;
class SpiderWebShooter;
class FighterLooks;
class FighterVoice;

// The boosters a fighter can be given (the match's booster buttons, the endless run's shield).
enum class BoosterKind { Heal, Shield, HitBuff, Weapon };

// The root of one fighter: health and team, damage, shield and death, kills, boosters, and the
// ground, wall and hole probes. It raises events for what happens to it; its looks and its voice
// (FighterLooks, FighterVoice, on the same object) and the match listen.
class Stickman : public Component {
  public:
    // Body (from the template).
    std::vector<Ref<StickmanPart>> parts;
    Ref<StickmanMovement> movement;
    Ref<StickmanHolder> holder;
    Ref<StickmanGrabber> grabber;

    int currentHealth = 100;
    int maxHealth = 100;
    int unarmedAttackDamage = 10;
    int allyFlag = 0;
    Ref<GameObject> torso, head, hip;
    std::vector<Ref<GameObject>> groundedParts;
    int killCount = 0;
    bool boosted = false;
    bool demo = false;

    Ref<FighterLooks> looks;
    Ref<FighterVoice> voice;
    Ref<SpiderWebShooter> spiderR, spiderL, ironmanR, ironmanL;

    bool delayHit = false;
    bool isBot = false;
    Ref<StickmanAI> brain;
    Ref<GameObject> claw1, claw2;
    float specialAttackTime = 1;
    float specialAttackDelay = 0;
    int heroId = -1;
    uint32_t groundLayerMask = Layers::Bit(Layers::Ground);
    int shieldCharges = 0;
    float hitMultiplier = 1;
    float deathImpulse = 60;  // size of the random fling of each part at death

    Event<Stickman*, Stickman*> onDied;  // victim, attacker (or none)
    Event<Stickman*, Vec2> onAttack;     // attacker, direction
    // A hit taken: victim, attacker (or none), damage before a shield takes it, part hit (or
    // none). Raised before the health drops, so the weapon in the hand is still there.
    Event<Stickman*, Stickman*, int, StickmanPart*> onHurt;
    Event<Stickman*> onHealthChanged;  // after a hit or a heal
    // A hit landed: victim, damage as taken (after a shield), part hit (or none). Raised after the
    // health dropped and before a blow to the head knocks the weapon away.
    Event<Stickman*, int, StickmanPart*> onDamaged;
    // Down for good: a death, or a lethal hit the match took over. A death raises it after
    // onDied and before the body comes apart; a lethal hit taken over, once it has.
    Event<Stickman*> onKnockedOut;
    Event<Stickman*> onShieldChanged;  // the shield went up or wore off
    Event<Stickman*> onShieldHit;      // the shield took a hit (or was lost to a fall)
    Event<Stickman*> onHitBuffEnded;
    Event<Stickman*, float> onSkillCharge;  // the special attack's charge, 0 to 1
    Event<Stickman*, BoosterKind> onBoosterApplied;
    FighterHooks hooks;  // set by the match that spawned this fighter

    // Derived.
    float HealthRatio() const { return maxHealth > 0 ? static_cast<float>(currentHealth) / maxHealth : 0; }
    bool IsAlive() const { return currentHealth > 0; }
    bool IsGrounded() const { return CheckGrounded(); }
    bool HasWeapon() const;
    bool Grabbing() const;
    bool FightingStance() const;
    int WeaponRank() const;
    float DelayShoot() const { return specialAttackDelay; }
    void SetDelayShoot(float v);

    // Hooks.
    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void Configure(const nlohmann::json& j) override;

    // Harm and help.
    void TakeDamage(Stickman* attacker, int damage, StickmanPart* part);
    void TakeFallDamage();
    static bool IsHeadPart(const StickmanPart* part);
    void Heal();
    void Shield();
    void ShieldDown();
    void BuffHit();
    void WeaponPickup();
    void WeaponPickupSelect(int iddata);
    void BreakAllJoints();
    void DelayMoreHit();
    void OnAttack(Vec2 attackVector);
    void SetIgnoreColliders(const std::vector<Collider*>& cols, bool flag);

    // Probes; side is +1, -1 or 0 along the world x axis.
    bool CheckGrounded() const;
    bool CheckHoleAll(float side, float depth, float distance) const;
    bool CheckWallAhead(float side, float range) const;
    int NearWallOffset() const;

    // The hero-table row of heroId; none for the plain fighter.
    const HeroRow* Hero() const;

    // The fighter-select screen handles its sparring bot's hits; answers true when it did.
    static inline std::function<bool(Stickman*, int damage, bool diedNow)> onDemoBotHit;

    // Whether the death sequence has run (the body is apart).
    bool Disjointed() const { return disjointed_; }

  private:
    Routine ShieldTimer();
    Routine HitBuffTimer();
    RoutineHandle shieldTimer_, hitBuffTimer_;
    bool disjointed_ = false;
    // The ground probe answers once per physics step (the world does not move within one).
    mutable long groundedStep_ = -1;
    mutable const void* groundedEngine_ = nullptr;
    mutable bool grounded_ = false;
    // Names from the template, resolved in Awake once the tree exists.
    std::string torsoName_ = "Torso", headName_ = "Head", hipName_ = "Hip";
    std::vector<std::string> groundedNames_;
    // The template's colours, handed to the looks in Awake.
    Color hitColor_ = Color::Red(), handColor_ = Color::White();
};

}  // namespace rb
