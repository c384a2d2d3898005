/*
 * Builds UI elements out of game objects: each call makes a named child under a parent, gives it a
 * placed UiRect, adds the one component the element is about and copies a style struct into that
 * component's fields. The placed elements all go through Element, which logs and gives nullptr
 * when the parent has no object, and the calls on top of it pass that nullptr on. Buttons and
 * joysticks are composed by calling the simpler builders for their child parts. Tweens take
 * another path: they add a component to an existing object. Nothing is kept here between calls, so
 * the returned pointer is the caller's handle for later changes.
 */
#include "platform/ui/UiBuild.h"

#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace rb::ui {

namespace {

// Shared first step of the placed elements. The object is created in the parent's own scene, so a
// builder needs no scene argument. Callers must test the result before they reach for its
// gameObject().
UiRect* Element(Parent parent, const std::string& name, const Anchor& anchor, Vec2 offset, Vec2 size) {
    if (!parent.object) {
        LogError("ui: '", name, "' has no parent; it is not created");
        return nullptr;
    }
    GameObject* o = parent.object->scene()->CreateObject(name, parent.object);
    UiRect* r = o->AddComponent<UiRect>();
    r->Set(anchor, offset, size);
    return r;
}

// Copies the whole look field by field. A field added to ImageStyle has no effect until it is
// copied here too.
void Apply(UiImage* img, const ImageStyle& s) {
    img->color = s.color;
    img->shape = s.shape;
    img->cornerRadius = s.cornerRadius;
    img->icon = s.icon;
    img->iconColor = s.iconColor;
    img->iconScale = s.iconScale;
    img->outlineColor = s.outlineColor;
    img->outlineWidth = s.outlineWidth;
    img->shadowColor = s.shadowColor;
    img->shadowOffset = s.shadowOffset;
    img->shadowBlur = s.shadowBlur;
    img->bevel = s.bevel;
    img->gloss = s.gloss;
    img->raycastTarget = s.raycastTarget;
}

// Copies the look but not the text, which AddLabel sets itself.
void Apply(UiLabel* l, const LabelStyle& s) {
    l->fontSize = s.size;
    l->color = s.color;
    l->bold = s.bold;
    l->align = s.align;
    l->valign = s.valign;
    l->wrap = s.wrap;
    l->autoSize = s.autoSize;
    // autoSize wins over shrinkToFit. LabelStyle has shrinkToFit on by default, so a style that
    // only turns autoSize on would otherwise ask for both at once.
    l->shrinkToFit = s.shrinkToFit && !s.autoSize;
    l->effect = s.effect;
    l->effectColor = s.effectColor;
    l->effectSize = s.effectSize;
}

// Common part of the tween builders: adds a T to the target's own object and fills the fields
// shared by the tween types. The from and to values differ in type (Vec2, float, Color), so the
// callers set them. A null target gives nullptr and, unlike Element, logs nothing.
template <class T>
T* Tween(Parent target, float seconds, Ease::Kind ease, const std::string& group) {
    if (!target.object) return nullptr;
    T* t = target.object->AddComponent<T>();
    t->duration = seconds;
    t->ease = ease;
    t->group = group;
    return t;
}

}  // namespace

// Leaves raycastTarget at its default of true, so a press on the card's empty area is caught there
// and does not reach what lies behind it.
ImageStyle ImageStyle::Card() {
    ImageStyle s;
    s.color = theme::Panel;
    s.cornerRadius = 44;
    s.shadowColor = Color(0.01f, 0.02f, 0.08f, 0.45f);
    s.shadowOffset = {0, -14};
    s.shadowBlur = 40;
    s.outlineColor = Color(1, 1, 1, 0.08f);
    s.outlineWidth = 3;
    return s;
}

// A flat fill with square corners and no shadow of its own; raycastTarget stays true, which is
// what makes it catch pointers.
ImageStyle ImageStyle::Dim() {
    ImageStyle s;
    s.color = theme::Dim;
    return s;
}

ImageStyle ImageStyle::Chip(Color c) {
    ImageStyle s;
    s.color = c;
    s.cornerRadius = 999;
    s.shadowColor = theme::Shadow;
    s.shadowOffset = {0, -5};
    s.shadowBlur = 12;
    // A plate for show only: with this off, UiCanvas's hit test passes over the image, so it does
    // not block what is behind it.
    s.raycastTarget = false;
    return s;
}

// Starts from Chip, so it keeps the chip's shadow and also lets pointers through; only the
// corners, bevel and gloss differ.
ImageStyle ImageStyle::Ribbon(Color c) {
    ImageStyle s = Chip(c);
    s.cornerRadius = 34;
    s.bevel = 8;
    s.gloss = 0.6f;
    return s;
}

LabelStyle LabelStyle::Hud(float size) {
    LabelStyle s;
    s.size = size;
    s.bold = true;
    s.effect = UiLabel::Effect::OutlineShadow;
    // The rim grows with the text but is never thinner than 2: size 50 gives 3, while size 30
    // would give 1.8 and is raised to 2.
    s.effectSize = std::max(2.0f, size * 0.06f);
    return s;
}

LabelStyle LabelStyle::Title(float size) {
    LabelStyle s;
    s.size = size;
    s.bold = true;
    s.effect = UiLabel::Effect::Shadow;
    s.effectColor = Color(0.02f, 0.03f, 0.12f, 0.5f);
    // A little thinner than the Hud effect: size 60 gives 3, and below size 40 the minimum of 2
    // holds.
    s.effectSize = std::max(2.0f, size * 0.05f);
    return s;
}

// Created without a parent, as a root of the scene. The UiRect goes on before the UiCanvas, whose
// Awake adds one only if it finds none.
GameObject* CreateCanvas(Scene& scene, const std::string& name, Vec2 referenceResolution, int sortingOrder) {
    GameObject* o = scene.CreateObject(name);
    o->AddComponent<UiRect>();
    UiCanvas* c = o->AddComponent<UiCanvas>();
    c->referenceResolution = referenceResolution;
    c->sortingOrder = sortingOrder;
    return o;
}

UiRect* AddRect(Parent parent, const std::string& name, const Anchor& anchor, Vec2 offset, Vec2 size) {
    return Element(parent, name, anchor, offset, size);
}

// Placed with zero offset and size first, then SetMargins sets the insets from the parent's edges.
// With default margins it fills the parent.
UiRect* AddStretch(Parent parent, const std::string& name, const Margins& margins) {
    UiRect* r = Element(parent, name, Anchor::Stretch, {}, {});
    if (r) r->SetMargins(margins);
    return r;
}

// The base for icons and for both joystick parts. The image shares one object with its UiRect, so
// either can be had from the other through GetComponent.
UiImage* AddImage(Parent parent, const std::string& name, const Anchor& anchor, Vec2 offset, Vec2 size,
                  const ImageStyle& style) {
    UiRect* r = Element(parent, name, anchor, offset, size);
    if (!r) return nullptr;
    UiImage* img = r->gameObject()->AddComponent<UiImage>();
    Apply(img, style);
    return img;
}

// Draws the icon as the image's own shape, so it is coloured by color and not by iconColor, which
// belongs to an icon set on top of a face. It does not catch pointers, so a press lands on the
// element behind.
UiImage* AddIcon(Parent parent, const std::string& name, const Anchor& anchor, Vec2 offset, Vec2 size,
                 Icon icon, Color color) {
    ImageStyle s;
    s.shape = UiImage::Shape::Icon;
    s.icon = icon;
    s.color = color;
    s.raycastTarget = false;
    return AddImage(parent, name, anchor, offset, size, s);
}

// The text is written after the style. As with the other builders, a parent without an object
// gives nullptr and no label.
UiLabel* AddLabel(Parent parent, const std::string& name, const Anchor& anchor, Vec2 offset, Vec2 size,
                  const std::string& text, const LabelStyle& style) {
    UiRect* r = Element(parent, name, anchor, offset, size);
    if (!r) return nullptr;
    UiLabel* l = r->gameObject()->AddComponent<UiLabel>();
    Apply(l, style);
    l->text = text;
    return l;
}

// Puts the face and the UiButton on one object and the content in children. The face uses only
// some ButtonStyle fields; the shadow's offset and blur are fixed. A worked case with size 400 x
// 140, bevel 10, text and a fitted icon: lip 10, face height 130, icon side 78, icon centre at x =
// 26 + 39 - 200 = -135 and y = 5, label inset on the left 26 + 78 + 18 = 122.
UiButton* AddButton(Parent parent, const std::string& name, const Anchor& anchor, Vec2 offset, Vec2 size,
                    const std::string& text, const ButtonStyle& style) {
    UiRect* r = Element(parent, name, anchor, offset, size);
    if (!r) return nullptr;
    GameObject* o = r->gameObject();
    UiImage* face = o->AddComponent<UiImage>();
    face->color = style.color;
    face->shape = style.round ? UiImage::Shape::Circle : UiImage::Shape::Rect;
    face->cornerRadius = style.cornerRadius;
    face->bevel = style.bevel;
    face->gloss = style.gloss;
    face->shadowColor = style.shadowColor;
    face->shadowOffset = {0, -7};
    face->shadowBlur = 16;
    UiButton* b = o->AddComponent<UiButton>();
    // Gives code that holds only the button a way to its face; label is set further down, and only
    // when a label is made.
    b->image = face;

    // Content sits on the raised face, above the lip.
    const float lip = std::min(style.bevel, size.y * 0.4f);
    const bool hasIcon = style.icon != Icon::None;
    const bool hasText = !text.empty();
    // Height left for content. The lip is capped at 40% of the button, so even a low button with a
    // large bevel keeps at least 60% of its height for the face.
    const float faceH = size.y - lip;
    if (hasIcon) {
        // A style size above 0 is used as it is. Otherwise the icon takes 60% of the face height
        // beside text, or 56% when alone: a 140 high round button with bevel 8 gets 132 * 0.56,
        // about 74. Half the lip is added to y in both cases to centre the icon on the face.
        float side = style.iconSize > 0 ? style.iconSize : faceH * (hasText ? 0.6f : 0.56f);
        Vec2 at =
            hasText ? Vec2{faceH * 0.2f + side * 0.5f - size.x * 0.5f, lip * 0.5f} : Vec2{0, lip * 0.5f};
        // Passing o is enough for the icon to exist, as o is known not to be null here, so the
        // result is used without a test.
        UiImage* icon = AddIcon(o, "Icon", Anchor::Center, at, {side, side}, style.icon, style.iconColor);
        icon->shadowColor = Color(0, 0, 0, 0.18f);
        icon->shadowOffset = {0, -5};
    }
    // A button with neither icon nor text still gets an empty label, so SetText works on it later.
    // One with an icon and no text gets none, and SetText then does nothing.
    if (hasText || !hasIcon) {
        float left =
            hasIcon && hasText ? faceH * 0.2f + (style.iconSize > 0 ? style.iconSize : faceH * 0.6f) : 0;
        // left must match the icon's offset and side computed above, or the text would run under
        // the icon. The lip is part of the last margin so that the text is centred on the face
        // too.
        UiRect* lr = AddStretch(o, "Label", {left + 18, 6, 18, lip + 4});
        UiLabel* l = lr->gameObject()->AddComponent<UiLabel>();
        l->text = text;
        l->fontSize = style.textSize;
        l->color = style.textColor;
        l->bold = true;
        l->shrinkToFit = true;
        l->effect = UiLabel::Effect::Shadow;
        l->effectColor = Color(0, 0, 0, 0.28f);
        l->effectSize = std::max(2.0f, style.textSize * 0.06f);
        b->label = l;
    }
    return b;
}

// Copies the style into the bar; the fill goes in last, through SetFill, once the other fields are
// in place.
UiFillBar* AddFillBar(Parent parent, const std::string& name, const Anchor& anchor, Vec2 offset, Vec2 size,
                      const FillBarStyle& s) {
    UiRect* r = Element(parent, name, anchor, offset, size);
    if (!r) return nullptr;
    UiFillBar* bar = r->gameObject()->AddComponent<UiFillBar>();
    bar->direction = s.direction;
    bar->backColor = s.backColor;
    bar->fillColor = s.fillColor;
    bar->lowColor = s.lowColor;
    bar->midColor = s.midColor;
    bar->trailColor = s.trailColor;
    bar->outlineColor = s.outlineColor;
    bar->outlineWidth = s.outlineWidth;
    bar->cornerRadius = s.cornerRadius;
    bar->padding = s.padding;
    bar->ringWidth = s.ringWidth;
    bar->SetFill(s.fill);
    return bar;
}

UiSlider* AddSlider(Parent parent, const std::string& name, const Anchor& anchor, Vec2 offset, Vec2 size,
                    float value, Color fill) {
    UiRect* r = Element(parent, name, anchor, offset, size);
    if (!r) return nullptr;
    UiSlider* s = r->gameObject()->AddComponent<UiSlider>();
    s->fillColor = fill;
    s->SetValue(value, false);
    return s;
}

UiToggle* AddToggle(Parent parent, const std::string& name, const Anchor& anchor, Vec2 offset, Vec2 size,
                    bool on) {
    UiRect* r = Element(parent, name, anchor, offset, size);
    if (!r) return nullptr;
    UiToggle* t = r->gameObject()->AddComponent<UiToggle>();
    // Written straight to the field, so onChange is not raised while a screen is being built. The
    // toggle's first Update then puts the knob at this state without a slide.
    t->isOn = on;
    return t;
}

// Only sets the grid's fields. Children are added by the caller afterwards, with the returned grid
// as parent.
UiGrid* AddGrid(Parent parent, const std::string& name, const Anchor& anchor, Vec2 offset, Vec2 size,
                Vec2 cell, Vec2 spacing, int columns) {
    UiRect* r = Element(parent, name, anchor, offset, size);
    if (!r) return nullptr;
    UiGrid* g = r->gameObject()->AddComponent<UiGrid>();
    g->cellSize = cell;
    g->spacing = spacing;
    g->columns = columns;
    return g;
}

UiScrollSnap* AddScrollSnap(Parent parent, const std::string& name, const Anchor& anchor, Vec2 offset,
                            Vec2 size, float spacing) {
    UiRect* r = Element(parent, name, anchor, offset, size);
    if (!r) return nullptr;
    UiScrollSnap* s = r->gameObject()->AddComponent<UiScrollSnap>();
    s->spacing = spacing;
    return s;
}

// Three nested objects: the touch area holds the joystick, the base sits in its centre and the
// knob in the base's centre. As the knob is the base's child, moving the base takes the knob
// along.
UiJoystick* AddJoystick(Parent parent, const std::string& name, const Anchor& anchor, Vec2 offset, Vec2 area,
                        float radius, float knob) {
    UiRect* r = Element(parent, name, anchor, offset, area);
    if (!r) return nullptr;
    UiJoystick* j = r->gameObject()->AddComponent<UiJoystick>();
    j->radius = radius;
    // With the defaults, 2 * 110 + 130 * 0.5 = 285 units across.
    float d = 2 * radius + knob * 0.5f;
    ImageStyle base;
    base.shape = UiImage::Shape::Circle;
    base.color = Color(0.05f, 0.07f, 0.18f, 0.35f);
    base.outlineColor = Color(1, 1, 1, 0.45f);
    base.outlineWidth = 5;
    // Base and knob both let pointers through, so the stick's pictures do not take a press away
    // from the touch area behind them.
    base.raycastTarget = false;
    UiImage* b = AddImage(r, "Base", Anchor::Center, {}, {d, d}, base);
    ImageStyle k;
    k.shape = UiImage::Shape::Circle;
    k.color = Color(1, 1, 1, 0.92f);
    k.shadowColor = theme::Shadow;
    k.shadowOffset = {0, -6};
    k.shadowBlur = 14;
    k.gloss = 0.5f;
    k.raycastTarget = false;
    UiImage* kn = AddImage(b, "Knob", Anchor::Center, {}, {knob, knob}, k);
    // The joystick is given the rects, not the images. Both exist, since AddImage always puts its
    // image on an object with a UiRect.
    j->background = b->GetComponent<UiRect>();
    j->knob = kn->GetComponent<UiRect>();
    return j;
}

// As in the other tween builders, from and to are set only after the component exists, and a null
// target just gives nullptr.
UiScaleTween* AddScaleTween(Parent target, Vec2 from, Vec2 to, float seconds, Ease::Kind ease,
                            const std::string& group) {
    auto* t = Tween<UiScaleTween>(target, seconds, ease, group);
    if (t) t->from = from, t->to = to;
    return t;
}

UiMoveTween* AddMoveTween(Parent target, Vec2 from, Vec2 to, float seconds, Ease::Kind ease,
                          const std::string& group) {
    auto* t = Tween<UiMoveTween>(target, seconds, ease, group);
    if (t) t->from = from, t->to = to;
    return t;
}

UiAlphaTween* AddAlphaTween(Parent target, float from, float to, float seconds, Ease::Kind ease,
                            const std::string& group) {
    auto* t = Tween<UiAlphaTween>(target, seconds, ease, group);
    if (t) t->from = from, t->to = to;
    return t;
}

UiColorTween* AddColorTween(Parent target, Color from, Color to, float seconds, Ease::Kind ease,
                            const std::string& group) {
    auto* t = Tween<UiColorTween>(target, seconds, ease, group);
    if (t) t->from = from, t->to = to;
    return t;
}

UiRotateTween* AddRotateTween(Parent target, float from, float to, float seconds, Ease::Kind ease,
                              const std::string& group) {
    auto* t = Tween<UiRotateTween>(target, seconds, ease, group);
    if (t) t->from = from, t->to = to;
    return t;
}

}  // namespace rb::ui
