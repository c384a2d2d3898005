#pragma once
#include "platform/core/Object.h"

namespace rb {

class GameplayController;
class Stickman;

// What follows a death in a match: kills and coins, the enemy health bar, waves and the next
// piece, the decision (won or lost, stars) and leaving for the next level, a restart or the menus.
// A plain part of the match controller, which owns it and runs its timers and routines; Reset
// undecides it for a new game.
class MatchResults {
  public:
    explicit MatchResults(GameplayController& match) : match_(match) {}

    // What the result needs once the player's fighter may be gone.
    struct PlayerSnapshot {
        int killCount = 0;
        bool boosted = false;
        int currentHealth = 0;
        int maxHealth = 1;
        bool alive = false;
    };
    PlayerSnapshot playerSnapshot;
    bool lastWin = false;
    int stars = 0;  // stars of the last won campaign match
    int enemyHealthAtStart = 1;
    int saleOffers = 0;      // sale offers opened (the offer comes with the shop overlay)
    int heroHelpOffers = 0;  // hero-help offers opened (the offer screen comes with the menus)

    // A new game: not decided, nothing remembered of the last player.
    void Reset();

    // Deaths and kills.
    void OnPlayerDie(Stickman* victim, Stickman* attacker);
    void KillOneEnemy(Stickman* caller);
    void RecountEnemyHealth();
    int EnemyHealthLeft() const;
    float EnemyHealthRatio() const;
    int KillTarget() const;

    // The end.
    void PostGame(bool win);
    void EnterPostGame();
    void CountLossTowardsHeroHelp();
    // The match has been decided: PostGame ran and the result follows.
    bool Decided() const { return decided_; }

    // Waves: the transition to the next wave or endless stage.
    Routine NextWave(float delay);
    void StartNextWave();

    // Leaving the match.
    void NextLevel();
    void Restart();
    void ToMenu();
    void ToDirectMenu();

  private:
    Routine NextWaveCampaign(float delay);
    void SnapshotPlayer();
    GameplayController& match_;
    bool decided_ = false;
};

}  // namespace rb
