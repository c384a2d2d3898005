#include "levels/TrapLaser.h"

#include <cmath>

#include "match/GameplayController.h"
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
        lmask = m;
    }
    runTime = json::Float(j, "runTime", runTime);
    delayTime = json::Float(j, "delayTime", delayTime);
    if (runTime < 0 || delayTime < 0) {
        LogWarning("Laser: negative runTime or delayTime; using 10 and 5");
        runTime = 10, delayTime = 5;
    }
    delaybeam = json::Bool(j, "delaybeam", delaybeam);
    divide = json::Int(j, "divide", divide);
    if (divide <= 0) {
        LogWarning("Laser: volume divisor ", divide, " is not positive; using 1");
        divide = 1;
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
    if (!objectLaser && !beamName_.empty()) objectLaser = t.Find(beamName_);
    GameObject* beam = objectLaser.get();
    auto find = [&](const std::string& name) -> GameObject* {
        if (name.empty()) return nullptr;
        if (beam)
            if (GameObject* o = beam->transform().Find(name)) return o;
        return t.Find(name);
    };
    if (!laserbeam) laserbeam = find(lineName_);
    if (!startRaycastPoint) startRaycastPoint = startName_.empty() ? beam : find(startName_);
    if (!startRaycastPoint) startRaycastPoint = gameObject();
    if (!endLaser) endLaser = find(endName_);
    if (!hitBox)
        if (GameObject* h = find(hitBoxName_)) hitBox = h->GetComponent<BoxCollider>();
    if (!objectLaser) LogWarning("Laser '", gameObject()->name, "' has no beam object '", beamName_, "'");
    if (!Cha && sweep_ > 0) {
        // The emitter swings from -sweep to +sweep and back.
        auto* tw = gameObject()->AddComponent<ValueTween>();
        tw->duration = sweepTime_ > 0 ? sweepTime_ : 3;
        tw->loop = true;
        tw->pingPong = true;
        tw->ease = Ease::Kind::InOutQuad;
        float base = t.localRotation, s = sweep_ * kDeg2Rad;
        Transform* tr = &t;
        tw->apply = [tr, base, s](float k) { tr->localRotation = base - s + 2 * s * k; };
        Cha = tw;
    }
}

void Laser::Start() {
    if (!AttackSource) AttackSource = GetComponent<AudioSource>();
    if (delaybeam) {
        StopAllCoroutines();
        StartCoroutine(Cycle(runTime, delayTime));
        HideLaser();
    }
    if (ValueTween* c = Cha.get()) c->PlayForward();
}

bool Laser::Playing() const {
    if (!requireMatch) return true;
    GameplayController* gc = GameplayController::instance();
    return gc && gc->State() == GAMEPLAY_STATE::PLAYING;
}

void Laser::PlayLoop(const AudioClip& clip) {
    AudioSource* src = AttackSource.get();
    if (!src || GameConfig::Sound() <= 0) return;
    src->volume = GameConfig::Sound() / static_cast<float>(divide) * 0.45f;
    src->clip = clip;
    src->loop = true;
    src->Play();
}

Routine Laser::Cycle(float run, float delay) {
    while (contracDemShow) {
        HideLaser();
        // A gap under the warning's length just means no dark time.
        co_await WaitForSeconds{std::max(0.0, static_cast<double>(delay) - 2.0)};
        if (hitBox) {
            if (!effectTraining) {
                GameObject* fx = gameObject()->scene()->CreateObject("2D_Charge_01", gameObject());
                fx->transform().SetPosition(endLaser ? endLaser->transform().position()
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
                effectTraining = fx;
            }
            effectTraining->SetActive(true);
            if (auto* ps = effectTraining->GetComponent<ParticleSystem>()) ps->Play();
            PlayLoop(WarningClip);
        }
        co_await WaitForSeconds{1.5};
        if (effectTraining) effectTraining->SetActive(false);
        ShowLaser();
        co_await WaitForSeconds{run};
    }
}

void Laser::ShowLaser() {
    chekban = true;
    if (checkLaze && hitBox) {
        hitBox->SetEnabled(true);
        PlayLoop(AttackClip);
    } else if (AttackSource && AttackSource->clip.name == WarningClip.name) {
        AttackSource->Stop();
    }
    if (ValueTween* c = Cha.get(); c && !c->playing()) c->PlayForward();
    if (objectLaser) objectLaser->SetActive(true);
}

void Laser::HideLaser() {
    chekban = false;
    if (BoxCollider* h = hitBox.get()) {
        h->transform().localScale = {1, 1};
        builtLength_ = -1;
        h->SetEnabled(false);
    }
    if (AudioSource* src = AttackSource.get()) src->Pause();
    if (ValueTween* c = Cha.get()) c->Stop();
    if (objectLaser) objectLaser->SetActive(false);
}

void Laser::FixedUpdate() {
    if (!chekban) return;
    GameObject* from = startRaycastPoint.get();
    Vec2 origin = from ? from->transform().position() : transform().position();
    Vec2 dir = transform().up() * -1.0f;
    RaycastHit hit;
    float d = maxLaserDistance;
    if (Physics::World().Raycast(origin, dir, maxLaserDistance, &hit, lmask)) d = hit.distance;
    hitDistance = d;
    beamEnd = {0, -d};
    if (GameObject* line = laserbeam.get()) {
        line->transform().localPosition = {0, -d * 0.5f};
        line->transform().localScale = {1, d};
    }
    if (BoxCollider* h = hitBox.get()) {
        h->transform().localScale = {1, d};
        // A new shape each step would make every fighter in the beam enter it again.
        if (h->enabled() && std::fabs(d - builtLength_) > 0.05f) {
            h->Rebuild();
            builtLength_ = d;
        }
    }
    if (GameObject* e = endLaser.get()) e->transform().localPosition = {0, -d};
    checkLaze = Playing();
}

}  // namespace rb
