#pragma once
#include "platform/core/Object.h"

namespace rb {

class BoxCollider;
class Rigidbody;

// What a JawTrap object is: the trap's body, or the sensor on a child that catches a fighter.
enum class JawTrapRole { Body = 0, Sensor = 1 };

// A jaw trap. The body settles where it lands, opens its jaws, and folds up and vanishes
// after five seconds unless something steps in. Its sensor (on a child) catches the first
// living fighter part that enters: one jaw snaps, the fighter is stunned and held for 3 s, and
// the trap is gone with it.
class JawTrap : public Component {
  public:
    JawTrapRole role = JawTrapRole::Body;
    Ref<GameObject> rightJaw, leftJaw;
    Ref<BoxCollider> rightJawBox, leftJawBox;
    bool jawsFolded = true;     // the pose the next ToggleJaws leaves: true opens them
    Ref<JawTrap> trap;          // a sensor's trap body
    bool snapsLeftJaw = false;  // on a sensor: which jaw snaps shut on a catch
    Ref<Rigidbody> ownBody;
    Ref<BoxCollider> ownBox;

    // "chekmode" (0/1 or "trap"/"saw"), "chekRL", "HamR", "HamL" (child names)
    void Configure(const nlohmann::json& j) override;
    void Awake() override;
    void Start() override;
    void OnCollisionEnter(const Collision& c) override;
    void OnTriggerEnter(Collider* other) override;

    void ToggleJaws();
    void SnapJaw(bool left);
    bool Landed() const { return landed_; }
    bool Caught() const { return caught_; }

  private:
    std::string rightJawName_ = "HamR", leftJawName_ = "HamL";
    bool landed_ = false;
    bool caught_ = false;
    RoutineHandle rightTurn_, leftTurn_;
};

}  // namespace rb
