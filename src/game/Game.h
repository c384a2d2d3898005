#pragma once

namespace rb {
class Engine;
namespace game {
// Registers the game's scenes and component types with the engine.
void RegisterAll(Engine& engine);
}  // namespace game
}  // namespace rb
