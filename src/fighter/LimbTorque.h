#pragma once
// The turning rule shared by the pose and aim drivers.
#include <cmath>

#include "platform/core/Math.h"

namespace rb {

// Unsigned angle in degrees between two directions (0 when either is zero).
inline float AngleBetweenDeg(Vec2 a, Vec2 b) {
    float la = a.Length(), lb = b.Length();
    if (la < 1e-9f || lb < 1e-9f) return 0;
    float c = std::clamp(Vec2::Dot(a, b) / (la * lb), -1.0f, 1.0f);
    return std::acos(c) * kRad2Deg;
}

// cross(axis, target) x angle x gain: the torque (z) that turns axis toward target.
inline float TurnTorque(Vec2 axis, Vec2 target, float gain) {
    return Vec2::Cross(axis, target) * AngleBetweenDeg(axis, target) * gain;
}

// Angle in degrees of v from +x, negative when v points downward (0 to 180 otherwise).
inline float SignedAngleFromRight(Vec2 v) {
    float a = AngleBetweenDeg({1, 0}, v);
    return Vec2::Cross({1, 0}, v) < 0 ? -a : a;
}

// The angular speed kept after one physics step of damping at rate per second. Above 1/step the
// plain 1 - step x rate would reverse the spin; it stops it instead.
float DampFactor(float ratePerSecond);

}  // namespace rb
