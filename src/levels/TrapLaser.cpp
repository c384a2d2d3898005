/*
 * Drives a beam whose length comes from a ray cast and whose drawing and hurting are left to child
 * objects. Configure stores limits and child names, and Awake turns those names into references
 * and builds the sweep tween, so settings must be in place before Awake. Start launches the timed
 * cycle when one is asked for. The cycle works through HideLaser and ShowLaser, which flip
 * isFiring, and FixedUpdate measures and stretches the beam only while that flag is set. Warning
 * and hum share one audio source, so starting either replaces the other.
 */
#include "levels/TrapLaser.h"

#include <cmath>

#include "levels/ArenaHooks.h"
#include "platform/core/Log.h"
#include "platform/core/Template.h"
#include "platform/physics/Physics.h"
#include "platform/render/Particles.h"
#include "platform/render/Sprite.h"
#include "progress/GameConfig.h"

namespace rb {

void Laser::Configure(const nlohmann::json& j) {
    maxLaserDistance = json::Float(j, "maxLaserDistance", maxLaserDistance);
    if (maxLaserDistance <= 0) {
        LogWarning("Laser: maxLaserDistance ", maxLaserDistance, " is not positive; using 30");
        maxLaserDistance = 30;
    }
    // A list replaces the whole default mask instead of adding to it. Unknown names are logged and
    // left out, so a list with no known name leaves the mask at 0.
    if (j.contains("lmask") && j["lmask"].is_array()) {
        uint32_t m = 0;
        for (auto& n : j["lmask"])
            if (n.is_string()) {
                int l = Layers::NameToLayer(n.get<std::string>());
                if (l < 0)
                    LogWarning("Laser: unknown layer '", n.get<std::string>(), "' in lmask");
                else
                    m |= Layers::Bit(l);
            }
        stopMask = m;
    }
    runTime = json::Float(j, "runTime", runTime);
    delayTime = json::Float(j, "delayTime", delayTime);
    // One negative value resets both, so a bad delayTime also discards a good runTime.
    if (runTime < 0 || delayTime < 0) {
        LogWarning("Laser: negative runTime or delayTime; using 10 and 5");
        runTime = 10, delayTime = 5;
    }
    cycles = json::Bool(j, "delaybeam", cycles);
    volumeDivisor = json::Int(j, "divide", volumeDivisor);
    // PlayLoop divides by this, so it must stay above zero.
    if (volumeDivisor <= 0) {
        LogWarning("Laser: volume divisor ", volumeDivisor, " is not positive; using 1");
        volumeDivisor = 1;
    }
    sweep_ = json::Float(j, "sweep", sweep_);
    sweepTime_ = json::Float(j, "sweepTime", sweepTime_);
    requireMatch = json::Bool(j, "requireMatch", requireMatch);
    beamName_ = json::String(j, "beam", beamName_);
    lineName_ = json::String(j, "line", lineName_);
    startName_ = json::String(j, "start", startName_);
    hitBoxName_ = json::String(j, "hitBox", hitBoxName_);
    endName_ = json::String(j, "end", endName_);
}

void Laser::Awake() {
    Transform& t = transform();
    if (!beamObject && !beamName_.empty()) beamObject = t.Find(beamName_);
    GameObject* beam = beamObject.get();
    // Children of the beam object win over those of the emitter when both have the name.
    auto find = [&](const std::string& name) -> GameObject* {
        if (name.empty()) return nullptr;
        if (beam)
            if (GameObject* o = beam->transform().Find(name)) return o;
        return t.Find(name);
    };
    if (!beamLine) beamLine = find(lineName_);
    // An empty start name means the beam object itself. If that or the named child is missing, the
    // beam starts at the emitter.
    if (!beamStart) beamStart = startName_.empty() ? beam : find(startName_);
    if (!beamStart) beamStart = gameObject();
    if (!endMarker) endMarker = find(endName_);
    if (!hitBox)
        if (GameObject* h = find(hitBoxName_)) hitBox = h->GetComponent<BoxCollider>();
    if (!beamObject) LogWarning("Laser '", gameObject()->name, "' has no beam object '", beamName_, "'");
    if (!sweepTween && sweep_ > 0) {
        // The emitter swings from -sweep to +sweep and back.
        auto* tw = gameObject()->AddComponent<ValueTween>();
        tw->duration = sweepTime_ > 0 ? sweepTime_ : 3;
        tw->loop = true;
        tw->pingPong = true;
        tw->ease = Ease::Kind::InOutQuad;
        // The pose at Awake is the middle of the swing. With a sweep of 30, k = 0 gives -30
        // degrees, k = 0.25 gives -15 and k = 1 gives +30, each relative to that pose.
        float base = t.localRotation, s = sweep_ * kDeg2Rad;
        Transform* tr = &t;
        tw->apply = [tr, base, s](float k) { tr->localRotation = base - s + 2 * s * k; };
        sweepTween = tw;
    }
}

void Laser::Start() {
    if (!humSource) humSource = GetComponent<AudioSource>();
    if (cycles) {
        StopAllCoroutines();
        StartCoroutine(Cycle(runTime, delayTime));
        HideLaser();
    }
    // Has to follow HideLaser, because that call stops the tween.
    if (ValueTween* c = sweepTween.get()) c->PlayForward();
}

bool Laser::Playing() const {
    if (!requireMatch) return true;
    return arena::MatchPlaying();
}

void Laser::PlayLoop(const AudioClip& clip) {
    AudioSource* src = humSource.get();
    if (!src || GameConfig::Sound() <= 0) return;
    // A sound setting of 1 with a divisor of 3 gives a volume of 0.15.
    src->volume = GameConfig::Sound() / static_cast<float>(volumeDivisor) * 0.45f;
    src->clip = clip;
    src->loop = true;
    src->Play();
}

// With a delay of 5 the dark wait is 3 s and the warning 1.5 s, so the beam is off for 4.5 s. A
// delay of 1 goes straight to the warning. keepsCycling is read only at the top of a round, so
// clearing it lets the current run finish first.
Routine Laser::Cycle(float run, float delay) {
    while (keepsCycling) {
        HideLaser();
        // A gap under the warning's length just means no dark time.
        co_await WaitForSeconds{std::max(0.0, static_cast<double>(delay) - 2.0)};
        // Effect and warning sound both need a hit box; without one the 1.5 s still pass, but
        // silently.
        if (hitBox) {
            // Built at the first warning and then only switched on and off, so its place is set
            // just this once.
            if (!chargeEffect) {
                GameObject* fx = gameObject()->scene()->CreateObject("2D_Charge_01", gameObject());
                fx->transform().SetPosition(endMarker ? endMarker->transform().position()
                                                      : transform().position());
                auto* spr = fx->AddComponent<SpriteRenderer>();
                spr->shape = SpriteRenderer::Shape::Ring;
                spr->size = {1.6f, 1.6f};
                spr->color = Color(1, 0.3f, 0.3f, 0.9f);
                spr->sortingOrder = 130;
                auto* ps = fx->AddComponent<ParticleSystem>();
                ps->count = 12;
                ps->lifetime = 0.5f;
                ps->gravity = 0;
                ps->startColor = Color(1, 0.4f, 0.4f, 1);
                chargeEffect = fx;
            }
            chargeEffect->SetActive(true);
            if (auto* ps = chargeEffect->GetComponent<ParticleSystem>()) ps->Play();
            PlayLoop(warningClip);
        }
        co_await WaitForSeconds{1.5};
        if (chargeEffect) chargeEffect->SetActive(false);
        ShowLaser();
        co_await WaitForSeconds{run};
    }
}

void Laser::ShowLaser() {
    isFiring = true;
    if (hurtsNow && hitBox) {
        hitBox->SetEnabled(true);
        PlayLoop(humClip);
    } else if (humSource && humSource->clip.name == warningClip.name) {
        // The warning loops, so it must be stopped here when no hum takes over the source.
        humSource->Stop();
    }
    if (ValueTween* c = sweepTween.get(); c && !c->playing()) c->PlayForward();
    if (beamObject) beamObject->SetActive(true);
}

void Laser::HideLaser() {
    isFiring = false;
    if (BoxCollider* h = hitBox.get()) {
        h->transform().localScale = {1, 1};
        // No measured length comes near -1, so the next firing step with the box enabled is sure
        // to rebuild the collider.
        builtLength_ = -1;
        h->SetEnabled(false);
    }
    if (AudioSource* src = humSource.get()) src->Pause();
    if (ValueTween* c = sweepTween.get()) c->Stop();
    if (beamObject) beamObject->SetActive(false);
}

void Laser::FixedUpdate() {
    if (!isFiring) return;
    GameObject* from = beamStart.get();
    Vec2 origin = from ? from->transform().position() : transform().position();
    // The direction comes from the emitter and not from beamStart, so the swing turns the beam
    // even when it starts at another object.
    Vec2 dir = transform().up() * -1.0f;
    RaycastHit hit;
    float d = maxLaserDistance;
    if (Physics::World().Raycast(origin, dir, maxLaserDistance, &hit, stopMask)) d = hit.distance;
    hitDistance = d;
    beamEnd = {0, -d};
    if (GameObject* line = beamLine.get()) {
        // The line is centred halfway and stretched to full length: for d = 10 it sits at y = -5
        // with a scale of 10.
        line->transform().localPosition = {0, -d * 0.5f};
        line->transform().localScale = {1, d};
    }
    if (BoxCollider* h = hitBox.get()) {
        h->transform().localScale = {1, d};
        // A new shape each step would make every fighter in the beam enter it again.
        if (h->enabled() && std::fabs(d - builtLength_) > 0.05f) {
            // The length is compared with the last one built, not with the last step, so slow
            // drift adds up: after a build at 10, 10.04 is left alone and 10.06 rebuilds.
            h->Rebuild();
            builtLength_ = d;
        }
    }
    if (GameObject* e = endMarker.get()) e->transform().localPosition = {0, -d};
    hurtsNow = Playing();
}

}  // namespace rb
