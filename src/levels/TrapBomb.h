#pragma once
#include "platform/core/Object.h"
#include "platform/core/Template.h"
#include "platform/core/Tween.h"

namespace rb {

// A bomb: three hard knocks light its fuse, a blast sets it off at once; a self-lit bomb
// (`burnsFromStart`) burns down from the start and ignores knocks.
class Bomb : public Component {
  public:
    float triggerForce = 40;  // impact speed that counts as a knock
    Ref<ValueTween> flash;    // the flashing once lit
    int hitsTaken = 0;
    Template blastTemplate;
    float fuseSeconds = 3;
    int explosionDamage = 40;
    float blastScale = 2;
    bool burnsFromStart = false;

    // "triggerForce", "timeNo", "dameme", "scaleEx", "chekNoNow", "explode" (content template)
    void Configure(const nlohmann::json& j) override;
    void Awake() override;
    void Start() override;
    void OnCollisionEnter(const Collision& c) override;
    void OnTriggerEnter(Collider* other) override;

    void AbsorbHit();
    void Explode();
    bool Lit() const { return fuse_.running(); }
    bool Exploded() const { return exploded_; }
    GameObject* LastBlast() const { return lastBlast_.get(); }

  private:
    Routine Fuse();
    void LightFuse();
    RoutineHandle fuse_;
    bool exploded_ = false;
    Ref<GameObject> lastBlast_;
};

}  // namespace rb
