#pragma once
#include <functional>

#include "platform/core/Input.h"
#include "platform/core/Math.h"
#include "platform/render/View.h"

namespace rb {

// A screen rectangle anchored to a corner of the screen, in pixels of a 1920×1080 reference
// screen that is scaled to the real height.
struct ScreenRect {
    Vec2 anchor{0, 1};    // 0..1 of the screen, y down (0, 1) is the bottom left corner
    Vec2 offset{0, 0};    // reference pixels from the anchor to the rectangle's centre
    Vec2 size{300, 300};  // reference pixels
    // The rectangle's centre and half size on a screen of w × h pixels.
    void Place(int w, int h, Vec2* center, Vec2* half) const;
    bool Contains(Vec2 p, int w, int h) const;
};

// Shared by the on-screen controls: the rectangle and the pointer that holds it.
class TouchControl : public Overlay {
public:
    ScreenRect rect;       // where it is drawn and catches touches
    ScreenRect touchArea;  // a larger area that also catches touches (empty size: the rect)
    bool visible = true;
    void OnEnable() override;
    void OnDisable() override;
    bool held() const { return pointer_ >= 0; }
    // The screen size the control was last drawn at (pointer events come in the same pixels).
    static inline int screenW = 1280, screenH = 720;

protected:
    virtual void Press(Vec2 p) { (void)p; }
    virtual void Drag(Vec2 p) { (void)p; }
    virtual void Release() {}
    bool Catches(Vec2 p) const;
    int pointer_ = -1;

private:
    int handler_ = 0;
};

// A free 2D stick: Value is the knob's offset divided by radius (each axis -1..1, y up).
class CanvasCustomJoyStick : public TouchControl {
public:
    float radius = 110;  // reference pixels of knob travel
    bool horizontalOnly = false;
    Vec2 Value() const { return value_; }
    Vec2 RawValue() const { return value_ * radius; }
    void ResetJoytick() { value_ = {}; }
    void OnDisable() override;
    void Draw(DrawList& list, const Camera2D& camera, int w, int h) override;
    // For tests and the keyboard: put the knob at a value.
    void SetValue(Vec2 v) { value_ = v; }

protected:
    void Press(Vec2 p) override;
    void Drag(Vec2 p) override;
    void Release() override;

private:
    Vec2 value_{};
    Vec2 origin_{};
};

// The horizontal-only slider stick: Value is the knob's x divided by length.
class Canvas2DirectionJoystick : public CanvasCustomJoyStick {
public:
    Canvas2DirectionJoystick() { horizontalOnly = true; }
    float ValueX() const { return Value().x; }
};

// A round button that the player holds (the attack pad) or taps (jump, drop weapon, pause).
class TouchButton : public TouchControl {
public:
    std::function<void()> onDown, onUp;
    Color color = Color(1, 0.35f, 0.3f, 0.85f);
    enum class Icon { Fist, Jump, Drop, Pause, Heal, Shield, Buff, Weapon, None } icon = Icon::Fist;
    std::string badge;  // a count shown in a corner
    std::string label;  // a wide button with this text instead of a round icon
    float scale = 1;    // pressed look: 0.8
    void Draw(DrawList& list, const Camera2D& camera, int w, int h) override;

protected:
    void Press(Vec2 p) override;
    void Release() override;
};

}  // namespace rb
