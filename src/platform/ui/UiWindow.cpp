/*
 * Decides which window is on top and where the back key goes. TopWindow searches the canvases in
 * order and takes the first that holds a shown window; Back gives that window the key, and turns
 * to the scene's UiScreen only when there is none.
 */
#include "platform/ui/UiWindow.h"

#include "platform/core/Engine.h"
#include "platform/ui/UiCanvas.h"

namespace rb {

namespace {

// Opacity of an element as drawn: the product of its own and its ancestors' alphas.
float DrawnAlpha(GameObject* o) {
    float a = 1;
    for (GameObject* p = o; p; p = p->transform().parent())
        if (UiRect* r = p->GetComponent<UiRect>()) a *= Clamp01(r->alpha);
    return a;
}

// Walks depth first in drawing order and overwrites top at each match, so the last one found wins.
// An inactive or faded object ends the walk for everything under it.
void FindTop(GameObject* o, UiWindow*& top) {
    if (!o->activeSelf() || o->destroyed()) return;
    if (UiRect* r = o->GetComponent<UiRect>(); r && r->alpha <= 0.002f) return;
    if (UiWindow* w = o->GetComponent<UiWindow>(); w && w->enabled() && !w->destroying()) top = w;
    for (GameObject* child : o->transform().children()) FindTop(child, top);
}

}  // namespace

bool UiWindow::Shown() const {
    if (!isActiveAndEnabled() || destroying()) return false;
    UiCanvas* c = gameObject()->GetComponentInParent<UiCanvas>();
    return c && c->enabled() && DrawnAlpha(gameObject()) > 0.002f;
}

bool UiWindow::Back() {
    if (onBack.HasListeners()) {
        onBack.Raise();
        return true;
    }
    if (UiButton* b = backButton.get(); b && b->isActiveAndEnabled() && b->interactable) {
        b->Click();
        return true;
    }
    return false;
}

namespace ui {

UiWindow* TopWindow() {
    // Canvases come topmost first; inside one, later in the tree draws over earlier.
    for (UiCanvas* c : UiCanvas::All()) {
        UiWindow* top = nullptr;
        FindTop(c->gameObject(), top);
        if (top) return top;
    }
    return nullptr;
}

bool Back() {
    // An open window's answer is final: when it has no back action this returns false, and the
    // screen behind it does not go back.
    if (UiWindow* w = TopWindow()) return w->Back();
    if (!Engine::exists()) return false;
    UiScreen* s = Engine::current().scene().FindObjectOfType<UiScreen>();
    if (!s || !s->onBack) return false;
    s->onBack();
    return true;
}

}  // namespace ui
}  // namespace rb
