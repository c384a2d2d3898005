#pragma once
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Template.h"

namespace rb {

// The physics step length and slow motion.
class GameTimeManager : public Component {
  public:
    float fixedDeltaTime = 0.02f;
    float slowTimeFactor = 0.25f;
    float slowTimeDuration = 0.5f;
    static GameTimeManager* Instance();
    void Awake() override;
    void OnDestroy() override;
    void FreezeTime();
    void NormalTime();
    void SlowTime();

  private:
    Routine SlowRoutine();
    RoutineHandle slow_;
};

// Short-lived visual effects, shown only while the particle setting is on.
class GameParticlesManager : public Component {
  public:
    bool lockSoundemo = false;
    Template jumpPar, hitPar, exploPar, runPar, jumpPar2, healthpar, buffpar;
    static GameParticlesManager* Instance();
    void Awake() override;
    void ShowJumpParticle(Vec2 position);
    void ShowJumpParticle(Vec2 position, float rotateDeg);
    void ShowHitParticle(Vec2 position, float rotateDeg, Color color);
    void ShowExplodeParticle(Vec2 position);
    void ShowRunParticle(Vec2 position);
    void ShowHealParticle(Vec2 position);
    void ShowBuffParticle(Vec2 position);
    int played = 0;  // effects made

  private:
    GameObject* Show(const Template& t, Vec2 position, float rotateDeg, double lifetime);
};

// Plays its object's sound when the object is created.
class PlayAudioSourceOnAwake : public Component {
  public:
    void Start() override;
};

}  // namespace rb
