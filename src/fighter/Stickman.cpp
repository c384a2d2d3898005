#include "fighter/Stickman.h"

#include <cmath>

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
#include "platform/render/Sprite.h"
#include "platform/store/KeyValueStore.h"
#include "progress/GameConfig.h"
#include "progress/HeroTable.h"
#include "weapons/Weapon.h"

namespace rb {

namespace {
// Each fighter gets its own negative collision group, so its parts never collide.
int16_t NextFighterGroup() {
    static int16_t next = -1;
    int16_t g = next;
    next = next <= -32000 ? -1 : static_cast<int16_t>(next - 1);
    return g;
}

int TutorialStage() {
    return KeyValueStore::instance().GetInt("GameTutorial", -1);
}

template <class T>
Ref<T> FindRef(GameObject* root, const std::string& name) {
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
    hitColor = json::ColorValue(j, "hitColor", hitColor);
    handColor = json::ColorValue(j, "handColor", handColor);
    torsoName_ = json::String(j, "torso", torsoName_);
    headName_ = json::String(j, "head", headName_);
    hipName_ = json::String(j, "hip", hipName_);
    if (j.contains("groundedParts") && j["groundedParts"].is_array())
        for (auto& n : j["groundedParts"])
            if (n.is_string()) groundedNames_.push_back(n.get<std::string>());
    if (j.contains("groundLayers") && j["groundLayers"].is_array()) {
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
    // 1. Creation.
    currentHealth = maxHealth;
    cacLoa.clear();
    for (auto* a : gameObject()->GetComponentsInChildren<AudioSource>(true)) cacLoa.push_back(a);

    // Template references that were given by name.
    GameObject* root = gameObject();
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
    if (listStickmanPart.empty())
        for (auto* p : root->GetComponentsInChildren<StickmanPart>(true)) listStickmanPart.push_back(p);
    if (!movement) movement = root->GetComponentInChildren<StickmanMovement>(true);
    if (!Holder) Holder = root->GetComponentInChildren<StickmanHolder>(true);
    if (!Grabber) Grabber = root->GetComponentInChildren<StickmanGrabber>(true);
    if (!HitSource && !cacLoa.empty()) HitSource = cacLoa[0];
    if (!StepSource && cacLoa.size() > 1) StepSource = cacLoa[1];
    if (!AttackSource && cacLoa.size() > 2) AttackSource = cacLoa[2];
    auto named = [&](Ref<GameObject>& field, const char* name) {
        if (!field) field = FindRef<GameObject>(root, name);
    };
    named(costumepack, "costumepack");
    named(costumehero, "costumehero");
    named(x2Effect, "x2Effect");
    named(x2Effect1, "x2Effect1");
    named(stickngu, "stickngu");
    named(stickthuoc, "stickthuoc");
    named(stickchamthan, "stickchamthan");
    named(shower, "shower");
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
    if (!torso) torso = hip;
    if (!head) head = torso;

    for (auto& p : listStickmanPart)
        if (auto* part = p.get()) part->stickman = this;
    if (auto* m = movement.get()) m->stickman = this;
    if (auto* h = Holder.get()) h->stickman = this;
}

void Stickman::Start() {
    // 2. Own parts never collide with each other; each part gets a tunnelling guard.
    int16_t group = NextFighterGroup();
    for (auto& p : listStickmanPart) {
        StickmanPart* part = p.get();
        if (!part) continue;
        part->stickman = this;
        if (auto* c = part->PartCollider()) c->SetCollisionGroup(group);
        auto* guard = part->GetComponent<TunnelGuard>();
        if (!guard) guard = part->gameObject()->AddComponent<TunnelGuard>();
        guard->mask = groundLayerMask;
    }
}

bool Stickman::HasWeapon() const {
    return Holder && Holder->CurrentWeapon;
}
bool Stickman::Grabbing() const {
    return Grabber && Grabber->connectingJoint;
}
bool Stickman::FightingStance() const {
    return movement && movement->nonWeaponAttack;
}
int Stickman::weaponRank() const {
    if (!HasWeapon()) return -1;
    return static_cast<int>(Holder->CurrentWeapon->type);
}

void Stickman::SetDelayShoot(float v) {
    specialAttackDelay = v;
    if (specialAttackTime > 0 && OnSkillCharge.HasListeners())
        OnSkillCharge.Raise(this, v / specialAttackTime);
}

void Stickman::FixedUpdate() {
    float dt = Time::deltaTime();
    if (specialAttackTime > specialAttackDelay) SetDelayShoot(specialAttackDelay + dt);
    if (const HeroRow* h = hero(); h && !h->scream.empty()) {
        screamDelay -= dt;
        if (screamDelay <= 0) {
            screamDelay = static_cast<float>(Engine::current().random().Range(h->screamMin, h->screamMax));
            if (HitSource && ShouldSound(HitSource.get())) HitSource->PlayOneShot(AudioClip{h->scream});
        }
    }
}

// ---- damage ----

void Stickman::TakeDamage(Stickman* attacker, int damage, StickmanPart* part) {
    // Dead, harmless, or still within the last hit's grace.
    if (currentHealth <= 0 || damage <= 0 || delayHit) return;
    Ref<Stickman> self = this;
    // The camera, the bot brain and the daily missions hear of the hit first.
    OnHurt.Raise(this, attacker, damage, part);
    if (!self) return;

    DelayMoreHit();

    // A shield takes all but two points and flashes.
    if (shieldUp > 0) {
        if (!IsInvoking("ShieldDown")) Invoke("ShieldDown", 0.05, [this] { ShieldDown(); });
        damage = 2;
    }

    // The match may take a lethal hit over (the endless run's one continue).
    if (currentHealth - damage <= 0 && hooks.interceptLethalHit && hooks.interceptLethalHit(*this)) {
        currentHealth = 0;
        DisJointAll();
        PlayDeathSound();
        return;
    }

    currentHealth = std::clamp(currentHealth - damage, 0, maxHealth);
    OnHealthChanged.Raise(this);

    // The part flashes and shows the number; a blow to the head knocks the weapon away.
    if (part) {
        part->ShowHit();
        if (damage <= 998 && !EffectShowHit.empty()) {
            GameObject* label = Instantiate(EffectShowHit, part->transform().position(), 0);
            if (label)
                if (auto* show = label->GetComponent<ShowHitDame>()) show->ShowShow(damage);
        }
        if (IsHeadPart(part) && HasWeapon()) Holder->ThrowWeapon();
    }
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
        OnStickmanDie.Raise(this, attacker);
        if (!self) return;
        PlayDeathSound();
        DisJointAll();
    }

    // Showcase fighters in the menus.
    if (demo) {
        if (isBot && onDemoBotHit && onDemoBotHit(this, damage, diedNow)) {
            // handled by the fighter-select screen
        } else {
            currentHealth = 100;
        }
    }

    setHealthColor();
}

bool Stickman::IsHeadPart(const StickmanPart* part) {
    return part && part->gameObject()->name.find("Head") != std::string::npos;
}

void Stickman::TakeFallDamage() {
    if (shieldUp > 0) {
        demColorShiel.Stop();
        ShieldDown();
        shieldUp = 0;
    }
    TakeDamage(nullptr, 9999, nullptr);
}

void Stickman::DelayMoreHit() {
    delayHit = true;
    Invoke("allowGetHit", 0.12, [this] { delayHit = false; });
}

void Stickman::DisJointAll() {
    disjointed_ = true;
    // 1.
    if (shower) shower->SetActive(false);
    // 2. Take control away for good.
    if (StickmanMovement* m = movement.get()) {
        m->Block();
        if (StickmanMaintainHeight* keeper = m->maintainHeight.get()) {
            keeper->SetEnabled(false);
            keeper->desiredHeight = 0;
        }
        m->CancelInvoke();
        m->StopAllCoroutines();
        if (PartAnimationController* anim = m->anima.get()) {
            anim->CancelInvoke();
            anim->StopAllCoroutines();
            anim->StopAllAnims();
        }
        Destroy(m);
    }
    // 3. Fling the loose parts.
    Random& rnd = Engine::current().random();
    for (auto& p : listStickmanPart) {
        StickmanPart* part = p.get();
        if (!part) continue;
        if (HasWeapon()) Holder->ThrowWeapon();
        float r1 = rnd.Range(-1.0f, 1.0f), r2 = rnd.Range(-1.0f, 1.0f);
        (void)rnd.Range(-1.0f, 1.0f);  // the depth axis: drawn to keep the sequence, not used
        if (Rigidbody* b = part->RBody()) {
            b->SetKinematic(false);
            b->SetVelocity({});
            b->AddForce(Vec2{r1, r2} * deathImpulse, ForceMode::Impulse);
            b->SetUseGravity(true);
        }
        if (auto* c = part->PartCollider()) c->SetEnabled(true);
        if (HingeJoint* j = part->joint()) {
            j->SetEnabled(false);  // let go now, not at the end of the frame
            Destroy(j);
        }
    }
}

// ---- boosters ----

void Stickman::Heal() {
    if (currentHealth <= 0) return;
    boosted = true;
    currentHealth = maxHealth;
    if (auto* pm = GameParticlesManager::instance(); pm && hip)
        pm->ShowHealParticle(hip->transform().position());
    setHealthColor();
    OnHealthChanged.Raise(this);
    OnBoosterApplied.Raise(this, BoosterKind::Heal);
}

void Stickman::Shield() {
    if (currentHealth <= 0) return;
    shieldUp = 2;
    demShiel.Stop();
    demShiel = StartCoroutine(moveShield());
    if (auto* s = shieldSpr.get()) {
        s->gameObject()->SetActive(true);
        s->color = Color::White();
    }
    boosted = true;
    OnBoosterApplied.Raise(this, BoosterKind::Shield);
}

Routine Stickman::moveShield() {
    co_await WaitForSeconds{20.0};
    shieldUp = 0;
    if (auto* s = shieldSpr.get()) s->gameObject()->SetActive(false);
}

void Stickman::ShieldDown() {
    if (auto* s = shieldSpr.get()) s->color = Color::Red();
    demColorShiel.Stop();
    demColorShiel = StartCoroutine(TraColor());
}

Routine Stickman::TraColor() {
    co_await WaitForSeconds{0.3};
    if (auto* s = shieldSpr.get()) s->color = Color::White();
}

void Stickman::BuffHit() {
    if (currentHealth <= 0) return;
    boosted = true;
    hitMultiplier = 2;
    if (x2Effect) x2Effect->SetActive(true);
    if (x2Effect1) x2Effect1->SetActive(true);
    if (auto* pm = GameParticlesManager::instance(); pm && hip)
        pm->ShowBuffParticle(hip->transform().position());
    OnBoosterApplied.Raise(this, BoosterKind::HitBuff);
    if (TutorialStage() == 2) return;  // lasts for the rest of the tutorial
    demDame.Stop();
    demDame = StartCoroutine(ChayDame());
}

Routine Stickman::ChayDame() {
    co_await WaitForSeconds{25.0};
    hitMultiplier = 1;
    if (x2Effect) x2Effect->SetActive(false);
    if (x2Effect1) x2Effect1->SetActive(false);
}

void Stickman::WeaponPickup() {
    if (currentHealth <= 0) return;
    if (HasWeapon()) Holder->ThrowWeapon();
    if (hooks.makeRandomWeapon) hooks.makeRandomWeapon(*this);
    boosted = true;
    OnBoosterApplied.Raise(this, BoosterKind::Weapon);
}

void Stickman::WeaponPickupSelect(int iddata) {
    if (currentHealth <= 0) return;
    if (HasWeapon()) Holder->ThrowWeapon();
    if (hooks.makeWeapon) hooks.makeWeapon(*this, iddata);
    boosted = true;
    OnBoosterApplied.Raise(this, BoosterKind::Weapon);
}

// ---- markers and looks ----

void Stickman::SetChamThan() {
    if (stickchamthan) stickchamthan->SetActive(true);
    Invoke("HideChamThan", 0.8, [this] {
        if (stickchamthan) stickchamthan->SetActive(false);
    });
}

void Stickman::ShowPlayer() {
    if (shower) shower->SetActive(true);
}

void Stickman::OnAttack(Vec2 attackVector) {
    if (OnStickmaAttack.HasListeners()) OnStickmaAttack.Raise(this, attackVector);
}

void Stickman::SetIngnoreColliders(const std::vector<Collider*>& cols, bool flag) {
    for (Collider* c : cols)
        for (auto& p : listStickmanPart)
            if (StickmanPart* part = p.get())
                if (Collider* pc = part->PartCollider(); pc && c) Physics::IgnoreCollision(c, pc, flag);
}

void Stickman::SetColor(Color c, Color hit) {
    for (auto& p : listStickmanPart)
        if (StickmanPart* part = p.get()) part->SetColor(c);
    handColor = c;
    if (auto* m = mau.get()) m->color = c;
    hitColor = hit;
}

void Stickman::SetColorSpecial(Color body, Color upArm, Color downArm, Color upLeg, Color downLeg,
                               Color headColor, Color hit) {
    auto has = [](const std::string& n, const char* w) { return n.find(w) != std::string::npos; };
    for (auto& p : listStickmanPart) {
        StickmanPart* part = p.get();
        if (!part) continue;
        const std::string& n = part->gameObject()->name;
        // First match wins; the lower limbs' names are tested before "Arm" and "Leg" that they contain.
        if (has(n, "Hip") || has(n, "Neck") || has(n, "Torso"))
            part->SetColor(body);
        else if (has(n, "Elbow") || has(n, "LowerArm") || has(n, "Forearm"))
            part->SetColor(downArm);
        else if (has(n, "Arm"))
            part->SetColor(upArm);
        else if (has(n, "Knee") || has(n, "LowerLeg") || has(n, "Shin"))
            part->SetColor(downLeg);
        else if (has(n, "Leg"))
            part->SetColor(upLeg);
        else if (has(n, "Head"))
            part->SetColor(headColor);
    }
    if (auto* m = mau.get()) m->color = downArm;
    handColor = downArm;
    hitColor = hit;
}

void Stickman::SetCostume(int id) {
    if (id < 0) return;
    GameObject* pack = costumepack.get();
    int count = pack ? static_cast<int>(pack->transform().childCount()) : 0;
    if (id >= count) {
        LogWarning("Need add more costume");
        return;
    }
    for (int i = 0; i < count; ++i) pack->transform().GetChild(i)->SetActive(i == id);
}

void Stickman::SetCostumeHero(int id) {
    GameObject* pack = costumehero.get();
    if (!pack) return;
    int count = static_cast<int>(pack->transform().childCount());
    for (int i = 0; i < count; ++i) pack->transform().GetChild(i)->SetActive(false);
    if (id >= 0 && id < count)
        pack->transform().GetChild(id)->SetActive(true);
    else
        LogWarning("no hero costume ", id);
}

void Stickman::setHealthColor() {
    if (auto* m = mau.get()) m->color = Color::Lerp(hitColor, handColor, healthRatio());
}

// ---- probes ----

bool Stickman::CheckGrounded() const {
    const TimeState& ts = Engine::current().timeState();
    const bool cacheable = ts.inFixedStep && !ts.worldStepped;  // the step hooks, before the world moves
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
    if (!torso) return false;
    Vec2 p = torso->transform().position() + Vec2{1, 0} * (side * distance);
    RaycastHit hit;
    return !Physics::Linecast(p, p + Vec2{0, -depth}, &hit, groundLayerMask);
}

bool Stickman::CheckWallAhead(float side, float range) const {
    if (!hip || !torso) return false;
    RaycastHit hit;
    return Physics::Linecast(hip->transform().position(),
                             torso->transform().position() + Vec2{range * side, 0}, &hit, groundLayerMask);
}

int Stickman::NearWallOffset() const {
    if (listStickmanPart.empty() || !listStickmanPart[0]) return 0;
    Vec2 o = listStickmanPart[0]->transform().position();
    RaycastHit hit;
    bool right = Physics::Linecast(o, o + Vec2{2.5f, 0}, &hit, groundLayerMask);
    bool left = Physics::Linecast(o, o + Vec2{-2.5f, 0}, &hit, groundLayerMask);
    if (right && !left) return 1;
    if (left && !right) return -1;
    return 0;
}

// ---- sounds ----

bool Stickman::SoundOn() {
    return GameConfig::Sound() > 0;
}

bool Stickman::ShouldSound(AudioSource* s) const {
    if (!s || !SoundOn()) return false;
    GameConfig* cfg = GameConfig::instance();
    s->volume = GameConfig::Sound() * (cfg ? cfg->SoundMultiplier : 1.0f);
    return true;
}

const HeroRow* Stickman::hero() const {
    return HeroTable::Current().Find(heroID);
}

ClipList Stickman::DeathClips() const {
    const HeroRow* h = hero();
    if (!h || h->deathClips.empty()) return deathClip;
    ClipList clips;
    for (const std::string& name : h->deathClips) clips.push_back(AudioClip{name});
    return clips;
}

namespace {
const AudioClip* Pick(const ClipList& clips) {
    if (clips.empty()) return nullptr;
    return &clips[Engine::current().random().Range(0, static_cast<int>(clips.size()))];
}
}  // namespace

void Stickman::PlayDeathSound() {
    if (!ShouldSound(HitSource.get())) return;
    const ClipList clips = DeathClips();
    if (const AudioClip* c = Pick(clips)) HitSource->PlayOneShot(*c);
}

void Stickman::PlayJumpSound() {
    if (ShouldSound(StepSource.get())) StepSource->PlayOneShot(jumpClip);
}

void Stickman::PlayStepSound() {
    if (ShouldSound(StepSource.get())) StepSource->PlayOneShot(stepClip, 0.5f);
}

void Stickman::PlayAttackSound() {
    // Sets only the attack voice's volume; the hit plays at the hit voice's own volume.
    if (!ShouldSound(AttackSource.get()) || !HitSource) return;
    if (const AudioClip* c = Pick(hitClip)) HitSource->PlayOneShot(*c);
}

void Stickman::PlayWolverineAttackSound() {
    if (ShouldSound(AttackSource.get())) AttackSource->PlayOneShot(WolverineClip);
}

namespace {
void Cry(const Stickman& s, AudioSource* src, const ClipList& clips, float factor) {
    if (!src || !Stickman::SoundOn()) return;
    GameConfig* cfg = GameConfig::instance();
    src->volume = GameConfig::Sound() * (cfg ? cfg->SoundMultiplier : 1.0f) * factor;
    (void)s;
    if (const AudioClip* c = Pick(clips)) src->PlayOneShot(*c);
}
}  // namespace

void Stickman::PlayHeroCry() {
    const HeroRow* h = hero();
    if (!h || h->cries.empty()) return;
    ClipList clips;
    for (const std::string& name : h->cries) clips.push_back(AudioClip{name});
    Cry(*this, AttackSource.get(), clips, h->cryVolume);
}

void Stickman::PlaySoundVungTayDam() {
    if (!ShouldSound(AttackSource.get())) return;
    if (HasWeapon()) {
        if (const AudioClip* c = Pick(VungKiem)) AttackSource->PlayOneShot(*c);
    } else {
        AttackSource->PlayOneShot(VungTay);
    }
}

}  // namespace rb
