#pragma once
#include <vector>

#include "platform/core/Object.h"

namespace rb {

class Stickman;
class Weapon;

// What a bot brain asks of the match it fights in. The match is a component of the same scene,
// so a brain holds it by Ref and simply asks nothing once it is gone.
class BotWorld : public Component {
  public:
    // The living fighters, in spawn order.
    virtual const std::vector<Ref<Stickman>>& Fighters() const = 0;
    // Every weapon of the match, held or loose; the brain looks for the loose ones.
    virtual const std::vector<Ref<Weapon>>& Weapons() const = 0;
};

}  // namespace rb
