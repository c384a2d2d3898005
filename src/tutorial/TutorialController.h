#pragma once
#include <string>
#include <vector>

#include "match/GameplayController.h"
#include "platform/ui/UiBuild.h"

namespace rb {

class MapPrefab;
class TutorialCheckpoint;

// The tutorial: no countdown and no missions; three stages of checkpoints teach moving, punching
// and the four boosters. The stage being played is kept in the saved progress (GameData.Tutorial):
// -1 none, 0 to 2 a stage. It sits beside the match controller on the same object (adding one if
// the object has none), sets the match's rules and listens to its start-up and deaths.
class TutorialController : public Component {
  public:
    static TutorialController* Instance();
    // The match the lessons run in; there from Awake on.
    GameplayController* Match() const { return match_.get(); }

    // The arena: its first player marker and first bot marker are used.
    Ref<MapPrefab> tutorialPiece;
    // Every reference below may be missing; what is missing is skipped.
    Ref<GameObject> leftJoystick, rightJoyStick, touchAttackObject;
    Ref<GameObject> stage1, stage2, stage3;  // per-stage hint layers
    Ref<GameObject> preTut, playingTut, postTut;
    Ref<UiLabel> lbStage;
    Ref<UiScaleTween> twner;                                              // the instruction's pulse
    Ref<UiLabel> healBooster, shieldBooster, killBooster, weaponBooster;  // "x" + count
    Ref<GameObject> healIcon, shieldIcon, killIcon, weaponIcon;           // the pointers at a booster
    Ref<GameObject> healb, shieldb, buffb, weaponb;                       // the booster buttons
    Ref<GameObject> rightstick;                                           // the right-stick hint
    Ref<UiLabel> lbstart, lbcontinue, lbright, lbbheal, lbbshield, lbbbuff, lbbweap, lbtitle1, lbtitle2,
        lbtut1, lbtut2, lbfinal, lbswleft, lbswright, lbswup, lbswdown, lbMoveLeft, lbAttackRight,
        lbDropWeapon;
    Ref<UiScaleTween> finalPulse;  // lbfinal's pulse
    Ref<GameObject> continuebutton, tomenubutton, rewardGroup;
    Ref<GameObject> groupMoveRight, groupMoveLeft, groupJump, groupCrounch, groupMoveHere;
    Vec2 moveHerePosition{};
    // Seconds the stick is held down for the crouch lesson (a walk dips the body as low as a crouch,
    // so that lesson listens to the controls rather than a zone).
    float crouchHoldSeconds = 0.3f;
    // Seconds of "fightenemy" before the booster lessons begin.
    float boosterLessonDelay = 3.0f;
    // Seconds after a booster before the next one is shown.
    float nextBoosterDelay = 6.0f;
    // Seconds after a death of the player's fighter before it is back.
    float playerRespawnDelay = 1.5f;
    static constexpr int kFirstTimeReward = 500;
    int firstTimeReward = kFirstTimeReward;

    // The checkpoint awaited next; -1, -1 once the tutorial is over.
    int playingcheckpoint = 0;
    int playingstage = 0;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    // The match's start-up step in the tutorial: the arena is built already, the fighters come
    // with the start button.
    void StartUp();

    void StartTutorial();
    void StartTutorialStage(int stage);
    void CompleteCheckPoint(int stage, int checkpoint);
    void NextTutorialStage();
    void FreezePlayers();
    void DeFreezePlayers();
    void ToDoneTutorial();
    void SetBoosters(int heal, int shield, int kill, int weapon);
    // The tutorial's booster buttons: the booster, then the next lesson (the heal and weapon
    // boosters do not report it themselves).
    void UseTutorialBooster(int index);
    // The continue button: the campaign where the player stands.
    void Continue();
    // The menu button (and leaving early).
    void ToMenu();
    // The stage being played, as stored (-1 when none).
    static int Stage();

    // A fighter died: the lesson it ends moves on, a new sparring bot comes, the player returns.
    void OnFighterDied(Stickman* s);

    // Spawns the tutorial's sparring bot at the first bot marker.
    Stickman* SpawnTutorialBot(int costume, int health);
    std::vector<Ref<TutorialCheckpoint>> checkpoints;  // their markers show only while awaited

  private:
    void ListenForBoosters(Stickman& s);
    Stickman* SpawnTutorialPlayer();
    void ShowOnly(GameObject* group);
    void Say(const std::string& key);
    void ShowControlTexts();
    std::string said_;  // the lesson's instruction key
    int hintGeneration_ = -1;
    void SetAI(bool on);
    bool CrouchHeld() const;
    float crouchHeld_ = 0;
    Ref<GameplayController> match_;
};

// A trigger zone of the tutorial arena: a body part of any fighter entering it reports
// (stage, checkpoint) to the tutorial.
class TutorialCheckpoint : public Component {
  public:
    Ref<TutorialController> tController;
    int stage = 0;
    int checkpoint = 0;
    Ref<GameObject> marker;  // shown while this checkpoint is awaited
    void OnTriggerEnter(Collider* other) override;
};

}  // namespace rb
