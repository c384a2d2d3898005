#pragma once
#include "platform/audio/AudioSource.h"
#include "platform/core/Object.h"
#include "platform/ui/UiBuild.h"

namespace rb {

// The bars at the top of the match: the player's and the enemy's health, the player's skill
// charge, and the player's name, which moves down when the skill bar shows. A low-health beep
// sounds on each change while the player's bar is under 30%.
class HudBars : public Component {
  public:
    void SetPlayerHealth(float ratio);
    void SetEnemyHealth(float ratio);
    void SetSkillCharge(float ratio);
    void ShowSkillBar(bool show);

    Ref<UiFillBar> playerBar, enemyBar, skillFill;
    Ref<UiRect> skillBar;
    Ref<UiLabel> playerName;
    Vec2 nameWithSkill{0, 0}, nameWithoutSkill{0, 0};  // the name label's place
    Ref<AudioSource> voice;
    AudioClip lowHealthBeep{"beep_low"};

    // What the bars show, readable without drawing them.
    float playerHealth = 1, enemyHealth = 1, skillCharge = 0;
    bool skillShown = false;
    int lowHealthBeeps = 0;
};

}  // namespace rb
