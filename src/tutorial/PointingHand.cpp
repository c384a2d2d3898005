/*
 * Paints two animated graphics: a hand that taps over and over, and a ring with sparks that plays
 * once per showing. Each keeps a clock that OnEnable sets to zero and Update advances by unscaled
 * time, so both go on while the game's time is slowed or stopped. Paint derives the shapes from
 * that clock and changes no state.
 */
#include "tutorial/PointingHand.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Tween.h"

namespace rb {

namespace {

// A quick dip in and a slower lift, once a period: 0 back, 1 touching.
float TapCurve(float phase) {
    // With a period of 1.1 seconds the dip lasts 0.198 s, the touch holds until 0.33 s, the lift
    // ends at 0.682 s and the hand then rests.
    if (phase < 0.18f) return Ease::Apply(Ease::Kind::InOutQuad, phase / 0.18f);
    if (phase < 0.30f) return 1;
    if (phase < 0.62f) return 1 - Ease::Apply(Ease::Kind::InOutQuad, (phase - 0.30f) / 0.32f);
    return 0;
}

}  // namespace

void PointingHand::Update() {
    time_ += Time::unscaledDeltaTime();
}

float PointingHand::Press() const {
    // Guards the division below. With time_ at 2.5 and a period of 1.1, fmod leaves 0.3, a phase
    // of about 0.27, so the finger is touching.
    if (tapPeriod <= 0) return 0;
    return TapCurve(std::fmod(time_, tapPeriod) / tapPeriod);
}

void PointingHand::Paint(const ui::Paint& p) {
    // Drawn in a 120 x 170 box under the fingertip at (0, 0); scaled to the element's height.
    const float k = p.rect.height() > 0 ? p.rect.height() / 170.0f : 1;
    const float tap = Press();
    const Vec2 tip{p.rect.center().x, p.rect.max.y};
    // The tip stays fixed while the hand hangs up to tapDepth below it; the ripple is therefore
    // centred on tip, not on at.
    const Vec2 at = tip - Vec2{0, (1 - tap) * tapDepth};
    auto point = [&](float x, float y) { return at + Vec2{x * k, y * k}; };
    auto box = [&](float x0, float y0, float x1, float y1) { return ui::Rect{point(x0, y0), point(x1, y1)}; };

    // The touch ripple at the fingertip while it presses.
    if (tap > 0.6f) {
        const float grow = (tap - 0.6f) / 0.4f;
        p.StrokeCircle(tip, (14 + 22 * grow) * k, 5 * k, Color(1, 1, 1, 0.55f * grow));
    }

    const Color shadow(0.02f, 0.03f, 0.12f, 0.30f);
    const Vec2 fingerA = point(-12, -14), fingerB = point(-12, -78);
    const Vec2 thumbA = point(-36, -104), thumbB = point(-56, -76);
    const Vec2 knuckles[] = {point(4, -66), point(18, -70), point(30, -76)};
    // Three passes of the same shapes: the shadow and the dark rim drawn wider, then the glove.
    auto pass = [&](Color body, Color band, float grow, Vec2 offset) {
        ui::Paint q = p;
        q.m = p.m * ui::Affine::Translate(offset);
        // The boxes and circles grow by half on each side; the capsules take the whole, as theirs
        // is a width.
        const float g = grow * 0.5f;
        q.FillRoundedRect(box(-40 - g, -166 - g, 36 + g, -126 + g), (10 + g) * k, band);
        q.FillRoundedRect(box(-38 - g, -128 - g, 34 + g, -60 + g), (20 + g) * k, body);
        q.Capsule(fingerA, fingerB, (26 + grow) * k, body);
        q.Capsule(thumbA, thumbB, (22 + grow) * k, body);
        for (Vec2 c : knuckles) q.FillCircle(c, (12 + g) * k, body);
    };
    pass(shadow, shadow, 10, {7 * k, -9 * k});
    pass(outline, outline, 10, {});
    pass(glove, cuff, 0, {});
    // Seams between the folded fingers and a stripe on the cuff.
    const Color seam(0.62f, 0.66f, 0.78f, 1);
    p.Capsule(point(-4, -84), point(-4, -100), 3 * k, seam);
    p.Capsule(point(11, -88), point(11, -102), 3 * k, seam);
    p.Capsule(point(24, -92), point(24, -104), 3 * k, seam);
    p.Capsule(point(-32, -146), point(30, -146), 4 * k, Color(1, 1, 1, 0.45f));
}

void TapBurst::Update() {
    time_ += Time::unscaledDeltaTime();
}

void TapBurst::Paint(const ui::Paint& p) {
    // Tested before the division, so a duration of zero draws nothing.
    if (time_ >= seconds || seconds <= 0) return;
    const float t = time_ / seconds;
    const Vec2 c = p.rect.center();
    const float out = Ease::Apply(Ease::Kind::OutQuad, t);
    const float fade = 1 - t;
    p.StrokeCircle(c, 20 + reach * 0.8f * out, 8 * fade + 1,
                   Color(color.r, color.g, color.b, color.a * fade));
    const int n = sparks > 0 ? sparks : 1;
    for (int i = 0; i < n; ++i) {
        const float ang = 2 * kPi * static_cast<float>(i) / static_cast<float>(n) + 0.3f;
        const Vec2 d{std::cos(ang), std::sin(ang)};
        // Halfway through, out is 0.75: with a reach of 120 a spark runs from 65.5 to 106.
        const float r0 = 16 + reach * 0.55f * out, r1 = 16 + reach * out;
        const Color col = i % 2 ? Color(1, 1, 1, fade) : Color(color.r, color.g, color.b, color.a * fade);
        p.Capsule(c + d * r0, c + d * r1, 10 * fade + 2, col);
    }
}

}  // namespace rb
