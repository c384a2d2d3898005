#pragma once
#include "platform/core/Object.h"

namespace rb {

// The tutorial's match controller; its stages come with the tutorial work.
class TutorialController : public Component {
  public:
    static TutorialController* instance();
    void DeFreezePlayers();
    int released = 0;
};

}  // namespace rb
