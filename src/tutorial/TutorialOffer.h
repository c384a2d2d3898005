#pragma once
#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "platform/ui/UiBuild.h"

namespace rb {

class KeyValueStore;

// The home screen's offer of the tutorial to a new player: shown while the first tutorial has not
// been finished, until the player says "later" (then not again in this run of the game). Saying
// later changes nothing stored: the tutorial and its first-time reward wait in the menu.
class TutorialOffer : public Component {
  public:
    Ref<UiRect> panel;  // the window, hidden until offered
    Ref<UiButton> playButton, skipButton;
    float delay = 0.4f;  // seconds after the home screen opens, so it is seen arriving

    void Start() override;
    // Whether the offer is due now.
    static bool Due();
    void Show();
    // Opens the tutorial as the menu's tutorial button does.
    void Play();
    void Skip();
    bool Shown() const;
};

// Builds the offer window over the home screen's canvas (hidden; it shows itself when due).
TutorialOffer* BuildTutorialOffer(GameObject* canvas);

// On a store with no trace of an earlier run, marks the first tutorial as not yet done, so that a
// new install is offered it (an absent key reads as done, which keeps it quiet for players who
// had the game before the key existed). True when it did.
bool MarkNewInstall(KeyValueStore& store);

}  // namespace rb
