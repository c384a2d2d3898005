#pragma once
#include "platform/ui/UiGraphic.h"

namespace rb {

// Lays out its active children in cells, row by row from the top left; hidden children leave no
// gap. Each row, and the block of rows, is placed in the rectangle by alignment (0 left/bottom,
// 0.5 centre, 1 right/top).
class UiGrid : public Component, public UiLayoutGroup {
  public:
    Vec2 cellSize{200, 200};
    Vec2 spacing{20, 20};
    int columns = 0;  // 0: as many as fit the width
    Vec2 alignment{0.5f, 0.5f};

    void Awake() override;
    void Arrange(UiRect& self) override;
    int ColumnsFor(float width) const;
};

}  // namespace rb
