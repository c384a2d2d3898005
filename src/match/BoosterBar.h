#pragma once
#include "platform/core/Object.h"
#include "platform/ui/UiBuild.h"

namespace rb {

class Controller;

// The four booster buttons of the playing overlay (0 heal, 1 shield, 2 buff, 3 weapon): each shows
// its stock in a badge while it has some, else its coin price; a tab slides the block away.
class BoosterBar : public Component {
  public:
    static constexpr int kCount = 4;

    void SetCounts(int heal, int shield, int buff, int weapon);
    // Uses (or buys) one through the input controller.
    void Click(int index);
    void ToggleShown();
    // A new match and a result start with the block out.
    void ResetShown() { shown = true; }

    Ref<UiRect> group;  // the whole block, hidden when the match has no boosters
    Ref<UiGrid> grid;
    Ref<UiLabel> countLabels[kCount], priceLabels[kCount];
    Ref<UiRect> available[kCount], empty[kCount];  // the count badge, and the price chip
    Ref<UiMoveTween> slide;
    Ref<Controller> controls;  // the scene's when unset

    int counts[kCount] = {0, 0, 0, 0};
    bool shown = true;
};

}  // namespace rb
