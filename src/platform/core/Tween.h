#pragma once
#include <functional>

#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace rb {

// Easing curves on t in [0, 1].
namespace Ease {
enum class Kind { Linear, InQuad, OutQuad, InOutQuad, InBack, OutBack, InOutBack, OutBounce, OutElastic };
float Apply(Kind kind, float t);
}  // namespace Ease

// Drives a value from 0 to 1 over a duration (scaled time unless told otherwise) and hands the
// eased fraction to apply. Can be replayed from the start, forward or backward.
class ValueTween : public Component {
  public:
    float duration = 0.3f;
    float delay = 0;
    Ease::Kind ease = Ease::Kind::Linear;
    bool ignoreTimeScale = false;
    bool loop = false;
    bool pingPong = false;
    bool playOnStart = false;
    std::function<void(float)> apply;
    std::function<void()> onFinished;

    void Start() override;
    void Update() override;
    // Restarts from the beginning and plays forward (the usual "replay" of an animation).
    void PlayForward();
    void PlayReverse();
    void ResetToBeginning();
    void Stop() { playing_ = false; }
    bool playing() const { return playing_; }
    float fraction() const { return t_; }

  private:
    void Set(float t);
    bool playing_ = false;
    bool reverse_ = false;
    float t_ = 0;
    float wait_ = 0;
};

// Moves an object's position between two points along an eased path.
class PositionTween : public ValueTween {
  public:
    Vec2 from{}, to{};
    bool worldSpace = false;
    void Awake() override;
    // Starts moving from where the object is now to target.
    void MoveTo(Vec2 target, float seconds, Ease::Kind kind, std::function<void()> done = nullptr);
};

}  // namespace rb
