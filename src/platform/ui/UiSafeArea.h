#pragma once
// The part of the screen a player can see and reach: the screen less the insets of a notch, rounded
// corners or a system bar. Desktop SDL reports none, so the interface keeps the insets itself and
// the platform (or `--safe-area`) sets them. Screens put what sits at their edges under a
// UiSafeArea; backgrounds stay full-screen.
#include <optional>
#include <string>

#include "platform/ui/UiGraphic.h"

namespace rb {

namespace ui {

// Screen pixels (the renderer's output, y down) in from each edge.
struct Insets {
    float left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const Insets&) const = default;
};

void SetSafeInsets(const Insets& insets);
Insets SafeInsets();
// The safe part of a screen of this size (the whole screen when the insets leave nothing).
Rect SafeRect(int screenWidth, int screenHeight);

// "L,T,R,B" in pixels, each a whole number from 0 up; nullopt with the reason otherwise.
std::optional<Insets> ParseInsets(const std::string& text, std::string* error = nullptr);

// Where the ad banner goes, in screen pixels: a 320 x 50 banner at twice that size on the
// 1080-high canvas, centred at the top of the safe area. Nothing a player presses may lie under it.
inline constexpr float kBannerWidth = 640, kBannerHeight = 100;  // canvas units of a 1080-high canvas
Rect BannerSlot(int screenWidth, int screenHeight);

}  // namespace ui

// Marks the banner's own element: it and what it holds belong in the banner's slot.
class UiBannerArea : public Component {};

// Makes its element fill the part of its parent that lies in the safe area, as part of the layout
// (so it holds from the first frame and headless too). Give it a parent that spans the screen.
class UiSafeArea : public UiGraphic {
  public:
    UiSafeArea() { raycastTarget = false; }
    void BeforeLayout(UiRect& rect, float pixelsPerUnit) override;
    void Paint(const ui::Paint&) override {}
};

namespace ui {
// A stretched element under `parent` that keeps to the safe area.
UiRect* AddSafeArea(GameObject* parent, const std::string& name = "Safe");
}  // namespace ui

}  // namespace rb
