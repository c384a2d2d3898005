#pragma once
// A machine-readable view of the interface: what a player can press on the top layer of the
// screen, where, and whether a tap there reaches it. Tests and checks outside the game read it
// from the "ui" trace lines.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/ui/UiRect.h"

namespace rb {
class UiPointerHandler;

namespace ui {

struct ReportedElement {
    std::string name;
    Rect box;  // window pixels, y down
    bool enabled = false;
    bool reachable = false;
    UiPointerHandler* handler = nullptr;
};

struct Report {
    std::string scene;
    std::string top;  // the topmost window's name, or the scene's name
    std::vector<ReportedElement> buttons;
    nlohmann::json ToJson() const;
    const ReportedElement* Find(const std::string& name) const;
};

// The interface as it stands now: the topmost shown window's elements, or the whole screen's when
// no window is open.
Report Snapshot();
// The pointer the report's pixels are in: the window's, which may differ from the renderer's
// output on a high-density screen. output pixels = window pixels x scale.
void SetWindowScale(float sx, float sy);
// Once a frame: emits a "ui" trace line when the top layer or its elements changed and the layout
// has come to rest (or has moved on for a second without settling, as a pulsing button does).
void ReportFrame();
// Forgets what was last reported (a test starting over).
void ResetReport();

}  // namespace ui
}  // namespace rb
