#pragma once
#include <string>

#include "platform/core/Object.h"

namespace rb {

class PartAnimation;
class StickmanMovement;

// Sequences the pose drivers of the hip, neck, legs and knees into standing idle and a running
// cycle.
class PartAnimationController : public Component {
  public:
    Ref<StickmanMovement> movement;
    Ref<PartAnimation> hip, neck, rightleg, rightknee, leftleg, leftknee;
    bool standing = false;
    float totalRunTime = 0.28f;
    int phaseCount = 3;
    bool running = false;
    RoutineHandle cRun;

    void Awake() override;
    // "hip", "neck", "rightleg", "rightknee", "leftleg", "leftknee" (part names),
    // "totalRunTime", "phaseCount"
    void Configure(const nlohmann::json& j) override;

    void IDLE();
    void RUN();
    void StopAllAnims();

  private:
    Routine RunRoutine();
    float PhaseSeconds() const;
    int Look() const;
    bool Jumping() const;
    std::string names_[6] = {"Hip", "Torso", "UpperLegR", "LowerLegR", "UpperLegL", "LowerLegL"};
};

}  // namespace rb
