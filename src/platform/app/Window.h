#pragma once
#include "platform/app/App.h"

namespace rb {
class Engine;
// Runs the game in a window until it is closed (or the time limit of the options is reached).
int RunWindow(Engine& engine, const AppOptions& options, const GameHooks& hooks);
}  // namespace rb
