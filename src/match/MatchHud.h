#pragma once
#include "platform/core/Object.h"
#include "platform/ui/UiBuild.h"

namespace rb {

class IngameUIController;

// Mirrors the match controller's own labels (clock, kills, countdown, centre message) and groups
// onto the match screen every frame; the panels themselves are IngameUIController's components.
class MatchHud : public Component {
  public:
    Ref<UiLabel> clock, kills, countdown, centre, problem;
    Ref<UiRect> killGroup, timeGroup, endlessBest;
    Ref<UiRect> unbuilt;  // the match could not be built
    Ref<UiLabel> unbuiltReason;
    Ref<UiButton> pauseButton, startButton;
    // The coin pill of the match: the balance, and the home shop on a tap.
    Ref<UiButton> coinButton;
    Ref<UiScaleTween> countdownGrow;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    int shownGrow_ = -1;
};

// Where the top of the match screen goes for the width of its safe area (canvas units): beside
// the banner's slot when both health bars fit there, under it on a narrow screen such as 4:3.
struct MatchTopLayout {
    bool wide = true;
    Vec2 heart, playerBar, skill, nameWithSkill, nameWithoutSkill;  // offsets from the top left
    Vec2 enemyBar, enemyName, pause;                                // from the top right
    Vec2 coins;  // from the top right, or the top left when coinsTopLeft
    bool coinsTopLeft = false;
    float playerBarWidth = 500, enemyBarWidth = 440, nameWidth = 300, coinsWidth = 300;
    float clockY = -112, killsY = -218, bestY = -292;  // from the top centre
    // The 2 x 2 booster block hangs from the top left, under the bars and above the controls.
    float boostersTop = -188, boostersScale = 1;
    static MatchTopLayout For(float safeWidth);
};

// Makes the match screen of a match scene and hands its parts to the panels of the scene's
// IngameUIController (made here when the scene has none).
MatchHud* BuildMatchHud(Scene& scene);

}  // namespace rb
