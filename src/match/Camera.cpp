/*
 * Keeps the fighters in view. Each frame LateUpdate first advances a running resize, then, when
 * following is allowed and no shake is on, frames the hips of all fighters and eases size and
 * position toward that frame. UpdateCamera is a separate way to pick a size, from the human
 * player's distance to the world origin. A second component widens the view once at start on
 * narrow screens.
 */
#include "match/Camera.h"

#include <algorithm>
#include <cmath>

#include "fighter/Stickman.h"
#include "fx/CameraShake.h"
#include "match/GameplayController.h"
#include "platform/core/Engine.h"
#include "platform/core/Screen.h"
#include "platform/core/Singleton.h"
#include "platform/render/View.h"

namespace rb {

// A critically damped spring, with a polynomial standing in for the exponential decay. When dt is
// 0 the value stays where it is.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * dt;
    float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float original = target;
    float maxChange = maxSpeed * smoothTime;
    change = std::clamp(change, -maxChange, maxChange);
    target = current - change;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * exp;
    float out = target + (change + temp) * exp;
    // Catches a step past the goal, and also a start exactly on it. Both end on the goal with no
    // speed left.
    if ((original - current > 0) == (out > original)) {
        out = original;
        velocity = dt > 0 ? (out - original) / dt : 0;
    }
    return out;
}

// ---- CameraFollow ----

CameraFollow* CameraFollow::Instance() {
    return Singleton<CameraFollow>::Get();
}

void CameraFollow::Awake() {
    Singleton<CameraFollow>::Register(this, false);
    if (!mainCam) mainCam = GetComponent<ViewCamera>();
}

// The list must not be empty, since the first entry seeds the bounds; LateUpdate returns before
// calling with none.
void CameraFollow::Target(const std::vector<Vec2>& hips, Vec2* center, float* size) {
    float minX = hips[0].x, maxX = hips[0].x, minY = hips[0].y, maxY = hips[0].y;
    for (Vec2 h : hips) {
        minX = std::min(minX, h.x);
        maxX = std::max(maxX, h.x);
        minY = std::min(minY, h.y);
        maxY = std::max(maxY, h.y);
    }
    float left = minX - 6, right = maxX + 6, bottom = minY - 6, top = maxY + 6;
    // Two fighters level and 60 apart give a width of 72 and a height of 12, so the size is 0.45 *
    // 0.85 * 72 = 27.54. Fighters close together get the floor of 22.
    float width = right - left, height = top - bottom;
    *center = {(left + right) / 2, (bottom + top) / 2};
    *size = std::max(22.0f, 0.45f * (width > height ? 0.85f * width : 1.5f * height));
}

bool CameraFollow::WaitingForShake() const {
    const CameraShake* shake = gameObject()->GetComponentInParent<CameraShake>();
    return shake && shake->Shaking();
}

// The change takes one second. A call during a resize starts over from the size reached so far.
void CameraFollow::ResizeCamera(float size) {
    if (!mainCam) return;
    resizeFrom_ = mainCam->orthographicSize;
    resizeTo_ = size;
    resizeT_ = 0;
}

void CameraFollow::UpdateCamera() {
    GameplayController* gc = GameplayController::Instance();
    if (!gc || !mainCam) return;
    Stickman* player = nullptr;
    for (auto& p : gc->players)
        if (p && !p->isBot) player = p.get();
    if (!player || !player->hip) return;
    Vec2 h = player->hip->transform().position();
    float x = std::fabs(h.x), y = std::fabs(h.y);
    // Both limits of a step must hold: x = 30 with y = 22 fails the first on y and gives 38.
    // Beyond the last step the size is left as it is.
    float target;
    if (x < 40 && y < 20)
        target = 28;
    else if (x < 60 && y < 25)
        target = 38;
    else if (x < 80 && y < 30)
        target = 48;
    else if (x < 100 && y < 35)
        target = 58;
    else if (x < 120 && y < 40)
        target = 68;
    else
        return;
    if (std::fabs(mainCam->orthographicSize - target) > 0.01f) ResizeCamera(target);
}

void CameraFollow::LateUpdate() {
    ViewCamera* cam = mainCam.get();
    if (!cam) return;
    // Runs before the follow checks, so a resize goes on during a shake or with following off. A
    // negative resizeT_ means none is running.
    if (resizeT_ >= 0) {
        resizeT_ = std::min(1.0f, resizeT_ + Time::deltaTime());
        cam->orthographicSize = Lerp(resizeFrom_, resizeTo_, resizeT_);
        if (resizeT_ >= 1) resizeT_ = -1;
    }
    GameplayController* gc = GameplayController::Instance();
    if (!allowFollow || WaitingForShake() || !gc) return;
    std::vector<Vec2> hips;
    for (auto& p : gc->players)
        if (Stickman* s = p.get(); s && s->hip) hips.push_back(s->hip->transform().position());
    if (hips.empty()) return;
    Vec2 center;
    float size;
    Target(hips, &center, &size);
    float dt = Time::deltaTime();
    // Scaled like deltaTime, so slow motion does not slow the camera: at half speed both halve and
    // their ratio stays the same.
    float smooth = smoothTime * Time::timeScale();
    float v = 0;  // the smoothing starts from rest every frame
    cam->orthographicSize = SmoothDamp(cam->orthographicSize, size, v, smooth, 600, dt);
    Vec2 pos = transform().position();
    float vx = 0, vy = 0;
    // Position smoothing shares one speed limit across both axes in the original 3D form; per axis
    // here, with the limit scaled so a diagonal move is no faster.
    Vec2 next{SmoothDamp(pos.x, center.x, vx, smooth, 300, dt),
              SmoothDamp(pos.y, center.y, vy, smooth, 300, dt)};
    transform().SetPosition(next);
}

// ---- MainCameraScript ----

void MainCameraScript::Start() {
    scaleheight = (static_cast<float>(Screen::width) / std::max(1, Screen::height)) / 1.7777778f;
    // Keeps the 16:9 width on narrower screens. A 4:3 screen gives 0.75, so a size of 22 becomes
    // about 29.3; wider screens are left alone.
    if (scaleheight < 1)
        if (auto* cam = GetComponent<ViewCamera>()) cam->orthographicSize /= scaleheight;
}

}  // namespace rb
