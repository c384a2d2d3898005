/*
 * Builds a match from the mode, world and level chosen in GameConfig, counts it in and keeps its
 * clock and state. StartUp leads to PrepareNewGame, which resets the parts, replaces the arena and
 * ends in PREGAME. StartGame opens the countdown and already sets PLAYING; Count ticks down to
 * ReleaseAfterCount, which starts the clock and, if no bot is asleep, unfreezes the fighters. The
 * spawner, the results and the endless run share the controller's lists of fighters and weapons. A
 * non-empty buildFailure stops the sequence before PREGAME.
 */
#include "match/GameplayController.h"

#include <algorithm>

#include "ai/StickmanAI.h"
#include "fighter/Stickman.h"
#include "fighter/StickmanHolder.h"
#include "fighter/StickmanMovement.h"
#include "fx/CameraShake.h"
#include "fx/Effects.h"
#include "levels/ArenaHooks.h"
#include "levels/Map.h"
#include "levels/MapPrefab.h"
#include "levels/Traps.h"
#include "match/Camera.h"
#include "match/Controller.h"
#include "match/EndlessContinuePanel.h"
#include "match/IngameUIController.h"
#include "match/MatchTexts.h"
#include "match/SupplyBox.h"
#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/Singleton.h"
#include "platform/core/Trace.h"
#include "platform/physics/Physics.h"
#include "progress/GameConfig.h"
#include "progress/GameData.h"
#include "progress/HeroTable.h"
#include "progress/Session.h"
#include "sound/GameMusicPlayer.h"
#include "weapons/Weapon.h"

namespace rb {

const char* GameplayStateName(GameplayState s) {
    switch (s) {
        case GameplayState::NONE:
            return "NONE";
        case GameplayState::PREGAME:
            return "PREGAME";
        case GameplayState::PLAYING:
            return "PLAYING";
        case GameplayState::PAUSE:
            return "PAUSE";
        case GameplayState::POSTGAME:
            return "POSTGAME";
    }
    return "NONE";
}

// A value outside 0 to 2 is logged and replaced, and a missing GameConfig counts as 0. The mode
// isn't stored but read at each call, so a selection changed during a match takes effect at the
// next call.
GameMode MatchMode() {
    GameConfig* cfg = GameConfig::Instance();
    int m = cfg ? cfg->selectingMode : 0;
    if (m < 0 || m > 2) {
        LogWarning("unknown game mode ", m, "; playing the campaign");
        return GameMode::NORMAL;
    }
    return static_cast<GameMode>(m);
}

GameplayController* GameplayController::Instance() {
    return Singleton<GameplayController>::Get();
}

// Setting the current state again raises nothing. The new value is stored before the event, so a
// listener that asks State() already sees it.
void GameplayController::SetState(GameplayState s) {
    if (s == state_) return;
    state_ = s;
    trace::Emit("state", {{"state", GameplayStateName(s)}});
    onStateChange.Raise(s);
}

// ---- start-up ----

void GameplayController::Awake() {
    Singleton<GameplayController>::Register(this, false);
    // Traps that act only in play (the laser) ask through the arena hook, not this class.
    arena::SetPlayingQuery([] {
        // Looked up at each call instead of captured, so the query holds no pointer to a
        // controller that may be gone; without one the answer is false.
        GameplayController* gc = GameplayController::Instance();
        return gc && gc->State() == GameplayState::PLAYING;
    });
    if (!countdownSource) countdownSource = GetComponent<AudioSource>();
    // The continue offer comes with every match controller, so an endless death always has it.
    if (!endless.continuePanel) endless.continuePanel = GetComponent<EndlessContinuePanel>();
    if (!endless.continuePanel) endless.continuePanel = gameObject()->AddComponent<EndlessContinuePanel>();
    players.clear();
    weapons.clear();
    state_ = GameplayState::NONE;
}

void GameplayController::Start() {
    StartUp();
}

void GameplayController::OnDestroy() {
    Singleton<GameplayController>::Unregister(this);
}

void GameplayController::StartUp() {
    if (rules.startUp) {
        rules.startUp();
        return;
    }
    GameConfig* cfg = GameConfig::Instance();
    if (cfg) cfg->soundMultiplier = 1;
    PrepareNewGame();
    if (cfg) cfg->soundMultiplier = 0.75f;
}

// First takes down what an earlier game on this controller left: its clock and countdown, the
// state of the three parts and the arena. The parts are reset before BuildArena, which already
// uses the spawner and the endless run.
void GameplayController::PrepareNewGame() {
    if (auto* music = Engine::current().FindObjectOfType<GameMusicPlayer>()) {
        music->advanceTrack = true;
        music->paused = false;
    }
    CancelInvoke("CountGameTime");
    CancelInvoke("Count");
    spawner.Reset();
    results.Reset();
    endless.Reset();
    BuildArena();
    if (!buildFailure.empty()) {
        // Said on screen; a headless run ends on it with one line.
        trace::Emit("unbuilt", {{"reason", buildFailure}});
        // Returning here skips PREGAME, and StartGame refuses to run as long as buildFailure is
        // set.
        return;
    }
    lbResult.text = "";
    lbGameTime.text = "0";
    lbGameKill.text = IngameText("killz") + "0";
    joyButtonsVisible = false;
    GameMode mode = MatchMode();
    if (mode == GameMode::NORMAL)
        killGroupVisible = results.KillTarget() > 0;
    else if (mode == GameMode::ENDLESS) {
        killGroupVisible = true;
        // Drawn once per game, not per drop. The upper bound of Range is exclusive, so the
        // interval is 10 to 14 seconds, with a first try after 1 second. SpawnOneWeapon itself
        // does nothing while the piece isn't solid.
        int every = Engine::current().random().Range(10, 15);
        InvokeRepeating("SpawnOneWeapon", 1, every, [this] { spawner.SpawnOneWeapon(); });
        endless.introRoutine.Stop();
        endless.introRoutine = StartCoroutine(endless.StartAfterIntro());
    } else
        killGroupVisible = false;
    SupplyBox::DestroyAll();
    crateDropTimes.clear();
    // Our schedule: a crate a little way into a campaign fight, another at 40 s.
    if (mode == GameMode::NORMAL) crateDropTimes = {25, 40};
    SetState(GameplayState::PREGAME);
}

// Both places that can hold a piece are emptied, since the last match may have been of the other
// kind. Clearing the lists right after the Destroy calls keeps the rest of this frame from finding
// the old fighters in them.
void GameplayController::ClearArena() {
    for (auto& p : players)
        if (Stickman* st = p.get()) Destroy(st->gameObject());
    players.clear();
    for (auto& w : weapons)
        if (Weapon* wp = w.get()) Destroy(wp->gameObject());
    weapons.clear();
    if (Map* m = mapController.get()) {
        if (GameObject* piece = m->pieceObject.get()) Destroy(piece);
        m->pieceObject.reset();
    }
    if (endless.data) {
        if (GameObject* piece = endless.data->pieceObject.get()) Destroy(piece);
        endless.data->pieceObject.reset();
    }
}

// Order matters: the piece comes first because it holds the markers, and the player's fighter
// precedes the bots, which take it as their target when they are spawned. A failure leaves its
// reason in buildFailure and returns.
void GameplayController::BuildArena() {
    ClearArena();
    playerFighter.reset();  // destroyed above, though it reads as alive until the frame ends
    buildFailure.clear();
    if (!mapController) mapController = gameObject()->AddComponent<Map>();
    Map& map = *mapController;
    GameConfig* cfg = GameConfig::Instance();
    GameMode mode = MatchMode();
    if (mode == GameMode::ENDLESS) {
        GameData* gd = GameData::Instance();
        endless.data.emplace(0, 1, gd ? gd->PrefabUnlocks() : std::vector<int>{0}, false, false);
        if (gd && gd->unlockAll) {
            endless.data->pieceIds = spawner.AllPieceIds();
        }
        map.data.reset();
        if (spawner.mapPoolPrefab.empty()) {
            buildFailure = "there are no map pieces";
            return;
        }
        spawner.SpawnPiece(0);
        endless.SpawnPlayer(GameConfig::UsingHero());
        trace::Emit("stage", {{"mapStage", 0}, {"botStage", 1}});
    } else {
        // CurrentPiece looks at the endless data first, so a leftover value would hide the piece
        // of this level.
        endless.data.reset();
        GameData* gd = GameData::Instance();
        int world = cfg ? cfg->selectingWorld : 0;
        int level = cfg ? cfg->selectingLevel : 0;
        map.data = gd ? gd->GetMap(world, level) : std::nullopt;
        if (!map.data) {
            buildFailure =
                "no level " + std::to_string(world) + ":" + std::to_string(level) + " in the level document";
            if (gd && !gd->LevelsProblem().empty()) buildFailure += " (" + gd->LevelsProblem() + ")";
            return;
        }
        if (spawner.mapPoolPrefab.empty()) {
            buildFailure = "there are no map pieces";
            return;
        }
        if (map.data->prefabs.empty()) {
            LogError("level ", world, ":", level, " names no map piece; using the first piece");
            map.data->prefabs = {0};
        }
        map.pieceIndex = 0;
        spawner.SpawnPiece(map.data->prefabs[0]);
        spawner.SpawnPlayerForLevel(mode == GameMode::TRYFREE);
        // SpawnBots now takes the bots whose order is 0; ReleaseAfterCount moves on to wave 1.
        map.wave = 0;
    }
    if (!playerFighter) {
        buildFailure = "the player's fighter could not be built from the fighter template";
        return;
    }
    spawner.SpawnBots();
    spawner.SpawnWeapon();
    // ReleaseAfterCount takes 0 as the sign that this match has not been released before.
    gameTimeRun = 0;
    CancelInvoke("CountGameTime");
    CancelInvoke("Count");
}

// ---- countdown and clock ----

void GameplayController::StartGame() {
    if (!buildFailure.empty()) return;
    endless.introRoutine.Stop();
    StartCount();
    GameData* gd = GameData::Instance();
    if (auto* hud = IngameUIController::Instance()) {
        if (gd)
            hud->SetBoosters(gd->HealBooster(), gd->ShieldBooster(), gd->BuffBooster(), gd->WeaponBooster());
        hud->SetPlayerHealth(1);
        hud->SetEnemyHealth(1);
    }
    joyButtonsVisible = true;
    if (instantKillObject) instantKillObject->SetActive(true);
    if (CameraFollow* cam = CameraFollow::Instance()) cam->allowFollow = true;
    if (Controller* ctl = Controller::Instance()) ctl->ChangeControl();
    SetState(GameplayState::PLAYING);
}

// Used at the start and again after an endless continue, so it freezes everyone first. The 3 is
// shown right here and the first tick follows 0.75 s later; the release comes on the fourth tick,
// after 4 x 0.75 = 3 s.
void GameplayController::StartCount() {
    if (auto* hud = IngameUIController::Instance())
        hud->ShowDropWeapon(playerFighter && playerFighter->HasWeapon());
    for (auto& p : players)
        if (Stickman* s = p.get())
            if (auto* m = s->movement.get()) m->Freeze();
    timeCount = 3;
    if (countdownSource && GameConfig::Sound() > 0) {
        countdownSource->volume = GameConfig::Sound();
        countdownSource->PlayOneShot(countdownClips[2]);
    }
    lbTimeCount.visible = true;
    lbTimeCount.text = "3";
    ++lbTimeCount.growReplays;
    trace::Emit("beat", {{"label", "3"}});
    // A second repeating Count would run the numbers down twice as fast.
    CancelInvoke("Count");
    InvokeRepeating("Count", 0.75, 0.75, [this] { Count(); });
    groupItemVisible = false;
}

// timeCount goes 2, 1, 0, -1 over the four ticks. At 0 the fight text appears and stays for one
// more tick; only at -1 does the method get past the early return and release the match.
void GameplayController::Count() {
    timeCount -= 1;
    // The trace keeps the English word whatever the language; the screen says it in the player's.
    std::string plain, shown;
    if (timeCount <= 0) {
        plain = MatchText("fight") + "!";
        shown = IngameText("fight") + "!";
    } else {
        if (countdownSource && GameConfig::Sound() > 0 &&
            timeCount < static_cast<int>(countdownClips.size())) {
            countdownSource->volume = GameConfig::Sound();
            countdownSource->PlayOneShot(countdownClips[timeCount]);
        }
        plain = shown = std::to_string(timeCount);
    }
    lbTimeCount.text = "[b]" + shown;
    ++lbTimeCount.growReplays;
    trace::Emit("beat", {{"label", plain}});
    if (timeCount >= 0) return;
    // Release: the level's piece turns solid (its traps restart with the traps work).
    if (MapPrefab* piece = spawner.CurrentPiece()) piece->SetSolid(true);
    CancelInvoke("Count");
    lbTimeCount.visible = false;
    ReleaseAfterCount();
}

void GameplayController::ReleaseAfterCount() {
    GameMode mode = MatchMode();
    if (mode == GameMode::NORMAL) {
        for (auto& w : weapons)
            if (Weapon* wp = w.get())
                if (auto* b = wp->GetComponent<Rigidbody>()) b->SetKinematic(false);
        // Only the first release brings in wave 1: StartGameTime below sets the clock going, so
        // gameTimeRun is above 0 by a later countdown. The new bots join players before the loop
        // that looks for sleepers.
        if (gameTimeRun == 0 && mapController) {
            mapController->wave = 1;
            spawner.SpawnBots();
        }
    } else if (mode == GameMode::ENDLESS) {
        // In an endless match SpawnWeapon returns while the piece isn't solid, so this call
        // depends on Count having turned it solid just before.
        spawner.SpawnWeapon();
        for (auto& w : weapons)
            if (Weapon* wp = w.get())
                if (auto* b = wp->GetComponent<Rigidbody>()) b->SetKinematic(false);
    }
    if (mode != GameMode::TRYFREE) groupItemVisible = true;
    StartGameTime();
    trace::Emit("release");
    if (mode != GameMode::ENDLESS) TrapRestart::StartNewAll(*gameObject()->scene());
    SpikeBridge::StartSwingAll(*gameObject()->scene());
    // One bot whose brain isn't ready to attack is enough to keep all fighters frozen: sleeping
    // enemies are marked on the HUD and DefreezeAndPlay isn't called from here.
    bool anyAsleep = false;
    for (auto& p : players) {
        Stickman* s = p.get();
        if (!s || !s->isBot || !s->brain || s->brain->readyAttack) continue;
        anyAsleep = true;
        if (auto* hud = IngameUIController::Instance())
            hud->ShowSleepingEnemy(s->hip ? s->hip->transform().position() : Vec2{}, s);
    }
    if (auto* hud = IngameUIController::Instance())
        hud->ShowDropWeapon(playerFighter && playerFighter->HasWeapon());
    if (!anyAsleep) DefreezeAndPlay();
}

void GameplayController::DefreezeAndPlay() {
    if (CameraFollow* cam = CameraFollow::Instance()) cam->ResetPosistion();
    for (auto& p : players)
        if (Stickman* s = p.get())
            if (auto* m = s->movement.get()) m->DeFreeze();
    trace::Emit("defreeze");
}

// Cancels first, because two timers would count two per second. gameTimeRun isn't reset, so after
// a continue the clock goes on from where it stood.
void GameplayController::StartGameTime() {
    CancelInvoke("CountGameTime");
    InvokeRepeating("CountGameTime", 0, 1, [this] { CountGameTime(); });
}

void GameplayController::CountGameTime() {
    gameTimeRun += 1;
    lbGameTime.text = "[b]" + std::to_string(gameTimeRun);
    SupplyBox::CheckDrop(*this);
}

// The clock and countdown timers aren't cancelled, so ResumeGame has nothing to start again.
void GameplayController::PauseGame() {
    joyButtonsVisible = false;
    SetState(GameplayState::PAUSE);
}

void GameplayController::ResumeGame() {
    joyButtonsVisible = !results.Decided();
    SetState(GameplayState::PLAYING);
}

// Call it after the new piece is stored, since it reads CurrentPiece; with no piece the old
// background stays.
void GameplayController::ChangeBG() {
    if (MapPrefab* piece = spawner.CurrentPiece()) backgroundIndex = static_cast<int>(piece->prefabWorld);
}

}  // namespace rb
