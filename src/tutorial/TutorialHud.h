#pragma once
#include "platform/core/Object.h"
#include "platform/ui/UiBuild.h"

namespace rb {

// The tutorial screen's live parts: the player's health bar follows the fighter of the tutorial.
class TutorialHud : public Component {
  public:
    Ref<UiFillBar> health;
    void Update() override;
};

}  // namespace rb
