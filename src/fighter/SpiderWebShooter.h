#pragma once
#include "platform/core/Object.h"
#include "platform/core/Template.h"

namespace rb {

class AudioSource;
class Stickman;

// A hero's hand shooter: at the end of a punch it fires its projectile from the wrist, when the
// hero's skill is charged.
class SpiderWebShooter : public Component {
  public:
    Ref<GameObject> endPos;  // the muzzle
    Template bulletPrefab;
    Ref<Stickman> stickman;
    Ref<AudioSource> auS;

    int damage = 15;                                   // of each shot
    void Configure(const nlohmann::json& j) override;  // "end" (marker name), "bullet", "clip", "damage"
    void Awake() override;
    void Shoot();
    int shots = 0;  // fired so far

  private:
    std::string endName_, clip_;
};

}  // namespace rb
