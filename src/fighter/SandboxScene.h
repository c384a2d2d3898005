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

// Drives one fighter toward another and strikes when in reach; reports positions once a second.
class SandboxDirector : public Component {
  public:
    Ref<Stickman> attacker, defender;
    float reach = 3.5f;
    bool report = true;
    void FixedUpdate() override;

  private:
    double nextReport_ = 0;
};

}  // namespace rb
