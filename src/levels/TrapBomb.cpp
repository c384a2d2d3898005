#include "levels/TrapBomb.h"

#include "match/Effects.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics.h"
#include "platform/render/Sprite.h"
#include "progress/GameConfig.h"
#include "weapons/Bullet.h"

namespace rb {

void Bomb::Configure(const nlohmann::json& j) {
    triggerForce = json::Float(j, "triggerForce", triggerForce);
    timeNo = json::Float(j, "timeNo", timeNo);
    if (timeNo < 0) {
        LogWarning("Bomb: negative fuse ", timeNo, "; using 3");
        timeNo = 3;
    }
    dameme = json::Int(j, "dameme", dameme);
    scaleEx = json::Float(j, "scaleEx", scaleEx);
    if (scaleEx <= 0) {
        LogWarning("Bomb: explosion size ", scaleEx, " is not positive; using 2");
        scaleEx = 2;
    }
    chekNoNow = json::Bool(j, "chekNoNow", chekNoNow);
    std::string ex = json::String(j, "explode", "bullets/blast.json");
    explode = ex.empty() ? Template{} : Template::FromContent(ex);
}

void Bomb::Awake() {
    if (explode.empty()) explode = Template::FromContent("bullets/blast.json");
}

void Bomb::Start() {
    if (!tweenMe) tweenMe = GetComponent<ValueTween>();
    if (!tweenMe) {
        // No authored flash: blink the bomb's own sprite between its colour and red.
        if (auto* spr = GetComponent<SpriteRenderer>()) {
            auto* t = gameObject()->AddComponent<ValueTween>();
            Color base = spr->color;
            Ref<SpriteRenderer> s = spr;
            t->duration = 0.15f;
            t->loop = true;
            t->pingPong = true;
            t->apply = [s, base](float k) {
                if (SpriteRenderer* r = s.get()) r->color = Color::Lerp(base, Color(1, 0.15f, 0.1f, 1), k);
            };
            tweenMe = t;
        }
    }
    if (chekNoNow) Light();
}

void Bomb::Light() {
    if (fuse_.running()) return;
    if (ValueTween* t = tweenMe.get()) {
        t->SetEnabled(true);
        t->PlayForward();
    }
    fuse_ = StartCoroutine(Fuse());
}

Routine Bomb::Fuse() {
    co_await WaitForSeconds{timeNo};
    BoomNow();
}

void Bomb::OnCollisionEnter(const Collision& c) {
    if (chekNoNow) return;
    if (c.relativeVelocity.Length() >= triggerForce) EatDame();
}

void Bomb::EatDame() {
    if (chekNoNow || exploded_) return;
    ++nbCountDame;
    if (auto* fx = GameParticlesManager::instance()) fx->ShowExplodeParticle(transform().position());
    if (nbCountDame == 3) Light();
}

void Bomb::OnTriggerEnter(Collider* other) {
    if (!other) return;
    Bullet* b = other->gameObject()->GetComponentInParent<Bullet>();
    if (b && b->type == BULLET_TYPE::TRIGGER) BoomNow();
}

void Bomb::BoomNow() {
    // A blast reaching a lit bomb must not set it off a second time.
    if (exploded_) return;
    exploded_ = true;
    fuse_.Stop();
    if (!explode.empty()) {
        GameObject* blast = Instantiate(explode, transform().position(), transform().rotation());
        if (Bullet* b = blast ? blast->GetComponent<Bullet>() : nullptr) {
            b->SetVelocity();
            b->damage = dameme;
            blast->transform().localScale = blast->transform().localScale * scaleEx;
            lastBlast_ = blast;
        } else if (blast) {
            LogWarning("Bomb: explosion '", explode.id(), "' is not a bullet");
        }
    }
    if (auto* src = GetComponent<AudioSource>(); src && GameConfig::Sound() > 0)
        src->PlayOneShot(AudioClip{"explosion"}, GameConfig::Sound());
    if (auto* fx = GameParticlesManager::instance()) fx->ShowExplodeParticle(transform().position());
    if (chekNoNow)
        Destroy(gameObject());
    else
        gameObject()->SetActive(false);
}

}  // namespace rb
