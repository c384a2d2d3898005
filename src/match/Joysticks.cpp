/*
 * Turns pointer events into stick values and button callbacks, and draws those controls on the
 * screen. TouchControl registers a pointer handler when enabled, remembers the one pointer that
 * holds it, and passes its position to the virtual Press, Drag and Release of the stick or button.
 * Hit tests use the screen size stored by the latest Draw, which the controls share as a static,
 * so drawing and touching agree on pixels. Screen positions have y down, while a stick's value has
 * y up.
 */
#include "match/Joysticks.h"

#include <cmath>

#include "platform/render/DrawList.h"

namespace rb {

// The scale comes from the height alone and the width just moves the anchor, so controls keep
// their proportions on wide screens. On 1280 × 720, anchor (0, 1) with offset (150, -150) and size
// 300 gives k = 2/3, centre (100, 620) and half size 100.
void ScreenRect::Place(int w, int h, Vec2* center, Vec2* half) const {
    float k = h / 1080.0f;
    *center = Vec2{anchor.x * w, anchor.y * h} + offset * k;
    *half = size * (0.5f * k);
}

bool ScreenRect::Contains(Vec2 p, int w, int h) const {
    Vec2 c, hf;
    Place(w, h, &c, &hf);
    return std::fabs(p.x - c.x) <= hf.x && std::fabs(p.y - c.y) <= hf.y;
}

void TouchControl::OnEnable() {
    handler_ = Input::AddPointerHandler([this](Input::PointerPhase phase, const Input::Pointer& p) {
        if (!isActiveAndEnabled() || !visible) return false;
        switch (phase) {
            case Input::PointerPhase::Down:
                // A second finger is refused while one holds the control.
                if (pointer_ >= 0 || !Catches(p.position)) return false;
                pointer_ = p.id;
                Press(p.position);
                return true;
            case Input::PointerPhase::Move:
                if (p.id == pointer_) Drag(p.position);
                return true;
            case Input::PointerPhase::Up:
                if (p.id == pointer_) {
                    // Cleared before Release so that held() is already false inside an onUp
                    // callback.
                    pointer_ = -1;
                    Release();
                }
                return true;
        }
        return false;
    });
}

void TouchControl::OnDisable() {
    Input::RemovePointerHandler(handler_);
    handler_ = 0;
    // A control disabled in mid-press still gets its Release, so a held button reports onUp and
    // does not stay pressed.
    if (pointer_ >= 0) {
        pointer_ = -1;
        Release();
    }
}

bool TouchControl::Catches(Vec2 p) const {
    if (rect.Contains(p, screenW, screenH)) return true;
    // A width of 0 switches the larger area off. ScreenRect starts at 300 × 300, so a control that
    // should answer to its rect alone has to set this size to 0.
    return touchArea.size.x > 0 && touchArea.Contains(p, screenW, screenH);
}

// ---- sticks ----

void CanvasCustomJoyStick::OnDisable() {
    TouchControl::OnDisable();
    // The base class releases a stick that a pointer holds; this also clears a value put there by
    // SetValue.
    ResetJoytick();
}

void CanvasCustomJoyStick::Press(Vec2 p) {
    Vec2 c, h;
    rect.Place(screenW, screenH, &c, &h);
    // Travel is measured from the rectangle's centre and not from where the finger landed, so an
    // off-centre touch moves the knob at once.
    origin_ = c;
    Drag(p);
}

void CanvasCustomJoyStick::Drag(Vec2 p) {
    float k = screenH / 1080.0f;
    float r = radius * k;
    if (r <= 0) return;
    Vec2 local{p.x - origin_.x, origin_.y - p.y};  // y up
    // Done before the clamp so that vertical drift costs no horizontal travel: with r = 110, an
    // offset of (110, 110) gives 1 and not 0.71.
    if (horizontalOnly) local.y = 0;
    // The limit is a circle: with r = 110, an offset of 220 along x is cut to 110 and gives 1,
    // while 55 gives 0.5.
    if (local.Length() > r) local = local.Normalized() * r;
    value_ = local / r;
}

void CanvasCustomJoyStick::Release() { value_ = {}; }

void CanvasCustomJoyStick::Draw(DrawList& list, const Camera2D&, int w, int h) {
    // Stored before the visibility check because the controls' hit tests share these two values.
    screenW = w;
    screenH = h;
    if (!visible) return;
    Vec2 c, half;
    rect.Place(w, h, &c, &half);
    float k = h / 1080.0f;
    float r = radius * k;
    DrawOrder at{5000, 0, Space::Screen};
    if (horizontalOnly) {
        Vec2 a{c.x - r, c.y}, b{c.x + r, c.y};
        list.Capsule(a, b, 70 * k, Color(0, 0, 0, 0.25f), at);
        list.Capsule(a, b, 56 * k, Color(1, 1, 1, 0.18f), at);
    } else {
        list.FillCircle(c, r + 40 * k, Color(0, 0, 0, 0.22f), at);
        list.StrokeCircle(c, r + 34 * k, 6 * k, Color(1, 1, 1, 0.45f), at);
    }
    // The value has y up, so it is flipped back for the screen.
    Vec2 knob = c + Vec2{value_.x, -value_.y} * r;
    DrawOrder top{5000, 1, Space::Screen};
    list.FillCircle(knob + Vec2{0, 5 * k}, 52 * k, Color(0, 0, 0, 0.25f), top);
    list.FillCircle(knob, 50 * k, held() ? Color(1, 1, 1, 0.95f) : Color(1, 1, 1, 0.75f), top);
    list.StrokeCircle(knob, 50 * k, 4 * k, Color(0.2f, 0.25f, 0.35f, 0.6f), top);
}

// ---- buttons ----

void TouchButton::Press(Vec2) {
    scale = 0.8f;
    if (onDown) onDown();
}

void TouchButton::Release() {
    scale = 1;
    if (onUp) onUp();
}

void TouchButton::Draw(DrawList& list, const Camera2D&, int w, int h) {
    screenW = w;
    screenH = h;
    if (!visible) return;
    Vec2 c, half;
    rect.Place(w, h, &c, &half);
    float k = h / 1080.0f;
    if (!label.empty()) {
        // The pressed look shrinks around the centre; the touch rectangle keeps its full size.
        Vec2 hf = half * scale;
        DrawOrder at{6000, 2, Space::Screen};
        list.FillRect(c - hf + Vec2{0, 6 * k}, c + hf + Vec2{0, 6 * k}, Color(0, 0, 0, 0.3f), at);
        list.FillRect(c - hf, c + hf, color, at);
        list.StrokeRect(c - hf, c + hf, 4 * k, Color(1, 1, 1, 0.6f), at);
        TextStyle st;
        st.size = hf.y * 0.9f;
        st.bold = true;
        st.align = TextAlign::Center;
        list.Text(label, c, st, DrawOrder{6000, 3, Space::Screen});
        return;
    }
    float r = std::min(half.x, half.y) * scale;
    DrawOrder at{5000, 2, Space::Screen};
    list.FillCircle(c + Vec2{0, 6 * k}, r, Color(0, 0, 0, 0.28f), at);
    list.FillCircle(c, r, color, at);
    list.StrokeCircle(c, r - 3 * k, 6 * k, Color(1, 1, 1, 0.55f), at);
    DrawOrder top{5000, 3, Space::Screen};
    Color ink(1, 1, 1, 0.95f);
    float s = r * 0.45f;
    switch (icon) {
        case Icon::Fist: {
            list.FillCircle(c, s, ink, top);
            for (int i = 0; i < 4; ++i)
                list.FillCircle(c + Vec2{-s * 0.75f + i * s * 0.5f, -s * 0.9f}, s * 0.3f, ink, top);
            break;
        }
        case Icon::Jump: {
            Vec2 tri[3] = {c + Vec2{0, -s}, c + Vec2{s, s * 0.6f}, c + Vec2{-s, s * 0.6f}};
            list.FillPolygon(tri, ink, top);
            break;
        }
        case Icon::Drop: {
            list.Capsule(c + Vec2{-s, s}, c + Vec2{s, -s}, s * 0.35f, ink, top);
            list.Capsule(c + Vec2{-s * 0.3f, -s * 0.1f}, c + Vec2{s * 0.1f, s * 0.3f}, s * 0.5f, ink, top);
            break;
        }
        case Icon::Pause: {
            list.FillRect(c + Vec2{-s * 0.7f, -s}, c + Vec2{-s * 0.2f, s}, ink, top);
            list.FillRect(c + Vec2{s * 0.2f, -s}, c + Vec2{s * 0.7f, s}, ink, top);
            break;
        }
        case Icon::Heal: {
            list.FillRect(c + Vec2{-s * 0.3f, -s}, c + Vec2{s * 0.3f, s}, ink, top);
            list.FillRect(c + Vec2{-s, -s * 0.3f}, c + Vec2{s, s * 0.3f}, ink, top);
            break;
        }
        case Icon::Shield: {
            Vec2 pts[5] = {c + Vec2{-s, -s * 0.9f}, c + Vec2{s, -s * 0.9f}, c + Vec2{s, s * 0.1f}, c + Vec2{0, s},
                           c + Vec2{-s, s * 0.1f}};
            list.FillPolygon(pts, ink, top);
            break;
        }
        case Icon::Buff: {
            TextStyle st;
            st.size = r * 0.9f;
            st.bold = true;
            st.align = TextAlign::Center;
            st.color = ink;
            list.Text("x2", c, st, top);
            break;
        }
        case Icon::None: break;
        case Icon::Weapon: {
            list.Capsule(c + Vec2{-s, s}, c + Vec2{s, -s}, s * 0.3f, ink, top);
            list.Capsule(c + Vec2{-s * 0.6f, -s * 0.2f}, c + Vec2{s * 0.2f, s * 0.6f}, s * 0.25f, ink, top);
            break;
        }
    }
    if (!badge.empty()) {
        Vec2 b = c + Vec2{r * 0.75f, -r * 0.75f};
        // Orders 4 and 5 keep the badge and its count above the icon, which is drawn at 3.
        DrawOrder bo{5000, 4, Space::Screen};
        list.FillCircle(b, r * 0.32f, Color(0.95f, 0.2f, 0.25f, 1), bo);
        TextStyle st;
        st.size = r * 0.36f;
        st.bold = true;
        st.align = TextAlign::Center;
        list.Text(badge, b, st, DrawOrder{5000, 5, Space::Screen});
    }
}

}  // namespace rb
