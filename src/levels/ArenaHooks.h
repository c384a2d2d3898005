#pragma once
#include <vector>

#include "platform/core/Ref.h"

namespace rb {
class Scene;
class Stickman;
}  // namespace rb

namespace rb::arena {

// What the traps ask of the match without depending on it: the match layer installs the answer
// when a match controller wakes. Unset, no match is running (a trap in a menu scene stays still).
using PlayingQuery = bool (*)();
void SetPlayingQuery(PlayingQuery query);
bool MatchPlaying();

// The fighters of the match running in a scene, in its own order, or none outside a match. Set
// where the simulation's components are registered, which knows the match's face to the bots.
using FightersQuery = const std::vector<Ref<Stickman>>* (*)(Scene& scene);
void SetFightersQuery(FightersQuery query);
const std::vector<Ref<Stickman>>* MatchFighters(Scene& scene);

}  // namespace rb::arena
