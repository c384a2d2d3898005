#pragma once
#include "platform/ui/UiGraphic.h"

namespace rb {

// Shrinks its element (about the pivot, through localScale) so that content of the given size
// fits inside the parent less a margin: a dialog designed for 16:9 stays whole on a 4:3 screen.
// Never grows it. Works as part of the layout, so the first frame is already right. Put tweens
// that scale a dialog on a child, not on this element.
class UiFit : public UiGraphic {
  public:
    // Canvas units, with anything that sticks out (a close button); 0 leaves that axis free.
    Vec2 content{1000, 0};
    float margin = 24;

    UiFit() { raycastTarget = false; }
    void BeforeLayout(UiRect& rect, float pixelsPerUnit) override;
    void Paint(const ui::Paint&) override {}
    // The scale that fits `content` into `room` less the margins.
    static float ScaleFor(Vec2 content, Vec2 room, float margin);
};

}  // namespace rb
