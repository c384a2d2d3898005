// The endless run: stages on pieces from the shuffle bag, tiers that grow, coins per kill, the
// best score and the one continue.
#include <algorithm>

#include "ai/StickmanAI.h"
#include "fighter/Stickman.h"
#include "fighter/StickmanHolder.h"
#include "fighter/StickmanMovement.h"
#include "fx/CameraShake.h"
#include "fx/Effects.h"
#include "levels/Map.h"
#include "levels/MapPrefab.h"
#include "match/Camera.h"
#include "match/GameplayController.h"
#include "match/IngameUIController.h"
#include "match/MatchTexts.h"
#include "match/PanelContinueEndless.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Trace.h"
#include "platform/physics/Physics.h"
#include "progress/DailyMission.h"
#include "progress/GameConfig.h"
#include "progress/GameData.h"
#include "progress/HeroTable.h"
#include "progress/Session.h"
#include "sound/GameMusicPlayer.h"
#include "weapons/Weapon.h"

namespace rb {

namespace {
// The interface may not have the new-best indication yet; call it only where it exists.
template <class Hud>
void ShowNewHighScore(Hud* hud, int kills) {
    // The check is made at compile time and needs Hud to be a template parameter: in a plain
    // function, naming a missing member would be an error. Without the method this function does
    // nothing.
    if constexpr (requires { hud->EndLessShowNewHighScore(kills); }) hud->EndLessShowNewHighScore(kills);
}

void FreezeFighter(Stickman* s) {
    if (s)
        if (auto* m = s->movement.get()) m->Freeze();
}
}  // namespace

int GameplayController::EndlessScore() const {
    if (Stickman* p = controlStickman.get()) return p->killCount;
    return playerSnapshot.killCount;
}

// StartGame opens the countdown, so the release comes about 1.65 + 3 = 4.65 s after this routine
// starts.
Routine GameplayController::chayStartEndLess() {
    co_await WaitForSeconds{1.65};
    StartGame();
}

// Draws a random player marker and makes the fighter frozen, so it waits for the end of the
// countdown. The result may be null, which chaychay handles by ending the run.
Stickman* GameplayController::SpawnPlayerEndless(int hero) {
    MapPrefab* piece = currentPiece();
    Vec2 spawn{};
    if (piece && !piece->playerSpawnPosition.empty()) {
        const auto& markers = piece->playerSpawnPosition;
        spawn = markers[Engine::current().random().Range(0, static_cast<int>(markers.size()))];
    } else {
        LogError("the endless piece has no player marker; the fighter starts at the origin");
    }
    return spawnStickman(
        {.position = spawn, .hero = hero, .scale = HeroTable::Current().Scale(hero, false), .frozen = true});
}

// Tries to place botStage bots from a private copy of the markers. Each used marker leaves the
// copy, so one call doesn't use the same entry twice, and a bot that gets no marker is left out.
void GameplayController::SpawnBotsEndless() {
    MapPrefab* piece = currentPiece();
    if (!piece || !endlessModeData) return;
    EndlessData& e = *endlessModeData;
    Random& rnd = Engine::current().random();
    std::vector<Vec2> copy = piece->botSpawnPosition;
    for (int i = 0; i < e.botStage; ++i) {
        // 1.
        int weapon = -1;
        // The roll is 0 to 99, so a pickUpChance of 30 arms a bot on rolls 0 to 29, 30 times in
        // 100. Otherwise the id stays -1, which means no weapon.
        if (e.weaponEquip && rnd.Range(0, 100) < e.pickUpChance) weapon = rnd.Range(0, e.weaponPool);
        // 2.
        std::optional<Vec2> marker = GetSpawnPosition(copy, false);
        if (marker) {
            auto it = std::find(copy.begin(), copy.end(), *marker);
            if (it != copy.end()) copy.erase(it);
            // 3.
            spawnStickman({.position = *marker,
                           .bot = true,
                           .color = Color::Black(),
                           .health = 50,
                           .weapon = weapon,
                           .frozen = true,
                           .difficulty = e.BotDifficulty(),
                           .bounty = 20});
        }
        e.botCount += 1;
    }
}

// Pays the coins first, then decides whether the stage is over, then compares the score with the
// best. The player's fighter may be missing, hence the guard on its kill count.
void GameplayController::OnEndlessKill(Stickman* bot) {
    if (!endlessModeData) endlessModeData.emplace();
    Stickman* player = controlStickman.get();
    int kills = player ? player->killCount : 0;
    // 2.
    int coins = endlessModeData->CoinsPerKill();
    if (auto* hud = IngameUIController::instance())
        hud->ShowFlyingText(bot->torso ? bot->torso->transform().position() : Vec2{},
                            "+" + std::to_string(coins));
    GameData* gd = GameData::instance();
    if (gd) gd->AddCoin(coins);
    trace::Emit("kill", {{"coins", coins}, {"kills", kills}, {"mapStage", endlessModeData->mapStage}});
    // 3.
    bool botsLeft = std::any_of(players.begin(), players.end(), [](const Ref<Stickman>& r) {
        Stickman* s = r.get();
        return s && s->isBot && s->isAlive();
    });
    // Either way the stage moves on once: directly, or through stagePending_, which chaychay reads
    // and clears after the respawn.
    if (!botsLeft) {
        // With the offer open there is no fighter to carry: the stage moves on after the continue.
        if (pcontinue && pcontinue->open())
            stagePending_ = true;
        else
            StartStageTransition();
    }
    // 4. The best is stored at once, so leaving mid-run keeps it.
    if (gd && kills >= gd->EndlessBest()) {
        // Reaching the best is enough for the notice, but only beating it is stored: with a best
        // of 12, kill 12 shows it and kill 13 writes 13.
        if (kills > gd->EndlessBest()) gd->SetEndlessBest(kills);
        endlessNewBest = true;
        if (onEndlessNewBest) onEndlessNewBest(kills);
        ShowNewHighScore(IngameUIController::instance(), kills);
    }
}

void GameplayController::StartStageTransition() {
    // Two transitions at once would both swap the piece, so a running one is stopped first.
    cTweenMap.Stop();
    cTweenMap = StartCoroutine(coroTweenMap(0.75f));
}

// Works from the snapshot, not the live fighter. OnEndlessKill may have stored this best already,
// so the flag and not the comparison decides about the daily mission.
void GameplayController::OnEndlessPostGame() {
    int kills = playerSnapshot.killCount;
    GameData* gd = GameData::instance();
    if (gd && kills > gd->EndlessBest()) {
        gd->SetEndlessBest(kills);
        endlessNewBest = true;
    }
    if (endlessNewBest) AddDailyMission(DAILY_MISSION::GET_ENDLESS_HIGHSCORE, 1);
    trace::Emit("endless_result", {{"kills", kills},
                                   {"best", gd ? gd->EndlessBest() : kills},
                                   {"newBest", endlessNewBest},
                                   {"mapStage", endlessModeData ? endlessModeData->mapStage : 0},
                                   {"botStage", endlessModeData ? endlessModeData->botStage : 0}});
}

void GameplayController::DestroySnakes() {
    if (Scene* sc = scene())
        for (GameObject* o : sc->FindWithTag("Snake")) Destroy(o);
}

// Moves the run to its next stage without rebuilding the match: the fighter and its held weapon
// are kept, the other weapons and the old piece go. With a delay of 0.75 the timed waits add up to
// 1.7 + 0.65 + 0.65 = 3 s.
Routine GameplayController::coroTweenMapEndless(float delay) {
    if (!endlessModeData) endlessModeData.emplace();
    // 1.
    CancelInvoke("CountGameTime");
    lbWinOrLoose.text = IngameText("call" + std::to_string(Engine::current().random().Range(1, 7)));
    FreezeFighter(controlStickman.get());
    // 2.
    if (state_ != GAMEPLAY_STATE::PLAYING) co_await NextFrame{};
    // 3.
    DestroySnakes();
    // Advanced before the next piece is made, so the trace and the bots spawned later use the new
    // stage's values.
    endlessModeData->NextEndless();
    trace::Emit("stage", {{"mapStage", endlessModeData->mapStage},
                          {"botStage", endlessModeData->botStage},
                          {"pickUpChance", endlessModeData->pickUpChance}});
    Weapon* held = nullptr;
    if (Stickman* p = controlStickman.get(); p && p->Holder) held = p->Holder->CurrentWeapon.get();
    // The predicate also destroys, so a weapon leaves the list and the scene in one step. The held
    // weapon stays in both; with nothing held, the null pointer matches no entry, because null
    // entries are dropped first.
    std::erase_if(weapons, [held](const Ref<Weapon>& r) {
        Weapon* w = r.get();
        if (!w) return true;
        if (w == held) return false;
        Destroy(w->gameObject());
        return true;
    });
    // 4.
    co_await WaitForSeconds{1.7};
    // Kept in a Ref because pieceObject is pointed at the new piece before the old one is
    // destroyed, and because the object could vanish during the waits.
    Ref<GameObject> oldPiece = endlessModeData->pieceObject;
    if (MapPrefab* old = oldPiece ? oldPiece->GetComponent<MapPrefab>() : nullptr)
        if (PieceSlide* tw = old->slider.get()) tw->SlideOut();
    Ref<GameObject> next;
    if (!mapPoolPrefab.empty()) next = Instantiate(mapPoolPrefab[idmap()], {0, 0}, 0);
    // 5.
    co_await WaitForSeconds{std::max(0.0f, delay - 0.1f)};
    if (!next) {
        LogError("no map pieces at all: the stage goes on where it is");
        lbWinOrLoose.text = "";
        OnDoneTweenMap();
        co_return;
    }
    endlessModeData->pieceObject = next;
    MapPrefab* piece = next->GetComponent<MapPrefab>();
    Vec2 target{};
    if (piece && !piece->playerSpawnPosition.empty())
        target = piece->playerSpawnPosition[Engine::current().random().Range(
            0, static_cast<int>(piece->playerSpawnPosition.size()))];
    else
        LogError("the next endless piece has no player marker; the fighter lands at the origin");
    // 6.
    co_await WaitForSeconds{std::max(0.0f, delay - 0.1f)};
    if (GameMusicPlayer* music = GameMusicPlayer::instance()) music->ChuyenCanhGame();
    // Read again instead of kept from before the waits, since the fighter may have died or been
    // replaced meanwhile.
    if (Stickman* p = controlStickman.get()) CarryFighter(p, target);
    lbWinOrLoose.text = "";
    if (oldPiece) Destroy(oldPiece.get());
    OnDoneTweenMap();
}

// Brings the player back after the continue: a new fighter takes over the hero, the kills and the
// bots' attention, and the fallen one is destroyed. Then comes a new countdown or, if the stage
// was already won, the next stage.
Routine GameplayController::chaychay() {
    // 1.
    if (state_ != GAMEPLAY_STATE::PLAYING) co_await NextFrame{};
    // 2.
    DestroySnakes();
    // Taken before the respawn, which makes the new fighter the controlled one. The routine isn't
    // suspended between here and the Destroy below, so the raw pointers are used within one frame.
    Stickman* fallen = controlStickman.get();
    Weapon* held = fallen && fallen->Holder ? fallen->Holder->CurrentWeapon.get() : nullptr;
    for (auto& w : weapons)
        if (Weapon* wp = w.get(); wp && wp != held)
            if (auto* b = wp->GetComponent<Rigidbody>()) b->SetKinematic(false);
    // 3.
    controlStickman2 = fallen;
    // The fighter comes back as it fell: a hero tried for one match stays, and the start weapon
    // bought for this match is neither given nor charged a second time.
    int hero = fallen ? fallen->heroID : GameConfig::UsingHero();
    // The request is put back before the null check, so a failed spawn also leaves it as it was.
    int startWeapon = Session::current().request.startWeapon;
    Session::current().request.startWeapon = -1;
    Stickman* fresh = SpawnPlayerEndless(hero);
    Session::current().request.startWeapon = startWeapon;
    if (!fresh) {
        LogError("no fighter to continue with; the run ends");
        PostGame(false);
        co_return;
    }
    // 4.
    for (auto& p : players)
        if (Stickman* b = p.get(); b && b->isBot && b->sAI) {
            // Has to happen before the fallen fighter is destroyed, or the bots would still aim at
            // it. Slot 0 is where a spawned bot keeps the player; further targets are left alone.
            b->sAI->SetTargetStickman(fresh);
            if (b->sAI->targets.empty())
                b->sAI->targets.push_back(fresh);
            else
                b->sAI->targets[0] = fresh;
        }
    // 5.
    if (fallen) {
        // EndlessScore reads the live fighter, so the earlier kills must move over before the old
        // one goes: 0 on the new fighter and 17 on the fallen one give 17.
        fresh->killCount += fallen->killCount;
        std::erase_if(players, [fallen](const Ref<Stickman>& r) { return !r || r.get() == fallen; });
        Destroy(fallen->gameObject());
    }
    lbGameKill.text = IngameText("killz") + std::to_string(fresh->killCount);
    fresh->Shield();
    if (CameraFollow* cam = CameraFollow::instance()) cam->allowFollow = true;
    trace::Emit("respawn", {{"kills", fresh->killCount}});
    // 6.
    co_await WaitForSeconds{0.65};
    if (stagePending_) {
        // The last bot fell while the offer was open: on to the next stage.
        stagePending_ = false;
        StartStageTransition();
    } else {
        StartCount();
    }
}

}  // namespace rb
