#pragma once
#include <string>
#include <vector>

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

// The mode of the match being played (GameConfig.SelectingMode; an unknown value plays the campaign).
enum class GAME_MODE : int;
GAME_MODE MatchMode();

enum class GAMEPLAY_STATE { NONE = 0, PREGAME = 1, PLAYING = 2, PAUSE = 3, POSTGAME = 4 };
const char* GameplayStateName(GAMEPLAY_STATE s);

// A text on screen that the interface draws; the match controller's labels.
struct MatchLabel {
    std::string text;
    bool visible = true;
    int growReplays = 0;  // times the grow-in animation was restarted
};

// The match controller: builds one match from the selection in GameConfig, runs the countdown
// and the match clock, keeps the living fighters and decides the end.
class GameplayController : public Component {
public:
    static GameplayController* instance();

    // Templates and tuning (set by the scene builder).
    Template stickmanPrefab;
    std::vector<Template> weaponPoolPrefab;
    std::vector<int> idRdWeapons;
    bool enableAI = true;
    int playerFlag = 0;
    int aiFlag = 1;

    // The match.
    std::vector<Ref<Stickman>> players;  // living fighters, in spawn order
    std::vector<Ref<Weapon>> weapons;
    Ref<Stickman> controlStickman;
    Ref<Stickman> controlStickman2;
    int timeCount = 3;
    int gameTimeRun = 0;
    MatchLabel lbTimeCount, lbGameTime, lbWinOrLoose, lbGameKill;
    Ref<AudioSource> AttackSource;
    ClipList AttackClip{{"beep_go"}, {"beep_low"}, {"beep_high"}};
    bool lastWin = false;
    bool joyButtonsVisible = false;
    bool groupItemVisible = false;
    bool instantKillActive = false;
    bool killGroupVisible = false;
    bool timeGroupVisible = true;
    std::vector<int> timesDrop;
    int lastDropType = 0;
    int saveMaxTotalHealthEnemy = 1;
    std::vector<int> priceWeapons{100, 150, 200, 250, 300};
    std::vector<int> idweaponShop{0, 1, 2, 3, 4};
    bool alreadyShowContinue = false;
    bool hasContinuePanel = false;  // the endless continue offer exists in this scene
    bool chekShopNew = false;
    bool chekPanelContin = false;
    // These live for the whole run of the application: they survive Restart and NextLevel.
    static inline int looseCount = 0;
    static inline int numLooseCount = 5;
    static inline bool sameLevel = false;
    static inline int samelevelloosecount = 3;
    static inline bool ineedhelp = false;
    static inline int helpHeroID = 0;
    RoutineHandle demStartEndLess, cTweenMap;

    Event<GAMEPLAY_STATE> OnStateChange;
    GAMEPLAY_STATE State() const { return state_; }
    void SetState(GAMEPLAY_STATE s);

    // Lifecycle.
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    // The start-up step, once before the first frame; the tutorial replaces it.
    virtual void StartUp();

    // Set-up and countdown.
    void PrepareNewGame();
    void CreateEvironment();
    void clearOlds();
    void StartGame();
    void StartCount();
    void Count();
    void startAfterCount();
    void StartGameTime();
    void CountGameTime();
    void DefreezeAndPlay();
    void PauseGame();
    void ResumeGame();
    void ResumseGame() { ResumeGame(); }
    void ChangeBG();

    // Spawning.
    Stickman* spawnStickman(Vec2 position, Color color, bool AI, int difficulty, int costume, int money,
                            bool isready, int weapon, bool freeze, int hp, int skin, float scale);
    void SpawnBots();
    void SpawnWeapon();
    Weapon* spawnSingleWeapon(int id, Vec2 pos);
    void CreateRandomWeapon(Stickman* caller);
    void CreateSelectWeapon(Stickman* caller, int iddata);

    // Results.
    void OnPlayerDie(Stickman* victim, Stickman* attacker);
    void ReCalculateTotalHealth();
    int currentTotalEnemyHealth() const;
    float percentEnemyHealth() const;
    void PostGame(bool win);
    void toPostGameState();
    bool ShowContinuEndlessPanel(Stickman* s);

    // The arena used until level pieces are placed: ground, walls and markers.
    struct Arena {
        std::vector<Vec2> playerMarkers{{-12, 2}};
        std::vector<Vec2> botMarkers{{12, 2}, {18, 2}, {6, 2}};
        float halfWidth = 40;
    };
    Arena arena;
    Ref<GameObject> arenaObject;
    int playingwave = 0;
    // The largest kill target of the level's missions (0 when none).
    int fightUntilGetEnough() const { return 0; }

private:
    void BuildArena();
    GAMEPLAY_STATE state_ = GAMEPLAY_STATE::NONE;
    bool postGameScheduled_ = false;
};

}  // namespace rb
