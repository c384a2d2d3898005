#pragma once
// Small stand-ins for the systems that the in-match interface, camera and effects work fills in.
// The calls and their order are already made by the fighter and the match controller.
#include <string>

#include "match/Camera.h"
#include "match/Effects.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace rb {

class Stickman;

// The in-match interface: bars, labels and hints.
class IngameUIController : public Component {
  public:
    static IngameUIController* instance();
    // Listens to the match state: time stands still while paused, bots freeze after the match.
    void Start() override;
    void OnDestroy() override;
    void SetPlayerHealth(float ratio) { playerHealth = ratio; }
    void SetEnemyHealth(float ratio) { enemyHealth = ratio; }
    void SetSpecialSkill(float ratio) { specialSkill = ratio; }
    void SetBoosters(int heal, int shield, int buff, int weapon);
    void ShowSleepingEnemy(Vec2 position, Stickman* bot);
    void ShowDropWeapon(bool show);
    // The player's fighter took or lost its weapon.
    void OnPickUpWeapon() { ShowDropWeapon(true); }
    void OnDropWeapon() { ShowDropWeapon(false); }
    void ShowSkillOrNot(bool show) { skillShown = show; }
    void ShowFlyingText(Vec2 position, const std::string& text);
    bool skillShown = false;
    std::string lastFlyingText;
    float playerHealth = 1, enemyHealth = 1, specialSkill = 0;
    int boosters[4] = {0, 0, 0, 0};
    bool dropWeaponShown = false;
    int sleepingHints = 0;

  private:
    int stateListener_ = 0;
    Ref<Component> listenedTo_;
};

}  // namespace rb
