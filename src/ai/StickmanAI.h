#pragma once
#include <vector>

#include "platform/core/Object.h"

namespace rb {

class BotWorld;
class Stickman;
class FighterLooks;
class StickmanMovement;
class Weapon;

enum class AiMovementState { IDLE = 0, TO_TARGET = 1, EVADE = 2, PATROL = 3 };
const char* AiMovementStateName(AiMovementState s);

// A computer-controlled fighter's brain. It drives the same movement commands as the player's
// controls: every frame it moves by its state, on a fixed period it decides where to go (its
// target, a loose weapon, around a hazard), every physics step it attacks when in reach, and it
// dodges its target's shots.
class StickmanAI : public Component {
  public:
    // Set by the spawner.
    Ref<GameObject> head;     // origin of the weapon search
    bool readyAttack = true;  // awake; a sleeping bot neither decides nor attacks
    int moneyKill = 0;        // coins for killing this bot
    int difficulty = 0;       // 0 easiest
    std::vector<Ref<Stickman>> targets;
    Ref<BotWorld> world;  // the match: its fighters and weapons; none outside a match
    // Picks the nearest living fighter of another team whenever it decides (the player's own
    // brain in autoplay, which has many opponents).
    bool chooseTarget = false;

    // Taken before the first frame.
    Ref<Stickman> stickman;
    Ref<StickmanMovement> movement;

    float decideTimeRun = 0;
    float decideMoveRate = 0.25f;
    float weaponAttackRange = 4;
    float attackRate = 1;
    float jumpOffset = 7;
    float delayStartMove = 0.5f;
    Ref<GameObject> targetMovement;
    AiMovementState moveState = AiMovementState::IDLE;
    float stickScore = 0;
    float attackCooldownTime = 0;
    float unusualMove = 0;
    float uMove = 0;
    float burstDelay = 0.5f;
    float burstCooldown = 0;
    float burstCount = 0;
    float patrolMove = 1;
    bool contacMove = false;
    bool hazardTurnedBack = false;
    int hazardProbeSide = 0;
    Ref<GameObject> hazardEscapeMarker;
    Ref<GameObject> dummy;
    float keepRange = 12;
    float pointAtScore = 2.5f;
    float yCordinateScore = 2;
    float weaponScore = 1;
    float healthScore = 0.5f;
    float myCooldownAttackScore = 5;
    float enemyCooldownAttackScore = 0.5f;

    // A loose weapon that the bot could not take after walking to it (or after chasing it this
    // long) is left alone from then on.
    float weaponReachSeconds = 1.5f;
    float weaponChaseSeconds = 8;
    int decisionCount = 0;  // decisions taken so far
    // Seconds a bot holds its distance (a negative score) before it presses in all the same.
    float patience = 3;

    // The fighter to fight. Writing it moves the dodge listener to the new target.
    Stickman* TargetStickman() const { return targetStickman_.get(); }
    void SetTargetStickman(Stickman* s);

    void SetDifficulty(int diff);
    void OnPickupWeapon(Weapon* w);
    void OnDropWeapon();
    // The target began a ranged attack along attackVector.
    void OnTargetAttack(Stickman* target, Vec2 attackVector);

    // Listens to the fighter on its own object: a hit wakes a sleeping bot.
    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    // Decisions and searches, public for the tests.
    void DecideNextMove();
    GameObject* GetDangerNearBy() const;
    Weapon* GetWeaponTarget() const;
    GameObject* HazardEscapeMarker();  // the hazard-avoidance marker, or none
    float CalculateScore(Stickman* target) const;
    void ApplyMovement();
    bool CheckToAttack();
    void WakeUp();
    int KeepDistanceCheck(float range) const;
    bool HoleJumpOrNot(float side) const;
    bool CheckWallBetween() const;
    // Solid ground within range along side between the hip and the shins (a block to jump).
    bool ObstacleAhead(float side, float range) const;
    // Width of the bottomless pit that starts probe ahead (0: ground there); 1e9 when no far edge
    // is found within reach of any jump.
    float PitWidthAhead(float side, float probe) const;
    // How wide a pit a running jump of this fighter clears, from its jump and move forces.
    float JumpReach() const;

  private:
    void InitAI();
    void UnarmedAttackParameters();
    void WakeUpCheck();
    void MoveToTarget();
    void AttackStep();
    void StartDetour(float seconds, float direction);
    // Jumps from the ground, or once in the air off a wall; never again before landing.
    void TryJump();
    void EndAvoidanceWalk();
    void ChooseNearestTarget();
    void TrackWeaponChase();
    void TraceDecision();
    Collider* CheckCollider(Vec2 from, Vec2 direction) const;
    Vec2 TorsoPos() const;
    Vec2 GripPos() const;
    Vec2 GoalPos() const;
    bool GoalIsFighter() const;
    bool Asleep() const { return !readyAttack; }
    void ShowMarker(Ref<GameObject> FighterLooks::*marker, bool on) const;

    Ref<Stickman> targetStickman_;
    int targetListener_ = 0;
    Ref<Stickman> listenedTarget_;
    int pickupListener_ = 0, dropListener_ = 0;
    int hurtListener_ = 0;
    Ref<Stickman> hurtSource_;
    Ref<Weapon> heldWeapon_;  // the weapon in the hand, to know which one was dropped
    std::vector<Ref<Weapon>> givenUp_;
    Ref<Weapon> chasedWeapon_;
    float chaseTime_ = 0, nearTime_ = 0;
    int airJumps_ = 0;
    float holdTime_ = 0;       // held at keepRange without an attack
    float avoidWalkTime_ = 0;  // of the hazard-avoidance walk under way
    bool started_ = false;
    AiMovementState tracedState_ = AiMovementState::IDLE;
    Ref<GameObject> tracedGoal_;
    bool tracedHadGoal_ = false;
};

// The fighter's brain, added to its object when it has none, tied to the fighter and its head.
// Targets, difficulty and the rest stay with the caller.
StickmanAI& EnsureBrain(Stickman& fighter);

}  // namespace rb
