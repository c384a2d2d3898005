#pragma once
#include <functional>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Ref.h"

namespace rb {

// A carousel that shows one of its items at a time: a step slides the shown item out to one side
// and the next one in from the other. Items are moved along x in their parent's space (through
// anchoredPosition for interface elements).
class CircleUI : public Component {
  public:
    static constexpr float kMoveSeconds = 0.5f;

    Vec2 content{};  // the carousel's centre, in the items' parent space
    float gap = 3;   // how far out an item starts and ends a Step
    std::vector<Ref<GameObject>> childs;
    int currentID = 0;
    bool canMove = true;
    Ref<GameObject> oldItem;

    void Start() override;
    void Update() override;

    void GoRight() { Turn(1); }
    void GoLeft() { Turn(-1); }
    // Jumps from the first item (no choice) to item id + 1; negative ids do nothing.
    void SetIDStart(int id);
    void Turn(int dir);

    static Vec2 ItemPosition(GameObject* item);
    static void SetItemPosition(GameObject* item, Vec2 p);

  private:
    struct Move {
        Ref<GameObject> item;
        float fromX = 0, toX = 0, t = 0;
        bool running = false;
        std::function<void()> done;
        void Stop() { running = false; }
    };
    void HideAllButFirst();
    void Begin(Move& m, GameObject* item, float toX, std::function<void()> done);
    void Step(Move& m, float dt);

    Move t1_, t2_;
    bool prepared_ = false;
};

}  // namespace rb
