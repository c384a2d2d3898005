#pragma once
#include <deque>
#include <vector>

#include "platform/core/Event.h"
#include "platform/ui/UiGraphic.h"

namespace rb {

// A scroll view whose children are its items, laid side by side (left to right, or top to bottom
// when vertical) with `spacing` between them. Drag to scroll; on release the content carries on
// with the flick and settles with the nearest item centred. Items wholly outside the view are not
// drawn. onCenterChanged fires whenever the item nearest the centre changes.
class UiScrollSnap : public Component, public UiPointerHandler, public UiLayoutGroup {
  public:
    bool vertical = false;
    float spacing = 40;
    bool interactable = true;
    Event<int> onCenterChanged;
    float flickTime = 0.2f;    // a release at speed v aims v × flickTime further on
    float snapFrequency = 10;  // of the settling spring, radians per second
    float elasticity = 0.35f;  // how much of a drag past either end moves the content

    int itemCount() const;
    int centerIndex() const { return center_; }
    int targetIndex() const { return target_; }
    GameObject* ItemAt(int index) const;
    // Centres an item, sliding there or at once.
    void SnapTo(int index, bool animate = true);
    float scroll() const { return scroll_; }
    bool settled() const { return !dragging_ && !moving_; }
    bool dragging() const { return dragging_; }

    Component* handlerComponent() override { return this; }
    bool Interactable() const override { return interactable; }
    bool DragsContent() const override { return true; }
    void OnPointerDown(const ui::PointerEvent& e) override;
    void OnPointerDrag(const ui::PointerEvent& e) override;
    void OnPointerUp(const ui::PointerEvent& e) override;
    void OnPointerCancel(int pointerId) override;

    void Awake() override;
    void Update() override;
    void Arrange(UiRect& self) override;

  private:
    std::vector<GameObject*> Items() const;
    std::vector<float> Centres() const;
    float Along(Vec2 local) const { return vertical ? local.y : -local.x; }
    int Nearest(float at, const std::vector<float>& centres) const;
    void Release();
    void UpdateCenter();

    float scroll_ = 0, velocity_ = 0;
    bool dragging_ = false, moving_ = false;
    int pointer_ = 0;
    float pressAlong_ = 0, pressScroll_ = 0;
    int target_ = 0, center_ = 0;
    std::deque<std::pair<double, float>> samples_;
};

// A touch joystick. Its own rectangle is the touch area; the knob travels up to `radius` from the
// centre of `background` (its own rectangle when unset). value() is the knob's offset over radius,
// each axis in -1..1. The first pointer down on it steers; letting go puts the knob back.
class UiJoystick : public Component, public UiPointerHandler {
  public:
    Ref<UiRect> background;
    Ref<UiRect> knob;
    float radius = 100;
    bool horizontalOnly = false;
    bool interactable = true;
    Event<> onDown, onUp;

    Vec2 value() const { return radius > 0 ? raw_ / radius : Vec2{}; }
    Vec2 rawValue() const { return raw_; }
    bool held() const { return held_; }
    void ResetJoystick();

    Component* handlerComponent() override { return this; }
    bool Interactable() const override { return interactable; }
    void OnPointerDown(const ui::PointerEvent& e) override;
    void OnPointerDrag(const ui::PointerEvent& e) override;
    void OnPointerUp(const ui::PointerEvent& e) override;
    void OnPointerCancel(int pointerId) override;
    void Awake() override;
    void OnEnable() override { ResetJoystick(); }
    void OnDisable() override { ResetJoystick(); }

  private:
    void Place(Vec2 screen);
    Vec2 raw_{};
    bool held_ = false;
    int pointer_ = 0;
};

}  // namespace rb
