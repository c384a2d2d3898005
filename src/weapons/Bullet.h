#pragma once
#include "platform/core/Object.h"
#include "platform/core/Template.h"

namespace rb {

class Stickman;
class StickmanPart;
class Rigidbody;
class AudioSource;

enum class BulletType { Normal = 0, Trigger = 1, Rocket = 2, Fire = 3, Explode = 4, Snake = 5, Bounce = 6 };

// A projectile made from a template by a gun, a hero's hand shooter or a trap. The firer sets
// shooter, calls SetVelocity, then sets damage. Without a shooter (a trap's) it hurts anybody
// and credits nobody.
class Bullet : public Component {
  public:
    BulletType type = BulletType::Normal;
    Ref<Rigidbody> ownBody;
    Ref<GameObject> direction;  // marker ahead on the bullet's own axis
    float bulletSpeed = 50;
    Ref<Stickman> shooter;
    int damage = 0;
    bool firstHitPending = false;  // set by SetVelocity, cleared by the first fighter hit
    float aliveTime = 0;           // a trigger bullet's lifetime when above 0
    Template burstTemplate;        // what a rocket releases on impact
    Template impactEffect;         // impact effect, may be empty
    bool freezes = false;          // ice: stun and encase instead of damage
    Template iceBlock;             // the ice block
    Ref<AudioSource> soundSource;
    std::string hitClip;
    bool noChildPush = false;  // keeps an explode bullet from pushing its children

    // "bulletType" (0..6 or "normal", "trigger", "rocket", "fire", "explode", "snake", "bounce"),
    // "speed", "aliveTime", "explode", "noEffect", "freezeObject" (content template names),
    // "freezeEffect", "clip", "direction" (name of the marker child)
    void Configure(const nlohmann::json& j) override;
    void Awake() override;
    void OnEnable() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const Collision& c) override;
    void OnTriggerEnter(Collider* other) override;

    void SetVelocity();
    void DisableCollider();

  private:
    Vec2 Heading() const;  // unit vector toward the marker, or zero without one
    Vec2 HitDirection() const;
    void ShowEffect(Vec2 at, float rotation, double seconds);
    void HitFighter(StickmanPart* part, Vec2 point);
    void FreezeFighter(StickmanPart* part, Vec2 point);
    void IgnoreShooterColliders();
    void Land();

    std::string directionName_ = "Direction";
    // A bullet keeps its shooter's side even if the shooter is gone before it lands.
    bool hadShooter_ = false;
    int shooterTeam_ = 0;
    bool pushPending_ = false;  // an explode push waits for the bodies to exist
    bool landed_ = false;
};

// A moving block of a moving map part: flies along moveDirection once started.
class IceBlock : public Component {
  public:
    int scaleMode = 0;   // 0: scaled up at random at its first frame
    int startDelay = 0;  // seconds before it starts
    bool moving = false;
    float bulletSpeed = 8;
    Ref<Rigidbody> ownBody;
    Vec2 moveDirection{-1, 0};

    void Configure(const nlohmann::json& j) override;  // "chekMode", "timedelay", "speed", "vectorMove"
    void Start() override;
    void FixedUpdate() override;
    void Update() override;
    void StartMoving();
    void PauseMove();
};

}  // namespace rb
