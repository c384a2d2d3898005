/*
 * Runs a bomb from knocks or a timer to a single explosion. Hard collisions are counted by
 * AbsorbHit until LightFuse starts the flashing and the Fuse coroutine, which ends in Explode; a
 * trigger bullet goes to Explode directly. The exploded flag is set once and makes later calls do
 * nothing.
 */
#include "levels/TrapBomb.h"

#include "fx/Effects.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics.h"
#include "platform/render/Sprite.h"
#include "progress/GameConfig.h"
#include "weapons/Bullet.h"

namespace rb {

void Bomb::Configure(const nlohmann::json& j) {
    triggerForce = json::Float(j, "triggerForce", triggerForce);
    fuseSeconds = json::Float(j, "timeNo", fuseSeconds);
    // A fuse of zero is kept and only negative values are replaced, whereas a blast scale of zero
    // is refused too.
    if (fuseSeconds < 0) {
        LogWarning("Bomb: negative fuse ", fuseSeconds, "; using 3");
        fuseSeconds = 3;
    }
    explosionDamage = json::Int(j, "dameme", explosionDamage);
    blastScale = json::Float(j, "scaleEx", blastScale);
    if (blastScale <= 0) {
        LogWarning("Bomb: explosion size ", blastScale, " is not positive; using 2");
        blastScale = 2;
    }
    burnsFromStart = json::Bool(j, "chekNoNow", burnsFromStart);
    std::string ex = json::String(j, "explode", "bullets/blast.json");
    blastTemplate = ex.empty() ? Template{} : Template::FromContent(ex);
}

// Fills in the default when no template has been set by now, for instance when Configure was given
// an empty name.
void Bomb::Awake() {
    if (blastTemplate.empty()) blastTemplate = Template::FromContent("bullets/blast.json");
}

void Bomb::Start() {
    if (!flash) flash = GetComponent<ValueTween>();
    if (!flash) {
        // No authored flash: blink the bomb's own sprite between its colour and red.
        if (auto* spr = GetComponent<SpriteRenderer>()) {
            auto* t = gameObject()->AddComponent<ValueTween>();
            Color base = spr->color;
            Ref<SpriteRenderer> s = spr;
            t->duration = 0.15f;
            t->loop = true;
            t->pingPong = true;
            // The callback holds a Ref and looks it up on each call, because the sprite may be
            // gone while the tween still runs. The base colour is copied once, so blinking returns
            // to the colour the sprite had at Start.
            t->apply = [s, base](float k) {
                if (SpriteRenderer* r = s.get()) r->color = Color::Lerp(base, Color(1, 0.15f, 0.1f, 1), k);
            };
            flash = t;
        }
    }
    if (burnsFromStart) LightFuse();
}

void Bomb::LightFuse() {
    // A burning fuse is not restarted, so a second call can't prolong the countdown.
    if (fuse_.running()) return;
    if (ValueTween* t = flash.get()) {
        t->SetEnabled(true);
        t->PlayForward();
    }
    fuse_ = StartCoroutine(Fuse());
}

Routine Bomb::Fuse() {
    co_await WaitForSeconds{fuseSeconds};
    Explode();
}

void Bomb::OnCollisionEnter(const Collision& c) {
    if (burnsFromStart) return;
    // With the default threshold of 40, an impact at 45 counts as a knock and one at 39 does not.
    if (c.relativeVelocity.Length() >= triggerForce) AbsorbHit();
}

void Bomb::AbsorbHit() {
    // Repeats the self-lit test of OnCollisionEnter because this method is public and can be
    // called without a collision.
    if (burnsFromStart || exploded_) return;
    ++hitsTaken;
    if (auto* fx = GameParticlesManager::Instance()) fx->ShowExplodeParticle(transform().position());
    // Equality lights the fuse on exactly the third knock; later ones still raise the count and
    // show the particles.
    if (hitsTaken == 3) LightFuse();
}

void Bomb::OnTriggerEnter(Collider* other) {
    if (!other) return;
    Bullet* b = other->gameObject()->GetComponentInParent<Bullet>();
    // Works for self-lit bombs as well, and needs neither knocks nor a lit fuse.
    if (b && b->type == BulletType::Trigger) Explode();
}

void Bomb::Explode() {
    // A blast reaching a lit bomb must not set it off a second time.
    if (exploded_) return;
    // Set before the blast is created, so anything the blast triggers on this bomb already finds
    // it spent.
    exploded_ = true;
    // A bomb set off early still has its countdown pending; this ends it, and Lit() no longer
    // reports a burning fuse.
    fuse_.Stop();
    if (!blastTemplate.empty()) {
        GameObject* blast = Instantiate(blastTemplate, transform().position(), transform().rotation());
        if (Bullet* b = blast ? blast->GetComponent<Bullet>() : nullptr) {
            b->SetVelocity();
            b->damage = explosionDamage;
            // Multiplies the template's own scale instead of replacing it: 1.5 with a blastScale
            // of 2 gives 3.
            blast->transform().localScale = blast->transform().localScale * blastScale;
            lastBlast_ = blast;
        } else if (blast) {
            LogWarning("Bomb: explosion '", blastTemplate.id(), "' is not a bullet");
        }
    }
    if (auto* src = GetComponent<AudioSource>(); src && GameConfig::Sound() > 0)
        src->PlayOneShot(AudioClip{"explosion"}, GameConfig::Sound());
    if (auto* fx = GameParticlesManager::Instance()) fx->ShowExplodeParticle(transform().position());
    // A self-lit bomb is removed for good. The other kind is only switched off, so its object
    // remains and Exploded() and LastBlast() can still be asked.
    if (burnsFromStart)
        Destroy(gameObject());
    else
        gameObject()->SetActive(false);
}

}  // namespace rb
