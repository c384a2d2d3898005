#pragma once
#include "platform/core/Object.h"
#include "platform/core/Ref.h"

namespace rb {

class Stickman;

// A small arrowhead beside the player's fighter's head, pointing the way it faces (the side a
// plain strike goes when nobody is near). Its own object, so the ragdoll's bodies never carry it.
class FacingMarker : public Component {
  public:
    Ref<Stickman> target;
    float distance = 1.55f;  // from the head's centre, clear of it, toward the facing side
    float lift = 0.3f;       // above the head's centre

    void LateUpdate() override;
    // The side the marker points to now: +1 or -1 (0 while it is hidden).
    int Side() const { return side_; }
    bool Shown() const;

    // Makes a marker for a fighter in its scene.
    static FacingMarker* Attach(Stickman* fighter);

  private:
    int side_ = 0;
    Ref<GameObject> art_;
};

}  // namespace rb
