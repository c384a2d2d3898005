#pragma once
#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "platform/ui/UiBuild.h"

namespace rb {

class Scene;
class UiCanvas;

// The first endless match's hints at the move stick and the attack control: shown once per
// install (stored "chektutoEndLess"), gone 10 s of game time after the player first sees them.
// The flag is stored when the match opens, so a match left at once still used up the hint.
class EndlessControlsHint : public Component {
  public:
    Ref<UiRect> tutoMove, tutoAttack;
    int endlessHintShown = 0;  // the stored flag as read when the match opened
    float seconds = 10;

    void Start() override;
    void Update() override;
    // Whether the hints are up (they may still wait for the controls to come on screen).
    bool Showing() const { return showing_; }
    void Hide();

  private:
    bool showing_ = false;
    bool timerStarted_ = false;
};

// The hint at the drop button, shown the first time it is enabled in an endless match (stored
// "chektutonemvukhiEndLess") and gone 10 s later. EndlessHintPlacer enables it once the player's
// fighter first holds a weapon.
class WeaponThrowHint : public Component {
  public:
    Ref<UiRect> hdme;
    int throwHintShown = 0;
    float seconds = 10;

    void OnEnable() override;
    bool Showing() const { return showing_; }
    void Hide();

  private:
    bool showing_ = false;
};

// Puts each hint beside the control it explains (the controls move with the layout and the
// control style), shows the hints only while those controls are on screen in a running match,
// and enables the weapon hint the first time the player's fighter holds a weapon.
class EndlessHintPlacer : public Component {
  public:
    Ref<EndlessControlsHint> controls;
    Ref<WeaponThrowHint> weapon;
    Ref<UiRect> root;
    Ref<UiLabel> moveText, attackText, throwText;
    // Nothing is put above this far under the top of the screen (the health bars, the pause
    // button and the score).
    float topBand = 330;

    void LateUpdate() override;
    // The controls of the match can be seen and used now.
    static bool ControlsOnScreen();

  private:
    // chipOffset: the text from the fingertip, x toward the middle of the screen.
    void Place(UiRect* hint, UiRect* target, bool fromAbove, Vec2 chipOffset);
    bool weaponSeen_ = false;
};

// The hints' own canvas over the controls, in a match scene; after the controls are built.
void BuildEndlessHints(Scene& scene);

}  // namespace rb
