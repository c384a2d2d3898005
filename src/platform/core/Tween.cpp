/*
 * Turns elapsed time into an eased fraction and hands it to a callback. PlayForward and
 * PlayReverse set direction, remaining delay and the playing flag; Update then advances the raw
 * fraction, and Set both stores it and passes the eased value to apply. PositionTween only
 * supplies an apply that lerps its transform, so all timing stays in ValueTween.
 */
#include "platform/core/Tween.h"

#include <cmath>

#include "platform/core/Engine.h"

namespace rb {

namespace Ease {
float Apply(Kind kind, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    const float s = 1.70158f;  // Penner's overshoot
    switch (kind) {
        case Kind::Linear:
            return t;
        case Kind::InQuad:
            return t * t;
        case Kind::OutQuad:
            return t * (2 - t);
        case Kind::InOutQuad:
            return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
        case Kind::InBack:
            return t * t * ((s + 1) * t - s);
        case Kind::OutBack: {
            float u = t - 1;
            // With u = t - 1 the curve meets both ends: t = 0 gives -(s + 1) + s + 1 = 0, and t =
            // 1 gives 1.
            return u * u * ((s + 1) * u + s) + 1;
        }
        case Kind::InOutBack: {
            float s2 = s * 1.525f;
            float u = t * 2;
            if (u < 1) return 0.5f * (u * u * ((s2 + 1) * u - s2));
            u -= 2;
            return 0.5f * (u * u * ((s2 + 1) * u + s2) + 2);
        }
        case Kind::OutBounce: {
            if (t < 1 / 2.75f) return 7.5625f * t * t;
            if (t < 2 / 2.75f) {
                t -= 1.5f / 2.75f;
                return 7.5625f * t * t + 0.75f;
            }
            if (t < 2.5f / 2.75f) {
                t -= 2.25f / 2.75f;
                return 7.5625f * t * t + 0.9375f;
            }
            t -= 2.625f / 2.75f;
            return 7.5625f * t * t + 0.984375f;
        }
        case Kind::OutElastic: {
            // At t = 1 the formula would leave about 0.0005 too much (2^-10 * 0.5), so the ends
            // are returned exactly.
            if (t <= 0 || t >= 1) return t;
            return std::pow(2.0f, -10 * t) * std::sin((t - 0.075f) * (2 * kPi) / 0.3f) + 1;
        }
    }
    return t;
}
}  // namespace Ease

void ValueTween::Start() {
    if (playOnStart) PlayForward();
}

void ValueTween::Set(float t) {
    // t_ keeps the uneased fraction, because Update adds its next step to it.
    t_ = t;
    if (apply) apply(Ease::Apply(ease, t));
}

void ValueTween::ResetToBeginning() {
    playing_ = false;
    Set(0);
}

void ValueTween::PlayForward() {
    reverse_ = false;
    wait_ = delay;
    playing_ = true;
    Set(0);
}

void ValueTween::PlayReverse() {
    reverse_ = true;
    wait_ = delay;
    playing_ = true;
    Set(1);
}

void ValueTween::Update() {
    if (!playing_) return;
    float dt = ignoreTimeScale ? Time::unscaledDeltaTime() : Time::deltaTime();
    if (wait_ > 0) {
        wait_ -= dt;
        if (wait_ > 0) return;
        // Time left over from the delay counts as motion: 0.010 s of wait and a 0.016 s frame
        // leave 0.006 s.
        dt = -wait_;
    }
    float step = duration > 0 ? dt / duration : 1;
    float t = t_ + (reverse_ ? -step : step);
    bool ended = reverse_ ? t <= 0 : t >= 1;
    if (!ended) {
        Set(t);
        return;
    }
    Set(reverse_ ? 0 : 1);
    if (pingPong) {
        reverse_ = !reverse_;
        // Without loop, the tween stops once a backward leg has ended, so PlayForward runs there
        // and back.
        if (!loop && !reverse_) playing_ = false;
    } else if (loop) {
        Set(reverse_ ? 1 : 0);
    } else {
        playing_ = false;
    }
    if (!playing_ && onFinished) onFinished();
}

void PositionTween::Awake() {
    apply = [this](float k) {
        Vec2 p = Vec2::Lerp(from, to, k);
        if (worldSpace)
            transform().SetPosition(p);
        else
            transform().localPosition = p;
    };
}

void PositionTween::MoveTo(Vec2 target, float seconds, Ease::Kind kind, std::function<void()> done) {
    // Read in the same space that apply writes, so the Set(0) in PlayForward leaves the object
    // where it is.
    from = worldSpace ? transform().position() : transform().localPosition;
    to = target;
    duration = seconds;
    ease = kind;
    onFinished = std::move(done);
    PlayForward();
}

}  // namespace rb
