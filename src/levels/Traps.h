#pragma once
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Tween.h"

namespace rb {

class Scene;
class Stickman;
class StickmanPart;
class Rigidbody;

// The living fighter whose body part obj is (or is under), or none.
StickmanPart* LivingPartOf(GameObject* obj);

// A fall-out volume: any fighter part that touches it dies (a shield does not help); a weapon
// that falls in is gone.
class InstantKill : public Component {
  public:
    void OnCollisionEnter(const Collision& c) override;
    void OnCollisionStay(const Collision& c) override;
    void OnTriggerEnter(Collider* other) override;
    int kills = 0;

  private:
    void Hit(GameObject* other, Rigidbody* body);
};

// A trap that goes back to its first pose between waves and around an endless continue.
class TrapRestart : public Component {
  public:
    virtual void RestartTrap() = 0;  // back to the start pose, stopped
    virtual void StartNew() = 0;     // running again

    // What the match calls on every active trap of the scene.
    static int RestartAll(Scene& scene);
    static int StartNewAll(Scene& scene);
};

// Hurts a fighter that touches it: a fixed 10 on a solid contact, `triggerDamage` through its trigger.
class Spike : public Component {
  public:
    int triggerDamage = 10;
    bool breaksOnFirstTouch = false;                   // gone after its first touch
    void Configure(const nlohmann::json& j) override;  // "dame", "ChekDestroy"
    void OnCollisionEnter(const Collision& c) override;
    void OnTriggerEnter(Collider* other) override;

  private:
    void Touch(GameObject* other, int damage);
};

// Hurts any living fighter it strikes, showcase fighters too.
class SpikeBall : public Component {
  public:
    int damage = 15;
    void Configure(const nlohmann::json& j) override;  // "damage"
    void OnCollisionEnter(const Collision& c) override;
};

// Pushes its body with the same force and torque every physics step while enabled.
class ConstantForce : public Component {
  public:
    Vec2 force{};
    float torque = 0;
    void Configure(const nlohmann::json& j) override;  // "force": [x, y], "torque"
    void FixedUpdate() override;
};

// A roller that starts its drive startDelay seconds after it (re)starts.
class SpikeRoller : public TrapRestart {
  public:
    Ref<ConstantForce> drive;
    float startDelay = 0;
    Vec2 startPosition{};
    void Configure(const nlohmann::json& j) override;  // "timeStart"
    void Awake() override;
    void Start() override;
    void RestartTrap() override;
    void StartNew() override;
    bool Rolling() const;

  private:
    void Begin();
};

// A bridge whose loose parts fall once the fight starts.
class SpikeBridge : public Component {
  public:
    void StartSwing();
    static int StartSwingAll(Scene& scene);
};

// A hiding volume: a fighter that steps in is taken out of play.
class HidingVolume : public Component {
  public:
    void OnTriggerEnter(Collider* other) override;
};

// Raises its flame while a fighter stands in its trigger volume, lowers it when nobody does.
// The flame (the "tweener" child) moves between two local points and hurts by its own parts.
class FireTotem : public Component {
  public:
    Ref<GameObject> tweener;
    Vec2 tweenFrom{}, tweenTo{0, 4};
    float tweenDuration = 0.5f;
    std::vector<Ref<StickmanPart>> colliding;
    // "tweener" (child name), "from", "to", "duration"
    void Configure(const nlohmann::json& j) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(Collider* other) override;
    void OnTriggerExit(Collider* other) override;
    bool Raised() const { return forward_; }
    float FlameFraction() const { return t_; }

  private:
    void UpdateRaised();
    std::string tweenerName_ = "flame";
    bool forward_ = false;
    float t_ = 0;
};

// Small timed motions of the traps: a local move or turn, eased, on scaled time.
Routine MoveLocal(Ref<GameObject> obj, Vec2 to, float seconds, Ease::Kind ease);
Routine TurnLocal(Ref<GameObject> obj, float toDegrees, float seconds, Ease::Kind ease);

}  // namespace rb
