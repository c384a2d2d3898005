/*
 * Swings the object's local position around the place recorded in Awake: AddShake arms the timer
 * t_, Update runs it from 0 to 1, then restores the place and lets the next shake in. Requests
 * made meanwhile are dropped.
 */
#include "fx/CameraShake.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Singleton.h"
#include "platform/core/Tween.h"

namespace rb {

CameraShake* CameraShake::Instance() {
    return Singleton<CameraShake>::Get();
}

void CameraShake::Awake() {
    if (!Singleton<CameraShake>::Register(this, false)) return;
    basePos = transform().localPosition;
}

void CameraShake::OnDestroy() {
    Singleton<CameraShake>::Unregister(this);
}

void CameraShake::AddShake(Vec2 dir, float shakeAmount) {
    if (!canShake) return;
    canShake = false;
    shakePos = dir * shakeAmount;
    transform().localPosition = basePos;
    t_ = 0;
    ++shakes;
}

void CameraShake::Update() {
    if (t_ < 0) return;
    t_ += Time::deltaTime() / kDuration;
    if (t_ >= 1) {
        t_ = -1;
        transform().localPosition = basePos;
        canShake = true;
        return;
    }
    // Eight swings that fade out.
    float fade = 1 - Ease::Apply(Ease::Kind::OutQuad, t_);
    // At t_ = 0.0625 the sine is 1 and the fade about 0.88, so the first swing goes 0.88 of
    // shakePos backwards.
    float swing = std::sin(t_ * kPi * 8);
    transform().localPosition = basePos - shakePos * (fade * swing);
}

}  // namespace rb
