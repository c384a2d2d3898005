#pragma once
#include <algorithm>

#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace rb {

class UiCanvas;

namespace ui {

// 2D affine map: (x, y) -> (a x + b y + tx, c x + d y + ty).
struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Vec2 Apply(Vec2 p) const { return {a * p.x + b * p.y + tx, c * p.x + d * p.y + ty}; }
    Vec2 ApplyVector(Vec2 v) const { return {a * v.x + b * v.y, c * v.x + d * v.y}; }
    Affine operator*(const Affine& o) const {
        return {a * o.a + b * o.c, a * o.b + b * o.d,        c * o.a + d * o.c,
                c * o.b + d * o.d, a * o.tx + b * o.ty + tx, c * o.tx + d * o.ty + ty};
    }
    float Determinant() const { return a * d - b * c; }
    // Pixels per local unit, averaged over both axes.
    float UniformScale() const { return std::sqrt(std::fabs(Determinant())); }
    bool Invert(Affine& out) const;
    static Affine Translate(Vec2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    static Affine Scale(Vec2 s) { return {s.x, 0, 0, s.y, 0, 0}; }
    static Affine Rotate(float radians);
};

// Axis-aligned rectangle.
struct Rect {
    Vec2 min{}, max{};
    float width() const { return max.x - min.x; }
    float height() const { return max.y - min.y; }
    Vec2 size() const { return max - min; }
    Vec2 center() const { return (min + max) * 0.5f; }
    bool Contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
    bool Overlaps(const Rect& o) const {
        return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y;
    }
    Rect Expanded(float by) const { return {min - Vec2{by, by}, max + Vec2{by, by}}; }
    // The part of this rectangle inside `o` (empty when they do not meet).
    Rect Clipped(const Rect& o) const {
        return {{std::max(min.x, o.min.x), std::max(min.y, o.min.y)},
                {std::min(max.x, o.max.x), std::min(max.y, o.max.y)}};
    }
};

// Where an element hangs in its parent: the anchor box (fractions 0..1 of the parent, y up) and
// the pivot (fractions of the element itself) that the offset moves and scale turns about.
// The corner and edge presets put the pivot on the anchor, so the offset reads as a margin from
// that corner: {Anchor::TopRight, {-40, -40}, {160, 160}} is a 160 square 40 in from the top right.
struct Anchor {
    Vec2 min{0.5f, 0.5f}, max{0.5f, 0.5f}, pivot{0.5f, 0.5f};

    static constexpr Anchor Point(Vec2 at) { return {at, at, at}; }
    static constexpr Anchor Point(Vec2 at, Vec2 pivot) { return {at, at, pivot}; }

    static const Anchor TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight;
    // Stretched: the size given is added to the parent's span (0 = as wide/tall as the parent).
    static const Anchor Stretch, TopStretch, MiddleStretch, BottomStretch, LeftStretch, CenterStretch,
        RightStretch;
};
inline constexpr Anchor Anchor::TopLeft{{0, 1}, {0, 1}, {0, 1}};
inline constexpr Anchor Anchor::Top{{0.5f, 1}, {0.5f, 1}, {0.5f, 1}};
inline constexpr Anchor Anchor::TopRight{{1, 1}, {1, 1}, {1, 1}};
inline constexpr Anchor Anchor::Left{{0, 0.5f}, {0, 0.5f}, {0, 0.5f}};
inline constexpr Anchor Anchor::Center{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}};
inline constexpr Anchor Anchor::Right{{1, 0.5f}, {1, 0.5f}, {1, 0.5f}};
inline constexpr Anchor Anchor::BottomLeft{{0, 0}, {0, 0}, {0, 0}};
inline constexpr Anchor Anchor::Bottom{{0.5f, 0}, {0.5f, 0}, {0.5f, 0}};
inline constexpr Anchor Anchor::BottomRight{{1, 0}, {1, 0}, {1, 0}};
inline constexpr Anchor Anchor::Stretch{{0, 0}, {1, 1}, {0.5f, 0.5f}};
inline constexpr Anchor Anchor::TopStretch{{0, 1}, {1, 1}, {0.5f, 1}};
inline constexpr Anchor Anchor::MiddleStretch{{0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}};
inline constexpr Anchor Anchor::BottomStretch{{0, 0}, {1, 0}, {0.5f, 0}};
inline constexpr Anchor Anchor::LeftStretch{{0, 0}, {0, 1}, {0, 0.5f}};
inline constexpr Anchor Anchor::CenterStretch{{0.5f, 0}, {0.5f, 1}, {0.5f, 0.5f}};
inline constexpr Anchor Anchor::RightStretch{{1, 0}, {1, 1}, {1, 0.5f}};

// Distances in from the parent's edges, for stretched elements.
struct Margins {
    float left = 0, top = 0, right = 0, bottom = 0;
};

}  // namespace ui

// The layout of one interface element, in canvas units (the canvas's reference resolution, x right,
// y up). Elements are objects under a UiCanvas; child objects are child elements, drawn after (over)
// their parent and earlier siblings. anchoredPosition and sizeDelta are the truth: the layout writes
// the object's transform.localPosition from them (so move elements through anchoredPosition, or a
// UiMoveTween), while localScale and localRotation are read as they are and act about the pivot.
class UiRect : public Component {
  public:
    Vec2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f}, pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{};   // pivot, relative to the pivot's place in the anchor box
    Vec2 sizeDelta{100, 100};  // size minus the anchor box's size
    // Multiplies the opacity of this element and everything under it; 0 hides and lets pointers through.
    float alpha = 1;
    // false: pointer-driven widgets under here look and act disabled (they still catch pointers).
    bool interactable = true;
    // Children wholly outside this rectangle are neither drawn nor hit (scroll views).
    bool clipChildren = false;
    // A look-only scale about the rectangle's centre (pressed buttons); not part of the layout.
    Vec2 visualScale{1, 1};
    // Colour multiplier and greying for this element and everything under it, set by widget states.
    Color tint = Color::White();
    bool greyed = false;

    void Set(const ui::Anchor& anchor, Vec2 offset, Vec2 size);
    void SetAnchor(const ui::Anchor& anchor);
    // Fills the parent less the margins (anchors become Stretch).
    void SetMargins(const ui::Margins& m);
    Vec2 offsetMin() const;  // lower-left corner from the anchor box's lower-left corner
    Vec2 offsetMax() const;
    void SetOffsetMin(Vec2 v);
    void SetOffsetMax(Vec2 v);

    // Results of the last layout of the canvas (UiCanvas::UpdateLayout, run before drawing and before
    // each pointer event).
    ui::Rect rect() const { return rect_; }  // local: the pivot is (0, 0)
    Vec2 size() const { return rect_.size(); }
    const ui::Affine& screenMatrix() const { return matrix_; }  // local -> screen pixels (y down)
    ui::Rect screenRect() const;                                // bounding box in screen pixels
    Vec2 LocalToScreen(Vec2 local) const { return matrix_.Apply(local); }
    // False when the element is flattened to nothing (scale 0) and no point maps back.
    bool ScreenToLocal(Vec2 screen, Vec2& local) const;
    bool ContainsScreenPoint(Vec2 screen) const;
    bool laidOut() const { return laidOut_; }
    UiCanvas* canvas() const;

  private:
    friend class UiCanvas;
    ui::Rect rect_{};
    ui::Affine matrix_{};
    ui::Affine inverse_{};
    bool invertible_ = false;
    bool laidOut_ = false;
};

}  // namespace rb
