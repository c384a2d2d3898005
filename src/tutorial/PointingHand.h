#pragma once
#include "platform/ui/UiGraphic.h"

namespace rb {

// A gloved hand with its index finger out, tapping at what it points to. The fingertip is at the
// top middle of the element's rectangle and the finger points up (+y): put the pivot there
// ({0.5, 1}) and turn the element to point elsewhere. Draws nothing else and catches no pointers.
class PointingHand : public UiGraphic {
  public:
    Color glove = Color::White();
    Color outline = Color(0.08f, 0.09f, 0.20f, 1);
    Color cuff = Color(1.0f, 0.80f, 0.18f, 1);
    float tapPeriod = 1.1f;  // seconds from one tap to the next
    float tapDepth = 24;     // canvas units the hand moves in for a tap

    PointingHand() { raycastTarget = false; }
    void OnEnable() override { time_ = 0; }
    void Update() override;
    void Paint(const ui::Paint& p) override;

    // 0 while the hand is drawn back, 1 at the moment the finger touches (for tests and effects).
    float Press() const;

  private:
    float time_ = 0;
};

// A short burst of sparks and a ring from the element's centre, played each time the element is
// shown; afterwards it draws nothing.
class TapBurst : public UiGraphic {
  public:
    Color color = Color(1.0f, 0.86f, 0.30f, 1);
    float seconds = 0.7f;
    int sparks = 12;
    float reach = 120;  // canvas units the sparks fly

    TapBurst() { raycastTarget = false; }
    void OnEnable() override { time_ = 0; }
    void Update() override;
    void Paint(const ui::Paint& p) override;
    bool Playing() const { return time_ < seconds; }

  private:
    float time_ = 0;
};

}  // namespace rb
