/*
 * Converts between the ways an element's layout can be given and answers point queries from its
 * last layout. Anchors, pivot, anchoredPosition and sizeDelta hold the state; offsets and margins
 * are worked out from them and written back into them. The screen queries read the cached
 * rectangle and matrices instead, which the setters leave alone, so an edit does not show there
 * until the next layout.
 */
#include "platform/ui/UiRect.h"

#include "platform/ui/UiCanvas.h"

namespace rb {

namespace ui {

bool Affine::Invert(Affine& out) const {
    float det = Determinant();
    // The comparison is negated so that a NaN determinant fails too; out is untouched on failure.
    if (!(std::fabs(det) > 1e-12f) || !std::isfinite(det)) return false;
    float inv = 1.0f / det;
    out.a = d * inv;
    out.b = -b * inv;
    out.c = -c * inv;
    out.d = a * inv;
    // Needs the inverted out.a to out.d: scale 2 with tx 10 gives 0.5 and -5.
    out.tx = -(out.a * tx + out.b * ty);
    out.ty = -(out.c * tx + out.d * ty);
    return true;
}

Affine Affine::Rotate(float radians) {
    float cs = std::cos(radians), sn = std::sin(radians);
    return {cs, -sn, sn, cs, 0, 0};
}

}  // namespace ui

void UiRect::Set(const ui::Anchor& anchor, Vec2 offset, Vec2 size) {
    SetAnchor(anchor);
    anchoredPosition = offset;
    sizeDelta = size;
}

void UiRect::SetAnchor(const ui::Anchor& anchor) {
    anchorMin = anchor.min;
    anchorMax = anchor.max;
    pivot = anchor.pivot;
}

Vec2 UiRect::offsetMin() const {
    return anchoredPosition - Vec2{sizeDelta.x * pivot.x, sizeDelta.y * pivot.y};
}

Vec2 UiRect::offsetMax() const {
    return anchoredPosition + Vec2{sizeDelta.x * (1 - pivot.x), sizeDelta.y * (1 - pivot.y)};
}

void UiRect::SetOffsetMin(Vec2 v) {
    // Read before sizeDelta changes, because it depends on it. The opposite corner stays put:
    // pivot 0.5, position 0, size 100 and v.x -30 give size 80, position 10.
    Vec2 max = offsetMax();
    sizeDelta = max - v;
    anchoredPosition = v + Vec2{sizeDelta.x * pivot.x, sizeDelta.y * pivot.y};
}

void UiRect::SetOffsetMax(Vec2 v) {
    Vec2 min = offsetMin();
    sizeDelta = v - min;
    anchoredPosition = min + Vec2{sizeDelta.x * pivot.x, sizeDelta.y * pivot.y};
}

void UiRect::SetMargins(const ui::Margins& m) {
    SetAnchor(ui::Anchor::Stretch);
    SetOffsetMin({m.left, m.bottom});
    // Negated because offsetMax is measured from the anchor box's upper-right corner, where inward
    // is negative.
    SetOffsetMax({-m.right, -m.top});
}

ui::Rect UiRect::screenRect() const {
    Vec2 c[4] = {matrix_.Apply(rect_.min), matrix_.Apply({rect_.max.x, rect_.min.y}),
                 matrix_.Apply(rect_.max), matrix_.Apply({rect_.min.x, rect_.max.y})};
    ui::Rect r{c[0], c[0]};
    for (Vec2 p : c) {
        r.min = {std::min(r.min.x, p.x), std::min(r.min.y, p.y)};
        r.max = {std::max(r.max.x, p.x), std::max(r.max.y, p.y)};
    }
    return r;
}

bool UiRect::ScreenToLocal(Vec2 screen, Vec2& local) const {
    if (!invertible_) return false;
    local = inverse_.Apply(screen);
    return std::isfinite(local.x) && std::isfinite(local.y);
}

bool UiRect::ContainsScreenPoint(Vec2 screen) const {
    Vec2 local;
    return ScreenToLocal(screen, local) && rect_.Contains(local);
}

UiCanvas* UiRect::canvas() const {
    return gameObject()->GetComponentInParent<UiCanvas>();
}

}  // namespace rb
