#pragma once
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/ui/UiBuild.h"

namespace rb {

class Controller;
enum class GameMode : int;

// What floats over the running match: coin and reward texts rising from the arena, the hints over
// sleeping bots (which let the match go 2 s after the last), the first world's control hints, and
// the drop-weapon button, shown while the player holds a weapon and the match is running.
class PlayOverlay : public Component {
  public:
    // A world point (a dead bot's torso) gets a text rising from it.
    void ShowFlyingText(Vec2 position, const std::string& text);
    void ShowSleepingEnemy(Vec2 position);
    // The match is not let go by the hints after all (a shop opened over it).
    void CancelRelease();
    bool ReleasePending() const;
    // The player's fighter holds a weapon.
    void ShowDropWeapon(bool show);
    // The drop button's group: only while the match runs.
    void ShowDropGroup(bool show);
    void ShowFirstWorldHints(GameMode mode, int worldID, int mapID);

    Ref<UiRect> panel;  // the playing overlay
    Ref<UiRect> dropGroup;
    Ref<UiRect> hintUnderlay, moveHint, weaponHint;
    Ref<Controller> controls;  // the scene's when unset

    // What the overlay shows, readable without drawing it.
    std::string lastFlyingText;
    bool dropWeaponShown = false;
    bool dropGroupShown = false;
    int sleepingHints = 0;

  private:
    void ApplyDropButton();
    Routine RemoveHintLater(Ref<UiRect> hint);
    std::vector<Ref<UiRect>> hints_;
};

}  // namespace rb
