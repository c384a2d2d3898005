#pragma once
#include <string>

#include "platform/core/Object.h"

namespace rb {

class Rigidbody;
class Stickman;

// A homing snake: lies still until something touches it, then keeps turning its up axis at the
// nearest fighter's torso and speeding along it. It bites a fighter part it touches and dies in a
// kill zone.
class Snake : public Component {
  public:
    static constexpr const char* kTag = "Snake";
    static constexpr float kSearchRadius = 1000;
    static constexpr int kBite = 3;

    Ref<Rigidbody> body;  // its own body unless authored
    float forceMove = 1;  // acceleration along its up axis, times 300 per second
    bool active = false;  // set by the first contact
    Ref<Stickman> target;

    // "forceMove", "me" (name of the child holding the body; its own object when absent)
    void Configure(const nlohmann::json& j) override;
    void Awake() override;
    void Update() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const Collision& c) override;
    void OnTriggerEnter(Collider* other) override;

    // The fighter of the match whose torso is nearest, if nearer than kSearchRadius.
    Stickman* FindTarget() const;

  private:
    void Touch(GameObject* other);
    std::string bodyName_;
};

}  // namespace rb
