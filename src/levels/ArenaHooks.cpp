#include "levels/ArenaHooks.h"

namespace rb::arena {

namespace {
PlayingQuery playingQuery = nullptr;
}

void SetPlayingQuery(PlayingQuery query) {
    playingQuery = query;
}

bool MatchPlaying() {
    return playingQuery && playingQuery();
}

}  // namespace rb::arena
