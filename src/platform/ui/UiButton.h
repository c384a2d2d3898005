#pragma once
#include <set>

#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/ui/UiGraphic.h"

namespace rb {

class UiLabel;
class UiImage;

// A pressable element: its object's graphics (usually a UiImage face with a UiLabel child) get a
// hover and a pressed look, it dips to pressedScale while held and springs back when let go.
// onClick fires when a pointer that went down on it comes up over it. Not interactable: greyed,
// still catches pointers, never clicks.
class UiButton : public Component, public UiPointerHandler {
  public:
    bool interactable = true;
    Event<> onClick;
    Event<> onDown;  // a pointer went down on it (attack pads, held buttons)
    Event<> onUp;    // that pointer let go (anywhere) or was cancelled
    float pressedScale = 0.92f;
    Color hoverTint = Color(1.06f, 1.06f, 1.06f, 1);
    Color pressedTint = Color(0.86f, 0.86f, 0.86f, 1);
    bool greyWhenDisabled = true;
    Ref<UiLabel> label;  // set by the builder; may be empty
    Ref<UiImage> image;

    void SetText(const std::string& text);
    void SetInteractable(bool on) { interactable = on; }
    bool pressed() const { return !pressers_.empty(); }
    bool hovered() const { return hovered_; }
    // Acts as a click from code (tests, keyboard, the tutorial).
    void Click();

    Component* handlerComponent() override { return this; }
    bool Interactable() const override { return interactable; }
    void OnPointerDown(const ui::PointerEvent& e) override;
    void OnPointerDrag(const ui::PointerEvent& e) override;
    void OnPointerUp(const ui::PointerEvent& e) override;
    void OnPointerCancel(int pointerId) override;
    void OnHover(bool over) override { hovered_ = over; }

    void Awake() override;
    void OnDisable() override;
    void Update() override;

  private:
    void Release(int pointerId);
    std::set<int> pressers_;
    std::set<int> overNow_;
    bool hovered_ = false;
    float scale_ = 1;
    float releaseT_ = -1;  // seconds into the spring back, < 0 when idle
};

// An on/off switch: a pill track with a sliding knob. Tap to flip.
class UiToggle : public UiGraphic, public UiPointerHandler {
  public:
    bool isOn = false;
    bool interactable = true;
    Event<bool> onChange;
    Color onColor = Color(0.30f, 0.82f, 0.42f, 1);
    Color offColor = Color(0.36f, 0.40f, 0.52f, 1);
    Color knobColor = Color::White();

    void SetIsOn(bool on, bool notify = true);
    Component* handlerComponent() override { return this; }
    bool Interactable() const override { return interactable; }
    void OnPointerUp(const ui::PointerEvent& e) override;
    void Update() override;
    void Paint(const ui::Paint& p) override;

  private:
    float knob_ = -1;  // 0 off .. 1 on, as drawn; < 0 until first drawn
};

}  // namespace rb
