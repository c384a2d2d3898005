#pragma once
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ai/BotWorld.h"
#include "fighter/FighterSetup.h"
#include "match/EndlessRun.h"
#include "match/MatchRules.h"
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
// and the match clock, keeps the living fighters and decides the end. Its parts (the endless run)
// are plain members with a reference back, not components: they live and die with the controller,
// run their timers and routines on it, and a caller reaches one through the controller it finds
// (`gc->endless.OfferContinue(s)`).
class GameplayController : public BotWorld {
  public:
    static GameplayController* Instance();
    // Set by the controller that runs this match (the tutorial changes them).
    MatchRules rules;

    // What the bot brains ask.
    const std::vector<Ref<Stickman>>& Fighters() const override { return players; }
    const std::vector<Ref<Weapon>>& Weapons() const override { return weapons; }

    // Templates and tuning (set by the scene builder).
    Template stickmanPrefab;
    std::vector<Template> weaponPoolPrefab;
    std::vector<int> randomWeaponIds;
    std::vector<Template> mapPoolPrefab;
    Template tuiqua, cotdien, thanhgo, khien, mongvuot, cung;  // the heroes' own weapons
    Ref<Map> mapController;
    uint32_t stickmanLayer = 1u << 9;
    bool enableAI = true;
    int playerFlag = 0;
    int aiFlag = 1;

    // The match.
    std::vector<Ref<Stickman>> players;  // living fighters, in spawn order
    std::vector<Ref<Weapon>> weapons;
    Ref<Stickman> controlStickman;
    int timeCount = 3;
    int gameTimeRun = 0;
    MatchLabel lbTimeCount, lbGameTime, lbResult, lbGameKill;
    Ref<AudioSource> attackSource;
    ClipList attackClip{{"beep_go"}, {"beep_low"}, {"beep_high"}};
    bool lastWin = false;
    bool joyButtonsVisible = false;
    bool groupItemVisible = false;
    bool instantKillActive = false;
    Ref<GameObject> instantKillObject;  // the fall-out volume, active only while playing
    bool killGroupVisible = false;
    bool timeGroupVisible = true;
    std::vector<int> crateDropTimes;
    int lastDropType = 0;
    int enemyHealthAtStart = 1;
    std::vector<int> priceWeapons{100, 150, 200, 250, 300};
    std::vector<int> idweaponShop{0, 1, 2, 3, 4};
    bool shopOpen = false;  // the shop window is open over the match
    RoutineHandle waveRoutine;

    // The endless run (its data only in an endless match).
    EndlessRun endless{*this};

    Event<GameplayState> onStateChange;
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
    // The match has been decided: PostGame ran and the result follows.
    bool Decided() const { return postGameScheduled_; }
    void ChangeBG();
    int backgroundIndex = 0;  // the picture shown behind the arena (the piece's theme)

    // Spawning.
    // Hooks the fighter up to this match: its hits, heals and weapons reach the camera, the HUD
    // and the daily missions, and it may ask for the continue offer and for weapons.
    void WireFighter(Stickman& s);
    Stickman* SpawnFighter(const FighterSetup& setup);
    void SpawnBots();
    void SpawnWeapon();
    void SpawnOneWeapon();
    Weapon* SpawnWeaponById(int id, Vec2 pos);
    void GiveRandomWeapon(Stickman* caller);
    void GiveWeapon(Stickman* caller, int iddata);
    // A marker of tList: any (empty true) or the first, after a shuffle, with no fighter near.
    std::optional<Vec2> FreeMarker(std::vector<Vec2>& tList, bool empty);
    bool CheckForHasObject(Vec2 position) const;
    // The marker a level entry asks for (its index, or a free one for -1), taken out of left.
    std::optional<Vec2> TakeMarker(int position, const std::vector<Vec2>& all, std::vector<Vec2>& left,
                                   bool empty, const char* what, int pieceId);
    void SpawnPiece(int id);
    int NextPieceFromBag();
    MapPrefab* CurrentPiece() const;
    const Template* PieceTemplate(int prefabID) const;
    std::vector<int> AllPieceIds() const;  // the prefabID of every map-piece template

    // Results.
    void OnPlayerDie(Stickman* victim, Stickman* attacker);
    void KillOneEnemy(Stickman* caller);
    void RecountEnemyHealth();
    int EnemyHealthLeft() const;
    float EnemyHealthRatio() const;
    void PostGame(bool win);
    void EnterPostGame();
    void CountLossTowardsHeroHelp();
    // The transition to the next wave or endless stage.
    Routine NextWave(float delay);
    void StartNextWave();
    void NextLevel();
    void Restart();
    void ToMenu();
    void ToDirectMenu();
    // A dead fighter has left the living list; raised before the death decides anything.
    Event<Stickman*> onFighterDied;
    // Puts a frozen fighter's hip over a point (the carry between map pieces).
    void CarryFighter(Stickman* s, Vec2 target);
    std::function<void()> onPostGame;  // the controls stop attacking
    int saleOffers = 0;                // sale offers opened (the offer comes with the shop overlay)
    // What the result needs once the player's fighter may be gone.
    struct PlayerSnapshot {
        int killCount = 0;
        bool boosted = false;
        int currentHealth = 0;
        int maxHealth = 1;
        bool alive = false;
    };
    PlayerSnapshot playerSnapshot;
    int stars = 0;  // stars of the last won campaign match
    std::vector<int> pieceBag;
    int heroHelpOffers = 0;  // hero-help offers opened (the offer screen comes with the menus)

    int KillTarget() const;

  private:
    Routine NextWaveCampaign(float delay);
    void SnapshotPlayer();
    void SpawnPlayerForLevel(bool tryFree);
    GameplayState state_ = GameplayState::NONE;
    bool postGameScheduled_ = false;  // the match has been decided
    std::set<int> missingWeaponIds_;  // logged once each
};

}  // namespace rb
