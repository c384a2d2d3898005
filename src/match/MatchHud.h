#pragma once
#include "platform/core/Object.h"
#include "platform/ui/UiBuild.h"

namespace rb {

class IngameUIController;

// Mirrors the match controller's own labels (clock, kills, countdown, centre message) and groups
// onto the match screen every frame; the panels themselves belong to IngameUIController.
class MatchHud : public Component {
  public:
    Ref<UiLabel> clock, kills, countdown, centre, problem;
    Ref<UiRect> killGroup, timeGroup, endlessBest;
    Ref<UiRect> unbuilt;  // the match could not be built
    Ref<UiLabel> unbuiltReason;
    Ref<UiButton> pauseButton, startButton;
    Ref<UiScaleTween> countdownGrow;
    void Update() override;

  private:
    int shownGrow_ = -1;
};

// Makes the match screen of a match scene and hands its parts to the scene's
// IngameUIController (made here when the scene has none).
MatchHud* BuildMatchHud(Scene& scene);

}  // namespace rb
