#pragma once
#include <functional>
#include <string>

#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/ui/UiButton.h"

namespace rb {

// A layer that covers what lies under it: a dialog, a shop, a sub-screen panel. While shown, the
// topmost one is the screen's top layer: the interface report lists only its elements, and the
// back key acts on it first.
class UiWindow : public Component {
  public:
    std::string name;  // stable: "shop", "pause", "spin"
    // What back does here. With no listener, backButton is clicked; with neither, back does nothing
    // (a window that must be answered).
    Event<> onBack;
    Ref<UiButton> backButton;

    // Shown: active in the hierarchy, enabled, and not faded out.
    bool Shown() const;
    // Acts as the back key on this window; false when it has no back action.
    bool Back();
};

// One per scene, optional: what back does when no window is open (go back one screen). Without
// one, back on that screen does nothing.
class UiScreen : public Component {
  public:
    std::function<void()> onBack;
};

namespace ui {

// The topmost shown window over every canvas of the scene and the kept objects, or nullptr.
UiWindow* TopWindow();
// The back key (Escape, the phone's back button): closes the topmost window or goes back one
// screen. Returns whether anything acted.
bool Back();

}  // namespace ui
}  // namespace rb
