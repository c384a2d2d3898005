#pragma once
#include <optional>

#include "platform/core/Object.h"
#include "progress/MapData.h"

namespace rb {

// The running level of a match: its record, the map piece in play, and which wave and piece come
// next. Owned by the match controller.
class Map : public Component {
  public:
    std::optional<MapData> data;
    Ref<GameObject> pieceObject;
    int pieceIndex = 0;
    int wave = 0;

    // Moves to the next wave that has bots and to the next piece id (wrapping, independently).
    void NextWave();
    // The id of the piece for the current wave; 0 when there is no level.
    int CurrentPrefabId() const;

    // The largest target among the level's "kill N" missions; 0 when there is none.
    int KillTarget() const;
    // The shortest "survive" mission; 0 when there is none or it asks for more than 1000 s.
    int SurviveSeconds() const;
    int BotCount() const;
};

}  // namespace rb
