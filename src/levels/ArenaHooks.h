#pragma once

namespace rb::arena {

// What the traps ask of the match without depending on it: the match layer installs the answer
// when a match controller wakes. Unset, no match is running (a trap in a menu scene stays still).
using PlayingQuery = bool (*)();
void SetPlayingQuery(PlayingQuery query);
bool MatchPlaying();

}  // namespace rb::arena
