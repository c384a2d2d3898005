/*
 * Gives each interface tween the apply function that writes its value at progress k to an element,
 * and replays groups of tweens over a subtree. The constructors only install the function; the
 * component is looked up on each call, so from, to and target can be set after construction.
 */
#include "platform/ui/UiTween.h"

namespace rb {

namespace {
// Adds a missing UiRect, so the move and alpha tweens have a place to write.
UiRect* RectOf(Component* c) {
    UiRect* r = c->GetComponent<UiRect>();
    return r ? r : c->gameObject()->AddComponent<UiRect>();
}
}  // namespace

UiMoveTween::UiMoveTween() {
    apply = [this](float k) { RectOf(this)->anchoredPosition = Vec2::Lerp(from, to, k); };
}

UiScaleTween::UiScaleTween() {
    apply = [this](float k) { transform().localScale = Vec2::Lerp(from, to, k); };
}

UiRotateTween::UiRotateTween() {
    apply = [this](float k) { transform().localRotation = Lerp(from, to, k); };
}

UiColorTween::UiColorTween() {
    apply = [this](float k) {
        UiGraphic* g = target ? target.get() : GetComponent<UiGraphic>();
        if (!g) return;
        // Colour overshoot (back and elastic eases) is not clamped by Lerp; keep it in range.
        Color c(Lerp(from.r, to.r, k), Lerp(from.g, to.g, k), Lerp(from.b, to.b, k), Lerp(from.a, to.a, k));
        g->color = Color(Clamp01(c.r), Clamp01(c.g), Clamp01(c.b), Clamp01(c.a));
    };
}

UiAlphaTween::UiAlphaTween() {
    // An ease that overshoots to k = 1.1 would give 1.1 for a 0 to 1 fade; the clamp stores 1.
    apply = [this](float k) { RectOf(this)->alpha = Clamp01(Lerp(from, to, k)); };
}

namespace ui {

int PlayTweens(GameObject* root, std::string_view group, bool forward) {
    if (!root) return 0;
    int n = 0;
    for (UiTween* t : root->GetComponentsInChildren<UiTween>(true)) {
        if (!group.empty() && t->group != group) continue;
        if (forward)
            t->PlayForward();
        else
            t->PlayReverse();
        ++n;
    }
    return n;
}

}  // namespace ui

}  // namespace rb
