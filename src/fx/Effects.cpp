/*
 * Sets the pace of physics and game time, makes short-lived particle effects and plays a sound at
 * an object's start. Slow motion is a coroutine that changes the time scale and the physics step
 * together, then puts both back. The particle manager fills its empty templates in Awake; after
 * that its public methods pass a template, a place and an angle to Show, which obeys the particle
 * setting, parents the new object to the manager and books its destruction.
 */
#include "fx/Effects.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Singleton.h"
#include "platform/physics/Physics.h"
#include "platform/render/Particles.h"
#include "progress/GameConfig.h"

namespace rb {

// ---- GameTimeManager ----

GameTimeManager* GameTimeManager::Instance() {
    return Singleton<GameTimeManager>::Get();
}

void GameTimeManager::Awake() {
    Singleton<GameTimeManager>::Register(this, false);
    Engine::current().timeState().fixedDeltaTime = fixedDeltaTime;
}

void GameTimeManager::OnDestroy() {
    Singleton<GameTimeManager>::Unregister(this);
    // The step belongs to the engine, not to this component, so a manager destroyed during slow
    // motion must not leave the shortened one behind. At shutdown the engine may already be gone.
    if (Engine::exists()) Engine::current().timeState().fixedDeltaTime = fixedDeltaTime;
}

void GameTimeManager::FreezeTime() {
    Time::SetTimeScale(0);
}
void GameTimeManager::NormalTime() {
    Time::SetTimeScale(1);
}

void GameTimeManager::SlowTime() {
    // A second call replaces the running routine, so the old one can't restore normal speed in the
    // middle of the new slow motion.
    slow_.Stop();
    slow_ = StartCoroutine(SlowRoutine());
}

Routine GameTimeManager::SlowRoutine() {
    // The step shrinks with the time scale, so physics keeps its steps per real second.
    Engine::current().timeState().fixedDeltaTime = fixedDeltaTime * slowTimeFactor;
    // With the defaults a step is 0.02 * 0.25 = 0.005 game seconds, which at quarter speed still
    // comes every 0.02 real seconds.
    Time::SetTimeScale(slowTimeFactor);
    co_await WaitForSeconds{slowTimeDuration};
    Engine::current().timeState().fixedDeltaTime = fixedDeltaTime;
    // Ends at normal speed, whatever the scale was before.
    Time::SetTimeScale(1);
}

// ---- GameParticlesManager ----

namespace {
Template Burst(const char* name, int count, float life, float sMin, float sMax, float spread, float size0,
               float size1, float gravity, Color c0, Color c1) {
    // The extra braces make "components" an array with one object in it; the string-keyed pairs
    // alone would become a plain object.
    nlohmann::json j = {{"name", name},
                        {"components",
                         {{{"type", "ParticleSystem"},
                           {"count", count},
                           {"lifetime", life},
                           {"speedMin", sMin},
                           {"speedMax", sMax},
                           {"spread", spread},
                           {"sizeStart", size0},
                           {"sizeEnd", size1},
                           {"gravity", gravity},
                           {"startColor", {c0.r, c0.g, c0.b, c0.a}},
                           {"endColor", {c1.r, c1.g, c1.b, c1.a}}}}}};
    return Template(j, name);
}
}  // namespace

GameParticlesManager* GameParticlesManager::Instance() {
    return Singleton<GameParticlesManager>::Get();
}

void GameParticlesManager::Awake() {
    Singleton<GameParticlesManager>::Register(this, false);
    Color dust(0.85f, 0.8f, 0.7f, 0.9f), dustEnd(0.85f, 0.8f, 0.7f, 0);
    // Only empty templates get these built-in bursts, so one that was set before Awake is kept.
    if (jumpPar.empty()) jumpPar = Burst("JumpDust", 14, 0.5f, 3, 8, 160, 0.6f, 0.1f, -4, dust, dustEnd);
    if (jumpPar2.empty())
        jumpPar2 = Burst("AttackBurst", 10, 0.3f, 8, 16, 50, 0.35f, 0.05f, 0, Color(1, 1, 1, 0.9f),
                         Color(1, 1, 1, 0));
    if (hitPar.empty())
        hitPar = Burst("HitSpark", 18, 0.45f, 6, 18, 120, 0.45f, 0.05f, -25, Color(1, 0.9f, 0.4f, 1),
                       Color(1, 0.3f, 0, 0));
    if (exploPar.empty())
        exploPar = Burst("Explosion", 40, 0.8f, 6, 24, 360, 1.4f, 0.2f, -6, Color(1, 0.8f, 0.2f, 1),
                         Color(0.4f, 0.1f, 0, 0));
    if (runPar.empty()) runPar = Burst("RunDust", 6, 0.4f, 1, 4, 140, 0.4f, 0.05f, -2, dust, dustEnd);
    if (healthpar.empty())
        healthpar = Burst("Heal", 20, 0.75f, 3, 9, 90, 0.5f, 0.1f, 8, Color(0.3f, 1, 0.45f, 1),
                          Color(0.3f, 1, 0.45f, 0));
    if (buffpar.empty())
        buffpar = Burst("Buff", 20, 0.75f, 3, 9, 90, 0.5f, 0.1f, 8, Color(1, 0.35f, 0.25f, 1),
                        Color(1, 0.8f, 0.2f, 0));
}

GameObject* GameParticlesManager::Show(const Template& t, Vec2 position, float rotateDeg, double lifetime) {
    // Callers must expect null: it is the normal result while particles are turned off.
    if (!GameConfig::Particles() || t.empty()) return nullptr;
    GameObject* o = Instantiate(t, position, rotateDeg * kDeg2Rad, gameObject());
    if (!o) return nullptr;
    o->transform().SetPositionAndRotation(position, rotateDeg * kDeg2Rad);
    // The lifetimes passed in cover the built-in particles' own: 3 s against 0.5 for jump dust,
    // 0.75 against 0.75 for the heal.
    Destroy(o, lifetime);
    ++played;
    return o;
}

void GameParticlesManager::ShowJumpParticle(Vec2 position) {
    Show(jumpPar, position, 90, 3);
}
void GameParticlesManager::ShowJumpParticle(Vec2 position, float rotate) {
    Show(jumpPar2, position, rotate, 3);
}
void GameParticlesManager::ShowHitParticle(Vec2 position, float rotate, Color color) {
    if (GameObject* o = Show(hitPar, position, rotate, 3))
        if (auto* ps = o->GetComponentInChildren<ParticleSystem>()) {
            // Colours the new instance and not hitPar, so the next hit can have another colour.
            ps->startColor = color;
            ps->endColor = Color(color.r, color.g, color.b, 0);
        }
}
void GameParticlesManager::ShowExplodeParticle(Vec2 position) {
    Show(exploPar, position, 0, 3);
}
void GameParticlesManager::ShowRunParticle(Vec2 position) {
    Show(runPar, position, 90, 2);
}
void GameParticlesManager::ShowHealParticle(Vec2 position) {
    Show(healthpar, position, 90, 0.75);
}
void GameParticlesManager::ShowBuffParticle(Vec2 position) {
    Show(buffpar, position, 90, 0.75);
}

void PlayAudioSourceOnAwake::Start() {
    auto* au = GetComponent<AudioSource>();
    // A volume setting of zero skips playback altogether; otherwise the setting replaces the
    // source's own volume.
    if (!au || GameConfig::Sound() <= 0) return;
    au->volume = GameConfig::Sound();
    au->Play();
}

}  // namespace rb
