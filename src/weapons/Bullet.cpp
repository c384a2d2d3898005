/*
 * Flies shots and moving map blocks from their template settings to their removal. A bullet reads
 * its settings, finds its parts in Awake and is launched by SetVelocity, which also stores the
 * shooter's side and arms the first hit. From then on FixedUpdate steers it, and a solid contact
 * or a trigger overlap decides whom it hurts, by two separate paths with their own rules. A rocket
 * passes its shooter, side and damage to the burst it releases. The block at the end shares none
 * of this: it waits out a delay, then drifts until it leaves its bounds.
 */
#include "weapons/Bullet.h"

#include <array>
#include <cmath>
#include <nlohmann/json.hpp>

#include "fighter/FighterRefs.h"
#include "fighter/Stickman.h"
#include "fighter/StickmanMovement.h"
#include "fighter/StickmanPart.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics.h"
#include "progress/GameConfig.h"
#include "weapons/HitTarget.h"

namespace rb {

namespace {
// The position of a name is its BulletType value, so the order must match the enum: "fire" at
// index 3 becomes BulletType::Fire.
constexpr std::array<const char*, 7> kTypeNames = {"normal",  "trigger", "rocket", "fire",
                                                   "explode", "snake",   "bounce"};

// Only a missing key yields the fallback. A value that is present but bad becomes Normal, even if
// the bullet had another type before.
BulletType ReadType(const nlohmann::json& j, BulletType fallback) {
    auto it = j.find("bulletType");
    if (it == j.end()) return fallback;
    if (it->is_number_integer()) {
        int v = it->get<int>();
        if (v >= 0 && v < static_cast<int>(kTypeNames.size())) return static_cast<BulletType>(v);
        LogWarning("bullet: bulletType ", v, " is out of range; using normal");
        return BulletType::Normal;
    }
    if (it->is_string()) {
        const std::string name = it->get<std::string>();
        for (size_t i = 0; i < kTypeNames.size(); ++i)
            if (name == kTypeNames[i]) return static_cast<BulletType>(i);
        LogWarning("bullet: unknown bulletType '", name, "'; using normal");
        return BulletType::Normal;
    }
    LogWarning("bullet: bulletType is neither a number nor a name; using normal");
    return BulletType::Normal;
}

// A content template named by key, or none when the key is absent or empty.
Template ReadTemplate(const nlohmann::json& j, const char* key) {
    std::string name = json::String(j, key);
    return name.empty() ? Template{} : Template::FromContent(name);
}

bool SoundOn() {
    return GameConfig::Sound() > 0;
}

// Searches upward, so a collider hanging below a body part still leads to that part.
StickmanPart* PartOf(GameObject* o) {
    return o ? o->GetComponentInParent<StickmanPart>() : nullptr;
}
}  // namespace

// ---- Bullet ----

void Bullet::Configure(const nlohmann::json& j) {
    // Each current value serves as the default for its own key, so settings that name few keys
    // leave the rest alone.
    type = ReadType(j, type);
    float speed = json::Float(j, "speed", bulletSpeed);
    // The sign would turn the flight around, as velocity is heading times speed; a negative value
    // therefore keeps the speed held before.
    if (speed < 0) {
        LogWarning("bullet: negative speed ", speed, "; using ", bulletSpeed);
        speed = bulletSpeed;
    }
    bulletSpeed = speed;
    aliveTime = json::Float(j, "aliveTime", aliveTime);
    freezes = json::Bool(j, "freezeEffect", freezes);
    hitClip = json::String(j, "clip", hitClip);
    directionName_ = json::String(j, "direction", directionName_);
    // A missing key keeps the template already set, while a key with an empty name clears it.
    if (j.contains("explode")) burstTemplate = ReadTemplate(j, "explode");
    if (j.contains("noEffect")) impactEffect = ReadTemplate(j, "noEffect");
    if (j.contains("freezeObject")) iceBlock = ReadTemplate(j, "freezeObject");
    if (type == BulletType::Rocket && burstTemplate.empty())
        LogWarning("bullet: a rocket without an 'explode' template bursts into nothing");
    if (freezes && iceBlock.empty())
        LogWarning("bullet: an ice bullet without a 'freezeObject' template stuns without a block");
}

// References that are already set are kept; only the empty ones are looked up.
void Bullet::Awake() {
    if (!soundSource) soundSource = GetComponent<AudioSource>();
    if (!ownBody) ownBody = GetComponent<Rigidbody>();  // its own only: a beam must not drive its gun
    if (!direction && !directionName_.empty()) direction = transform().Find(directionName_);
    // With aliveTime 0 nothing is scheduled: the bullet stays and its collider keeps working, as a
    // beam on a gun needs.
    if (type == BulletType::Trigger && aliveTime > 0) {
        Destroy(gameObject(), aliveTime);
        // A blast hurts only as it appears.
        Invoke("DisableCollider", 0.1, [this] { DisableCollider(); });
    }
}

// A bouncing shot outlives its collisions, so this timer is what removes it. The explode push is
// only noted here and given in the next FixedUpdate.
void Bullet::OnEnable() {
    if (type == BulletType::Bounce) Destroy(gameObject(), 3.0);
    if (type == BulletType::Explode) pushPending_ = true;
}

// The marker's place sets the course: a bullet at (2, 1) with its marker at (2, 4) heads along (0,
// 1).
Vec2 Bullet::Heading() const {
    GameObject* marker = direction.get();
    if (!marker) return {};
    return (marker->transform().position() - transform().position()).Normalized();
}

// The shove of a trigger hit: along the flight, or along the bullet's axis when it does not move
// by itself (a beam on its gun, a blast standing still).
Vec2 Bullet::HitDirection() const {
    if (Rigidbody* b = ownBody.get()) {
        Vec2 v = b->velocity().Normalized();
        if (v.x != 0 || v.y != 0) return v;
    }
    return Heading();
}

// Set shooter before calling this, because the side and the ignored colliders are taken from it
// here. Without a marker it returns before any of that happens.
void Bullet::SetVelocity() {
    if (!direction) {
        LogWarning("bullet '", gameObject()->name, "' has no direction marker; it stays where it is");
        return;
    }
    firstHitPending = true;
    if (Stickman* s = shooter.get()) {
        hadShooter_ = true;
        shooterTeam_ = s->allyFlag;
        IgnoreShooterColliders();
    }
    if (Rigidbody* b = ownBody.get()) {
        b->SetVelocity(Heading() * bulletSpeed);
        // FixedUpdate does not renew a flame's velocity, so gravity bends its path into an arc.
        if (type == BulletType::Fire) b->SetUseGravity(true);
    }
}

// A shot leaves through its own shooter's body and gun instead of vanishing in them.
void Bullet::IgnoreShooterColliders() {
    Stickman* s = shooter.get();
    GameObject* root = s ? FighterRoot(s->gameObject()) : nullptr;
    if (!root) return;
    // Every collider of the bullet is paired with every collider under the fighter's root: 2 of
    // its own against 12 make 24 ignored pairs.
    std::vector<Collider*> mine = gameObject()->GetComponentsInChildren<Collider>(true);
    if (mine.empty()) return;
    PhysicsWorld& world = Physics::World();
    for (Collider* theirs : root->GetComponentsInChildren<Collider>(true))
        for (Collider* own : mine) world.IgnoreCollision(own, theirs, true);
}

// Only colliders on the bullet's own object are switched off; those on its children stay as they
// are.
void Bullet::DisableCollider() {
    for (Collider* c : gameObject()->GetComponents<Collider>()) c->SetEnabled(false);
}

void Bullet::FixedUpdate() {
    if (pushPending_) {
        pushPending_ = false;
        // The push points against the bullet's own up axis with bulletSpeed as its strength: at
        // speed 50 and up (0, 1) it is (0, -50). It is given once.
        const Vec2 push = transform().up() * -bulletSpeed;
        const auto& kids = transform().children();
        // With children, the pieces are pushed and the bullet's own body is not; the own body is
        // used only when there are none.
        if (kids.empty()) {
            if (Rigidbody* b = ownBody.get()) b->AddForce(push);
        } else if (!noChildPush) {
            for (GameObject* kid : kids)
                if (auto* b = kid->GetComponent<Rigidbody>()) b->AddForce(push);
        }
    }
    // Setting the velocity anew at each physics step keeps gravity and knocks from bending the
    // course, and lets the flight follow the marker when the bullet turns.
    switch (type) {
        case BulletType::Normal:
        case BulletType::Trigger:
        case BulletType::Rocket:
        case BulletType::Snake:
            if (direction)
                if (Rigidbody* b = ownBody.get()) b->SetVelocity(Heading() * bulletSpeed);
            break;
        default:
            break;  // fire, explode and bounce fly freely
    }
}

void Bullet::ShowEffect(Vec2 at, float rotation, double seconds) {
    if (impactEffect.empty()) return;
    if (GameObject* fx = Instantiate(impactEffect, at, rotation)) Destroy(fx, seconds);
}

void Bullet::OnCollisionEnter(const Collision& c) {
    if (type == BulletType::Explode) return;
    // Once the bullet is being removed, further contacts must do nothing, or one shot could burst
    // and strike twice.
    if (destroying() || gameObject()->destroyed()) return;
    GameObject* other = c.gameObject;
    // A collision without contact points falls back to the bullet's own position.
    const Vec2 point = c.contacts.empty() ? transform().position() : c.contacts[0].point;

    if (soundSource && !hitClip.empty() && SoundOn()) {
        soundSource->volume = GameConfig::Sound();
        soundSource->PlayOneShot(AudioClip{hitClip});
    }
    // Half a turn from the bullet's rotation, so the effect faces back the way the shot came.
    const float effectRotation = transform().rotation() - kPi;
    ShowEffect(point, effectRotation, 5.0);

    if (other && other->CompareTag("Stickman")) {
        if (StickmanPart* part = PartOf(other)) HitFighter(part, point);
    } else if (other && !other->CompareTag("Ground")) {
        if (HitTarget* target = other->GetComponent<HitTarget>()) target->OnStruck(shooter.get());
    }
    if (other && other->CompareTag("Ground")) ShowEffect(point, effectRotation, 5.0);

    if (type == BulletType::Rocket && !burstTemplate.empty()) {
        GameObject* burst = Instantiate(burstTemplate, point, transform().rotation());
        Bullet* b = burst ? burst->GetComponent<Bullet>() : nullptr;
        if (b) {
            b->shooter = shooter;
            // SetVelocity needs the shooter, so that is handed over first; the damage follows, in
            // the same order as for a fired shot.
            b->SetVelocity();
            b->damage = damage;
            // If the shooter is already gone, SetVelocity could not record a side on the burst.
            // Copying the rocket's side keeps HitFighter from taking the burst for a trap's shot
            // that hurts anybody.
            if (!b->hadShooter_ && hadShooter_) {
                b->hadShooter_ = true;
                b->shooterTeam_ = shooterTeam_;
            }
        } else if (burst) {
            LogWarning("rocket '", gameObject()->name, "': its burst '", burstTemplate.id(),
                       "' is not a bullet");
        }
    }
    if (type != BulletType::Bounce) Destroy(gameObject());
}

void Bullet::HitFighter(StickmanPart* part, Vec2 point) {
    // Decides what a solid hit does to a fighter: a trap's shot always lands, a fighter's shot
    // lands once and on an enemy only, and an ice shot freezes instead of hurting.
    Stickman* victim = part->stickman.get();
    if (!victim) return;
    Stickman* s = shooter.get();
    if (!s && !hadShooter_) {
        // A trap's shot: anybody, every time, credited to nobody.
        part->DirectHit(point, Heading(), damage, nullptr);
        return;
    }
    const int team = s ? s->allyFlag : shooterTeam_;
    // Allies and the dead do not use up the hit, so a bouncing shot can touch them and still hurt
    // a living enemy later, but just one.
    if (!victim->IsAlive() || victim->allyFlag == team || !firstHitPending) return;
    firstHitPending = false;
    if (freezes) {
        FreezeFighter(part, point);
        return;
    }
    // A shooter that is gone adds no bonus. The product is cut to a whole number: 1.5 times 25
    // gives 37.
    const float multiplier = s ? s->hitMultiplier : 1.0f;
    part->DirectHit(point, Heading(), static_cast<int>(multiplier * static_cast<float>(damage)), s);
}

// The stun comes first and does not depend on the block. Stun, block and joint are all given 3
// seconds, so the fighter comes free as the ice goes.
void Bullet::FreezeFighter(StickmanPart* part, Vec2 point) {
    Stickman* victim = part->stickman.get();
    if (StickmanMovement* m = victim ? victim->movement.get() : nullptr) m->Stun(3.0f);
    if (iceBlock.empty()) return;
    GameObject* block = Instantiate(iceBlock, point, 0);
    if (!block) return;
    Destroy(block, 3.0);
    Rigidbody* blockBody = block->GetComponent<Rigidbody>();
    if (!blockBody || !part->RBody()) {
        LogWarning("ice block '", iceBlock.id(), "' has no body to hold the fighter");
        return;
    }
    // The block holds the part; it must not shove the rest of the body apart.
    if (GameObject* root = FighterRoot(part->gameObject())) {
        PhysicsWorld& world = Physics::World();
        for (Collider* ice : block->GetComponentsInChildren<Collider>(true))
            for (Collider* body : root->GetComponentsInChildren<Collider>(true))
                world.IgnoreCollision(ice, body, true);
    }
    // The joint sits on the struck part and ties it to the block; connectedBody has to be set
    // before Connect.
    auto* joint = part->gameObject()->AddComponent<FixedJoint>();
    joint->connectedBody = blockBody;
    joint->Connect();
    part->DestroyFixedJoint(joint, 3.0f);
}

void Bullet::OnTriggerEnter(Collider* other) {
    // Overlaps follow looser rules than HitFighter: the shooter is the one fighter spared, and
    // neither side nor firstHitPending is looked at.
    if (type == BulletType::Explode || !other) return;
    if (destroying() || gameObject()->destroyed()) return;
    GameObject* o = other->gameObject();
    if (!impactEffect.empty()) ShowEffect(transform().position(), 0, 2.0);

    bool stops = false;
    if (o->CompareTag("Stickman")) {
        StickmanPart* part = PartOf(o);
        Stickman* victim = part ? part->stickman.get() : nullptr;
        if (victim && victim != shooter.get()) {
            // An overlap brings no contact point, so the part's own position stands in for it.
            part->DirectHit(part->transform().position(), HitDirection(), damage, shooter.get());
            stops = true;
        }
    } else if (o->CompareTag("Ground")) {
        stops = true;
    }
    if (stops && type == BulletType::Fire) Land();
}

// A flame burns where it landed for a while.
void Bullet::Land() {
    // A flame can overlap several things as it comes down; only the first landing counts.
    if (landed_) return;
    landed_ = true;
    DisableCollider();
    if (Rigidbody* b = ownBody.get()) {
        // With its collider off nothing would hold the flame up, so gravity and all motion must
        // stop too.
        b->SetUseGravity(false);
        b->SetVelocity({0, 0});
        b->SetAngularVelocity(0);
    }
    Destroy(gameObject(), 2.0);
}

// ---- IceBlock ----

void IceBlock::Configure(const nlohmann::json& j) {
    // Missing keys keep the current values. A negative delay becomes 0, while a negative speed
    // keeps the speed held before.
    scaleMode = json::Int(j, "chekMode", scaleMode);
    int delay = json::Int(j, "timedelay", startDelay);
    if (delay < 0) {
        LogWarning("moving block: negative timedelay ", delay, "; starting at once");
        delay = 0;
    }
    startDelay = delay;
    float speed = json::Float(j, "speed", bulletSpeed);
    if (speed < 0) {
        LogWarning("moving block: negative speed ", speed, "; using ", bulletSpeed);
        speed = bulletSpeed;
    }
    bulletSpeed = speed;
    moveDirection = json::Vector(j, "vectorMove", moveDirection);
}

void IceBlock::Start() {
    if (scaleMode == 0) {
        // One random factor scales both axes, so the shape is kept: (1, 2) times 2 gives (2, 4).
        // The colliders are then rebuilt to fit the new size.
        transform().localScale = transform().localScale * Engine::current().random().Range(1.5f, 3.0f);
        for (Collider* c : gameObject()->GetComponentsInChildren<Collider>(true)) c->Rebuild();
    }
    Invoke("StartMoving", startDelay, [this] { StartMoving(); });
    if (!ownBody) ownBody = GetComponent<Rigidbody>();
}

// The body is released from kinematic so that the velocity set in FixedUpdate can carry it;
// PauseMove reverses both steps.
void IceBlock::StartMoving() {
    moving = true;
    if (Rigidbody* b = ownBody.get()) b->SetKinematic(false);
}

void IceBlock::PauseMove() {
    moving = false;
    if (Rigidbody* b = ownBody.get()) b->SetKinematic(true);
}

void IceBlock::FixedUpdate() {
    if (!moving || gameObject()->destroyed()) return;
    if (Rigidbody* b = ownBody.get()) b->SetVelocity(moveDirection * bulletSpeed);
    const Vec2 p = transform().position();
    // With the default direction and speed, a block starting at x = 10 covers 80 units at 8 a
    // second and is removed after about 10 seconds.
    if (p.x < -70 || p.y > 70 || p.y < -70) Destroy(gameObject());
}

void IceBlock::Update() {
    // Moves blocks that have no body; those with one are driven by FixedUpdate, so no block is
    // moved twice. A frame of 0.02 seconds at speed 8 shifts it by 0.16.
    if (!moving || ownBody) return;
    transform().SetPosition(transform().position() + moveDirection * (Time::deltaTime() * bulletSpeed));
}

}  // namespace rb
