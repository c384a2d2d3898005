#pragma once
#include "platform/core/Object.h"
#include "platform/ui/UiBuild.h"

namespace rb {

// The in-match interface on the interface layer: health bars, clock, kills, the countdown, the
// pregame panel with the level's missions, pause and the result with stars.
class MatchHud : public Component {
  public:
    Ref<UiFillBar> playerHealth, enemyHealth, skillBar;
    Ref<UiLabel> clock, kills, countdown, centre, missions, resultTitle, problem;
    Ref<UiRect> top, pregame, pause, result;
    Ref<UiButton> pauseButton, startButton, nextButton;
    Ref<UiImage> stars[3];
    Ref<UiScaleTween> countdownGrow;
    void Update() override;

  private:
    int shownGrow_ = -1;
};

// Makes the interface of a match scene.
MatchHud* BuildMatchHud(Scene& scene);

}  // namespace rb
