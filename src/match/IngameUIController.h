#pragma once
#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/ui/UiBuild.h"

namespace rb {

class Stickman;
class HudBars;
class BoosterBar;
class PausePanel;
class PregamePanel;
class ResultPanel;
class RatePrompt;
class EndlessBestDisplay;
class PlayOverlay;
enum class GameplayState;

// The match screen's owner: it listens to the match state, shows the panel for it and sets the
// time scale, and passes what the match and the fighters report on to the panel that shows it.
// Each panel is a component of its own on this object, owning its fields and its behaviour; the
// scene builder fills them (tests build them bare, and whatever is missing is skipped).
class IngameUIController : public Component {
  public:
    static IngameUIController* Instance();
    void Awake() override;
    // Adds the panels that are not there yet and gives them the screen's voice (the scene builder
    // may fill them before this object wakes).
    void AttachPanels();
    // Listens to the match controller (and shows its current state at once).
    void Start() override;
    void OnDestroy() override;

    void OnStateChange(GameplayState newState);

    // ---- called by the match and the fighters ----
    void SetBoosters(int heal, int shield, int buff, int weapon);
    void SetPlayerHealth(float ratio);
    void SetEnemyHealth(float ratio);
    void SetSpecialSkill(float ratio);
    void ShowSkillBar(bool show);
    void ShowFlyingText(Vec2 position, int coin);
    void ShowFlyingText(Vec2 position, const std::string& text);
    // A sleeping bot at a world point; the match is let go 2 s after the last hint.
    void ShowSleepingEnemy(Vec2 position, Stickman* bot);
    // The sleeping-bot hints do not let the match go after all.
    void CancelSleepingRelease();
    void ShowNewEndlessBest(int kills);
    void ShowDropWeapon(bool show);
    // The player's fighter took or lost its weapon.
    void OnPickUpWeapon() { ShowDropWeapon(true); }
    void OnDropWeapon() { ShowDropWeapon(false); }
    void ShowRateDialog();
    UiRect* PlayingPanel() const;

    // The panels (on this object).
    Ref<HudBars> bars;
    Ref<BoosterBar> boosterBar;
    Ref<PausePanel> pausePanel;
    Ref<PregamePanel> pregamePanel;
    Ref<ResultPanel> resultPanel;
    Ref<RatePrompt> ratePrompt;
    Ref<EndlessBestDisplay> endlessBest;
    Ref<PlayOverlay> overlay;
    Ref<AudioSource> voice;  // the panels' sounds

  private:
    void ShowOnly(UiRect* panel);
    void ShowPostgame();
    void FreezeBots();
    void HideShopOverlay();
    int stateListener_ = 0;
    Ref<Component> listenedTo_;
};

}  // namespace rb
