#pragma once
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace rb {

class DrawList;

// A burst of round particles: emitted once when played, they fly, fall, shrink and fade.
class ParticleSystem : public Component {
  public:
    int count = 16;
    float lifetime = 0.6f;  // seconds each particle lives (scaled time)
    float speedMin = 4, speedMax = 12;
    float spreadDegrees = 360;  // cone around the object's right direction
    float sizeStart = 0.5f, sizeEnd = 0.05f;
    float gravity = -20;
    Color startColor = Color(1, 0.9f, 0.5f, 1);
    Color endColor = Color(1, 0.4f, 0.1f, 0);
    bool playOnStart = true;
    int sortingOrder = 300;
    void Configure(const nlohmann::json& j) override;
    void Start() override;
    void Update() override;
    void Play();
    bool alive() const { return !particles_.empty(); }
    void Draw(DrawList& list) const;

  private:
    struct Particle {
        Vec2 p, v;
        float age;
    };
    std::vector<Particle> particles_;
};

}  // namespace rb
