#pragma once
#include <string>
#include <string_view>

#include "platform/core/Ref.h"
#include "platform/core/Tween.h"
#include "platform/ui/UiGraphic.h"

namespace rb {

// Interface tweens: ValueTween (duration, delay, ease, loop, pingPong, onFinished; PlayForward
// replays from the start) on one property of an element. They run on real time by default, so
// menus animate while the game is paused. `group` names the tweens that ui::PlayTweens replays
// together ("show", "back", ...).
class UiTween : public ValueTween {
  public:
    std::string group;
    UiTween() { ignoreTimeScale = true; }
};

// anchoredPosition from -> to.
class UiMoveTween : public UiTween {
  public:
    Vec2 from{}, to{};
    UiMoveTween();
};

// transform.localScale from -> to (about the pivot).
class UiScaleTween : public UiTween {
  public:
    Vec2 from{1, 1}, to{1, 1};
    UiScaleTween();
};

// transform.localRotation from -> to, radians.
class UiRotateTween : public UiTween {
  public:
    float from = 0, to = 0;
    UiRotateTween();
};

// The colour of a graphic (the first one on the object unless target is set).
class UiColorTween : public UiTween {
  public:
    Color from = Color::White(), to = Color::White();
    Ref<UiGraphic> target;
    UiColorTween();
};

// UiRect::alpha from -> to: fades the element and everything under it.
class UiAlphaTween : public UiTween {
  public:
    float from = 0, to = 1;
    UiAlphaTween();
};

namespace ui {
// Replays (from the start, forward or backward) every UiTween on root and the objects under it
// whose group matches (an empty group matches all). Returns how many were started.
int PlayTweens(GameObject* root, std::string_view group = {}, bool forward = true);
}  // namespace ui

}  // namespace rb
