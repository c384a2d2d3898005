#include "platform/ui/UiFit.h"

#include <algorithm>

namespace rb {

float UiFit::ScaleFor(Vec2 content, Vec2 room, float margin) {
    float k = 1;
    if (content.x > 0) k = std::min(k, (room.x - 2 * margin) / content.x);
    if (content.y > 0) k = std::min(k, (room.y - 2 * margin) / content.y);
    return std::max(0.1f, k);
}

void UiFit::BeforeLayout(UiRect&, float) {
    // The parent is laid out before its children, so its size is this layout's.
    GameObject* parent = gameObject()->transform().parent();
    UiRect* room = parent ? parent->GetComponent<UiRect>() : nullptr;
    if (!room || !room->laidOut()) return;
    float k = ScaleFor(content, room->size(), margin);
    transform().localScale = {k, k};
}

}  // namespace rb
