#pragma once
#include "platform/core/Object.h"
#include "platform/core/Template.h"
#include "platform/core/Tween.h"

namespace rb {

// A bomb: three hard knocks light its fuse, a blast sets it off at once; a self-lit bomb
// (chekNoNow) burns down from the start and ignores knocks.
class Bomb : public Component {
  public:
    float triggerForce = 40;  // impact speed that counts as a knock
    Ref<ValueTween> tweenMe;  // the flashing once lit
    int nbCountDame = 0;
    Template explode;
    float timeNo = 3;
    int dameme = 40;
    float scaleEx = 2;
    bool chekNoNow = false;
    float blowForce = 5000, blowRadius = 15;  // carried; the blast itself pushes

    // "triggerForce", "timeNo", "dameme", "scaleEx", "chekNoNow", "explode" (content template)
    void Configure(const nlohmann::json& j) override;
    void Awake() override;
    void Start() override;
    void OnCollisionEnter(const Collision& c) override;
    void OnTriggerEnter(Collider* other) override;

    void EatDame();
    void BoomNow();
    bool lit() const { return fuse_.running(); }
    bool exploded() const { return exploded_; }
    GameObject* lastBlast() const { return lastBlast_.get(); }

  private:
    Routine Fuse();
    void Light();
    RoutineHandle fuse_;
    bool exploded_ = false;
    Ref<GameObject> lastBlast_;
};

}  // namespace rb
