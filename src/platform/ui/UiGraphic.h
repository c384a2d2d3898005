#pragma once
#include <span>
#include <string>

#include "platform/core/Object.h"
#include "platform/render/DrawList.h"
#include "platform/ui/UiRect.h"

namespace rb {

class FontSet;

namespace ui {

// What a widget draws with: local points (its rectangle's space, canvas units, y up) go through the
// element's matrix to screen pixels; colours get the inherited tint, greying and opacity.
struct Paint {
    DrawList* list = nullptr;
    DrawOrder at{0, 0, Space::Screen};
    Affine m;
    float alpha = 1;
    Color tint = Color::White();
    bool greyed = false;
    Rect rect;  // the element's local rectangle

    float pixelsPerUnit() const { return m.UniformScale(); }
    Vec2 P(Vec2 local) const { return m.Apply(local); }
    Color Shade(Color c) const;
    bool Visible(Color c) const { return c.a * alpha * tint.a > 0.002f; }

    void FillPolygon(std::span<const Vec2> local, Color c) const;
    void StrokePolygon(std::span<const Vec2> local, float width, Color c) const;
    void Polyline(std::span<const Vec2> local, float width, Color c, bool roundCaps = true) const;
    void FillCircle(Vec2 center, float radius, Color c) const;
    void StrokeCircle(Vec2 center, float radius, float width, Color c) const;
    void Capsule(Vec2 a, Vec2 b, float width, Color c) const;
    // Rounded rectangle (radius clamped to half the shorter side; 0 = square corners).
    void FillRoundedRect(const Rect& r, float radius, Color c) const;
    void StrokeRoundedRect(const Rect& r, float radius, float width, Color c) const;
    // A soft shadow of the rounded rectangle: solid inside, fading over `blur` at its edge.
    // casterOpaque: an opaque shape is drawn over it right after, so its middle need not be filled.
    void SoftShadow(const Rect& r, float radius, Vec2 offset, float blur, Color c,
                    bool casterOpaque = false) const;
    void SoftCircleShadow(Vec2 center, float radius, Vec2 offset, float blur, Color c) const;
};

// What the canvas hands to pointer-driven widgets. Positions are in the handler's local space.
struct PointerEvent {
    int pointerId = 0;
    Vec2 screen;        // pixels
    Vec2 local;         // in the handler's rectangle space (canvas units, pivot at 0, y up)
    bool over = false;  // the pointer is over this handler (nothing else on top catches it)
    Vec2 pressScreen;   // where the pointer went down
};

}  // namespace ui

// Everything an element draws is a UiGraphic on its object, drawn in component order.
class UiGraphic : public Component {
  public:
    Color color = Color::White();
    // Catches pointers (and so hides what is under it from them). Images do; labels do not.
    bool raycastTarget = true;

    virtual void Paint(const ui::Paint& p) = 0;
    // Runs before the element is laid out (a label sizing its rectangle to its text).
    virtual void BeforeLayout(UiRect& /*rect*/, float /*pixelsPerUnit*/) {}
    void Awake() override;  // makes sure the object has a UiRect
};

// Pointer-driven widgets implement this next to Component (UiButton, UiSlider, ...). A pointer that
// goes down on a handler is captured by it until it goes up, whatever it moves over.
class UiPointerHandler {
  public:
    virtual ~UiPointerHandler() = default;
    // The element's stable name in the interface report ("campaign", "shop.close"): says what it
    // does and is unique within its screen. Empty: the object's name.
    std::string traceName;
    virtual Component* handlerComponent() = 0;
    // Whether presses act now (interactable, not inside a non-interactable group).
    virtual bool Interactable() const { return true; }
    virtual void OnPointerDown(const ui::PointerEvent&) {}
    virtual void OnPointerDrag(const ui::PointerEvent&) {}
    virtual void OnPointerUp(const ui::PointerEvent&) {}
    // The capture ended without a release: the pointer went to a scroll view, the handler was hidden,
    // or the app cancelled the touch.
    virtual void OnPointerCancel(int /*pointerId*/) {}
    virtual void OnHover(bool /*over*/) {}
    // A drag handler takes a pointer over from a child that does not drag (a button in a scroll view)
    // once it has moved past the canvas's drag threshold.
    virtual bool DragsContent() const { return false; }
};

// Arranges its element's children before they are laid out (grids, scroll views).
class UiLayoutGroup {
  public:
    virtual ~UiLayoutGroup() = default;
    virtual void Arrange(UiRect& self) = 0;
};

namespace ui {

// The fonts labels measure with. The renderer draws with its own set, which finds the same system
// font; an app that changes the renderer's fonts should hand the same paths here.
FontSet& Fonts();
void SetFonts(FontSet* fonts);  // nullptr: back to the system's

// Cheaper drawing for renderers that fill pixels on the CPU (a window that fell back to the software
// renderer): soft shadows get three layers instead of up to twelve. Off by default.
void SetLowDetail(bool on);
bool lowDetail();

// True when `rect` and all its ancestors up to the canvas let presses act.
bool InteractableInHierarchy(const UiRect* rect);

}  // namespace ui
}  // namespace rb
