#pragma once
#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Object.h"
#include "platform/core/Template.h"

namespace rb {

class Bullet;
class Collider;
class HingeJoint;
class ParticleSystem;
class Rigidbody;
class Stickman;
class StickmanHolder;

enum class WEAPON_TYPE { MEELE = 0, RANGED = 1 };
enum class GUN_TYPE { NORMAL = 0, SHOTGUN = 1, FLAME = 2, LASER = 3 };

// A weapon lies loose in the arena until a fighter touches it; then it hangs from the fighter's
// weapon hand on a sprung hinge. Melee weapons hurt by contact while their owner strikes; guns
// fire bullets or switch a beam on. The barrel (or blade) points along the weapon's -y, the way
// the holding arm points, so its up axis is the recoil's.
class Weapon : public Component {
  public:
    int id = 0;
    WEAPON_TYPE type = WEAPON_TYPE::MEELE;
    Ref<Rigidbody> rigidBody;
    std::vector<Ref<Collider>> cols;
    Ref<HingeJoint> connectingJoint;
    int maxRounds = 15;
    bool randomDelay = false;
    float attackDelay = 0.3f;
    float recoilForce = 0;
    Ref<GameObject> muzzleTransform;
    int currentNumRounds = 15;
    Ref<StickmanHolder> holder;
    Template bulletPrefab;
    int damage = 10;
    GUN_TYPE gType = GUN_TYPE::NORMAL;
    Ref<GameObject> scler;  // the sprite holder that faces the way the gun points
    float preferedRange = 4;
    Ref<Bullet> bulletAttach;  // a laser gun's beam, fixed to the gun
    Ref<AudioSource> AttackSource;
    AudioClip AttackClip, AttackClip2;
    ClipList Impact;
    Ref<Stickman> hitRegisterStickman;
    Ref<GameObject> laser;  // a beam sight shown while held, may be none
    Ref<GameObject> sang;   // the glow of a weapon that has lain loose a while
    Ref<ParticleSystem> particle;
    Ref<Stickman> delayedPickStick;
    bool laserAttacking = false;
    float timeDelayZ = 0;
    float zScale = 20;

    int WeaponRank() const { return static_cast<int>(type); }
    bool HasOwner() const { return static_cast<bool>(holder); }

    // "id", "weaponType" ("melee"/"ranged" or 0/1), "gunType" ("normal", "shotgun", "flame",
    // "laser" or 0..3), "maxRounds", "randomDelay", "attackDelay", "recoilForce", "damage",
    // "preferedRange", "bullet" (content template name), "muzzle", "beam", "sight" (child
    // names), "clip", "clip2", "impact" (clip names), "zScale"
    void Configure(const nlohmann::json& j) override;
    void Awake() override;
    void OnCollisionEnter(const Collision& c) override;

    void Jointt(StickmanHolder* h);
    void DisJoint();
    void Attack();
    void StopAttack();
    void PlayAttackSound();
    void CheckScaleSide();
    float GetDelay() const;
    void ShowSang();
    void HideSang();

    // How a bullet is turned when it leaves the barrel (bullets fly along their own +x).
    float BulletRotation(float extraDegrees = 0) const;

  private:
    void Fire(Vec2 at, float rotation, Stickman* owner);
    Routine delayRepick(Ref<Stickman> oldOwner);
    Routine coroAttackMelee(Ref<Stickman> victim);
    std::string muzzleName_ = "Muzzle", beamName_, sightName_;
};

}  // namespace rb
