// What follows a death: kills and coins, waves, victory or defeat, and leaving the match.
#include "match/MatchResults.h"

#include <algorithm>

#include "ai/StickmanAI.h"
#include "fighter/Stickman.h"
#include "fighter/StickmanMovement.h"
#include "fighter/StickmanPart.h"
#include "fx/CameraShake.h"
#include "fx/Effects.h"
#include "levels/Map.h"
#include "levels/MapPrefab.h"
#include "levels/Traps.h"
#include "match/Camera.h"
#include "match/Controller.h"
#include "match/EndlessContinuePanel.h"
#include "match/GameplayController.h"
#include "match/IngameUIController.h"
#include "match/MatchTexts.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Trace.h"
#include "platform/physics/Physics.h"
#include "progress/DailyMission.h"
#include "progress/GameConfig.h"
#include "progress/GameData.h"
#include "progress/Session.h"
#include "services/Bridge.h"

namespace rb {

namespace {
// The match on its way out. While its interstitial shows, another press (next, restart, menu)
// must not change the selection again or load a second scene.
Ref<GameplayController> leavingMatch;

// True for the first press that leaves this match, false for the ones after it. Nothing clears
// leavingMatch: the next match runs under its own controller, which does not compare equal, so its
// first press passes again.
bool StartLeaving(GameplayController* gc) {
    if (leavingMatch.get() == gc) return false;
    leavingMatch = gc;
    return true;
}

// A load asked for while a fade runs is dropped, and the match would never leave: it waits.
Routine LoadWhenNoFade(std::string scene) {
    // The scene name is taken by value, so the coroutine frame keeps its own copy across the wait;
    // a reference could dangle once the caller has returned.
    co_await WaitUntil{[] { return !Engine::current().fading(); }};
    Engine::current().LoadSceneWithFade(scene);
}

// The interstitial first; the scene changes once it has closed, or at once when none shows. A
// match that is gone by then (another scene was loaded) loads nothing.
void LoadAfterInterstitial(GameplayController* gc, std::string scene, bool fromPause) {
    // The callback may run long after the button press, so it holds a Ref and asks it again
    // instead of keeping the raw pointer.
    Ref<GameplayController> self = gc;
    auto load = [self, scene = std::move(scene), fromPause] {
        GameplayController* g = self.get();
        if (!g) return;
        // A paused match stays still under the ad and wakes only to leave.
        if (fromPause || Time::timeScale() == 0) Time::SetTimeScale(1);
        g->StartCoroutine(LoadWhenNoFade(scene));
    };
    if (Bridge* b = Bridge::Instance())
        b->ShowInterstitial(std::move(load));
    else
        load();
}

// Every few finished matches the hero offer opens over the result, whether or not it was due.
void OpenForcedSaleOffer() {
    if (matchExits.offerHeroSale)
        matchExits.offerHeroSale();
    else
        LogInfo("the hero offer is due, but nothing above the match offers it");
}
}  // namespace

// Only the decision and the snapshot go. lastWin and stars keep their values until PostGame writes
// them, enemyHealthAtStart until the next RecountEnemyHealth.
void MatchResults::Reset() {
    decided_ = false;
    playerSnapshot = {};
}

// Zero means no kill target: OnPlayerDie looks at a target only when it is 1 or more.
int MatchResults::KillTarget() const {
    return match_.mapController ? match_.mapController->KillTarget() : 0;
}

// PostGame copies these at once because a dead fighter's object is destroyed after 1 second, while
// the result comes up after 2. With no fighter left, the snapshot stays as it was.
void MatchResults::SnapshotPlayer() {
    if (Stickman* p = match_.playerFighter.get()) {
        playerSnapshot.killCount = p->killCount;
        playerSnapshot.boosted = p->boosted;
        playerSnapshot.currentHealth = p->currentHealth;
        playerSnapshot.maxHealth = p->maxHealth;
        playerSnapshot.alive = p->IsAlive();
    }
}

// SpawnFighter hooks this to each fighter's onDied, so it handles bots and the player alike. The
// clean-up at the top runs in any state; kills, waves and the result follow only while the match
// is PLAYING.
void MatchResults::OnPlayerDie(Stickman* s, Stickman* attacker) {
    (void)attacker;
    if (!s) return;
    // The object lives one more second, so the code below can still read the victim's brain and
    // torso.
    Destroy(s->gameObject(), 1.0);
    // Drops the victim and any refs already gone. This has to come before the size test below,
    // which counts the fighters still standing.
    std::erase_if(match_.players, [s](const Ref<Stickman>& r) { return !r || r.get() == s; });
    match_.onFighterDied.Raise(s);
    // PostGame leaves the state alone for two seconds, so a bot that dies in that time still
    // counts as a kill and pays coins; decided_ keeps it from changing the result.
    if (match_.State() != GameplayState::PLAYING) return;
    GameMode mode = MatchMode();
    Map* map = match_.mapController.get();
    // One death of either side ends this mode, and it is a win when the dead fighter is a bot.
    if (mode == GameMode::TRYFREE) {
        PostGame(s->isBot);
        return;
    }
    if (s->isBot) {
        Stickman* player = match_.playerFighter.get();
        // The kill goes to the player whoever struck the blow, since the attacker is not looked
        // at.
        if (player) player->killCount += 1;
        int kills = player ? player->killCount : 0;
        match_.lbGameKill.text = IngameText("killz") + std::to_string(kills);
        if (mode == GameMode::NORMAL) {
            AddDailyMission(DailyMission::KILL_CAMPAIGN_MODE, 1);
            int coins = s->brain ? s->brain->moneyKill : 0;
            if (auto* hud = IngameUIController::Instance())
                hud->ShowFlyingText(s->torso ? s->torso->transform().position() : Vec2{},
                                    "+" + std::to_string(coins));
            if (GameData* gd = GameData::Instance()) gd->AddCoin(coins);
            trace::Emit("kill", {{"coins", coins}, {"kills", kills}});
            // The list includes the player, so with the player alive more than one entry means a
            // bot is left. The wave then goes on without testing for its end.
            if (match_.players.size() > 1) {
                // Bots may be spawned with readyAttack off. Once none of those left has it on, all
                // of them are woken, or the player would face a wave that never attacks.
                bool anyReady = false;
                for (auto& p : match_.players)
                    if (Stickman* b = p.get(); b && b->isBot && b->brain && b->brain->readyAttack)
                        anyReady = true;
                if (!anyReady)
                    for (auto& p : match_.players)
                        if (Stickman* b = p.get(); b && b->isBot && b->brain) b->brain->readyAttack = true;
                return;
            }
            bool more = false;
            if (map) {
                int need = map->KillTarget();
                int survive = map->SurviveSeconds();
                // Any one of three reasons brings another wave: kills short of the target (7 of
                // 10), survival time not yet reached, or a wave number still below maxOrder. The
                // level is won when none of them holds.
                more = (need >= 1 && kills < need) || (survive >= 1 && match_.gameTimeRun < survive) ||
                       (map->data && map->wave < map->data->maxOrder);
            }
            if (more) {
                // The earlier transition is stopped first, so two of them never move pieces and
                // spawn bots at once.
                match_.waveRoutine.Stop();
                match_.waveRoutine = match_.StartCoroutine(NextWave(0.75f));
            } else {
                PostGame(true);
            }
        } else {
            match_.endless.OnKill(s);
        }
        return;
    }
    if (mode == GameMode::NORMAL) {
        // The player's own death can still win a campaign level: its first mission decides.
        // Without a map, missions or a fighter to judge, it is a loss.
        bool won = false;
        if (map && map->data && !map->data->missions.empty() && match_.playerFighter)
            won =
                map->data->missions[0].IsAchieved(*match_.playerFighter, match_.gameTimeRun, map->BotCount());
        PostGame(won);
    } else {
        PostGame(false);
    }
}

// Hits the first fighter in the list that is on another side than the caller. It returns right
// after the hit because a death erases from players in OnPlayerDie, and this loop could not go on
// over the changed list.
void MatchResults::KillOneEnemy(Stickman* caller) {
    if (!caller) return;
    for (auto& p : match_.players) {
        Stickman* s = p.get();
        if (s && s->allyFlag != caller->allyFlag) {
            s->TakeDamage(caller, 262144, nullptr);
            return;
        }
    }
}

// The sum starts at 1 so the ratio never divides by zero. Two bots of 100 give 201, and at full
// health the ratio is 200 / 201, a little under 1.
void MatchResults::RecountEnemyHealth() {
    int total = 1;
    for (auto& p : match_.players)
        if (Stickman* s = p.get(); s && s->isBot) total += s->maxHealth;
    enemyHealthAtStart = total;
}

// Dead bots have already left the list, so only the living add to the sum.
int MatchResults::EnemyHealthLeft() const {
    int total = 0;
    for (auto& p : match_.players)
        if (Stickman* s = p.get(); s && s->isBot) total += s->currentHealth;
    return total;
}

float MatchResults::EnemyHealthRatio() const {
    return static_cast<float>(EnemyHealthLeft()) / static_cast<float>(std::max(1, enemyHealthAtStart));
}

// Decides the match. Progress, stars and counters are written right away; the state change and the
// offers wait for EnterPostGame two seconds later.
void MatchResults::PostGame(bool win) {
    GameMode mode = MatchMode();
    // Nothing ends while the endless continue offer is about to open.
    if (mode == GameMode::ENDLESS && match_.endless.continueOpening) return;
    // A match is decided once: a death in the two seconds before the result must not turn a
    // win into a loss or count the run twice.
    if (decided_) return;
    decided_ = true;
    lastWin = win;
    match_.joyButtonsVisible = false;
    if (Controller* ctl = Controller::Instance()) ctl->attackPadDown = false;
    match_.CancelInvoke("CountGameTime");
    match_.CancelInvoke("Count");
    SnapshotPlayer();
    GameConfig* cfg = GameConfig::Instance();
    GameData* gd = GameData::Instance();
    if (mode == GameMode::ENDLESS) {
        match_.lbResult.text = IngameText("gameover");
        AddDailyMission(DailyMission::PLAY_ENDLESS, 1);
        match_.endless.OnPostGame();
    } else {
        match_.lbResult.text = IngameText(win ? "win" : "loose");
    }
    // Cleared first, so a loss or a match outside the campaign reports no stars from an earlier
    // win.
    stars = 0;
    if (win && mode == GameMode::NORMAL && cfg && gd) {
        gd->UnlockNextLevel(cfg->selectingWorld, cfg->selectingLevel);
        Map* map = match_.mapController.get();
        if (map && map->data && match_.playerFighter) {
            // One star for each mission achieved among the first three: the first and third met
            // gives 2. A level with fewer missions can give only that many.
            size_t n = std::min<size_t>(3, map->data->missions.size());
            for (size_t i = 0; i < n; ++i)
                if (map->data->missions[i].IsAchieved(*match_.playerFighter, match_.gameTimeRun,
                                                      map->BotCount()))
                    ++stars;
        }
        gd->SaveStar(cfg->selectingWorld, cfg->selectingLevel, stars);
    }
    trace::Emit("postgame", {{"win", win},
                             {"seconds", match_.gameTimeRun},
                             {"stars", stars},
                             {"kills", playerSnapshot.killCount}});
    if (auto* hud = IngameUIController::Instance()) hud->ShowDropWeapon(false);
    match_.groupItemVisible = false;
    if (match_.instantKillObject) match_.instantKillObject->SetActive(false);
    if (CameraFollow* cam = CameraFollow::Instance()) cam->allowFollow = false;
    LossStreak& streak = Session::Current().lossStreak;
    // Goes up with each decided match, won or lost. With lossesBeforeOffer at 3, the third one
    // sets it back to 0 and books an offer.
    streak.losses += 1;
    if (streak.losses >= streak.lossesBeforeOffer) {
        streak.losses = 0;
        saleOffers += 1;  // the offer opens over the result (EnterPostGame)
    }
    match_.CancelInvoke("SpawnOneWeapon");
    match_.Invoke("EnterPostGame", 2.0, [this] { EnterPostGame(); });
}

void MatchResults::EnterPostGame() {
    match_.SetState(GameplayState::POSTGAME);
    if (!lastWin && MatchMode() == GameMode::NORMAL) CountLossTowardsHeroHelp();
    // After the state change: opened earlier, it would sit over a fight that is still moving.
    if (saleOffers > 0) OpenForcedSaleOffer();
}

// Counts campaign losses on one level. From the 3 and false that NextLevel sets, the first loss
// makes it 2 and only marks the replay, the second makes it 1, and the third reaches 0 and books
// help. The counter then starts at 5, so the next help takes five more losses.
void MatchResults::CountLossTowardsHeroHelp() {
    LossStreak& streak = Session::Current().lossStreak;
    streak.sameLevelLossesBeforeHelp -= 1;
    if (!streak.replayingSameLevel) {
        streak.replayingSameLevel = true;
        return;
    }
    if (streak.sameLevelLossesBeforeHelp <= 0) {
        streak.sameLevelLossesBeforeHelp = 5;
        heroHelpOffers += 1;
        trace::Emit("herohelp");
    }
}

// Not a coroutine itself: the mode is read at the call, and the routine of the chosen branch is
// handed back.
Routine MatchResults::NextWave(float delay) {
    if (MatchMode() == GameMode::ENDLESS) return match_.endless.NextStage(delay);
    return NextWaveCampaign(delay);
}

Routine MatchResults::NextWaveCampaign(float delay) {
    Map* map = match_.mapController.get();
    match_.CancelInvoke("CountGameTime");
    // Range leaves out its upper bound, as the index draws in the spawner rely on, so the key runs
    // from call1 to call6.
    match_.lbResult.text = IngameText("call" + std::to_string(Engine::current().random().Range(1, 7)));
    if (Stickman* p = match_.playerFighter.get())
        if (auto* m = p->movement.get()) m->Freeze();
    if (map) map->NextWave();
    trace::Emit("wave", {{"wave", map ? map->wave : 0}});
    // Without a map or its data this is 1 and the short path below is taken, which is why the code
    // after it may use map unchecked.
    size_t pieces = map && map->data ? map->data->prefabs.size() : 1;
    if (pieces <= 1) {
        // The same piece again: its traps go back to where they started.
        TrapRestart::RestartAll(*match_.gameObject()->scene());
        co_await WaitForSeconds{delay};
        match_.lbResult.text = "";
        StartNextWave();
        co_return;
    }
    // The old piece slides out, the new one in, and the player is carried across.
    co_await WaitForSeconds{1.7};
    // Held separately because map->pieceObject is pointed at the new piece before the old one is
    // destroyed.
    Ref<GameObject> oldPiece = map->pieceObject;
    int id = map->CurrentPrefabId();
    const Template* t = match_.spawner.PieceTemplate(id);
    if (!t && !match_.spawner.mapPoolPrefab.empty()) {
        LogError("no map piece with id ", id, "; using the first piece");
        t = &match_.spawner.mapPoolPrefab[0];
    }
    // The new piece is made before the old one slides out, so both exist during the change.
    GameObject* next = t ? Instantiate(*t, {0, 0}, 0) : nullptr;
    if (GameData* gd = GameData::Instance()) gd->AddPrefabUnlock(id);
    if (MapPrefab* old = oldPiece ? oldPiece->GetComponent<MapPrefab>() : nullptr)
        if (PieceSlide* tw = old->slider.get()) tw->SlideOut();
    // Half of the remaining wait. With the 0.75 that OnPlayerDie passes, the player is carried
    // after 1.7 + 0.65 + 0.65 = 3.0 seconds. The max keeps a delay under 0.1 from going negative.
    co_await WaitForSeconds{std::max(0.0f, delay - 0.1f)};
    if (!next) {
        StartNextWave();
        co_return;
    }
    // Must be set before StartNextWave, because SpawnBots finds its markers through the current
    // piece.
    map->pieceObject = next;
    MapPrefab* piece = next->GetComponent<MapPrefab>();
    // Without a player marker the fighter lands at the origin.
    Vec2 target = piece ? piece->RandomPlayerMarker().value_or(Vec2{}) : Vec2{};
    co_await WaitForSeconds{std::max(0.0f, delay - 0.1f)};
    // The fighter is fetched again after the waits, as it may be gone by now, and it is moved
    // before the old piece is destroyed.
    if (Stickman* p = match_.playerFighter.get()) match_.spawner.CarryFighter(p, target);
    match_.lbResult.text = "";
    if (oldPiece) Destroy(oldPiece.get());
    if (piece) piece->SetSolid(false);
    StartNextWave();
}

// Last step of the campaign transition, whichever path it took. Campaign bots are spawned frozen,
// and they are in place before StartCount is called.
void MatchResults::StartNextWave() {
    match_.ChangeBG();
    match_.spawner.SpawnBots();
    match_.StartCount();
    if (MatchMode() == GameMode::ENDLESS)
        if (Stickman* p = match_.playerFighter.get()) p->Heal();
}

void MatchResults::NextLevel() {
    if (!StartLeaving(&match_)) return;
    trace::Emit("leave", {{"to", "next"}});
    // A new level starts the hero-help count afresh; Restart leaves it alone, so repeated losses
    // on one level add up.
    Session::Current().lossStreak.sameLevelLossesBeforeHelp = 3;
    Session::Current().lossStreak.replayingSameLevel = false;
    GameConfig* cfg = GameConfig::Instance();
    GameData* gd = GameData::Instance();
    if (cfg && gd) {
        cfg->selectingLevel += 1;
        // Past the last level of a world the next world begins: with 10 levels, level 9 becomes 10
        // and turns into level 0 of the following world, provided there is one.
        if (cfg->selectingLevel >= gd->GetLevelCount(cfg->selectingWorld) &&
            cfg->selectingWorld < gd->GetWorldCount() - 1) {
            cfg->selectingWorld += 1;
            cfg->selectingLevel = 0;
        }
    }
    LoadAfterInterstitial(&match_, "gameplay", false);
}

// The selection is not touched, so the gameplay scene comes up with the same level.
void MatchResults::Restart() {
    if (!StartLeaving(&match_)) return;
    trace::Emit("leave", {{"to", "restart"}});
    LoadAfterInterstitial(&match_, "gameplay", Time::timeScale() == 0);
}

void MatchResults::ToMenu() {
    if (!StartLeaving(&match_)) return;
    if (GameConfig* cfg = GameConfig::Instance()) cfg->fromGameplay = true;
    // Campaign matches go back to the level selection, matches of any other route to Home.
    const char* scene = Session::Current().request.route != MatchRoute::Campaign ? "Home" : "SelectLv";
    trace::Emit("leave", {{"to", scene}});
    LoadAfterInterstitial(&match_, scene, true);
}

// The one way out without an interstitial. It goes around LoadAfterInterstitial, so it has to set
// the time scale back to 1 itself.
void MatchResults::ToDirectMenu() {
    if (!StartLeaving(&match_)) return;
    Time::SetTimeScale(1);
    if (GameConfig* cfg = GameConfig::Instance()) cfg->fromGameplay = false;
    trace::Emit("leave", {{"to", "menu"}});
    match_.StartCoroutine(LoadWhenNoFade("menu"));
}

}  // namespace rb
