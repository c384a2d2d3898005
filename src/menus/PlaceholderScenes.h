#pragma once

#include <functional>

namespace rb {
class Engine;
class Scene;
// The menu scenes that the match loads, until the menus are built: each shows its name and a
// button that starts the current campaign level.
void RegisterMenuScenes(Engine& engine, std::function<void(Scene&)> prepare);
}  // namespace rb
