#pragma once
#include "platform/core/Object.h"

namespace rb {

class Stickman;
class Rigidbody;
class PartAnimationController;

// Locomotion, balance and attacks of one fighter. Balance, walking and strikes come with the
// fighter's body work; what the rest of the game calls is here.
class StickmanMovement : public Component {
public:
    Ref<Stickman> stickman;
    Ref<PartAnimationController> animController;
    int look = 1;  // +1 toward +x, -1 toward -x
    bool blocking = false;
    bool nonWeaponAttack = false;  // a strike routine runs
    Vec2 lastAttackDir{1, 0};
    bool keepHeight = true;  // the hip height keeper
    float desiredHeight = 0;
    float pushBackForce = 20;
    bool frozen = false;

    void Configure(const nlohmann::json& j) override;
    // Makes every body part kinematic with its collider off; DeFreeze undoes it.
    void Freeze();
    void DeFreeze();
    void Block();
    void UnBlock();
    // A hit pushes the struck part (and so the fighter) along direction.
    void stickHitPushBack(Vec2 position, Vec2 direction, Rigidbody* part);
};

// Drives the limbs toward poses with forces.
class PartAnimationController : public Component {
public:
    void StopAllAnims() { stopped = true; }
    bool stopped = false;
};

}  // namespace rb
