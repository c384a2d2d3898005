#pragma once
// Small stand-ins for the systems that the in-match interface, camera and effects work fills in.
// The calls and their order are already made by the fighter and the match controller.
#include <string>

#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace rb {

class Stickman;

// Screen shake on hits taken by the player's fighter.
class CameraShake : public Component {
public:
    static CameraShake* instance();
    void AddShake(Vec2 direction, float magnitude);
    Vec2 lastDirection{};
    float lastMagnitude = 0;
    int shakes = 0;
};

// Slow motion; the hit flash lasts as long as a slow-motion spell.
class GameTimeManager : public Component {
public:
    static GameTimeManager* instance();
    float slowTimeDuration = 0.5f;
};

// Particle effects played on demand.
class GameParticlesManager : public Component {
public:
    static GameParticlesManager* instance();
    void ShowHitParticle(Vec2 position, float rotationDeg, Color color);
    void ShowHealParticle(Vec2 position);
    void ShowBuffParticle(Vec2 position);
    int played = 0;
};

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
    void ShowDropWeapon(bool show) { dropWeaponShown = show; }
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
