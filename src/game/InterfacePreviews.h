#pragma once
#include <functional>

namespace rb {
class Engine;
class Scene;
namespace game {

// Scenes that open one window of a screen by themselves ("Home-settings", "gameplay-pause"), so
// that each window can be looked at in a screenshot and its elements read from the "ui" trace
// lines without a player pressing anything.
void RegisterInterfacePreviews(Engine& engine, const std::function<void(Scene&)>& prepare);

}  // namespace game
}  // namespace rb
