/*
 * Turns pointer events into button clicks and toggle flips, and into the look that goes with them.
 * A button's handlers only record which pointers hold it and which of those are over it; Update
 * reads these sets each frame and writes scale, tint and greying to the UiRect. A toggle flips on
 * release and slides its knob toward the new state.
 */
#include "platform/ui/UiButton.h"

#include "platform/core/Engine.h"
#include "platform/core/Tween.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiLabel.h"

namespace rb {

namespace {
// Half of this is the dip's time constant, so 0.07 s covers about 86% (1 - e^-2) of the way.
constexpr float kPressSeconds = 0.07f;
constexpr float kReleaseSeconds = 0.28f;
}  // namespace

void UiButton::Awake() {
    if (!GetComponent<UiRect>()) gameObject()->AddComponent<UiRect>();
}

void UiButton::SetText(const std::string& text) {
    if (UiLabel* l = label.get()) l->SetText(text);
}

void UiButton::Click() {
    if (interactable && isActiveAndEnabled()) onClick.Raise();
}

void UiButton::OnPointerDown(const ui::PointerEvent& e) {
    pressers_.insert(e.pointerId);
    overNow_.insert(e.pointerId);
    releaseT_ = -1;
    onDown.Raise();
}

void UiButton::OnPointerDrag(const ui::PointerEvent& e) {
    if (e.over)
        overNow_.insert(e.pointerId);
    else
        overNow_.erase(e.pointerId);
}

void UiButton::OnPointerUp(const ui::PointerEvent& e) {
    // Read before Release forgets the pointer. onUp is therefore raised before onClick.
    bool wasPressed = pressers_.count(e.pointerId) > 0;
    Release(e.pointerId);
    if (wasPressed && e.over && interactable) onClick.Raise();
}

void UiButton::OnPointerCancel(int pointerId) {
    Release(pointerId);
}

// Shared end of a press. An unknown pointer is ignored, so onUp fires once per press; the spring
// back starts only when the last pointer lets go.
void UiButton::Release(int pointerId) {
    if (!pressers_.erase(pointerId)) return;
    overNow_.erase(pointerId);
    if (pressers_.empty()) releaseT_ = 0;
    onUp.Raise();
}

void UiButton::OnDisable() {
    // A copy, because Release erases from pressers_ during the loop.
    std::set<int> held = pressers_;
    for (int id : held) Release(id);
    scale_ = 1;
    releaseT_ = -1;
    hovered_ = false;
    if (auto* r = GetComponent<UiRect>()) r->visualScale = {1, 1};
}

void UiButton::Update() {
    UiRect* r = GetComponent<UiRect>();
    if (!r) return;
    float dt = Time::unscaledDeltaTime();
    // A held pointer dragged off the button no longer counts as down here, though pressed() stays
    // true.
    bool down = !overNow_.empty();
    if (down) {
        // Dip quickly toward the pressed size.
        float k = 1 - std::exp(-dt / (kPressSeconds * 0.5f));
        scale_ = Lerp(scale_, pressedScale, k);
    } else if (releaseT_ >= 0) {
        // Spring back past 1 and settle.
        releaseT_ += dt;
        float t = Clamp01(releaseT_ / kReleaseSeconds);
        scale_ = Lerp(pressedScale, 1.0f, Ease::Apply(Ease::Kind::OutBack, t));
        if (t >= 1) releaseT_ = -1, scale_ = 1;
    } else {
        scale_ = 1;
    }
    r->visualScale = {scale_, scale_};
    bool live = interactable && ui::InteractableInHierarchy(r);
    r->greyed = !live && greyWhenDisabled;
    // When not live, hover and press tints are left out.
    r->tint = !live ? Color::White() : down ? pressedTint : hovered_ ? hoverTint : Color::White();
}

// ---- toggle ----

void UiToggle::SetIsOn(bool on, bool notify) {
    if (on == isOn) return;
    isOn = on;
    if (notify) onChange.Raise(isOn);
}

void UiToggle::OnPointerUp(const ui::PointerEvent& e) {
    if (e.over && interactable) SetIsOn(!isOn);
}

void UiToggle::Update() {
    float target = isOn ? 1.0f : 0.0f;
    // The first Update snaps to the state; later changes slide, 0.15 s for the full way.
    if (knob_ < 0) knob_ = target;
    knob_ = MoveTowards(knob_, target, Time::unscaledDeltaTime() / 0.15f);
    if (auto* r = GetComponent<UiRect>()) r->greyed = !(interactable && ui::InteractableInHierarchy(r));
}

void UiToggle::Paint(const ui::Paint& p) {
    const ui::Rect r = p.rect;
    // Painted before the first Update, the knob is drawn at its final place.
    float k = knob_ < 0 ? (isOn ? 1.0f : 0.0f) : knob_;
    float eased = Ease::Apply(Ease::Kind::InOutQuad, k);
    float h = r.height();
    p.SoftShadow(r, h * 0.5f, {0, -h * 0.06f}, h * 0.2f, Color(0, 0, 0, 0.25f));
    p.FillRoundedRect(r, h * 0.5f, Color::Lerp(offColor, onColor, eased));
    p.FillRoundedRect(r.Expanded(-h * 0.06f), h * 0.5f, Color(0, 0, 0, 0.08f));
    float radius = h * 0.4f;
    // The knob's centre stays half a height from either end: at height 60 it has radius 24 and
    // stops 30 from the edge.
    float x = Lerp(r.min.x + h * 0.5f, r.max.x - h * 0.5f, eased);
    Vec2 c{x, r.center().y};
    p.FillCircle(c + Vec2{0, -h * 0.05f}, radius * 1.04f, Color(0, 0, 0, 0.22f));
    p.FillCircle(c, radius, knobColor);
}

}  // namespace rb
