#pragma once
#include "platform/core/Object.h"
#include "platform/core/Ref.h"

namespace rb {

class UiSkeleton;
namespace anim {
struct Completion;
}

// A menu figure that idles a few seconds, performs its action once and idles again: the figure's
// first clip is its idle, the second its action. Works on the UiSkeleton of its object.
class MenuFigureAnimation : public Component {
  public:
    static constexpr float kFirstIdleMin = 4.2f, kFirstIdleMax = 6.69f;
    static constexpr int kIdleMinSeconds = 3, kIdleMaxSeconds = 5;
    static constexpr float kMix = 0.2f;  // seconds of fade between the two clips

    float idleStart = 0;     // real seconds when the idle began
    float idleDuration = 0;  // how long it lasts
    bool playingAction = false;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    void OnPassCompleted(const anim::Completion& c);
    Ref<UiSkeleton> figure_;
    int listener_ = 0;
    bool warned_ = false;
};

}  // namespace rb
