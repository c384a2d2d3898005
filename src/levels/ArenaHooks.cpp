/*
 * Holds two process-wide function pointers behind setters; both queries test their pointer before
 * calling, so until a setter runs they answer false and null.
 */
#include "levels/ArenaHooks.h"

namespace rb::arena {

namespace {
PlayingQuery playingQuery = nullptr;
FightersQuery fightersQuery = nullptr;
}  // namespace

void SetPlayingQuery(PlayingQuery query) {
    playingQuery = query;
}

bool MatchPlaying() {
    return playingQuery && playingQuery();
}

void SetFightersQuery(FightersQuery query) {
    fightersQuery = query;
}

const std::vector<Ref<Stickman>>* MatchFighters(Scene& scene) {
    return fightersQuery ? fightersQuery(scene) : nullptr;
}

}  // namespace rb::arena
