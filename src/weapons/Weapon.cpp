/*
 * Runs a weapon through its whole life: lying loose, hinged to a fighter's hand, striking or
 * firing, and dropped again. Touching a living fighter gets a loose weapon picked up; AttachToHand
 * then sets holder and connectingJoint, which the other methods read to tell held from loose. In
 * hand, a melee weapon hurts through its collisions, while a gun spawns bullets or switches on its
 * beam in Attack. DetachFromHand undoes the hold and starts a short guard against the old owner
 * picking it straight up again.
 */
#include "weapons/Weapon.h"

#include <cmath>

#include "fighter/FighterLooks.h"
#include "fighter/FighterRefs.h"
#include "fighter/Stickman.h"
#include "fighter/StickmanHolder.h"
#include "fighter/StickmanMovement.h"
#include "fighter/StickmanPart.h"
#include "fx/Effects.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics.h"
#include "platform/render/Particles.h"
#include "progress/GameConfig.h"
#include "weapons/Bullet.h"
#include "weapons/HitTarget.h"

namespace rb {

namespace {

// Takes a number or a name, where a name's position in the list is its value: for gunType, both 2
// and "flame" give 2. A missing key returns the fallback silently; a bad value logs a warning and
// returns it too.
template <class E>
E EnumValue(const nlohmann::json& j, const char* key, E fallback, std::initializer_list<const char*> names) {
    if (!j.contains(key)) return fallback;
    const auto& v = j[key];
    if (v.is_number_integer()) {
        int i = v.get<int>();
        if (i >= 0 && i < static_cast<int>(names.size())) return static_cast<E>(i);
    } else if (v.is_string()) {
        int i = 0;
        for (const char* n : names) {
            if (v.get<std::string>() == n) return static_cast<E>(i);
            ++i;
        }
    }
    LogWarning("weapon: bad \"", key, "\" ", v.dump(), "; keeping ", static_cast<int>(fallback));
    return fallback;
}

// Searches depth first, so a match deep under the first child wins over a later direct child. The
// root itself is not compared.
GameObject* FindChild(GameObject* root, const std::string& name) {
    if (!root || name.empty()) return nullptr;
    for (auto* t : root->transform().children()) {
        GameObject* c = t;
        if (c->name == name) return c;
        if (GameObject* deeper = FindChild(c, name)) return deeper;
    }
    return nullptr;
}

bool SoundOn() {
    return GameConfig::Sound() > 0;
}
}  // namespace

// Limits keep later code workable: at least 1 round, 0.02 seconds between attacks, a range of 1
// and no negative damage. Missing keys keep the current values.
void Weapon::Configure(const nlohmann::json& j) {
    id = json::Int(j, "id", id);
    type = EnumValue(j, "weaponType", type, {"melee", "ranged"});
    gunType = EnumValue(j, "gunType", gunType, {"normal", "shotgun", "flame", "laser"});
    maxRounds = std::max(1, json::Int(j, "maxRounds", maxRounds));
    randomDelay = json::Bool(j, "randomDelay", randomDelay);
    attackDelay = std::max(0.02f, json::Float(j, "attackDelay", attackDelay));
    recoilForce = json::Float(j, "recoilForce", recoilForce);
    damage = std::max(0, json::Int(j, "damage", damage));
    preferredRange = std::max(1.0f, json::Float(j, "preferedRange", preferredRange));
    flipMargin = json::Float(j, "zScale", flipMargin);
    if (j.contains("bullet")) bulletPrefab = Template::FromContent(json::String(j, "bullet"));
    muzzleName_ = json::String(j, "muzzle", muzzleName_);
    beamName_ = json::String(j, "beam", beamName_);
    sightName_ = json::String(j, "sight", sightName_);
    attackClip.name = json::String(j, "clip", attackClip.name);
    attackClip2.name = json::String(j, "clip2", attackClip2.name);
    if (j.contains("impact") && j["impact"].is_array()) {
        // A given list replaces the old one as a whole; entries that are not strings are skipped.
        impactClips.clear();
        for (auto& c : j["impact"])
            if (c.is_string()) impactClips.push_back({c.get<std::string>()});
    }
}

void Weapon::Awake() {
    if (!rigidBody) rigidBody = GetComponent<Rigidbody>();
    colliders.clear();
    for (Collider* c : gameObject()->GetComponentsInChildren<Collider>(true)) colliders.push_back(c);
    if (!soundSource) soundSource = GetComponent<AudioSource>();
    if (!soundSource) soundSource = gameObject()->AddComponent<AudioSource>();
    const auto& kids = transform().children();
    // The order of the children matters: unless set beforehand, the first is the sprite that
    // FaceAim mirrors and the second is the glow.
    if (!facingSprite && !kids.empty()) facingSprite = kids[0];
    if (!glow && kids.size() >= 2) glow = kids[1];
    // The hand hinge has a stiff spring and no damper, so this cap limits how fast it can spin the
    // weapon.
    if (Rigidbody* b = rigidBody.get()) b->maxAngularVelocity = 40;
    currentNumRounds = maxRounds;
    if (!muzzleTransform) muzzleTransform = FindChild(gameObject(), muzzleName_);
    // Without a named muzzle the weapon itself takes that role, so shots leave from its own
    // position.
    if (!muzzleTransform) muzzleTransform = gameObject();
    if (!beamBullet && !beamName_.empty())
        if (GameObject* b = FindChild(gameObject(), beamName_)) beamBullet = b->GetComponent<Bullet>();
    if (!sight && !sightName_.empty()) sight = FindChild(gameObject(), sightName_);
    if (GameObject* l = sight.get()) l->SetActive(false);
    if (Bullet* beam = beamBullet.get()) beam->gameObject()->SetActive(false);
    if (type == WeaponType::Ranged && gunType != GunType::Laser && bulletPrefab.empty())
        LogWarning("weapon '", gameObject()->name, "' is a gun without a bullet; it will fire nothing");
    HideGlow();
    // A weapon left lying starts to glow after 8 seconds; AttachToHand cancels this if it is
    // picked up sooner.
    Invoke("ShowGlow", 8, [this] { ShowGlow(); });
}

void Weapon::ShowGlow() {
    if (GameObject* g = glow.get()) g->SetActive(true);
}

void Weapon::HideGlow() {
    if (GameObject* g = glow.get()) g->SetActive(false);
}

// ---- holding ----

void Weapon::AttachToHand(StickmanHolder* h) {
    // An existing joint means the weapon is already held, so a second call changes nothing until
    // DetachFromHand has run.
    if (connectingJoint || !h) return;
    holder = h;
    Stickman* owner = h->stickman.get();
    // Colliders stay off while the weapon jumps to the hand and come back once it is hinged and
    // its owner is set to ignore them. Otherwise it could knock the owner away.
    for (auto& c : colliders)
        if (Collider* col = c.get()) col->SetEnabled(false);
    if (owner) {
        std::vector<Collider*> raw;
        for (auto& c : colliders)
            if (c) raw.push_back(c.get());
        owner->SetIgnoreColliders(raw, true);
    }
    // Placed at the grip before the hinge is made: the hinge holds the weapon where it is.
    transform().SetParent(h->gameObject(), false);
    GameObject* grip = h->holdTransform.get();
    // The grip's local position is copied, which puts the weapon on the grip when both hang from
    // the same parent.
    transform().localPosition = grip ? grip->transform().localPosition : Vec2{};
    transform().localScale = {1, 1};
    transform().localRotation = 0;
    if (Rigidbody* b = rigidBody.get()) {
        // Taking over the hand's velocity keeps the new hinge from jerking a moving fighter.
        b->SetVelocity(h->part && h->part->RBody() ? h->part->RBody()->velocity() : Vec2{});
        b->SetAngularVelocity(0);
        b->SetUseGravity(false);
    }
    auto* joint = gameObject()->AddComponent<HingeJoint>();
    // A holder without a part offers its own body to the hinge instead.
    joint->connectedBody = h->part ? h->part->RBody() : h->GetComponent<Rigidbody>();
    joint->anchor = {0, 0};
    joint->useSpring = true;
    joint->spring = 2500;
    joint->damper = 0;
    joint->targetAngle = 0;
    joint->Connect();
    connectingJoint = joint;
    for (auto& c : colliders)
        if (Collider* col = c.get()) col->SetEnabled(true);
    // The beam is not spawned by Fire, so it learns its shooter here; Bullet uses that to spare
    // the owner and to credit the hits.
    if (Bullet* beam = beamBullet.get()) beam->shooter = owner;
    if (GameObject* l = sight.get()) l->SetActive(true);
    CancelInvoke("ShowGlow");
    HideGlow();
}

// Does nothing unless the weapon is held. The old owner must be read before holder is cleared,
// because the guard needs to know whom to keep off.
void Weapon::DetachFromHand() {
    if (!connectingJoint) return;
    Stickman* old = holder ? holder->stickman.get() : nullptr;
    StartCoroutine(GuardAgainstRepick(old));
    transform().SetParent(nullptr, true);
    holder.reset();
    if (Rigidbody* b = rigidBody.get()) b->SetUseGravity(true);
    if (HingeJoint* j = connectingJoint.get()) Destroy(j);
    connectingJoint.reset();
    // Dropping a laser in mid attack must also put out its beam.
    StopAttack();
    if (GameObject* l = sight.get()) l->SetActive(false);
    Invoke("ShowGlow", 5, [this] { ShowGlow(); });
}

// For 2 seconds the old owner can neither pick the weapon up by touch nor collide with it. The
// owner is passed as a Ref, so the code after the wait can tell whether the fighter still exists.
Routine Weapon::GuardAgainstRepick(Ref<Stickman> oldOwner) {
    recentOwner = oldOwner;
    co_await WaitForSeconds{2};
    if (Stickman* s = oldOwner.get()) {
        std::vector<Collider*> raw;
        for (auto& c : colliders)
            if (c) raw.push_back(c.get());
        // A weapon that the old owner took back meanwhile stays out of its own way.
        if (!(holder && holder->stickman.get() == s)) s->SetIgnoreColliders(raw, false);
    }
    // If someone else dropped the weapon during the wait, recentOwner is theirs by now and is left
    // for their own guard to clear.
    if (recentOwner.get() == oldOwner.get()) recentOwner.reset();
}

// ---- contacts ----

void Weapon::OnCollisionEnter(const Collision& c) {
    GameObject* other = c.gameObject;
    if (!other) return;
    // A fighter's part: a loose weapon is picked up, a held melee weapon strikes.
    if (other->CompareTag("Stickman")) {
        StickmanPart* part = other->GetComponentInParent<StickmanPart>();
        Stickman* touched = part ? part->stickman.get() : nullptr;
        if (!holder) {
            // The recentOwner test keeps a weapon just dropped from jumping back into the same
            // hand.
            if (touched && touched->IsAlive() && touched->holder && touched != recentOwner.get())
                touched->holder->PickUpWeapon(this, false);
            return;
        }
        Stickman* owner = holder->stickman.get();
        StickmanMovement* m = owner ? owner->movement.get() : nullptr;
        // A held gun does nothing on touching a fighter, and neither does a melee weapon unless
        // its owner is in an attack.
        if (type != WeaponType::Melee || !m || !m->Attacking() || !part) return;
        // The sound comes before the checks on side and repeat, so a swing against an ally or the
        // same victim is heard but does no harm.
        if (!impactClips.empty() && SoundOn() && soundSource) {
            soundSource->volume = GameConfig::Sound() * 0.15f;
            soundSource->PlayOneShot(
                impactClips[Engine::current().random().Range(0, static_cast<int>(impactClips.size()))]);
        }
        if (!touched || !touched->IsAlive() || touched->allyFlag == owner->allyFlag ||
            touched == lastMeleeVictim.get())
            return;
        StartCoroutine(RememberMeleeVictim(touched));
        Vec2 hand = holder->transform().position();
        Vec2 dir = (other->transform().position() - hand).Normalized();
        // The height is replaced so that a blow drives downward wherever it lands: a part 3 to the
        // right and 4 up gives (0.6, 0.8), which becomes (0.6, -0.5).
        dir.y = -0.5f;
        part->DirectHit(hand, dir, static_cast<int>(owner->hitMultiplier * static_cast<float>(damage)),
                        owner);
        if (owner->gameObject()->activeInHierarchy())
            if (GameParticlesManager* pm = GameParticlesManager::Instance()) {
                // The arc cosine gives only 0 to 180 degrees, so the sign comes from y: (0.6,
                // -0.5) ends as about -39.8. The clamp keeps rounding from pushing the input out
                // of range.
                float deg = std::acos(std::clamp(dir.Normalized().x, -1.0f, 1.0f)) / kDeg2Rad;
                if (dir.y < 0) deg = -deg;
                pm->ShowHitParticle(hand, deg, touched->looks ? touched->looks->handColor : Color::White());
            }
        return;
    }
    // Only a weapon in hand strikes a target; a loose one lying against it does nothing.
    if (HitTarget* target = other->GetComponent<HitTarget>(); target && holder)
        if (Stickman* owner = holder->stickman.get()) target->OnStruck(owner);
}

// One swing can touch several parts of a fighter, so for 0.18 seconds that victim is not hurt
// again. If A is hit at 0 and B at 0.1, A's timer finds B stored and leaves it.
Routine Weapon::RememberMeleeVictim(Ref<Stickman> victim) {
    lastMeleeVictim = victim;
    co_await WaitForSeconds{0.18};
    if (lastMeleeVictim.get() == victim.get()) lastMeleeVictim.reset();
}

// ---- firing ----

float Weapon::BulletRotation(float extraDegrees) const {
    // Shots are turned a quarter turn back from the weapon's rotation: at 0 degrees with 10 extra,
    // the result is -80 degrees, returned in radians.
    return transform().rotation() + (extraDegrees - 90.0f) * kDeg2Rad;
}

// Spawns one bullet. The owner goes in before SetVelocity, which reads the side and the colliders
// to ignore from it, and the damage follows.
void Weapon::Fire(Vec2 at, float rotation, Stickman* owner) {
    if (bulletPrefab.empty()) return;
    GameObject* o = Instantiate(bulletPrefab, at, rotation);
    Bullet* b = o ? o->GetComponent<Bullet>() : nullptr;
    if (!b) return;
    if (owner) {
        b->shooter = owner;
        b->SetVelocity();
        b->damage = damage;
    }
}

// Makes one attack. Neither the rounds left nor GetDelay is looked at here, so the caller has to
// do the pacing.
void Weapon::Attack() {
    Stickman* owner = holder ? holder->stickman.get() : nullptr;
    Vec2 muzzle = muzzleTransform ? muzzleTransform->transform().position() : transform().position();
    // Across the barrel.
    Vec2 across = Rotate({1, 0}, transform().rotation());
    switch (gunType) {
        case GunType::Normal:
            if (ParticleSystem* p = muzzleFlash.get()) p->Play();
            Fire(muzzle, BulletRotation(), owner);
            break;
        case GunType::Shotgun:
            if (ParticleSystem* p = muzzleFlash.get()) p->Play();
            // Four pellets fan out unevenly around the muzzle: offsets of -1, -0.5, 0 and 0.5
            // across the barrel, with extra angles of -20, -10, 0 and 10 degrees.
            for (int i = -2; i <= 1; ++i)
                Fire(muzzle + across * (static_cast<float>(i) * 0.5f),
                     BulletRotation(static_cast<float>(i) * 10), owner);
            break;
        case GunType::Flame: {
            // Each call throws one flame at a random one of four places: a = 0 gives offset -1 and
            // -30 degrees, a = 3 gives 0.5 and 15 degrees.
            int a = Engine::current().random().Range(0, 4);
            Fire(muzzle + across * (static_cast<float>(a - 2) * 0.5f),
                 BulletRotation(static_cast<float>(a - 2) * 15), owner);
            break;
        }
        case GunType::Laser:
            if (Bullet* beam = beamBullet.get()) {
                // The beam stays on after this call and goes on hurting until StopAttack switches
                // it off.
                beam->gameObject()->SetActive(true);
                beam->damage = damage;
                if (owner) beam->shooter = owner;
            }
            laserAttacking = true;
            break;
    }
    PlayAttackSound();
    // An attack costs one round however many pellets it fires, and a demo fighter uses none.
    if (owner && !owner->demo) currentNumRounds -= 1;
}

void Weapon::StopAttack() {
    if (gunType != GunType::Laser) return;
    if (Bullet* beam = beamBullet.get()) beam->gameObject()->SetActive(false);
    laserAttacking = false;
}

void Weapon::PlayAttackSound() {
    if (!SoundOn() || !soundSource) return;
    // Some ids play quieter than the sound setting: id 9 at a setting of 0.8 plays at 0.2.
    float f = id == 0 ? 0.85f : id == 3 ? 0.95f : id == 9 ? 0.25f : 1.0f;
    soundSource->volume = GameConfig::Sound() * f;
    // When a second clip is set, each of the two has an even chance.
    const bool second = !attackClip2.empty() && Engine::current().random().Range(0, 2) == 1;
    const AudioClip& c = second ? attackClip2 : attackClip;
    if (!c.empty()) soundSource->PlayOneShot(c);
}

void Weapon::FaceAim() {
    if (type != WeaponType::Ranged) return;
    GameObject* s = facingSprite.get();
    if (!s) return;
    // Wraps the angle to above -180 and up to 180, so 270 becomes -90.
    float z = std::remainder(transform().rotation() / kDeg2Rad, 360.0f);
    if (z <= -180) z += 360;
    Vec2& scale = s->transform().localScale;
    // With a margin of 10, angles from 10 to 170 show the sprite as it is and -170 to -10 mirror
    // it. In the gaps around 0 and 180 the last side is kept, so it does not flicker there.
    if (flipMargin < z && z < 180 - flipMargin)
        scale.x = std::fabs(scale.x);
    else if (-(180 - flipMargin) < z && z < -flipMargin)
        scale.x = -std::fabs(scale.x);
}

// A random delay is drawn anew at each call: 0.2 seconds becomes something from 0.18 to 0.25.
float Weapon::GetDelay() const {
    if (!randomDelay) return attackDelay;
    return attackDelay * Engine::current().random().Range(0.9f, 1.25f);
}

}  // namespace rb
