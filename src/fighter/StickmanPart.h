#pragma once
#include <vector>

#include "platform/core/Object.h"

namespace rb {

class Stickman;
class Rigidbody;
class Collider;
class SpriteRenderer;
class HingeJoint;

// One body part of a fighter: a rigid body with one collider, joined to its parent part.
class StickmanPart : public Component {
  public:
    Ref<Stickman> stickman;
    std::vector<Ref<SpriteRenderer>> sprRend;
    bool canHit = false;
    bool canGetHit = true;
    float tLerping = 0;
    bool onAttackState = false;
    Color startColor = Color::White();
    bool isColorStart = true;

    void Awake() override;
    void Update() override;
    void OnCollisionEnter(const Collision& c) override;
    void OnCollisionStay(const Collision& c) override;
    void Configure(const nlohmann::json& j) override;  // "canHit", "canGetHit"

    Rigidbody* RBody() const { return rBody_.get(); }
    Collider* PartCollider() const { return partCollider_.get(); }
    void SetPartCollider(Collider* c);
    HingeJoint* Hinge() const;

    void SetColor(Color c);
    void ShowHit();
    void DirectHit(Vec2 position, Vec2 direction, int damage, Stickman* attacker);
    void PushBack(Vec2 position, Vec2 direction);
    void DelayMoreHit();
    void DestroyFixedJoint(Component* fj, float time);

    // Seconds two jammed bodies pass through each other after their last touching step.
    static constexpr double kAntiThroughSeconds = 0.5;

  private:
    Routine AntiTunnelRoutine(Ref<Collider> other);
    Routine RemoveJointAfter(Ref<Component> fj, float time);
    Ref<Rigidbody> rBody_;
    Ref<Collider> partCollider_;
};

// The floating damage number.
class DamageNumber : public Component {
  public:
    std::string prefix;
    Color textColor = Color(1, 0.9f, 0.2f, 1);
    std::string text;  // what the label shows
    float riseSpeed = 3;
    void Start() override;
    void Update() override;
    void Show(int nbhit);

  private:
    Routine FadeOut();
    float moved_ = 0;
};

}  // namespace rb
