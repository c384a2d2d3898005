#pragma once
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "platform/ui/UiBuild.h"

namespace rb {

class MenuUI;
class UiCanvas;

// The menu's guide into the first tutorial: while it has not been played, every widget of the menu
// but the tutorial button is faded and does not take presses, a veil with a hole around that
// button covers the screen (its masks catch presses outside the hole), and the world list does not
// scroll. Entering the menu ends any tutorial stage still stored.
class TutorialMenuOverlay : public Component {
  public:
    static constexpr float kFadedAlpha = 80.0f / 255.0f;

    std::vector<Ref<UiRect>> tutWidget;  // what is faded and made inert
    std::vector<Ref<UiRect>> masks;      // what is shown over the rest of the screen
    Ref<UiScrollSnap> scrview;           // the world list
    Ref<UiRect> focus;                   // the tutorial button: what stays live
    Ref<UiRect> root;                    // the veil, the masks and the hint around the hole
    Ref<UiRect> spot;                    // follows the focus; the hand and the captions hang under it
    Ref<MenuUI> menu;                    // while one of its sub-menus is open the overlay stands aside
    float holePadding = 34;              // canvas units around the focus

    void Start() override;
    void LateUpdate() override;

    void StartTutorial();
    void StopTutorial();
    // The menu's "later": the overlay goes away until the game is started again.
    void Decline();
    // The overlay is wanted (the first tutorial is not done and was not declined) ...
    bool Pending() const { return pending_; }
    // ... and stands over the menu now.
    bool Applied() const { return applied_; }
    // Where the hole is, in the overlay's canvas units, and its radius.
    Vec2 HoleCenter() const { return holeCenter_; }
    float HoleRadius() const { return holeRadius_; }

  private:
    void Apply(bool on);
    bool PlaceHole();
    bool pending_ = false;
    bool applied_ = false;
    bool scrollWasInteractable_ = true;
    // What each faded widget was before, to give it back as it was.
    struct SavedWidget {
        float alpha = 1;
        bool interactable = true;
    };
    std::vector<SavedWidget> saved_;
    Vec2 holeCenter_{};
    float holeRadius_ = 0;
};

// The veil of the overlay: dims its rectangle except a round hole, with a glowing rim.
class TutorialSpotlight : public UiGraphic {
  public:
    Ref<TutorialMenuOverlay> overlay;
    Color veil = Color(0.02f, 0.03f, 0.10f, 0.55f);
    Color rim = Color(1.0f, 0.84f, 0.30f, 0.9f);
    TutorialSpotlight() { raycastTarget = false; }
    void Update() override;
    void Paint(const ui::Paint& p) override;

  private:
    float time_ = 0;
};

// A pointing hand that slides in along its position tween `delay` seconds after the menu starts;
// a press of what it points at bursts sparks and brings the hand in again 1.1 s later.
class TutorialPointer : public Component {
  public:
    Ref<UiMoveTween> starter;
    Ref<GameObject> paticle;  // the burst, replayed each time it is shown
    float delay = 0.6f;
    float again = 1.1f;

    void Start() override;
    void OnClickDone();
    // The hand slides in from the start of its tween.
    void Restart();
};

// Builds the overlay and the pointer over the menu's canvas and wires them to the tutorial button.
TutorialMenuOverlay* BuildTutorialMenu(GameObject* canvas, MenuUI& menu);

}  // namespace rb
