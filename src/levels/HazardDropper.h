#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Template.h"

namespace rb {

// What a hazard dropper keeps making; the numbers are the authored "chekmode" values.
enum class HazardMode { Bomber = 0, Spike = 1, Snake = 2, Bite = 3 };

// Sits on a map piece and keeps dropping hazards into the arena while it exists: bombs at marked
// spots, spikes falling from above, homing snakes, or jaw traps at marked spots. The first drop
// step runs 1 s after start, then every period, a whole number of seconds drawn once by mode.
class HazardDropper : public Component {
  public:
    HazardMode mode = HazardMode::Bomber;
    std::vector<Vec2> spots;  // where bombs and jaw traps appear
    Template bombTemplate;    // the bomb (bomber mode)
    Template hazardTemplate;  // the spike, the snake or the jaw trap
    float rightX = 0;         // spikes and snakes appear at an x between these two
    float leftX = 0;
    float dropY = 0;  // and at this height

    // "chekmode" (0..3 or "BOMBER", "SPIKE", "SNAKE", "BITE"), "posInstnt" ([[x, y], ...]),
    // "bomber", "Spike" (content template names), "mocR", "mocL", "posY" ([x, y], its y is used)
    void Configure(const nlohmann::json& j) override;
    void Start() override;

    // A spot of `spots` other than the one used last, at random; it becomes the last one. With a
    // single spot that spot every time, with none nothing.
    std::optional<Vec2> PickSpot();

    int Period() const { return period_; }             // seconds between drops, 0 before start
    bool FirstCallSeen() const { return firstCall_; }  // the drop step ran once
    GameObject* LastHazard() const { return lastHazard_.get(); }
    int Dropped() const { return dropped_; }

  private:
    void DropBomb();
    void DropSpike();
    void DropSnake();
    void PlaceTrap();
    // The modes that skip their first run: true the first time (nothing is dropped then).
    bool SkipFirst();
    Vec2 AboveArena();
    void Made(GameObject* hazard);

    std::optional<Vec2> lastSpot_;
    bool firstCall_ = false;
    bool warnedSpots_ = false;
    int period_ = 0;
    int dropped_ = 0;
    Ref<GameObject> lastHazard_;
};

}  // namespace rb
