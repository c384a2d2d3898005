/*
 * Small value types for 2D vectors and RGBA colours, plus free helpers for angles and scalars,
 * with no shared state. Angles are in radians and grow counter-clockwise, so Rotate turns Right()
 * towards Up(). Interpolation clamps t for colours only; the vector and scalar versions
 * extrapolate when t lies outside 0 to 1.
 */
#pragma once
#include <algorithm>
#include <cmath>

namespace rb {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vec2& operator-=(Vec2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    Vec2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    // Exact comparison per component, so results that differ only by rounding are unequal.
    constexpr bool operator==(const Vec2&) const = default;
    float Length() const { return std::sqrt(x * x + y * y); }
    // Saves the square root when lengths are only compared; compare it with a squared limit.
    constexpr float LengthSquared() const { return x * x + y * y; }
    Vec2 Normalized() const {
        float l = Length();
        // A length of 1e-9 or less gives the zero vector instead of dividing by almost nothing, so
        // callers can't count on a unit result. {3, 4} has length 5 and gives {0.6, 0.8}.
        return l > 1e-9f ? Vec2{x / l, y / l} : Vec2{};
    }
    static constexpr float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
    // z component of the 3D cross product: the torque of a force b applied at arm a.
    static constexpr float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
    static float Distance(Vec2 a, Vec2 b) { return (a - b).Length(); }
    static Vec2 Lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }
    static constexpr Vec2 Right() { return {1, 0}; }
    static constexpr Vec2 Up() { return {0, 1}; }
};
inline constexpr Vec2 operator*(float s, Vec2 v) {
    return v * s;
}

// Rotates v by angle (radians) counter-clockwise.
inline Vec2 Rotate(Vec2 v, float angle) {
    float c = std::cos(angle), s = std::sin(angle);
    return {c * v.x - s * v.y, s * v.x + c * v.y};
}

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color&) const = default;
    static Color Lerp(Color x, Color y, float t) {
        t = std::clamp(t, 0.0f, 1.0f);
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Red() { return {1, 0, 0, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

inline float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}
inline float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}
inline float Sign(float v) {
    return v >= 0 ? 1.0f : -1.0f;
}  // the sign of 0 counts as +1
// Wraps an angle in radians into (-pi, pi].
inline float WrapAngle(float a) {
    a = std::fmod(a + kPi, 2 * kPi);
    // fmod keeps the sign of its first argument, so a negative remainder is moved up one turn. For
    // -1.5 pi: the shifted value is -0.5 pi, this makes it 1.5 pi, and the result is 0.5 pi.
    if (a < 0) a += 2 * kPi;
    return a - kPi;
}
inline float MoveTowards(float cur, float target, float maxDelta) {
    // Returning the target itself ends the motion exactly, without overshoot: from 0 towards 10 by
    // 4 gives 4, 8, 10.
    if (std::fabs(target - cur) <= maxDelta) return target;
    return cur + Sign(target - cur) * maxDelta;
}

}  // namespace rb
