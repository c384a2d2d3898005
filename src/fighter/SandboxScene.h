#pragma once
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace rb {

class Engine;
class Scene;
class Stickman;
class Template;

// The fighter body's component types, for templates.
void RegisterFighterBodyComponents();
// Registers those types and the "sandbox" scene: flat ground, two fighters, one attacking.
void RegisterFighterSandbox(Engine& engine);
void BuildSandboxScene(Scene& scene);

// The world gravity that the fighter template was tuned for (its "gravity" key).
Vec2 FighterGravity(const Template& fighter);

// Makes a fighter from the template standing on the ground at x, as a bot or the player.
Stickman* SpawnFighter(const Template& fighter, Vec2 feet, bool bot, int look);

// Drives one fighter toward another and strikes when in reach, walks the other back to its mark,
// keeps the camera on both and reports their positions once a second.
class SandboxDirector : public Component {
  public:
    Ref<Stickman> attacker, defender;
    Ref<GameObject> view;  // the camera, kept between the two
    float reach = 3.5f;
    float home = 4;  // where the defender stands
    bool report = true;
    float strikePause = 0.35f;  // seconds between the end of one strike and the next
    void Start() override;
    void FixedUpdate() override;

  private:
    double nextReport_ = 0;
    double nextStrike_ = 0;
};

}  // namespace rb
