#pragma once
#include "platform/core/Object.h"
#include "platform/ui/UiBuild.h"

namespace rb {

class Controller;

// The pause card: the sound and music sliders and the choice of on-screen controls (one stick or
// two). Its buttons out of the pause (home, worlds, restart, resume) go straight to the match.
class PausePanel : public Component {
  public:
    // Shows the card with the current settings; hidden while the shop window has paused the match.
    void Open(bool shown);
    void UpdateSound();
    void UpdateMusic();
    void NextControl();
    void PrevControl();
    // Applies the stored control style to the controls and names it on the card.
    void ShowCurrentControl();

    Ref<UiRect> panel;
    Ref<UiSlider> soundSlider, musicSlider;
    Ref<UiLabel> controlLabel;
    Ref<Controller> controls;  // the scene's when unset
};

}  // namespace rb
