#pragma once
#include "platform/core/Object.h"

namespace rb {

class BoxCollider;
class Rigidbody;

enum class Mode { TRAP = 0, SAW = 1 };

// A jaw trap. The body (TRAP) settles where it lands, opens its jaws, and folds up and vanishes
// after five seconds unless something steps in. Its sensor (SAW, on a child) catches the first
// living fighter part that enters: one jaw snaps, the fighter is stunned and held for 3 s, and
// the trap is gone with it.
class Bayngoam : public Component {
  public:
    Mode chekmode = Mode::TRAP;
    Ref<GameObject> HamR, HamL;
    Ref<BoxCollider> boxr, boxL;
    bool mode = true;
    Ref<Bayngoam> Cha;
    bool chekRL = false;
    Ref<Rigidbody> rdMe;
    Ref<BoxCollider> boxMe;

    // "chekmode" (0/1 or "trap"/"saw"), "chekRL", "HamR", "HamL" (child names)
    void Configure(const nlohmann::json& j) override;
    void Awake() override;
    void Start() override;
    void OnCollisionEnter(const Collision& c) override;
    void OnTriggerEnter(Collider* other) override;

    void MoDong();
    void OnTrap(bool chek);
    bool landed() const { return landed_; }
    bool caught() const { return caught_; }

  private:
    std::string hamRName_ = "HamR", hamLName_ = "HamL";
    bool landed_ = false;
    bool caught_ = false;
    RoutineHandle turnR_, turnL_;
};

}  // namespace rb
