/*
 * Fits the active children of a grid into equal cells. Awake makes sure the object has a
 * rectangle; Arrange collects the children's rectangles, gets the column count from ColumnsFor and
 * overwrites anchor, size and position of each item.
 */
#include "platform/ui/UiGrid.h"

#include <vector>

namespace rb {

void UiGrid::Awake() {
    if (!GetComponent<UiRect>()) gameObject()->AddComponent<UiRect>();
}

int UiGrid::ColumnsFor(float width) const {
    if (columns > 0) return columns;
    float step = cellSize.x + spacing.x;
    if (!(step > 0)) return 1;
    // n cells need only n - 1 gaps, hence the extra spacing: 640 wide, cell 200, gap 20 gives 660
    // / 220 = 3. The small term saves a quotient rounded to just under 3.
    return std::max(1, static_cast<int>(std::floor((width + spacing.x) / step + 1e-4f)));
}

void UiGrid::Arrange(UiRect& self) {
    std::vector<UiRect*> items;
    for (GameObject* child : gameObject()->transform().children()) {
        if (!child->activeSelf() || child->destroyed()) continue;
        UiRect* r = child->GetComponent<UiRect>();
        if (!r) r = child->AddComponent<UiRect>();
        items.push_back(r);
    }
    if (items.empty()) return;
    const ui::Rect box = self.rect();
    const int n = static_cast<int>(items.size());
    const int cols = ColumnsFor(box.width());
    const int rows = (n + cols - 1) / cols;
    const float blockH = rows * cellSize.y + (rows - 1) * spacing.y;
    const float top = box.max.y - (box.height() - blockH) * (1 - alignment.y);
    for (int i = 0; i < n; ++i) {
        int row = i / cols, col = i % cols;
        // 7 items in 3 columns leave 1 in the last row, which is aligned by its own width.
        int inRow = std::min(cols, n - row * cols);
        float rowW = inRow * cellSize.x + (inRow - 1) * spacing.x;
        float left = box.min.x + (box.width() - rowW) * alignment.x;
        Vec2 centre{left + col * (cellSize.x + spacing.x) + cellSize.x * 0.5f,
                    top - row * (cellSize.y + spacing.y) - cellSize.y * 0.5f};
        UiRect* r = items[static_cast<size_t>(i)];
        r->SetAnchor(ui::Anchor::Center);
        r->sizeDelta = cellSize;
        r->anchoredPosition = centre - box.center();
    }
}

}  // namespace rb
