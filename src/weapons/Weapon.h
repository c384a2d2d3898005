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

enum class WeaponType { Melee = 0, Ranged = 1 };
enum class GunType { Normal = 0, Shotgun = 1, Flame = 2, Laser = 3 };

// A weapon lies loose in the arena until a fighter touches it; then it hangs from the fighter's
// weapon hand on a sprung hinge. Melee weapons hurt by contact while their owner strikes; guns
// fire bullets or switch a beam on. The barrel (or blade) points along the weapon's -y, the way
// the holding arm points, so its up axis is the recoil's.
class Weapon : public Component {
  public:
    int id = 0;
    WeaponType type = WeaponType::Melee;
    Ref<Rigidbody> rigidBody;
    std::vector<Ref<Collider>> colliders;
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
    GunType gunType = GunType::Normal;
    Ref<GameObject> facingSprite;  // the sprite holder that faces the way the gun points
    float preferredRange = 4;
    Ref<Bullet> beamBullet;  // a laser gun's beam, fixed to the gun
    Ref<AudioSource> soundSource;
    AudioClip attackClip, attackClip2;
    ClipList impactClips;
    Ref<Stickman> lastMeleeVictim;
    Ref<GameObject> sight;  // a beam sight shown while held, may be none
    Ref<GameObject> glow;   // the glow of a weapon that has lain loose a while
    Ref<ParticleSystem> muzzleFlash;
    Ref<Stickman> recentOwner;
    bool laserAttacking = false;
    float flipMargin = 20;  // degrees off the vertical within which a gun keeps its sprite side

    int WeaponRank() const { return static_cast<int>(type); }
    bool HasOwner() const { return static_cast<bool>(holder); }

    // "id", "weaponType" ("melee"/"ranged" or 0/1), "gunType" ("normal", "shotgun", "flame",
    // "laser" or 0..3), "maxRounds", "randomDelay", "attackDelay", "recoilForce", "damage",
    // "preferedRange", "bullet" (content template name), "muzzle", "beam", "sight" (child
    // names), "clip", "clip2", "impact" (clip names), "zScale"
    void Configure(const nlohmann::json& j) override;
    void Awake() override;
    void OnCollisionEnter(const Collision& c) override;

    void AttachToHand(StickmanHolder* h);
    void DetachFromHand();
    void Attack();
    void StopAttack();
    void PlayAttackSound();
    void FaceAim();
    float GetDelay() const;
    void ShowGlow();
    void HideGlow();

    // How a bullet is turned when it leaves the barrel (bullets fly along their own +x).
    float BulletRotation(float extraDegrees = 0) const;

  private:
    void Fire(Vec2 at, float rotation, Stickman* owner);
    Routine GuardAgainstRepick(Ref<Stickman> oldOwner);
    Routine RememberMeleeVictim(Ref<Stickman> victim);
    std::string muzzleName_ = "Muzzle", beamName_, sightName_;
};

}  // namespace rb
