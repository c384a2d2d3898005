/*
 * Moves a row or column of items under a finger and settles it on one of them, and drives an
 * on-screen joystick. For the scroller, scroll_ is the shared state: a drag writes it directly,
 * Release picks a target from the drag's speed, Update springs towards that target, and Arrange
 * places the items from it. Items are the live, active children in child order, so an index shifts
 * when an earlier one is hidden. Both widgets follow one pointer at a time and ignore others until
 * it is let go.
 */
#include "platform/ui/UiScrollSnap.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace rb {

void UiScrollSnap::Awake() {
    UiRect* r = GetComponent<UiRect>();
    if (!r) r = gameObject()->AddComponent<UiRect>();
    r->clipChildren = true;
}

std::vector<GameObject*> UiScrollSnap::Items() const {
    std::vector<GameObject*> out;
    for (GameObject* child : gameObject()->transform().children())
        if (child->activeSelf() && !child->destroyed()) out.push_back(child);
    return out;
}

int UiScrollSnap::itemCount() const {
    return static_cast<int>(Items().size());
}

GameObject* UiScrollSnap::ItemAt(int index) const {
    std::vector<GameObject*> items = Items();
    return index >= 0 && index < static_cast<int>(items.size()) ? items[static_cast<size_t>(index)] : nullptr;
}

// Positions along the scroll axis, with the first item's centre at 0 and entries matching Items()
// one for one. Lengths 100 and 60 with spacing 10 give 0 and 50 + 10 + 30 = 90. An item without a
// UiRect has length 0 but keeps its entry, so indices still agree.
std::vector<float> UiScrollSnap::Centres() const {
    std::vector<float> out;
    float at = 0, prevHalf = 0;
    for (GameObject* item : Items()) {
        const UiRect* r = item->GetComponent<UiRect>();
        float len = r ? (vertical ? r->sizeDelta.y : r->sizeDelta.x) : 0;
        float half = std::max(0.0f, len) * 0.5f;
        if (!out.empty()) at += prevHalf + spacing + half;
        out.push_back(at);
        prevHalf = half;
    }
    return out;
}

// A tie goes to the lower index. An empty list also gives 0, so callers check for that first.
int UiScrollSnap::Nearest(float at, const std::vector<float>& centres) const {
    int best = 0;
    for (size_t i = 1; i < centres.size(); ++i)
        if (std::fabs(centres[i] - at) < std::fabs(centres[static_cast<size_t>(best)] - at))
            best = static_cast<int>(i);
    return best;
}

void UiScrollSnap::SnapTo(int index, bool animate) {
    std::vector<float> c = Centres();
    if (c.empty()) return;
    if (index < 0 || index >= static_cast<int>(c.size())) {
        LogWarning("UiScrollSnap '", gameObject()->name, "': no item ", index, " of ", c.size(),
                   "; snapping to the nearest end");
        index = std::clamp(index, 0, static_cast<int>(c.size()) - 1);
    }
    target_ = index;
    // Ends a drag in progress; further moves of that finger are ignored until a new press.
    dragging_ = false;
    if (animate) {
        moving_ = true;
    } else {
        scroll_ = c[static_cast<size_t>(index)];
        velocity_ = 0;
        moving_ = false;
    }
    UpdateCenter();
}

void UiScrollSnap::OnPointerDown(const ui::PointerEvent& e) {
    if (dragging_) return;  // a second finger does not take over
    dragging_ = true;
    // A press catches content that is still gliding.
    moving_ = false;
    pointer_ = e.pointerId;
    pressAlong_ = Along(e.local);
    pressScroll_ = scroll_;
    velocity_ = 0;
    samples_.clear();
    samples_.push_back({Time::unscaledTime(), scroll_});
}

void UiScrollSnap::OnPointerDrag(const ui::PointerEvent& e) {
    if (!dragging_ || e.pointerId != pointer_) return;
    std::vector<float> c = Centres();
    if (c.empty()) return;
    // Measured from the press rather than the previous event, so the resistance past the ends is
    // applied once and does not build up.
    float raw = pressScroll_ + (Along(e.local) - pressAlong_);
    float lo = c.front(), hi = c.back();
    // Past either end the content follows the finger only in part.
    if (raw < lo) raw = lo - (lo - raw) * elasticity;
    // With hi 200 and elasticity 0.25, a raw 240 shows as 210.
    if (raw > hi) raw = hi + (raw - hi) * elasticity;
    scroll_ = raw;
    double now = Time::unscaledTime();
    // The samples cover about the last 0.12 seconds, so the release speed reflects the end of the
    // drag, not its average. Two are kept regardless, to have something to measure between.
    samples_.push_back({now, scroll_});
    while (samples_.size() > 2 && now - samples_.front().first > 0.12) samples_.pop_front();
    UpdateCenter();
}

void UiScrollSnap::OnPointerUp(const ui::PointerEvent& e) {
    if (dragging_ && e.pointerId == pointer_) Release();
}

void UiScrollSnap::OnPointerCancel(int pointerId) {
    if (dragging_ && pointerId == pointer_) Release();
}

void UiScrollSnap::Release() {
    dragging_ = false;
    velocity_ = 0;
    double now = Time::unscaledTime();
    if (!samples_.empty()) {
        // Speed over the last moments of the drag; a finger held still before letting go flicks nothing.
        auto [t0, s0] = samples_.front();
        // The second test avoids dividing by almost no time. Moving 60 units in 0.1 seconds gives
        // 600 units per second.
        if (now - samples_.back().first < 0.1 && now - t0 > 1e-3)
            velocity_ = static_cast<float>((scroll_ - s0) / (now - t0));
    }
    samples_.clear();
    std::vector<float> c = Centres();
    if (c.empty()) return;
    // The flick is projected ahead before choosing: at speed 600 and flickTime 0.2, the item
    // nearest to 120 units further on wins.
    target_ = Nearest(scroll_ + velocity_ * flickTime, c);
    moving_ = true;
}

void UiScrollSnap::Update() {
    if (dragging_ || !moving_) return;
    std::vector<float> c = Centres();
    if (c.empty()) {
        moving_ = false;
        return;
    }
    // Items may have been hidden or removed since the target was chosen.
    target_ = std::clamp(target_, 0, static_cast<int>(c.size()) - 1);
    const float goal = c[static_cast<size_t>(target_)];
    float dt = Time::unscaledDeltaTime();
    const float w = std::max(0.1f, snapFrequency);
    // A critically damped spring: carries the flick's speed, never overshoots the goal by much.
    while (dt > 0) {
        // Long frames are split into steps of at most 1/240 second, since one large step could
        // throw the spring far past its goal.
        float h = std::min(dt, 1.0f / 240);
        float acc = -w * w * (scroll_ - goal) - 2 * w * velocity_;
        velocity_ += acc * h;
        scroll_ += velocity_ * h;
        dt -= h;
    }
    // Both must be small: content passing the goal at speed has not arrived. Landing exactly on
    // the goal leaves no leftover fraction.
    if (std::fabs(scroll_ - goal) < 0.25f && std::fabs(velocity_) < 4) {
        scroll_ = goal;
        velocity_ = 0;
        moving_ = false;
    }
    UpdateCenter();
}

// Raises the event only when the nearest item's index changes. Callers do this last, so a handler
// that calls SnapTo does not have its result overwritten.
void UiScrollSnap::UpdateCenter() {
    std::vector<float> c = Centres();
    if (c.empty()) return;
    int now = Nearest(scroll_, c);
    if (now != center_) {
        center_ = now;
        onCenterChanged.Raise(center_);
    }
}

void UiScrollSnap::Arrange(UiRect&) {
    std::vector<GameObject*> items = Items();
    std::vector<float> c = Centres();
    for (size_t i = 0; i < items.size(); ++i) {
        UiRect* r = items[i]->GetComponent<UiRect>();
        if (!r) continue;
        // Only the scroll axis is written, leaving the cross axis to the item's own layout. Local
        // y points up, hence the opposite sign: with centres 0 and 90 and scroll 0, the second
        // item sits at y -90, or at x 90 in a row.
        if (vertical) {
            r->anchorMin.y = r->anchorMax.y = r->pivot.y = 0.5f;
            r->anchoredPosition.y = scroll_ - c[i];
        } else {
            r->anchorMin.x = r->anchorMax.x = r->pivot.x = 0.5f;
            r->anchoredPosition.x = c[i] - scroll_;
        }
    }
}

// ---- joystick ----

void UiJoystick::Awake() {
    if (!GetComponent<UiRect>()) gameObject()->AddComponent<UiRect>();
}

void UiJoystick::ResetJoystick() {
    raw_ = {};
    held_ = false;
    if (UiRect* k = knob.get()) k->anchoredPosition = {};
}

void UiJoystick::Place(Vec2 screen) {
    UiRect* bg = background ? background.get() : GetComponent<UiRect>();
    if (!bg) return;
    Vec2 local;
    if (!bg->ScreenToLocal(screen, local)) return;  // a flattened base: keep the knob where it is
    // Taken from the rectangle's centre because local coordinates start at the pivot, which may be
    // elsewhere.
    Vec2 v = local - bg->rect().center();
    if (horizontalOnly) {
        v = {std::clamp(v.x, -radius, radius), 0};
    } else if (v.Length() > radius) {
        // Shortens the vector but keeps its direction: with radius 50, (60, 80) becomes (30, 40).
        v = v.Normalized() * radius;
    }
    raw_ = v;
    if (UiRect* k = knob.get()) k->anchoredPosition = v;
}

void UiJoystick::OnPointerDown(const ui::PointerEvent& e) {
    if (held_) return;
    held_ = true;
    pointer_ = e.pointerId;
    // Placed before the event, so listeners already see the new deflection.
    Place(e.screen);
    onDown.Raise();
}

void UiJoystick::OnPointerDrag(const ui::PointerEvent& e) {
    if (held_ && e.pointerId == pointer_) Place(e.screen);
}

void UiJoystick::OnPointerUp(const ui::PointerEvent& e) {
    if (!held_ || e.pointerId != pointer_) return;
    // Reset first, so onUp listeners find the stick released and centred; a cancel does the same.
    ResetJoystick();
    onUp.Raise();
}

void UiJoystick::OnPointerCancel(int pointerId) {
    if (!held_ || pointerId != pointer_) return;
    ResetJoystick();
    onUp.Raise();
}

}  // namespace rb
