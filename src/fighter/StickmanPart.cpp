#include "fighter/StickmanPart.h"

#include "fighter/Stickman.h"
#include "fighter/StickmanMovement.h"
#include "match/MatchHooks.h"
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
}

void StickmanPart::Configure(const nlohmann::json& j) {
    canHit = json::Bool(j, "canHit", canHit);
    canGetHit = json::Bool(j, "canGetHit", canGetHit);
}

void StickmanPart::SetPartCollider(Collider* c) { partCollider_ = c; }

HingeJoint* StickmanPart::joint() const { return GetComponent<HingeJoint>(); }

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
        if (auto* r = sp.get()) r->color = s->hitColor;
    GameTimeManager* gt = GameTimeManager::instance();
    tLerping = gt ? gt->slowTimeDuration : 0.5f;
}

void StickmanPart::Update() {
    if (tLerping <= 0) return;
    Stickman* s = stickman.get();
    GameTimeManager* gt = GameTimeManager::instance();
    float duration = gt ? gt->slowTimeDuration : 0.5f;
    // A fixed amount per frame, so the flash is as long in frames whatever the frame rate.
    tLerping = std::max(0.0f, tLerping - 0.005f);
    float k = duration > 0 ? Clamp01(tLerping / duration) : 0;
    Color hit = s ? s->hitColor : Color::Red();
    Color c = tLerping <= 0 ? startColor : Color::Lerp(startColor, hit, k);
    for (auto& sp : sprRend)
        if (auto* r = sp.get()) r->color = c;
}

void StickmanPart::DirectHit(Vec2 position, Vec2 direction, int damage, Stickman* attacker) {
    Stickman* owner = stickman.get();
    if (!owner || owner->delayHit || !owner->isAlive()) return;
    owner->TakeDamage(attacker, damage, this);
    PushBack(position, direction);
}

void StickmanPart::PushBack(Vec2 position, Vec2 direction) {
    Stickman* owner = stickman.get();
    if (!owner) return;
    if (auto* m = owner->movement.get()) m->stickHitPushBack(position, direction, RBody());
}

void StickmanPart::DelayMoreHit() {
    Stickman* owner = stickman.get();
    if (!owner) return;
    owner->delayHit = true;
    Ref<Stickman> ref = owner;
    Invoke("allowGetHit", 0.12, [ref] {
        if (auto* s = ref.get()) s->delayHit = false;
    });
}

// ---- ShowHitDame ----

void ShowHitDame::Start() {}

void ShowHitDame::ShowShow(int nbhit) {
    moved_ = 0;
    text = Showtext + std::to_string(nbhit);
    StopAllCoroutines();
    StartCoroutine(chet());
}

void ShowHitDame::Update() {
    if (moved_ < 2.0f) {
        float step = riseSpeed * Time::deltaTime();
        moved_ += step;
        transform().localPosition.y += step;
    }
}

Routine ShowHitDame::chet() {
    co_await WaitForSeconds{2.0};
    gameObject()->SetActive(false);
    Destroy(gameObject());
}

}  // namespace rb
