/*
 * Turns a carousel of objects by sliding two of them at once. Turn picks the next index and fills
 * two Move records, t1_ for the item going out and t2_ for the one coming in; Update advances both
 * until they finish. canMove is false from the start of a turn until t1_ ends, and further turns
 * in that time are dropped, not queued.
 */
#include "menus/CircleUI.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Tween.h"
#include "platform/ui/UiRect.h"

namespace rb {

Vec2 CircleUI::ItemPosition(GameObject* item) {
    if (!item) return {};
    if (auto* r = item->GetComponent<UiRect>()) return r->anchoredPosition;
    return item->transform().localPosition;
}

void CircleUI::SetItemPosition(GameObject* item, Vec2 p) {
    if (!item) return;
    if (auto* r = item->GetComponent<UiRect>())
        r->anchoredPosition = p;
    else
        item->transform().localPosition = p;
}

void CircleUI::Start() {
    HideAllButFirst();
}

void CircleUI::HideAllButFirst() {
    // Runs once, from Start or from a Turn that comes earlier; a repeat in Start would hide the
    // item that Turn had just shown.
    if (prepared_) return;
    prepared_ = true;
    for (size_t i = 1; i < childs.size(); ++i)
        if (GameObject* o = childs[i].get()) o->SetActive(false);
}

void CircleUI::Begin(Move& m, GameObject* item, float toX, std::function<void()> done) {
    m.item = item;
    m.fromX = ItemPosition(item).x;
    m.toX = toX;
    m.t = 0;
    m.running = true;
    m.done = std::move(done);
}

void CircleUI::Step(Move& m, float dt) {
    if (!m.running) return;
    m.t += dt;
    const float u = std::min(m.t / kMoveSeconds, 1.0f);
    // A vanished item is skipped but its time still runs, so the done callback comes and canMove
    // is restored.
    if (GameObject* o = m.item.get()) {
        Vec2 p = ItemPosition(o);
        p.x = m.fromX + (m.toX - m.fromX) * Ease::Apply(Ease::Kind::OutQuad, u);
        SetItemPosition(o, p);
    }
    if (u >= 1) {
        m.running = false;
        if (auto done = std::move(m.done)) done();
    }
}

void CircleUI::Update() {
    const float dt = Time::unscaledDeltaTime();
    Step(t1_, dt);
    Step(t2_, dt);
}

void CircleUI::SetIDStart(int id) {
    if (id < 0) return;
    if (id + 1 > static_cast<int>(childs.size())) {
        LogWarning("carousel: there is no item ", id + 1, " of ", childs.size());
        return;
    }
    Turn(id + 1);
}

void CircleUI::Turn(int dir) {
    if (!canMove) return;
    HideAllButFirst();
    const int count = static_cast<int>(childs.size());
    if (count == 0 || dir == 0) return;
    if (currentID < 0 || currentID >= count) {
        LogWarning("carousel: item ", currentID, " is out of range; back to the first");
        currentID = 0;
    }
    int next = currentID + dir;
    if (next == count)
        next = 0;
    else if (next < 0)
        next = count - 1;
    // For larger steps: with 5 items, from 1 by 6 gives 7, and 7 % 5 is 2.
    if (next < 0 || next >= count) next = ((next % count) + count) % count;
    // With one item, or a full turn, the shown item would slide out and vanish: stay.
    if (next == currentID) return;

    canMove = false;
    t1_.Stop();
    t2_.Stop();
    oldItem = childs[static_cast<size_t>(currentID)];
    Ref<CircleUI> self = this;
    // With content.x 0, gap 3 and dir 1, the old item slides from its place to -3 while the new
    // one starts at 3 and ends at 0.
    Begin(t1_, oldItem.get(), content.x - gap * static_cast<float>(dir), [self] {
        if (CircleUI* c = self.get()) {
            if (GameObject* o = c->oldItem.get()) o->SetActive(false);
            c->canMove = true;
        }
    });
    currentID = next;
    if (GameObject* item = childs[static_cast<size_t>(currentID)].get()) {
        item->SetActive(true);
        SetItemPosition(item, {content.x + gap * static_cast<float>(dir), content.y});
        Begin(t2_, item, content.x, nullptr);
    }
}

}  // namespace rb
