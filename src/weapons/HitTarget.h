#pragma once
#include "platform/core/Object.h"

namespace rb {

class Stickman;

// Something other than a fighter that a shot or a weapon in hand can strike (a crate). Bullets and
// weapons look for this base on what they hit, so they need not know what the target is.
class HitTarget : public Component {
  public:
    // One strike. by: the fighter behind it, or null for a shot nobody fired.
    virtual void OnStruck(Stickman* by) = 0;
};

}  // namespace rb
