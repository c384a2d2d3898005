#pragma once
#include "platform/core/Object.h"

namespace rb {

// A fall-out volume: any fighter part that touches it dies (a shield does not help).
class InstantKill : public Component {
  public:
    void OnCollisionEnter(const Collision& c) override;
    void OnCollisionStay(const Collision& c) override;
    void OnTriggerEnter(Collider* other) override;
    int kills = 0;

  private:
    void Hit(GameObject* other);
};

}  // namespace rb
