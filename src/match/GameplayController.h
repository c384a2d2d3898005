#pragma once
#include <functional>
#include <string>
#include <vector>

#include "ai/BotWorld.h"
#include "match/EndlessRun.h"
#include "match/MatchResults.h"
#include "match/MatchRules.h"
#include "match/MatchSpawner.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/core/Template.h"

namespace rb {

class Stickman;
class Weapon;
class Controller;
class CameraFollow;
class IngameUIController;
class Map;
class MapPrefab;
class EndlessContinuePanel;

// The mode of the match being played (GameConfig.SelectingMode; an unknown value plays the campaign).
enum class GameMode : int;
GameMode MatchMode();

enum class GameplayState { NONE = 0, PREGAME = 1, PLAYING = 2, PAUSE = 3, POSTGAME = 4 };
const char* GameplayStateName(GameplayState s);

// A text on screen that the interface draws; the match controller's labels.
struct MatchLabel {
    std::string text;
    bool visible = true;
    int growReplays = 0;  // times the grow-in animation was restarted
};

// The match controller: builds one match from the selection in GameConfig, runs the countdown
// and the match clock, keeps the living fighters and the state. Its parts are plain members with a
// reference back: the spawner (the piece, fighters, weapons, markers), the results (deaths, waves,
// the decision and leaving) and the endless run. They are not components because they live and die
// with the controller and run their timers and routines on it; each has a Reset for a new game,
// and a caller reaches one through the controller it finds (`gc->spawner.SpawnFighter(setup)`,
// `gc->results.PostGame(true)`, `gc->endless.OfferContinue(s)`).
class GameplayController : public BotWorld {
  public:
    static GameplayController* Instance();
    // Set by the controller that runs this match (the tutorial changes them).
    MatchRules rules;

    // What the bot brains ask.
    const std::vector<Ref<Stickman>>& Fighters() const override { return players; }
    const std::vector<Ref<Weapon>>& Weapons() const override { return weapons; }

    Ref<Map> mapController;

    // The match.
    std::vector<Ref<Stickman>> players;  // living fighters, in spawn order
    std::vector<Ref<Weapon>> weapons;
    Ref<Stickman> playerFighter;
    int timeCount = 3;
    int gameTimeRun = 0;
    MatchLabel lbTimeCount, lbGameTime, lbResult, lbGameKill;
    // The countdown beeps: "go", then the low and the high beep.
    Ref<AudioSource> countdownSource;
    ClipList countdownClips{{"beep_go"}, {"beep_low"}, {"beep_high"}};
    bool joyButtonsVisible = false;
    bool groupItemVisible = false;
    Ref<GameObject> instantKillObject;  // the fall-out volume, active only while playing
    bool killGroupVisible = false;
    bool timeGroupVisible = true;
    std::vector<int> crateDropTimes;
    int lastDropType = 0;
    bool shopOpen = false;  // the shop window is open over the match
    RoutineHandle waveRoutine;

    MatchSpawner spawner{*this};
    MatchResults results{*this};
    // The endless run (its data only in an endless match).
    EndlessRun endless{*this};

    Event<GameplayState> onStateChange;
    // A dead fighter has left the living list; raised before the death decides anything.
    Event<Stickman*> onFighterDied;
    // The player's controls take the new fighter (Controller.currentStickmanMovement).
    std::function<void(Stickman*)> onPlayerSpawned;
    GameplayState State() const { return state_; }
    // Why this match could not be built (no level, no map piece, no fighter); empty when it was.
    // Such a match never leaves NONE: the interface says so and offers the way home.
    std::string buildFailure;
    void SetState(GameplayState s);

    // Lifecycle.
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    // The start-up step, once before the first frame (rules.startUp replaces it).
    void StartUp();

    // Set-up and countdown.
    void PrepareNewGame();
    void BuildArena();
    void ClearArena();
    void StartGame();
    void StartCount();
    void Count();
    void ReleaseAfterCount();
    void StartGameTime();
    void CountGameTime();
    void DefreezeAndPlay();
    void PauseGame();
    // Back to the fight; a match already decided (its result is on its way) keeps its controls hidden.
    void ResumeGame();
    void ChangeBG();
    int backgroundIndex = 0;  // the picture shown behind the arena (the piece's theme)

  private:
    GameplayState state_ = GameplayState::NONE;
};

}  // namespace rb
