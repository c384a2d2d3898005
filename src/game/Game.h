#pragma once
#include "platform/app/App.h"

namespace rb {
class Engine;
class Scene;
namespace game {
// Registers the game's component types (for templates) and scenes.
void RegisterComponentTypes();
void RegisterScenes(Engine& engine);
// Builds the match scene: the controller, the interface stand-ins and the settings objects.
void BuildGameplayScene(Scene& scene);
// What the app needs of the game.
GameHooks Hooks();
}  // namespace game
}  // namespace rb
