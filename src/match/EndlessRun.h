#pragma once
#include <functional>
#include <optional>

#include "match/EndlessData.h"
#include "platform/core/Object.h"

namespace rb {

class GameplayController;
class EndlessContinuePanel;
class Stickman;

// The endless run of a match: its stage data, the stages on pieces from the shuffle bag, coins per
// kill, the best score and the one continue. A plain part of the match controller (which owns it
// and runs its routines); a new match starts it again with Reset, so no run outlives its match.
class EndlessRun {
  public:
    explicit EndlessRun(GameplayController& match) : match_(match) {}

    // Only in an endless match.
    std::optional<EndlessData> data;
    bool newBest = false;  // the run has reached the stored best
    // The interface shows the new best (the count is stored already).
    std::function<void(int kills)> onNewBest;
    // The traps start again: false while the continue offer opens, true when play goes on.
    std::function<void(bool startNew)> onTrapsRestart;
    Ref<EndlessContinuePanel> continuePanel;
    bool continueOffered = false;  // the one continue of this run has been offered
    bool continueOpening = false;  // the offer is opening: nothing ends meanwhile
    RoutineHandle introRoutine, respawnRoutine;

    // A new run: the stage data from the saved unlocks, nothing offered, no best reached.
    void Reset();
    // The run's score: kills of the player's fighter, carried over a continue.
    int Score() const;
    // The countdown after the arena has come in.
    Routine StartAfterIntro();
    // The continue was taken: a fresh fighter where the fallen one was, with its kills.
    Routine RespawnPlayer();
    // Opens the continue offer for a lethal hit; false when it cannot open (the death goes on).
    bool OfferContinue(Stickman* s);

    Stickman* SpawnPlayer(int hero);
    void SpawnBots();
    void OnKill(Stickman* bot);
    void OnPostGame();
    // The stage was cleared: on to the next piece and tier.
    Routine NextStage(float delay);

  private:
    void StartStageTransition();
    void DestroySnakes();
    GameplayController& match_;
    bool stagePending_ = false;  // the stage was cleared while the continue offer was open
};

}  // namespace rb
