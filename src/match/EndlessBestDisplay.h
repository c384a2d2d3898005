#pragma once
#include "platform/core/Object.h"
#include "platform/ui/UiBuild.h"

namespace rb {

// The endless run's best score over the arena: shown on the opening card and under the kills, it
// blinks for 2 s whenever the run beats the best.
class EndlessBestDisplay : public Component {
  public:
    void ShowBest(int best);
    // The run reached `kills`, a new best (stored when above the old one).
    void ShowNewBest(int kills);
    // Whether a new best was reached since the last call; the result panel says so once.
    bool TakeNewBest();
    void MarkNewBest() { isNewBest = true; }

    Ref<UiLabel> label;
    Ref<UiColorTween> blink;
    Color restingColor = Color::White();  // the label's own colour, put back after a blink
    bool isNewBest = false;
};

}  // namespace rb
