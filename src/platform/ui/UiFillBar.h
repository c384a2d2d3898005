#pragma once
#include "platform/core/Event.h"
#include "platform/ui/UiGraphic.h"

namespace rb {

// A bar filled to a fraction 0..1: horizontal, vertical or radial (a pie, or a ring with
// ringWidth). Health bars can show a trail: the lost part fades out behind the fill.
class UiFillBar : public UiGraphic {
  public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom, Radial };
    Direction direction = Direction::LeftToRight;
    Color backColor = Color(0.08f, 0.10f, 0.20f, 0.75f);
    Color fillColor = Color(0.36f, 0.86f, 0.38f, 1);
    // When set, the fill colour goes from lowColor at 0 (through midColor at 0.5, when that is set too)
    // to fillColor at 1: health going from green through yellow to red.
    Color lowColor = Color::Clear();
    Color midColor = Color::Clear();
    Color trailColor = Color::Clear();
    Color outlineColor = Color::Clear();
    float outlineWidth = 0;
    float cornerRadius = 0;
    float padding = 0;  // the fill sits this far inside the back
    float gloss = 0.6f;
    float radialStart = kPi / 2;  // radians; the top
    bool clockwise = true;
    float ringWidth = 0;

    UiFillBar() { raycastTarget = false; }
    float fill() const { return fill_; }
    // Clamped to 0..1; not-a-number is refused (logged) and the fill kept.
    void SetFill(float f);
    Color CurrentFillColor() const;

    void Update() override;
    void Paint(const ui::Paint& p) override;

  private:
    float fill_ = 1;
    float trail_ = 1;
    float trailWait_ = 0;
};

// Drag the handle (or press anywhere on the track) to set a value 0..1.
class UiSlider : public UiGraphic, public UiPointerHandler {
  public:
    bool interactable = true;
    Event<float> onChange;
    Color trackColor = Color(0.10f, 0.12f, 0.24f, 0.85f);
    Color fillColor = Color(1.0f, 0.74f, 0.18f, 1);
    Color handleColor = Color::White();
    float trackThickness = 0.34f;  // of the height
    float handleSize = 0.92f;      // diameter, of the height

    float value() const { return value_; }
    void SetValue(float v, bool notify = true);

    Component* handlerComponent() override { return this; }
    bool Interactable() const override { return interactable; }
    void OnPointerDown(const ui::PointerEvent& e) override;
    void OnPointerDrag(const ui::PointerEvent& e) override;
    void OnPointerUp(const ui::PointerEvent&) override { dragging_ = false; }
    void OnPointerCancel(int) override { dragging_ = false; }
    void Update() override;
    void Paint(const ui::Paint& p) override;

  private:
    void SetFromLocal(Vec2 local);
    float value_ = 0;
    bool dragging_ = false;
    float grab_ = 0;  // handle grow while held
};

}  // namespace rb
