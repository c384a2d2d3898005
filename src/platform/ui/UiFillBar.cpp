/*
 * Keeps the state of a filled bar and a slider and draws both through the canvas's Paint. For the
 * bar, SetFill moves the fill at once, Update lets the trail catch up over later frames, and Paint
 * layers back, trail, fill and outline from what those two left. For the slider, pointer events
 * turn a local position into a value, SetValue stores it and raises onChange, and Paint maps the
 * value back to a handle position. Both keep their value within 0..1, which the drawing relies on.
 */
#include "platform/ui/UiFillBar.h"

#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiShapes.h"

namespace rb {

void UiFillBar::SetFill(float f) {
    if (std::isnan(f)) {
        LogWarning("UiFillBar '", gameObject()->name, "': fill is not a number; kept at ", fill_);
        return;
    }
    f = Clamp01(f);
    // The trail never lies behind the fill. A drop leaves it where it was and restarts the 0.35 s
    // hold, so several quick hits merge into one trail.
    if (f > fill_) trail_ = std::max(trail_, f);
    if (f < fill_) trailWait_ = 0.35f;
    fill_ = f;
    // Without a trail colour the trail follows at once, so setting a colour later does not reveal
    // an old loss.
    if (trailColor.a <= 0) trail_ = f;
}

Color UiFillBar::CurrentFillColor() const {
    if (lowColor.a <= 0) return fillColor;
    if (midColor.a <= 0) return Color::Lerp(lowColor, fillColor, fill_);
    // Each half of the range gets its own blend: a fill of 0.25 is halfway from lowColor to
    // midColor, 0.75 halfway from midColor to fillColor.
    return fill_ < 0.5f ? Color::Lerp(lowColor, midColor, fill_ * 2)
                        : Color::Lerp(midColor, fillColor, fill_ * 2 - 1);
}

void UiFillBar::Update() {
    if (trail_ <= fill_) {
        trail_ = fill_;
        return;
    }
    float dt = Time::unscaledDeltaTime();
    if (trailWait_ > 0) {
        trailWait_ -= dt;
        return;
    }
    // Falls by 0.8 of the bar per second and stops at the fill: after a drop from 1 to 0.4 it
    // takes 0.75 s, once the hold is over.
    trail_ = std::max(fill_, trail_ - dt * 0.8f);
}

namespace {

// The part of `shape` up to fraction f along the bar's direction.
void Portion(const std::vector<Vec2>& shape, const ui::Rect& box, UiFillBar::Direction d, float f,
             std::vector<Vec2>& out) {
    using D = UiFillBar::Direction;
    // ClipConvex keeps the points whose dot product with the direction is at most the limit, so
    // the reversed directions negate both. For a box from x = 0 to 200 and f = 0.25, LeftToRight
    // keeps x <= 50 and RightToLeft keeps x >= 150.
    switch (d) {
        case D::LeftToRight:
            ui::shapes::ClipConvex(shape, {1, 0}, box.min.x + box.width() * f, out);
            break;
        case D::RightToLeft:
            ui::shapes::ClipConvex(shape, {-1, 0}, -(box.max.x - box.width() * f), out);
            break;
        case D::BottomToTop:
            ui::shapes::ClipConvex(shape, {0, 1}, box.min.y + box.height() * f, out);
            break;
        case D::TopToBottom:
            ui::shapes::ClipConvex(shape, {0, -1}, -(box.max.y - box.height() * f), out);
            break;
        case D::Radial:
            out.clear();
            break;
    }
}

}  // namespace

void UiFillBar::Paint(const ui::Paint& p) {
    const ui::Rect r = p.rect;
    if (r.width() <= 0 || r.height() <= 0) return;
    const float ppu = p.pixelsPerUnit();
    const Color fc = CurrentFillColor();
    std::vector<Vec2> shape, part;

    if (direction == Direction::Radial) {
        Vec2 c = r.center();
        float radius = std::min(r.width(), r.height()) * 0.5f;
        float inner = radius - padding;
        // Angles grow counter-clockwise with y up, so a clockwise sweep is negative.
        float sign = clockwise ? -1.0f : 1.0f;
        auto arcTo = [&](float f, float rad, std::vector<Vec2>& out) {
            out.clear();
            ui::shapes::Arc(c, {rad, rad}, radialStart, radialStart + sign * 2 * kPi * f, ppu, out);
        };
        if (ringWidth > 0) {
            // Centre line of the stroke: radius 50, padding 4 and ringWidth 10 give 41, so the
            // fill covers radii 36 to 46.
            float mid = inner - ringWidth * 0.5f;
            p.StrokeCircle(c, radius - ringWidth * 0.5f, ringWidth + 2 * padding, backColor);
            if (trail_ > fill_ && trailColor.a > 0) {
                arcTo(trail_, mid, part);
                p.Polyline(part, ringWidth, trailColor, true);
            }
            if (fill_ > 0) {
                arcTo(fill_, mid, part);
                if (fill_ >= 1) part.pop_back();
                if (fill_ >= 1)
                    p.StrokeCircle(c, mid, ringWidth, fc);
                else
                    p.Polyline(part, ringWidth, fc, true);
            }
        } else {
            p.FillCircle(c, radius, backColor);
            auto pie = [&](float f, Color col) {
                if (f <= 0) return;
                if (f >= 1) {
                    p.FillCircle(c, inner, col);
                    return;
                }
                // The centre joined to the arc's points makes the wedge.
                arcTo(f, inner, part);
                part.insert(part.begin(), c);
                p.FillPolygon(part, col);
            };
            if (trailColor.a > 0) pie(trail_, trailColor);
            pie(fill_, fc);
        }
        if (outlineWidth > 0) p.StrokeCircle(c, radius, outlineWidth, outlineColor);
        return;
    }

    p.FillRoundedRect(r, cornerRadius, backColor);
    ui::Rect inner = r.Expanded(-padding);
    if (inner.width() <= 0 || inner.height() <= 0) return;
    // Taking the padding off the radius keeps the inner corners concentric with the back's.
    ui::shapes::RoundedRect(inner, std::max(0.0f, cornerRadius - padding), ppu, shape);
    // Drawn from the bar's start, so the fill must come after it to leave just the lost part
    // showing.
    if (trail_ > fill_ && trailColor.a > 0) {
        Portion(shape, inner, direction, trail_, part);
        p.FillPolygon(part, trailColor);
    }
    if (fill_ > 0) {
        Portion(shape, inner, direction, fill_, part);
        p.FillPolygon(part, fc);
        if (gloss > 0) {
            std::vector<Vec2> shine;
            // Two cuts leave a band from 55% to 88% of the inner height. Cutting the filled part,
            // not the whole shape, ends the shine where the fill ends.
            ui::shapes::ClipConvex(part, {0, -1}, -(inner.min.y + inner.height() * 0.55f), shine);
            std::vector<Vec2> band;
            ui::shapes::ClipConvex(shine, {0, 1}, inner.max.y - inner.height() * 0.12f, band);
            p.FillPolygon(band, Color(1, 1, 1, 0.28f * Clamp01(gloss) * fc.a));
        }
    }
    if (outlineWidth > 0) p.StrokeRoundedRect(r, cornerRadius, outlineWidth, outlineColor);
}

// ---- slider ----

void UiSlider::SetValue(float v, bool notify) {
    if (std::isnan(v)) {
        LogWarning("UiSlider '", gameObject()->name, "': value is not a number; kept at ", value_);
        return;
    }
    v = Clamp01(v);
    // An unchanged value raises nothing, so a listener that sets the same value again does not
    // loop.
    if (v == value_) return;
    value_ = v;
    if (notify) onChange.Raise(value_);
}

void UiSlider::SetFromLocal(Vec2 local) {
    UiRect* rect = GetComponent<UiRect>();
    if (!rect) return;
    ui::Rect r = rect->rect();
    float handle = r.height() * handleSize * 0.5f;
    // The handle's centre travels between x0 and x1, half a handle in from each end. At 300 by 50
    // with handleSize 0.92 that is 23 to 277 from the left; presses beyond are clamped by
    // SetValue.
    float x0 = r.min.x + handle, x1 = r.max.x - handle;
    if (x1 <= x0) return;
    SetValue((local.x - x0) / (x1 - x0));
}

void UiSlider::OnPointerDown(const ui::PointerEvent& e) {
    dragging_ = true;
    SetFromLocal(e.local);
}

void UiSlider::OnPointerDrag(const ui::PointerEvent& e) {
    if (dragging_) SetFromLocal(e.local);
}

void UiSlider::Update() {
    grab_ = MoveTowards(grab_, dragging_ ? 1.0f : 0.0f, Time::unscaledDeltaTime() / 0.1f);
    // Rewritten on every update, so a greyed flag set elsewhere on this rectangle does not last.
    if (auto* r = GetComponent<UiRect>()) r->greyed = !(interactable && ui::InteractableInHierarchy(r));
}

void UiSlider::Paint(const ui::Paint& p) {
    const ui::Rect r = p.rect;
    float h = r.height();
    float handle = h * handleSize * 0.5f;
    float cy = r.center().y;
    float t = h * trackThickness * 0.5f;
    ui::Rect track{{r.min.x + handle * 0.3f, cy - t}, {r.max.x - handle * 0.3f, cy + t}};
    p.FillRoundedRect(track, t, trackColor);
    // Must use the same travel as SetFromLocal, or the handle drifts from the pointer.
    float x = Lerp(r.min.x + handle, r.max.x - handle, value_);
    // At least as wide as the track is thick, so the rounded ends keep their shape at value 0.
    ui::Rect filled{track.min, {std::max(x, track.min.x + 2 * t), track.max.y}};
    p.FillRoundedRect(filled.Expanded(-t * 0.18f), t, fillColor);
    float grow = 1 + 0.08f * grab_;
    Vec2 c{x, cy};
    p.FillCircle(c + Vec2{0, -h * 0.06f}, handle * grow * 1.02f, Color(0, 0, 0, 0.25f));
    p.FillCircle(c, handle * grow, handleColor);
    p.FillCircle(c, handle * grow * 0.45f, ui::Mixed(fillColor, Color::White(), 0.1f));
}

}  // namespace rb
