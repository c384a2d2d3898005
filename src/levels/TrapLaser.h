#pragma once
#include <cstdint>
#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/core/Layers.h"
#include "platform/core/Object.h"
#include "platform/core/Tween.h"

namespace rb {

class BoxCollider;

// A beam along the emitter's -y axis that stops at the first thing of stopMask. It does no harm
// itself: its hit box, stretched to the beam's length, carries what hurts. With `cycles` set it runs
// its own cycle: dark, a charge-up warning for 1.5 s, then on for runTime seconds.
class Laser : public Component {
  public:
    Vec2 beamEnd{};             // the line's second point, in the beam object's space
    Ref<GameObject> beamLine;   // the drawn line (a box stretched along the beam)
    Ref<GameObject> beamStart;  // where the beam starts
    float hitDistance = 0;      // length of the last beam
    float maxLaserDistance = 30;
    uint32_t stopMask = Layers::Bit(Layers::Ground);
    Ref<BoxCollider> hitBox;
    Ref<GameObject> endMarker;
    Ref<GameObject> beamObject;
    float runTime = 10;
    float delayTime = 5;
    bool cycles = false;
    bool hurtsNow = false;
    Ref<ValueTween> sweepTween;  // the emitter's sweep, may be none
    int volumeDivisor = 1;
    Ref<AudioSource> humSource;
    AudioClip humClip{"laser_hum"}, warningClip{"beep_low"};
    bool isFiring = false;
    Ref<GameObject> chargeEffect;
    bool keepsCycling = true;
    // Outside a match (sandbox, tests) the beam may be told to hurt without a playing match.
    bool requireMatch = true;

    // "maxLaserDistance", "lmask" (layer names), "runTime", "delayTime", "delaybeam", "divide",
    // "sweep" (degrees each way; 0: none), "sweepTime", "requireMatch", child names "beam",
    // "line", "start", "hitBox", "end"
    void Configure(const nlohmann::json& j) override;
    void Awake() override;
    void Start() override;
    void FixedUpdate() override;

    void ShowLaser();
    void HideLaser();
    bool Charging() const { return chargeEffect && chargeEffect->activeSelf(); }

  private:
    Routine Cycle(float run, float delay);
    bool Playing() const;
    void PlayLoop(const AudioClip& clip);
    std::string beamName_ = "beam", lineName_ = "line", startName_ = "", hitBoxName_ = "hitBox",
                endName_ = "end";
    float sweep_ = 0, sweepTime_ = 3;
    float builtLength_ = -1;
};

}  // namespace rb
