#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/ui/UiBuild.h"

namespace rb {

class Stickman;
class Controller;
class GameplayController;
class FlyingText;
struct MapMission;
enum class GAMEPLAY_STATE;

// The match screen: the pregame panel with the level's missions and a tip, the playing overlay
// (bars, skill bar, boosters, sleeping-bot hints, flying coins), the pause panel and the result
// panels, plus the rating request. It alone listens to the match state and sets the time scale.
// Every interface reference may be missing (tests build it bare); what is missing is skipped.
class IngameUIController : public Component {
  public:
    static IngameUIController* instance();
    void Awake() override;
    // Listens to the match controller (and shows its current state at once).
    void Start() override;
    void OnDestroy() override;

    // ---- the state panels ----
    void OnStateChange(GAMEPLAY_STATE newState);
    // Mission lines: text, colour and check icon; the next-level button and the result dialog at
    // the end. done[i] counts only with the player's fighter alive.
    void ShowMission(Ref<UiLabel> lines[3], const bool done[3], bool end, bool win);

    // ---- called by the match and the fighters ----
    void SetBoosters(int heal, int shield, int buff, int weapon);
    void ShowPlayerHealth(float percent);
    void ShowEnemyHealth(float percent);
    void ShowSpecialSKill(float percent);
    void SetPlayerHealth(float ratio) { ShowPlayerHealth(ratio); }
    void SetEnemyHealth(float ratio) { ShowEnemyHealth(ratio); }
    void SetSpecialSkill(float ratio) { ShowSpecialSKill(ratio); }
    void ShowSkillOrNot(bool show);
    // A world point (a dead bot's torso) gets a coin text rising from it.
    void ShowFlyingText(Vec2 position, int coin);
    void ShowFlyingText(Vec2 position, const std::string& text);
    // A sleeping bot at a world point; the match is let go 2 s after the last hint.
    void ShowSleepingEnemy(Vec2 position, Stickman* bot);
    void EndLessShowNewHighScore(int nbdata);
    void ShowDropWeapon(bool show);
    // The player's fighter took or lost its weapon.
    void OnPickUpWeapon() { ShowDropWeapon(true); }
    void OnDropWeapon() { ShowDropWeapon(false); }
    void ShowRateDialog();

    // ---- buttons ----
    void DropWeapon();
    void ShowHideBooster();
    void UpdateSound();
    void UpdateMusic();
    void NextControl();
    void PrevControl();
    void ButtonUp();
    void ButtonLeft() {}
    void ButtonRight() {}
    void StopButtonMove() {}
    void ButtonDown() {}
    void CloseDoYouLikeIt() {}
    void Rate();
    void Later();
    void Never();
    void XemVideoGameOverEnsless();
    void LaterTry();
    void UnlockCoinTry();
    // Booster buttons, by index 0 heal, 1 shield, 2 buff, 3 weapon.
    void ClickBooster(int index);

    // ---- stand-ins for the ads bridge (tests; when empty the bridge is used) ----
    // Plays a rewarded video and calls back when the reward is earned.
    std::function<void(std::function<void()> onReward)> showRewardedVideo;
    // Opens the game's store page.
    std::function<void()> openStorePage;

    // ---- interface references (set by the scene builder) ----
    Ref<UiRect> pregame, playing, pause_, postgame;
    Ref<UiLabel> premission[3], postmission[3];
    Ref<UiLabel> worldPregame, ShowLvPregame, worldPostgame;
    Ref<UiRect> normalPreGame, normalPostGame, endlessPregame, endlessPostGame, tryfreepregame,
        tryfreePostGame, GroupTopEnsless;
    Ref<UiScaleTween> effectShowStartEndless;
    Ref<UiLabel> killEndless, highScoreEndless, highScoreEndlessShow;
    Ref<UiColorTween> highScoreBlink;  // the new-best colour animation of highScoreEndlessShow
    Ref<UiButton> buttonNextLevel;
    Ref<UiLabel> healBooster, shieldBooster, killBooster, weaponBooster;
    Ref<UiGrid> gridBooster;
    Ref<UiRect> boosterGroup;  // the booster buttons on the playing overlay
    Ref<UiLabel> lbTip;
    Ref<UiRect> sleepingIndicator;  // copied for each sleeping bot
    Ref<UiRect> dropGroup;
    Ref<UiRect> TutUnderlay, TutMove, TutWeapon;
    Ref<UiButton> BtVideo;
    Color mauhighScoreEndless = Color::White();
    bool cheknewBest = false;
    Ref<UiRect> healCon, healHet, shieldCon, shieldHet, damageCon, damageHet, weaponCon, weaponHet;
    Ref<UiLabel> lbhealprice, lbshieldprice, lbdamageprice, lbweaponprice;
    Ref<UiImage> StartDialogEnd[3];  // star slots; their "Lit" child is the earned star
    int nbStart = 0;
    Ref<UiRect> effectStarWin;
    Ref<UiImage> m1O, m2O, m3O;
    Ref<UiButton> btNutdialog[3];  // menu, restart, next level
    Vec2 List2nut[2]{{-185, 0}, {185, 0}};
    Vec2 List3nut[3]{{-360, 0}, {0, 0}, {360, 0}};
    Ref<UiRect> sprwin, sprover;
    Ref<UiScaleTween> dialognormal;
    int nbStar = 0;
    bool chekShowRateNormal = false;
    Ref<UiScaleTween> saosangin[3];    // the "in" of each star
    Ref<UiScaleTween> saosangIdle[3];  // its "idel" loop
    bool boosterShow = true;
    Ref<UiMoveTween> boosterTween;
    Ref<UiSlider> slideSound, slideMusic;
    Ref<UiRect> dialog;
    bool maskRate = false;  // the rating dialog's buttons are held off
    Ref<UiFillBar> sprHealth, sprHealthEnemy, sprSkill;
    Ref<AudioSource> AttackSource;
    AudioClip MauThap{"beep_low"}, ketthucgameroi{"lose_jingle"};
    ClipList StarSound{{"star"}, {"star"}, {"star"}};
    Ref<UiRect> skillBar;
    Ref<UiLabel> namePlayer;
    Vec2 nameWithSkill{0, 0}, nameWithoutSkill{0, 0};  // the name label's place
    int priceMapCoin = 0;
    Ref<UiLabel> lbPriceMap;
    Ref<Controller> stickController;
    int buttonMove = 0;
    bool buttonDown = false;
    Ref<UiLabel> lbControl;
    Ref<UiRect> topBar;         // bars, clock, kills, pause
    Ref<UiRect> resultButtons;  // menu, restart, next level of the result

    // What the screen shows, readable without drawing it.
    bool skillShown = false;
    std::string lastFlyingText;
    float playerHealth = 1, enemyHealth = 1, specialSkill = 0;
    int boosters[4] = {0, 0, 0, 0};
    bool dropWeaponShown = false;
    bool dropGroupShown = false;
    int sleepingHints = 0;
    int lowHealthBeeps = 0;
    std::string tipKey;
    int starsLit = 0;

    void showCurrentControl();
    Routine ShowStar(int nb);

  private:
    void ShowOnly(UiRect* panel);
    void PlaceResultButtons(bool withNext);
    void ApplyDropButton();
    void PlayClip(const AudioClip& clip);
    bool AudioOn() const;
    void PauseMusic();
    void FreezeBots();
    void HideShopOverlay();
    void BackToPostgame();
    Routine SleepingHint(Ref<UiRect> hint);
    int stateListener_ = 0;
    Ref<Component> listenedTo_;
    RoutineHandle starRoutine_;
    std::vector<Ref<UiRect>> hints_;
};

}  // namespace rb
