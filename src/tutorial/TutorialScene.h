#pragma once
#include <functional>

namespace rb {
class Engine;
class Scene;
class GameObject;
class TutorialController;

// The tutorial scene: its arena with the checkpoint zones, the controls and the hint screens.
// prepare runs first (the objects every scene shares).
void BuildTutorialScene(Scene& scene, const std::function<void(Scene&)>& prepare);
// Registers it as "tutorial".
void RegisterTutorialScene(Engine& engine, const std::function<void(Scene&)>& prepare);

// The arena alone (floor, walls, markers and the checkpoint zones of the tutorial's controller).
GameObject* BuildTutorialArena(Scene& scene, TutorialController* tc);

// Where the arena's zones lie, for the hints and the tests. The floor's top is at y = 0.
namespace tutorial_arena {
inline constexpr float kPlayerX = 0;
inline constexpr float kBotX = 24;        // beyond the right zone: a bot standing in a zone would report it
inline constexpr float kRightZoneX = 14;  // walk right into it
inline constexpr float kLeftZoneX = -14;  // then left
inline constexpr float kZoneWidth = 3;
// A standing head is at 7.4 (9.5 while a new fighter drops in), a jumping one reaches 13.4.
inline constexpr float kJumpZoneBottom = 11;
inline constexpr float kJumpZoneTop = 17;
}  // namespace tutorial_arena

}  // namespace rb
