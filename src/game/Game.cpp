#include "game/Game.h"

#include "platform/core/Engine.h"

namespace rb::game {
void RegisterAll(Engine& engine) { (void)engine; }
}  // namespace rb::game
