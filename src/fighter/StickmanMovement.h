#pragma once
#include <string>
#include <vector>

#include "platform/core/Object.h"

namespace rb {

class Stickman;
class Rigidbody;
class HingeJoint;
class PartAnimationController;
class AimTarget;
class StickmanPart;
class StickmanMaintainHeight;
class Weapon;

// The driver that the player's controls and the bot brain command: walking, turning, jumping,
// crouching, strikes, block, push-back, stun and freeze, all by forces on the fighter's bodies.
class StickmanMovement : public Component {
  public:
    Ref<Stickman> stickman;
    Ref<PartAnimationController> anima;
    Ref<AimTarget> aimer;  // the weapon arm
    float moveForce = 2000;
    float jumpForce = 10;
    float attackForce = 1000;
    Ref<Rigidbody> stickmanHip, stickmanHead, stickmanNeck;
    std::vector<Ref<Rigidbody>> listRigs;
    bool standing = false;
    bool jumping = false;
    bool blocking = false;
    bool nonWeaponAttack = false;
    bool weaponAttack = false;
    Ref<StickmanMaintainHeight> maintainHeight;
    bool onOutControl = false;
    int look = 1;  // +1 toward +x, -1 toward -x
    Ref<HingeJoint> rightLeg, rightKnee, leftLeg, leftKnee;
    float jumpTime = 0;
    float jumpDelay = 0.25f;
    Ref<AimTarget> leftElbowAim, rightElbowAim, leftKneeAim, rightKneeAim;
    Ref<StickmanPart> leftHandPart, rightHandPart, leftKneePart, rightKneePart;
    float velocity = 12;
    RoutineHandle jumpCoroutine;
    int attackIndex = 0;
    int notGroundedCount = 0;
    RoutineHandle cAttackMeele;
    Vec2 lastAttackDir{1, 0};
    Ref<Weapon> wl;
    float pushBackForce = 0;
    RoutineHandle cStun;
    float desiredHeight = 0;  // the keeper's height, saved during a stun
    bool freeze = false;
    // Pushes whose defaults are constants here; a template can retune them.
    float recoverImpulse = 250;  // upward impulse on the neck when control comes back
    float crouchForce = 3000;    // downward acceleration of the hip while crouching
    // A hip past these bounds (or no longer a number) is out of the match: the fall-out rule.
    float fallOutHalfWidth = 200;
    float fallOutBottom = -60;
    float fallOutTop = 200;

    bool Attacking() const { return nonWeaponAttack || weaponAttack; }
    bool GoingDown() const;
    int LookSide() const { return look; }
    void SetLookSide(int value);

    void Awake() override;
    void FixedUpdate() override;
    void OnDestroy() override;
    void Configure(const nlohmann::json& j) override;

    // Locomotion.
    void Move(float side);
    void MoveLeft(float valueJoy);
    void MoveRight(float valueJoy);
    void StickMove(float valueJoy);
    void LookAtTarget(float side);
    void Jump();
    void Down();
    void Standing();
    void RemoveRagdollControl();
    void RestoreRagdollControl();
    void Freeze();
    void DeFreeze();

    // Fighting.
    void Attack(Vec2 direction);
    void TouchAttack(Vec2 position);
    void Aim(float x, float y);
    void StopAttack();
    void AttackSame();
    void Block();
    void EndBlock();
    void PushBackFromHit(Vec2 position, Vec2 direction, Rigidbody* body);
    void Stun(float duration);

    // How many steps of push-back run, and after how many control comes back.
    static constexpr int kPushBackSteps = 10;
    static constexpr int kPushBackControlStep = 6;

  private:
    Routine JumpRoutine(int w);
    Routine DoAttackMelee(AimTarget* limb, Vec2 v, float duration, bool armed, int index);
    Routine DoAttackWeapon(Weapon* w);
    Routine PushBackRoutine(Vec2 position, Vec2 direction, Ref<Rigidbody> body);
    Routine StunRoutine(float duration);
    void RecoverFromJump();
    void StartStrike(AimTarget* limb, Vec2 v, bool armed);
    void StopStrike();
    void UpdateAirCounter(bool grounded);
    float StrikeDuration() const;
    bool Armed() const;
    bool ArmedRanged() const;
    bool Alive() const;
    bool Grounded() const;
    Rigidbody* Hip() const { return stickmanHip.get(); }
    void ZeroAllVelocities();
    bool OutOfArena(Vec2 hipPosition) const;
    void SetGravity(bool on);

    Ref<Component> pausedAnim_;  // the pose driver paused by the running strike
    // Names from the template, resolved in Awake.
    std::string hipName_ = "Hip", headName_ = "Head", neckName_ = "Torso";
    std::string legNames_[4] = {"UpperLegR", "LowerLegR", "UpperLegL", "LowerLegL"};
    std::string aimNames_[5] = {"LowerArmR", "LowerArmL", "LowerArmR", "LowerLegL", "LowerLegR"};
    std::string strikeNames_[4] = {"LowerArmL", "LowerArmR", "LowerLegL", "LowerLegR"};
};

}  // namespace rb
