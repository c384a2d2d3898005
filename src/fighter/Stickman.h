#pragma once
#include <functional>
#include <string>
#include <vector>

#include "fighter/FighterHooks.h"
#include "platform/audio/AudioSource.h"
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

// The boosters a fighter can be given (the match's booster buttons, the endless run's shield).
enum class BoosterKind { Heal, Shield, HitBuff, Weapon };

// The root of one fighter: health and team, damage and death, boosters, hit feedback, sounds,
// and the ground, wall and hole probes.
class Stickman : public Component {
  public:
    // Body (from the template).
    std::vector<Ref<StickmanPart>> listStickmanPart;
    Ref<StickmanMovement> movement;
    Ref<StickmanHolder> Holder;
    Ref<StickmanGrabber> Grabber;

    int currentHealth = 100;
    int maxHealth = 100;
    int unarmedAttackDamage = 10;
    int allyFlag = 0;
    Ref<GameObject> torso, head, hip;
    std::vector<Ref<GameObject>> groundedParts;
    Ref<SpriteRenderer> dai, mau;
    int killCount = 0;
    bool boosted = false;
    bool demo = false;

    Ref<AudioSource> HitSource, StepSource, AttackSource;
    AudioClip stepClip{"land"}, jumpClip{"jump"}, VungTay{"swing"};
    ClipList hitClip{{"hit1"}, {"hit2"}, {"hit3"}};
    ClipList deathClip{{"death1"}, {"death2"}};
    ClipList VungKiem{{"swing_blade1"}, {"swing_blade2"}};
    // The hand shooters' voice and the claws' swing (a hero's cries and death clips are in its row).
    AudioClip SpiderClip{"web_shot"}, WolverineClip{"claws"};
    Ref<SpiderWebShooter> spiderR, spiderL, ironmanR, ironmanL;

    Ref<GameObject> x2Effect, x2Effect1;
    Ref<GameObject> stickngu, stickthuoc, stickchamthan;
    Template EffectShowHit;
    std::vector<Ref<AudioSource>> cacLoa;
    Color hitColor = Color::Red();
    bool delayHit = false;
    bool isBot = false;
    Ref<StickmanAI> sAI;
    Ref<GameObject> claw1, claw2;
    Color handColor = Color::White();
    float specialAttackTime = 1;
    float specialAttackDelay = 0;
    int heroID = -1;
    float screamDelay = 5;
    uint32_t groundLayerMask = Layers::Bit(Layers::Ground);
    Ref<GameObject> shower;
    int shieldUp = 0;
    Ref<SpriteRenderer> shieldSpr;
    float hitMultiplier = 1;
    RoutineHandle demShiel, demColorShiel, demDame;
    float deathImpulse = 60;  // size of the random fling of each part at death

    Event<Stickman*, Stickman*> OnStickmanDie;  // victim, attacker (or none)
    Event<Stickman*, Vec2> OnStickmaAttack;     // attacker, direction
    // A hit taken: victim, attacker (or none), damage before a shield takes it, part hit (or
    // none). Raised before the health drops, so the weapon in the hand is still there.
    Event<Stickman*, Stickman*, int, StickmanPart*> OnHurt;
    Event<Stickman*> OnHealthChanged;       // after a hit or a heal
    Event<Stickman*, float> OnSkillCharge;  // the special attack's charge, 0 to 1
    Event<Stickman*, BoosterKind> OnBoosterApplied;
    FighterHooks hooks;  // set by the match that spawned this fighter

    // Derived.
    float healthRatio() const { return maxHealth > 0 ? static_cast<float>(currentHealth) / maxHealth : 0; }
    bool isAlive() const { return currentHealth > 0; }
    bool isGrounded() const { return CheckGrounded(); }
    bool HasWeapon() const;
    bool Grabbing() const;
    bool FightingStance() const;
    int weaponRank() const;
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
    void DisJointAll();
    void DelayMoreHit();
    void SetChamThan();
    void ShowPlayer();
    void OnAttack(Vec2 attackVector);
    void SetIngnoreColliders(const std::vector<Collider*>& cols, bool flag);

    // Looks.
    void SetColor(Color c, Color hit);
    void SetColor(Color c) { SetColor(c, hitColor); }
    void SetColorSpecial(Color body, Color upArm, Color downArm, Color upLeg, Color downLeg, Color headColor,
                         Color hit);
    void SetCostume(int id);
    void SetCostumeHero(int heroId);
    void setHealthColor();
    Ref<GameObject> costumepack, costumehero;

    // Probes; side is +1, -1 or 0 along the world x axis.
    bool CheckGrounded() const;
    bool CheckHoleAll(float side, float depth, float distance) const;
    bool CheckWallAhead(float side, float range) const;
    int NearWallOffset() const;

    // Sounds.
    void PlayDeathSound();
    void PlayJumpSound();
    void PlayAttackSound();
    void PlaySoundVungTayDam();
    void PlayStepSound();
    void PlayWolverineAttackSound();
    // One of the hero's battle cries; none for the plain fighter and a hero without any.
    void PlayHeroCry();
    // The hero-table row of heroID; none for the plain fighter.
    const HeroRow* hero() const;
    static bool SoundOn();

    // The fighter-select screen handles its sparring bot's hits; answers true when it did.
    static inline std::function<bool(Stickman*, int damage, bool diedNow)> onDemoBotHit;

    // Whether the death sequence has run (the body is apart).
    bool disjointed() const { return disjointed_; }

  private:
    Routine moveShield();
    Routine TraColor();
    Routine ChayDame();
    bool ShouldSound(AudioSource* s) const;
    ClipList DeathClips() const;
    bool disjointed_ = false;
    // The ground probe answers once per physics step (the world does not move within one).
    mutable long groundedStep_ = -1;
    mutable const void* groundedEngine_ = nullptr;
    mutable bool grounded_ = false;
    // Names from the template, resolved in Awake once the tree exists.
    std::string torsoName_ = "Torso", headName_ = "Head", hipName_ = "Hip";
    std::vector<std::string> groundedNames_;
};

}  // namespace rb
