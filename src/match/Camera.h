#pragma once
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Ref.h"

namespace rb {

class ViewCamera;

// Critically damped smoothing toward a target (velocity given and returned).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed, float dt);

// Keeps every living fighter in view: after all other frame work it moves the camera toward the
// centre of the fighters' box and sizes the view to fit it.
class CameraFollow : public Component {
  public:
    Ref<ViewCamera> mainCam;
    float smoothTime = 0.1f;
    bool allowFollow = false;

    static CameraFollow* Instance();
    void Awake() override;
    void LateUpdate() override;
    void ResetPosistion() {}
    void ResizeCamera(float size);
    void UpdateCamera();
    // The point and size the camera heads for with the fighters where they are now.
    static void Target(const std::vector<Vec2>& hips, Vec2* center, float* size);
    // Whether a shake above the camera is under way; following waits for it.
    bool WaitingForShake() const;

  private:
    float resizeFrom_ = 0, resizeTo_ = 0, resizeT_ = -1;
};

// Adapts the camera to the screen's aspect once at start.
class MainCameraScript : public Component {
  public:
    float scaleheight = 1;
    void Start() override;
};

}  // namespace rb
