#pragma once
#include "match/Joysticks.h"
#include "platform/render/View.h"

namespace rb {

// The match's labels and panels until the full interface arrives: countdown, clock, kills,
// pause with resume, and the result with restart and next level.
class MatchOverlay : public Overlay {
public:
    Ref<TouchButton> startButton, pauseButton, resumeButton, restartButton, nextButton;
    void Awake() override;
    void Update() override;
    void Draw(DrawList& list, const Camera2D& camera, int w, int h) override;
};

// "[b]3" → "3": the inline markup is for the full labels.
std::string StripMarkup(const std::string& text);

}  // namespace rb
