#pragma once
#include "platform/core/Object.h"

namespace rb {

// Marks a ground piece: fighters raise dust and make a step sound where they touch it.
class Ground : public Component {
  public:
    void OnCollisionEnter(const Collision& c) override;
};

}  // namespace rb
