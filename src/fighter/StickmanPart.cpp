#include "fighter/StickmanPart.h"

#include "fighter/FighterLooks.h"
#include "fighter/LimbTorque.h"
#include "fighter/Stickman.h"
#include "fighter/StickmanMovement.h"
#include "fx/Effects.h"
#include "platform/core/Engine.h"
#include "platform/core/Template.h"
#include "platform/physics/Physics.h"
#include "platform/render/Sprite.h"

namespace rb {

void StickmanPart::Awake() {
    rBody_ = GetComponent<Rigidbody>();
    partCollider_ = GetComponent<Collider>();
    if (sprRend.empty())
        for (auto* s : gameObject()->GetComponentsInChildren<SpriteRenderer>()) sprRend.push_back(s);
    // Until a colour is given, the part's own colour is the one it was authored with, so a hit
    // flash on an uncoloured fighter fades back to that and not to white.
    if (isColorStart && !sprRend.empty() && sprRend[0]) startColor = sprRend[0]->color;
}

void StickmanPart::Configure(const nlohmann::json& j) {
    canHit = json::Bool(j, "canHit", canHit);
    canGetHit = json::Bool(j, "canGetHit", canGetHit);
}

void StickmanPart::SetPartCollider(Collider* c) {
    partCollider_ = c;
}

HingeJoint* StickmanPart::Hinge() const {
    return GetComponent<HingeJoint>();
}

void StickmanPart::SetColor(Color c) {
    if (isColorStart) {
        startColor = c;
        isColorStart = false;
    }
    for (auto& s : sprRend)
        if (auto* r = s.get()) r->color = c;
}

void StickmanPart::ShowHit() {
    Stickman* s = stickman.get();
    if (!s) return;
    if (isColorStart) SetColor(startColor);
    for (auto& sp : sprRend)
        if (auto* r = sp.get()) r->color = s->looks ? s->looks->hitColor : Color::Red();
    GameTimeManager* gt = GameTimeManager::Instance();
    tLerping = gt ? gt->slowTimeDuration : 0.5f;
}

void StickmanPart::Update() {
    if (tLerping <= 0) return;
    Stickman* s = stickman.get();
    GameTimeManager* gt = GameTimeManager::Instance();
    float duration = gt ? gt->slowTimeDuration : 0.5f;
    // A fixed amount per frame, so the flash is as long in frames whatever the frame rate.
    tLerping = std::max(0.0f, tLerping - 0.005f);
    float k = duration > 0 ? Clamp01(tLerping / duration) : 0;
    Color hit = s && s->looks ? s->looks->hitColor : Color::Red();
    Color c = tLerping <= 0 ? startColor : Color::Lerp(startColor, hit, k);
    for (auto& sp : sprRend)
        if (auto* r = sp.get()) r->color = c;
}

void StickmanPart::DirectHit(Vec2 position, Vec2 direction, int damage, Stickman* attacker) {
    Stickman* owner = stickman.get();
    if (!owner || owner->delayHit || !owner->IsAlive()) return;
    owner->TakeDamage(attacker, damage, this);
    PushBack(position, direction);
}

void StickmanPart::PushBack(Vec2 position, Vec2 direction) {
    Stickman* owner = stickman.get();
    if (!owner) return;
    if (auto* m = owner->movement.get()) m->PushBackFromHit(position, direction, RBody());
}

void StickmanPart::DelayMoreHit() {
    // One cooldown per fighter: a timer per part would let an older part's timer end the cooldown
    // that a newer hit started, and a second hit could land within 0.12 s.
    if (Stickman* owner = stickman.get()) owner->DelayMoreHit();
}

// ---- contact hits ----

void StickmanPart::OnCollisionEnter(const Collision& c) {
    // Only a striking limb deals hits.
    if (!onAttackState) return;
    GameObject* other = c.gameObject;
    if (!other) return;
    // Hits on things that are not fighters (supply boxes) belong to those things.
    if (!other->CompareTag("Stickman")) return;
    StickmanPart* q = other->GetComponent<StickmanPart>();
    Stickman* a = stickman.get();
    if (!q || !a) return;
    // A strike routine must be running (unarmed or melee) and the attacker alive.
    StickmanMovement* am = a->movement.get();
    if (!am || !am->nonWeaponAttack || !a->IsAlive()) return;
    // Dead, friendly or blocking from the front: nothing at all.
    Stickman* b = q->stickman.get();
    if (!b || b == a || !b->IsAlive() || b->allyFlag == a->allyFlag) return;
    StickmanMovement* bm = b->movement.get();
    if (bm && bm->blocking && bm->look * am->look < 0) return;
    Vec2 point = c.contacts.empty() ? transform().position() : c.contacts[0].point;
    float dx = q->transform().position().x - transform().position().x;
    Vec2 d{dx > 0 ? 1.0f : dx < 0 ? -1.0f : 0.0f, -0.5f};
    if (canHit && q->canGetHit) {
        b->TakeDamage(a, static_cast<int>(a->hitMultiplier * static_cast<float>(a->unarmedAttackDamage)), q);
        q->DelayMoreHit();
        Vec2 dir = am->lastAttackDir.Normalized();
        if (other->name != "Bullet")
            if (GameParticlesManager* pm = GameParticlesManager::Instance())
                pm->ShowHitParticle(point + dir * 1.5f, SignedAngleFromRight(am->lastAttackDir),
                                    b->looks ? b->looks->handColor : Color::White());
    }
    // A part that cannot hit or be hit still shoves.
    q->PushBack(point, d);
}

void StickmanPart::OnCollisionStay(const Collision& c) {
    Rigidbody* body = c.rigidbody;
    if (!body || !c.otherCollider) return;
    GameObject* o = body->gameObject();
    if (!o->CompareTag("Stickman") && !o->CompareTag("Weapon")) return;
    StartCoroutine(AntiTunnelRoutine(c.otherCollider));
}

Routine StickmanPart::AntiTunnelRoutine(Ref<Collider> other) {
    Ref<Collider> own = partCollider_;
    if (own && other) Physics::IgnoreCollision(own.get(), other.get(), true);
    co_await WaitForSeconds{kAntiThroughSeconds};
    if (own && other) Physics::IgnoreCollision(own.get(), other.get(), false);
}

void StickmanPart::DestroyFixedJoint(Component* fj, float time) {
    StartCoroutine(RemoveJointAfter(fj, time));
}

Routine StickmanPart::RemoveJointAfter(Ref<Component> fj, float time) {
    co_await WaitForSeconds{time};
    if (Component* j = fj.get()) Destroy(j);
}

// ---- DamageNumber ----

void DamageNumber::Start() {}

void DamageNumber::Show(int nbhit) {
    moved_ = 0;
    text = prefix + std::to_string(nbhit);
    StopAllCoroutines();
    StartCoroutine(FadeOut());
}

void DamageNumber::Update() {
    if (moved_ < 2.0f) {
        float step = riseSpeed * Time::deltaTime();
        moved_ += step;
        transform().localPosition.y += step;
    }
}

Routine DamageNumber::FadeOut() {
    co_await WaitForSeconds{2.0};
    gameObject()->SetActive(false);
    Destroy(gameObject());
}

}  // namespace rb
