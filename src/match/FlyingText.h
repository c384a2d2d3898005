#pragma once
#include <string>

#include "platform/core/Object.h"
#include "platform/ui/UiBuild.h"

namespace rb {

// The coin text that rises and fades where a bot died, then removes itself.
class FlyingText : public Component {
  public:
    Ref<UiMoveTween> tweenpos;
    Ref<UiAlphaTween> tweenalpha;
    Ref<UiLabel> lbcoin;
    float rise = 140;  // canvas units the text climbs

    // Shows the coins and replays the rise and the fade from the start.
    void SetItem(int coin);
    void SetItem(const std::string& text);
    void KillSelf();
};

// A flying text under parent at a canvas position (not yet showing anything; call SetItem).
FlyingText* MakeFlyingText(ui::Parent parent, Vec2 position);

}  // namespace rb
