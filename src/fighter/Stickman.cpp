/*
 * Holds one fighter's state and turns hits, boosters and death into events that its looks, voice
 * and the match can follow. Configure stores template values and part names, Awake resolves them
 * into references and back-links, and Start sets up collisions between the parts. Damage goes
 * through TakeDamage, which applies the grace period and shield, lowers the health and, on a
 * lethal hit, ends in BreakAllJoints. Boosters do nothing for a dead fighter, and the timed ones
 * run as coroutines. The probes at the end query the physics world through groundLayerMask.
 */
#include "fighter/Stickman.h"

#include <cmath>

#include "fighter/FighterLooks.h"
#include "fighter/FighterVoice.h"
#include "fighter/PartAnimationController.h"
#include "fighter/SpiderWebShooter.h"
#include "fighter/StickmanHolder.h"
#include "fighter/StickmanMaintainHeight.h"
#include "fighter/StickmanMovement.h"
#include "fighter/StickmanPart.h"
#include "fighter/TunnelGuard.h"
#include "fx/Effects.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Trace.h"
#include "platform/physics/Physics.h"
#include "platform/store/KeyValueStore.h"
#include "progress/HeroTable.h"
#include "weapons/Weapon.h"

namespace rb {

namespace {
// Each fighter gets its own negative collision group, so its parts never collide.
int16_t NextFighterGroup() {
    static int16_t next = -1;
    int16_t g = next;
    // Runs -1, -2 and so on down to -32000, then starts again at -1, which keeps the value inside
    // int16_t.
    next = next <= -32000 ? -1 : static_cast<int16_t>(next - 1);
    return g;
}

int TutorialStage() {
    // Reads -1 when no stage has been stored.
    return KeyValueStore::instance().GetInt("GameTutorial", -1);
}

template <class T>
Ref<T> FindRef(GameObject* root, const std::string& name) {
    // An empty name means the template gave none, so it yields an empty reference without a
    // search.
    if (name.empty()) return {};
    GameObject* o = root->transform().Find(name);
    return o ? Ref<T>(o) : Ref<T>();
}

std::string FighterName(const Stickman* s) {
    if (!s) return "";
    return s->gameObject()->name;
}
}  // namespace

void Stickman::Configure(const nlohmann::json& j) {
    maxHealth = json::Int(j, "maxHealth", maxHealth);
    unarmedAttackDamage = json::Int(j, "unarmedAttackDamage", unarmedAttackDamage);
    specialAttackTime = json::Float(j, "specialAttackTime", specialAttackTime);
    deathImpulse = json::Float(j, "deathImpulse", deathImpulse);
    hitColor_ = json::ColorValue(j, "hitColor", hitColor_);
    handColor_ = json::ColorValue(j, "handColor", handColor_);
    torsoName_ = json::String(j, "torso", torsoName_);
    headName_ = json::String(j, "head", headName_);
    hipName_ = json::String(j, "hip", hipName_);
    if (j.contains("groundedParts") && j["groundedParts"].is_array())
        for (auto& n : j["groundedParts"])
            if (n.is_string()) groundedNames_.push_back(n.get<std::string>());
    if (j.contains("groundLayers") && j["groundLayers"].is_array()) {
        // A list in the template replaces the default mask instead of adding to it, so an empty
        // list leaves no layer that counts as ground.
        groundLayerMask = 0;
        for (auto& n : j["groundLayers"])
            if (n.is_string()) {
                int l = Layers::NameToLayer(n.get<std::string>());
                if (l < 0)
                    LogWarning("fighter template: unknown ground layer '", n.get<std::string>(), "'");
                else
                    groundLayerMask |= Layers::Bit(l);
            }
    }
}

void Stickman::Awake() {
    // Relies on Configure having run already; a later change to maxHealth has to set currentHealth
    // as well.
    currentHealth = maxHealth;

    // Template references that were given by name.
    GameObject* root = gameObject();
    // Here and below, a reference that is already set wins over the lookup by name.
    if (!torso) torso = FindRef<GameObject>(root, torsoName_);
    if (!head) head = FindRef<GameObject>(root, headName_);
    if (!hip) hip = FindRef<GameObject>(root, hipName_);
    if (groundedParts.empty())
        for (auto& n : groundedNames_) {
            if (auto r = FindRef<GameObject>(root, n))
                groundedParts.push_back(r);
            else
                LogWarning("fighter template: no grounded part '", n, "'");
        }
    if (parts.empty())
        for (auto* p : root->GetComponentsInChildren<StickmanPart>(true)) parts.push_back(p);
    if (!movement) movement = root->GetComponentInChildren<StickmanMovement>(true);
    if (!holder) holder = root->GetComponentInChildren<StickmanHolder>(true);
    if (!grabber) grabber = root->GetComponentInChildren<StickmanGrabber>(true);
    auto named = [&](Ref<GameObject>& field, const char* name) {
        if (!field) field = FindRef<GameObject>(root, name);
    };
    named(claw1, "claw1");
    named(claw2, "claw2");
    auto shooter = [&](Ref<SpiderWebShooter>& field, const char* name) {
        if (field) return;
        if (GameObject* o = root->transform().Find(name)) field = o->GetComponent<SpiderWebShooter>();
    };
    shooter(spiderR, "spiderR");
    shooter(spiderL, "spiderL");
    shooter(ironmanR, "ironmanR");
    shooter(ironmanL, "ironmanL");
    if (!hip) LogError("fighter '", root->name, "' has no hip part");
    // The order matters: head falls back to a torso that may itself have just fallen back to the
    // hip. With only a hip found, all three refer to it.
    if (!torso) torso = hip;
    if (!head) head = torso;

    for (auto& p : parts)
        if (auto* part = p.get()) part->stickman = this;
    if (auto* m = movement.get()) m->stickman = this;
    if (auto* h = holder.get()) h->stickman = this;

    // The looks and the voice: the template's, or made here for a fighter built without them.
    if (!looks) looks = GetComponent<FighterLooks>();
    if (!looks) looks = root->AddComponent<FighterLooks>();
    looks->stickman = this;
    looks->hitColor = hitColor_;
    looks->handColor = handColor_;
    if (!voice) voice = GetComponent<FighterVoice>();
    if (!voice) voice = root->AddComponent<FighterVoice>();
    voice->stickman = this;
}

void Stickman::Start() {
    // Own parts never collide with each other; each part gets a tunnelling guard.
    int16_t group = NextFighterGroup();
    for (auto& p : parts) {
        StickmanPart* part = p.get();
        if (!part) continue;
        part->stickman = this;
        if (auto* c = part->PartCollider()) c->SetCollisionGroup(group);
        auto* guard = part->GetComponent<TunnelGuard>();
        if (!guard) guard = part->gameObject()->AddComponent<TunnelGuard>();
        // The guard watches the same layers as the ground probes.
        guard->mask = groundLayerMask;
    }
}

bool Stickman::HasWeapon() const {
    return holder && holder->currentWeapon;
}
bool Stickman::Grabbing() const {
    return grabber && grabber->connectingJoint;
}
bool Stickman::FightingStance() const {
    return movement && movement->nonWeaponAttack;
}
int Stickman::WeaponRank() const {
    // Unarmed is -1; otherwise the rank is the numeric value of the weapon's type.
    if (!HasWeapon()) return -1;
    return static_cast<int>(holder->currentWeapon->type);
}

void Stickman::SetDelayShoot(float v) {
    specialAttackDelay = v;
    // Listeners get the charge as a fraction: 0.5 seconds of a 2 second charge is sent as 0.25. A
    // charge time of 0 sends nothing, which also avoids dividing by zero.
    if (specialAttackTime > 0 && onSkillCharge.HasListeners())
        onSkillCharge.Raise(this, v / specialAttackTime);
}

void Stickman::FixedUpdate() {
    float dt = Time::deltaTime();
    // Charging stops once the delay reaches specialAttackTime, the same condition
    // SpiderWebShooter::Shoot tests before firing. Spending the charge sets the delay back to 0
    // and it starts to grow again.
    if (specialAttackTime > specialAttackDelay) SetDelayShoot(specialAttackDelay + dt);
}

// ---- damage ----

void Stickman::TakeDamage(Stickman* attacker, int damage, StickmanPart* part) {
    // Dead, harmless, or still within the last hit's grace.
    if (currentHealth <= 0 || damage <= 0 || delayHit) return;
    // A listener may destroy this fighter while an event is being raised. The reference then turns
    // empty, and the checks after the events return before any member is touched.
    Ref<Stickman> self = this;
    // The camera, the bot brain and the daily missions hear of the hit first.
    onHurt.Raise(this, attacker, damage, part);
    if (!self) return;

    // Starts the grace period before the shield is considered, so a shielded hit also holds off
    // the next one.
    DelayMoreHit();

    // A shield takes all but two points and flashes a moment later.
    if (shieldCharges > 0) {
        // At most one flash is pending at a time. The hit leaves shieldCharges as it is; the
        // shield ends by its timer or by a fall.
        if (!IsInvoking("ShieldHit")) Invoke("ShieldHit", 0.05, [this] { onShieldHit.Raise(this); });
        damage = 2;
    }

    // The match may take a lethal hit over (the endless run's one continue).
    if (currentHealth - damage <= 0 && hooks.interceptLethalHit && hooks.interceptLethalHit(*this)) {
        currentHealth = 0;
        BreakAllJoints();
        onKnockedOut.Raise(this);
        return;
    }

    // Health never drops below zero: a hit of 10 at 7 health leaves 0.
    currentHealth = std::clamp(currentHealth - damage, 0, maxHealth);
    onHealthChanged.Raise(this);

    // The looks flash the part; a blow to the head knocks the weapon away.
    onDamaged.Raise(this, damage, part);
    if (!self) return;
    // Comes after onDamaged so its listeners still find the weapon in the hand.
    if (IsHeadPart(part) && HasWeapon()) holder->ThrowWeapon();
    trace::Emit("damage", {{"victim", FighterName(this)},
                           {"attacker", attacker ? nlohmann::json(FighterName(attacker)) : nlohmann::json()},
                           {"damage", damage},
                           {"health", currentHealth}});

    bool diedNow = false;
    if (currentHealth <= 0) {
        diedNow = true;
        trace::Emit("death",
                    {{"victim", FighterName(this)},
                     {"attacker", attacker ? nlohmann::json(FighterName(attacker)) : nlohmann::json()},
                     {"bot", isBot}});
        onDied.Raise(this, attacker);
        if (!self) return;
        onKnockedOut.Raise(this);
        if (!self) return;
        // Comes last because it throws the weapon and destroys the movement component, which the
        // death listeners may still want to read.
        BreakAllJoints();
    }

    // Showcase fighters in the menus.
    if (demo) {
        // When the handler answers true, the health stays as the hit left it. Any other demo
        // fighter is set back to 100, and either way the health event is raised again so displays
        // show the final value.
        if (isBot && onDemoBotHit && onDemoBotHit(this, damage, diedNow)) {
            // handled by the fighter-select screen
        } else {
            currentHealth = 100;
        }
        onHealthChanged.Raise(this);
    }
}

bool Stickman::IsHeadPart(const StickmanPart* part) {
    // Matches "Head" anywhere in the object's name, with that capital. A hit with no part is not a
    // head hit.
    return part && part->gameObject()->name.find("Head") != std::string::npos;
}

void Stickman::TakeFallDamage() {
    if (shieldCharges > 0) {
        onShieldHit.Raise(this);
        // The shield has to go first, or TakeDamage would cut the 9999 down to 2 and the fall
        // would be survivable.
        shieldCharges = 0;
    }
    TakeDamage(nullptr, 9999, nullptr);
}

void Stickman::DelayMoreHit() {
    delayHit = true;
    // A hit at 1.00 seconds makes the fighter ignore others until about 1.12.
    Invoke("allowGetHit", 0.12, [this] { delayHit = false; });
}

void Stickman::BreakAllJoints() {
    disjointed_ = true;
    // Take control away for good.
    if (StickmanMovement* m = movement.get()) {
        m->Block();
        // The height keeper is switched off so it no longer holds up a body that should collapse.
        if (StickmanMaintainHeight* keeper = m->maintainHeight.get()) {
            keeper->SetEnabled(false);
            keeper->desiredHeight = 0;
        }
        // Pending calls and coroutines are cancelled as well as the component destroyed, so none
        // of them acts on the body in the meantime.
        m->CancelInvoke();
        m->StopAllCoroutines();
        if (PartAnimationController* anim = m->anima.get()) {
            anim->CancelInvoke();
            // The run cycle has to stop before the drivers do, or its next phase would give the
            // legs new targets.
            anim->StopAllCoroutines();
            anim->StopAllAnims();
        }
        Destroy(m);
    }
    // Fling the loose parts.
    Random& rnd = Engine::current().random();
    for (auto& p : parts) {
        StickmanPart* part = p.get();
        if (!part) continue;
        if (HasWeapon()) holder->ThrowWeapon();
        float r1 = rnd.Range(-1.0f, 1.0f), r2 = rnd.Range(-1.0f, 1.0f);
        (void)rnd.Range(-1.0f, 1.0f);  // the depth axis: drawn to keep the sequence, not used
        if (Rigidbody* b = part->RBody()) {
            // A kinematic body does not respond to impulses, so this has to precede AddForce.
            // Clearing the velocity makes the fling start from rest.
            b->SetKinematic(false);
            b->SetVelocity({});
            // Each axis gets up to deathImpulse either way: draws of 0.5 and -1 with the default
            // 60 give an impulse of (30, -60).
            b->AddForce(Vec2{r1, r2} * deathImpulse, ForceMode::Impulse);
            b->SetUseGravity(true);
        }
        if (auto* c = part->PartCollider()) c->SetEnabled(true);
        if (HingeJoint* j = part->Hinge()) {
            j->SetEnabled(false);  // let go now, not at the end of the frame
            Destroy(j);
        }
    }
}

// ---- boosters ----

void Stickman::Heal() {
    // Healing does not revive: a fighter at 0 health stays down.
    if (currentHealth <= 0) return;
    boosted = true;
    currentHealth = maxHealth;
    if (auto* pm = GameParticlesManager::Instance(); pm && hip)
        pm->ShowHealParticle(hip->transform().position());
    onHealthChanged.Raise(this);
    onBoosterApplied.Raise(this, BoosterKind::Heal);
}

void Stickman::Shield() {
    if (currentHealth <= 0) return;
    shieldCharges = 2;
    // Without this an earlier timer would end the renewed shield too soon: shields at 0 and 15
    // seconds would end at 20 instead of 35.
    shieldTimer_.Stop();
    shieldTimer_ = StartCoroutine(ShieldTimer());
    onShieldChanged.Raise(this);
    boosted = true;
    onBoosterApplied.Raise(this, BoosterKind::Shield);
}

Routine Stickman::ShieldTimer() {
    co_await WaitForSeconds{20.0};
    shieldCharges = 0;
    onShieldChanged.Raise(this);
}

void Stickman::BuffHit() {
    if (currentHealth <= 0) return;
    boosted = true;
    // Set rather than multiplied, so taking the booster twice still gives 2 and only restarts the
    // time.
    hitMultiplier = 2;
    if (auto* pm = GameParticlesManager::Instance(); pm && hip)
        pm->ShowBuffParticle(hip->transform().position());
    onBoosterApplied.Raise(this, BoosterKind::HitBuff);
    if (TutorialStage() == 2) return;  // lasts for the rest of the tutorial
    hitBuffTimer_.Stop();
    hitBuffTimer_ = StartCoroutine(HitBuffTimer());
}

Routine Stickman::HitBuffTimer() {
    co_await WaitForSeconds{25.0};
    hitMultiplier = 1;
    // Raised only when the time runs out; a timer replaced by a newer buff is stopped before it
    // gets here.
    onHitBuffEnded.Raise(this);
}

void Stickman::WeaponPickup() {
    if (currentHealth <= 0) return;
    // The old weapon is thrown before the hook runs, so the hand is free for the new one.
    if (HasWeapon()) holder->ThrowWeapon();
    if (hooks.makeRandomWeapon) hooks.makeRandomWeapon(*this);
    boosted = true;
    onBoosterApplied.Raise(this, BoosterKind::Weapon);
}

void Stickman::WeaponPickupSelect(int iddata) {
    if (currentHealth <= 0) return;
    if (HasWeapon()) holder->ThrowWeapon();
    // iddata is passed on unchanged; which weapon it selects is up to the hook. The booster event
    // is raised even if no hook is set.
    if (hooks.makeWeapon) hooks.makeWeapon(*this, iddata);
    boosted = true;
    onBoosterApplied.Raise(this, BoosterKind::Weapon);
}

void Stickman::OnAttack(Vec2 attackVector) {
    if (onAttack.HasListeners()) onAttack.Raise(this, attackVector);
}

void Stickman::SetIgnoreColliders(const std::vector<Collider*>& cols, bool flag) {
    // Pairs each given collider with each part's collider, skipping empty ones. Passing false for
    // flag makes the pairs collide again.
    for (Collider* c : cols)
        for (auto& p : parts)
            if (StickmanPart* part = p.get())
                if (Collider* pc = part->PartCollider(); pc && c) Physics::IgnoreCollision(c, pc, flag);
}

// ---- probes ----

bool Stickman::CheckGrounded() const {
    const TimeState& ts = Engine::current().timeState();
    // Only answers from this window may be reused: once the world has stepped the parts have
    // moved, so later calls probe afresh.
    const bool cacheable = ts.inFixedStep && !ts.worldStepped;  // the step hooks, before the world moves
    // The engine is compared as well as the step count, since two engines can reach the same
    // count.
    if (cacheable && groundedStep_ == ts.fixedStepCount && groundedEngine_ == &Engine::current())
        return grounded_;
    bool found = false;
    for (auto& g : groundedParts)
        if (GameObject* o = g.get())
            if (Physics::CheckCircle(o->transform().position(), 2.5f, groundLayerMask)) {
                found = true;
                break;
            }
    if (cacheable) {
        groundedStep_ = ts.fixedStepCount;
        groundedEngine_ = &Engine::current();
        grounded_ = found;
    }
    return found;
}

bool Stickman::CheckHoleAll(float side, float depth, float distance) const {
    // With no torso to measure from, the answer is that there is no hole.
    if (!torso) return false;
    // Looks straight down from a point beside the torso. With the torso at (0, 5), side 1,
    // distance 3 and depth 10, the line runs from (3, 5) to (3, -5), and finding no ground on it
    // means a hole.
    Vec2 p = torso->transform().position() + Vec2{1, 0} * (side * distance);
    RaycastHit hit;
    return !Physics::Linecast(p, p + Vec2{0, -depth}, &hit, groundLayerMask);
}

bool Stickman::CheckWallAhead(float side, float range) const {
    if (!hip || !torso) return false;
    RaycastHit hit;
    // The line slants from the hip up to torso height: hip (0, 3), torso (0, 5), side -1 and range
    // 4 end it at (-4, 5).
    return Physics::Linecast(hip->transform().position(),
                             torso->transform().position() + Vec2{range * side, 0}, &hit, groundLayerMask);
}

int Stickman::NearWallOffset() const {
    if (parts.empty() || !parts[0]) return 0;
    // Measured from the first entry in parts, so the order of that list decides where the probe
    // starts.
    Vec2 o = parts[0]->transform().position();
    RaycastHit hit;
    bool right = Physics::Linecast(o, o + Vec2{2.5f, 0}, &hit, groundLayerMask);
    bool left = Physics::Linecast(o, o + Vec2{-2.5f, 0}, &hit, groundLayerMask);
    // Gives the side of the wall, 1 for right and -1 for left. Walls on both sides cancel out to
    // 0, the same as none.
    if (right && !left) return 1;
    if (left && !right) return -1;
    return 0;
}

const HeroRow* Stickman::Hero() const {
    return HeroTable::Current().Find(heroId);
}

}  // namespace rb
