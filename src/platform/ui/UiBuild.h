#pragma once
// The layout helper scene builders write screens with, top to bottom:
//
//   GameObject* hud = ui::CreateCanvas(scene, "HUD");
//   ui::AddFillBar(hud, "Health", ui::Anchor::TopLeft, {40, -40}, {560, 44}, ui::FillBarStyle::Health());
//   UiButton* pause = ui::AddButton(hud, "Pause", ui::Anchor::TopRight, {-40, -40}, {140, 140}, "",
//                                   ui::ButtonStyle::Round(ui::Icon::Pause));
//   pause->onClick.Add([] { ... });
//
// Offsets and sizes are canvas units (1920 x 1080 reference, y up). For the corner and edge anchors
// the offset is the margin from that corner or edge; for stretched anchors the size is added to the
// parent's span (0 = fill), or use AddStretch with margins.
#include <cstddef>
#include <string>

#include "platform/ui/UiButton.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiFillBar.h"
#include "platform/ui/UiGrid.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiLabel.h"
#include "platform/ui/UiScrollSnap.h"
#include "platform/ui/UiTween.h"

namespace rb::ui {

// The game's palette.
namespace theme {
inline constexpr Color Green{0.30f, 0.80f, 0.36f, 1};
inline constexpr Color Blue{0.22f, 0.55f, 0.96f, 1};
inline constexpr Color Orange{1.0f, 0.60f, 0.16f, 1};
inline constexpr Color Red{0.93f, 0.29f, 0.30f, 1};
inline constexpr Color Purple{0.58f, 0.40f, 0.95f, 1};
inline constexpr Color Gold{1.0f, 0.80f, 0.18f, 1};
inline constexpr Color Panel{0.14f, 0.17f, 0.32f, 1};
inline constexpr Color PanelLight{0.22f, 0.26f, 0.46f, 1};
inline constexpr Color Ink{0.10f, 0.12f, 0.22f, 1};
inline constexpr Color Text{1, 1, 1, 1};
inline constexpr Color Muted{0.72f, 0.76f, 0.88f, 1};
inline constexpr Color Shadow{0.02f, 0.03f, 0.12f, 0.38f};
inline constexpr Color Dim{0.02f, 0.03f, 0.10f, 0.62f};
}  // namespace theme

// Anything with an object: the parent of a new element.
struct Parent {
    GameObject* object = nullptr;
    Parent(std::nullptr_t) {}
    Parent(GameObject* o) : object(o) {}
    Parent(const Component* c) : object(c ? c->gameObject() : nullptr) {}
};

struct ImageStyle {
    Color color = Color::White();
    UiImage::Shape shape = UiImage::Shape::Rect;
    float cornerRadius = 0;
    Icon icon = Icon::None;
    Color iconColor = Color::White();
    float iconScale = 0.6f;
    Color outlineColor = Color::Clear();
    float outlineWidth = 0;
    Color shadowColor = Color::Clear();
    Vec2 shadowOffset{0, -8};
    float shadowBlur = 18;
    float bevel = 0;
    float gloss = 0;
    bool raycastTarget = true;

    static ImageStyle Card();         // a dialog's body: rounded, dark, soft shadow
    static ImageStyle Dim();          // full-screen veil behind dialogs; catches pointers
    static ImageStyle Chip(Color c);  // a small rounded plate for counters
    // A dialog's title band: a chip in c with corners, bevel and gloss, set over the card's top.
    static ImageStyle Ribbon(Color c);
};

struct LabelStyle {
    float size = 40;
    Color color = theme::Text;
    bool bold = false;
    TextAlign align = TextAlign::Center;
    TextVAlign valign = TextVAlign::Middle;
    bool wrap = false;
    bool autoSize = false;
    bool shrinkToFit = true;
    UiLabel::Effect effect = UiLabel::Effect::None;
    Color effectColor = Color(0.05f, 0.07f, 0.16f, 0.85f);
    float effectSize = 3;

    // Over the arena: bold, white, dark rim and shadow.
    static LabelStyle Hud(float size);
    static LabelStyle Title(float size);
};

struct ButtonStyle {
    Color color = theme::Green;
    bool round = false;  // a circle instead of a rounded rectangle
    float cornerRadius = 30;
    float bevel = 10;
    float gloss = 1;
    Color shadowColor = theme::Shadow;
    float textSize = 48;
    Color textColor = theme::Text;
    Icon icon = Icon::None;
    Color iconColor = theme::Text;
    float iconSize = 0;  // canvas units; 0: fit the button

    static ButtonStyle Primary() { return {}; }
    static ButtonStyle Secondary() { return {.color = theme::Blue}; }
    static ButtonStyle Warning() { return {.color = theme::Orange}; }
    static ButtonStyle Danger() { return {.color = theme::Red}; }
    static ButtonStyle Round(Icon icon, Color color = theme::Blue) {
        return {.color = color, .round = true, .bevel = 8, .icon = icon};
    }
};

struct FillBarStyle {
    UiFillBar::Direction direction = UiFillBar::Direction::LeftToRight;
    Color backColor = Color(0.08f, 0.10f, 0.20f, 0.78f);
    Color fillColor = theme::Green;
    Color lowColor = Color::Clear();
    Color midColor = Color::Clear();
    Color trailColor = Color::Clear();
    Color outlineColor = Color(1, 1, 1, 0.9f);
    float outlineWidth = 4;
    float cornerRadius = 999;  // pill
    float padding = 6;
    float ringWidth = 0;
    float fill = 1;

    static FillBarStyle Health() {
        return {
            .fillColor = theme::Green, .lowColor = theme::Red, .trailColor = Color(1, 0.95f, 0.85f, 0.9f)};
    }
    static FillBarStyle Skill() { return {.fillColor = theme::Gold, .outlineWidth = 3}; }
    static FillBarStyle Ring(Color c) {
        return {.direction = UiFillBar::Direction::Radial,
                .fillColor = c,
                .outlineWidth = 0,
                .padding = 0,
                .ringWidth = 18};
    }
};

// The root of a screen: a UiCanvas with its UiRect, drawn after the world.
GameObject* CreateCanvas(Scene& scene, const std::string& name, Vec2 referenceResolution = {1920, 1080},
                         int sortingOrder = 0);

// A plain element (a container, a panel to show and hide).
UiRect* AddRect(Parent parent, const std::string& name, const Anchor& anchor, Vec2 offset = {},
                Vec2 size = {});
UiRect* AddStretch(Parent parent, const std::string& name, const Margins& margins = {});
UiImage* AddImage(Parent parent, const std::string& name, const Anchor& anchor, Vec2 offset, Vec2 size,
                  const ImageStyle& style = {});
UiImage* AddIcon(Parent parent, const std::string& name, const Anchor& anchor, Vec2 offset, Vec2 size,
                 Icon icon, Color color = theme::Text);
UiLabel* AddLabel(Parent parent, const std::string& name, const Anchor& anchor, Vec2 offset, Vec2 size,
                  const std::string& text, const LabelStyle& style = {});
// A raised button: face (UiImage) + "Label" child, and an "Icon" child when the style has one.
UiButton* AddButton(Parent parent, const std::string& name, const Anchor& anchor, Vec2 offset, Vec2 size,
                    const std::string& text, const ButtonStyle& style = {});
UiFillBar* AddFillBar(Parent parent, const std::string& name, const Anchor& anchor, Vec2 offset, Vec2 size,
                      const FillBarStyle& style = {});
UiSlider* AddSlider(Parent parent, const std::string& name, const Anchor& anchor, Vec2 offset, Vec2 size,
                    float value = 0, Color fill = theme::Gold);
UiToggle* AddToggle(Parent parent, const std::string& name, const Anchor& anchor, Vec2 offset, Vec2 size,
                    bool on = false);
UiGrid* AddGrid(Parent parent, const std::string& name, const Anchor& anchor, Vec2 offset, Vec2 size,
                Vec2 cell, Vec2 spacing = {20, 20}, int columns = 0);
UiScrollSnap* AddScrollSnap(Parent parent, const std::string& name, const Anchor& anchor, Vec2 offset,
                            Vec2 size, float spacing = 40);
// A touch area with a stick base (diameter 2 × radius + knob) and knob centred in it.
UiJoystick* AddJoystick(Parent parent, const std::string& name, const Anchor& anchor, Vec2 offset, Vec2 area,
                        float radius = 110, float knob = 130);

// Tweens on an element, not playing until asked (PlayForward or PlayTweens).
UiScaleTween* AddScaleTween(Parent target, Vec2 from, Vec2 to, float seconds,
                            Ease::Kind ease = Ease::Kind::OutBack, const std::string& group = {});
UiMoveTween* AddMoveTween(Parent target, Vec2 from, Vec2 to, float seconds,
                          Ease::Kind ease = Ease::Kind::OutQuad, const std::string& group = {});
UiAlphaTween* AddAlphaTween(Parent target, float from, float to, float seconds,
                            Ease::Kind ease = Ease::Kind::Linear, const std::string& group = {});
UiColorTween* AddColorTween(Parent target, Color from, Color to, float seconds,
                            Ease::Kind ease = Ease::Kind::Linear, const std::string& group = {});
UiRotateTween* AddRotateTween(Parent target, float from, float to, float seconds,
                              Ease::Kind ease = Ease::Kind::Linear, const std::string& group = {});

}  // namespace rb::ui
