#pragma once
#include "platform/ui/UiGraphic.h"

namespace rb {

namespace ui {

// Vector icons, drawn to fit the shorter side of their box.
enum class Icon {
    None,
    Coin,
    Star,
    Heart,
    Shield,
    Sword,
    Gear,
    Pause,
    Play,
    Lock,
    Arrow,  // pointing right; mirror or turn the element for other directions
    Back,
    House,
    Video,
    Gift,
    Check,
    Cross,
    Plus,
    Lightning,
    Music,
    Sound,
    Worlds,  // a map of level tiles: the world and level menu
};

// Draws an icon in box. flat: one colour only (for shadows and silhouettes).
void DrawIcon(const Paint& p, Icon icon, const Rect& box, Color color, bool flat = false);

Color Shaded(Color c, float k);           // rgb × k
Color Mixed(Color c, Color to, float t);  // rgb towards `to`, alpha kept

}  // namespace ui

// A vector "sprite": a rounded rectangle, a circle (ellipse in a non-square box) or an icon, with an
// optional soft shadow, a darker lip under it (a raised button), a gloss on its upper half and an
// outline. An icon set on a rectangle or circle is drawn on top of it in iconColor.
class UiImage : public UiGraphic {
  public:
    enum class Shape { Rect, Circle, Icon, None };
    Shape shape = Shape::Rect;
    float cornerRadius = 0;  // canvas units; larger than half the shorter side makes a pill
    ui::Icon icon = ui::Icon::None;
    Color iconColor = Color::White();
    float iconScale = 0.6f;  // of the shorter side, for an icon on a shape
    Color outlineColor = Color::Clear();
    float outlineWidth = 0;
    Color shadowColor = Color::Clear();
    Vec2 shadowOffset{0, -8};
    float shadowBlur = 18;
    float bevel = 0;  // depth of the darker lip, canvas units
    float gloss = 0;  // 0..1

    void Paint(const ui::Paint& p) override;
};

}  // namespace rb
