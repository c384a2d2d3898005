#pragma once
#include <string>

#include "platform/core/Object.h"
#include "platform/ui/UiBuild.h"

namespace rb {

struct MapData;
enum class GameMode : int;

// The card before a match: world and level, then the level's missions, the endless title or the
// trial's gift, and a random tip. Its home and start buttons go straight to the match.
class PregamePanel : public Component {
  public:
    // Fills the card for the match about to start (it is shown by the screen's owner).
    void Show(GameMode mode, int worldID, int mapID, const MapData* level);

    Ref<UiRect> panel;
    Ref<UiLabel> worldLabel, levelLabel, tipLabel;
    Ref<UiLabel> missionLines[3];
    Ref<UiRect> normalGroup, endlessGroup, tryFreeGroup;
    Ref<UiScaleTween> endlessTitleIn;
    std::string tipKey;  // the language key of the tip shown
};

}  // namespace rb
