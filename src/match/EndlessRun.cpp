// The endless run: stages on pieces from the shuffle bag, tiers that grow, coins per kill, the
// best score and the one continue.
#include "match/EndlessRun.h"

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
#include "progress/HeroTable.h"
#include "progress/Session.h"
#include "sound/GameMusicPlayer.h"
#include "weapons/Weapon.h"

namespace rb {

namespace {
void FreezeFighter(Stickman* s) {
    if (s)
        if (auto* m = s->movement.get()) m->Freeze();
}
}  // namespace

// stagePending_ has to be cleared with the rest: left over from an earlier match, it would make
// the next continue jump straight to another stage.
void EndlessRun::Reset() {
    newBest = false;
    stagePending_ = false;
    continueOffered = false;
}

bool EndlessRun::OfferContinue(Stickman* s) {
    // Without the offer on screen nobody could decide what follows, so the death goes on as usual.
    if (continueOffered || !continuePanel || match_.results.Decided()) return false;
    // Set before the panel opens, so a further lethal hit gets false and that death goes its usual
    // way. The true returned below goes back through the fighter's interceptLethalHit hook.
    continueOffered = true;
    continuePanel->ShowPanel(s);
    return true;
}

// Once the fighter object is gone, the count comes from the snapshot kept in the match results.
int EndlessRun::Score() const {
    if (Stickman* p = match_.playerFighter.get()) return p->killCount;
    return match_.results.playerSnapshot.killCount;
}

Routine EndlessRun::StartAfterIntro() {
    co_await WaitForSeconds{1.65};
    match_.StartGame();
}

// Serves the continue as well as a plain spawn. The result can be null, which RespawnPlayer checks
// for.
Stickman* EndlessRun::SpawnPlayer(int hero) {
    MapPrefab* piece = match_.spawner.CurrentPiece();
    // Without a player marker the fighter starts at the origin.
    Vec2 spawn{};
    if (!piece)
        LogError("no endless piece; the fighter starts at the origin");
    else
        spawn = piece->RandomPlayerMarker().value_or(Vec2{});
    return match_.spawner.SpawnFighter(
        {.position = spawn, .hero = hero, .scale = HeroTable::Current().Scale(hero, false), .frozen = true});
}

void EndlessRun::SpawnBots() {
    MapPrefab* piece = match_.spawner.CurrentPiece();
    if (!piece || !data) return;
    EndlessData& e = *data;
    Random& rnd = Engine::current().random();
    // Markers are taken out of this copy as bots use them, so two bots of a stage don't share one,
    // while the piece keeps its full list.
    std::vector<Vec2> copy = piece->botSpawnPosition;
    for (int i = 0; i < e.botStage; ++i) {
        int weapon = -1;
        // The chance is rolled only when the tier allows armed bots. With pickUpChance 30, rolls 0
        // to 29 give a weapon and the rest leave -1.
        if (e.weaponEquip && rnd.Range(0, 100) < e.pickUpChance) weapon = rnd.Range(0, e.weaponPool);
        std::optional<Vec2> marker = match_.spawner.FreeMarker(copy, false);
        if (marker) {
            auto it = std::find(copy.begin(), copy.end(), *marker);
            if (it != copy.end()) copy.erase(it);
            match_.spawner.SpawnFighter({.position = *marker,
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

// Pays the coins first, then decides whether the stage is over, then updates the best score. The
// coins follow the current tier: 5 at tier 0, 15 at tier 2.
void EndlessRun::OnKill(Stickman* bot) {
    if (!data) data.emplace();
    Stickman* player = match_.playerFighter.get();
    int kills = player ? player->killCount : 0;
    int coins = data->CoinsPerKill();
    if (auto* hud = IngameUIController::Instance())
        hud->ShowFlyingText(bot->torso ? bot->torso->transform().position() : Vec2{},
                            "+" + std::to_string(coins));
    GameData* gd = GameData::Instance();
    if (gd) gd->AddCoin(coins);
    trace::Emit("kill", {{"coins", coins}, {"kills", kills}, {"mapStage", data->mapStage}});
    // The bot just killed must already count as not alive at this point, or the last kill of a
    // stage would not end it.
    bool botsLeft = std::any_of(match_.players.begin(), match_.players.end(), [](const Ref<Stickman>& r) {
        Stickman* s = r.get();
        return s && s->isBot && s->IsAlive();
    });
    if (!botsLeft) {
        // With the offer open there is no fighter to carry: the stage moves on after the continue.
        if (continuePanel && continuePanel->IsOpen())
            stagePending_ = true;
        else
            StartStageTransition();
    }
    // The best is stored at once, so leaving mid-run keeps it.
    if (gd && kills >= gd->EndlessBest()) {
        // Equalling the best counts as reaching it but needs no store. With a best of 12, the 12th
        // kill sets newBest and announces it; the 13th is the first one written.
        if (kills > gd->EndlessBest()) gd->SetEndlessBest(kills);
        newBest = true;
        if (onNewBest) onNewBest(kills);
        if (auto* hud = IngameUIController::Instance()) hud->ShowNewEndlessBest(kills);
    }
}

void EndlessRun::StartStageTransition() {
    // Stopping the earlier routine first keeps two stage transitions from running side by side.
    match_.waveRoutine.Stop();
    match_.waveRoutine = match_.StartCoroutine(match_.results.NextWave(0.75f));
}

// Works from the results snapshot, so it doesn't need a living fighter. newBest may already be set
// by OnKill, which is why the mission is credited outside the comparison: by then the stored best
// usually equals the kills.
void EndlessRun::OnPostGame() {
    int kills = match_.results.playerSnapshot.killCount;
    GameData* gd = GameData::Instance();
    if (gd && kills > gd->EndlessBest()) {
        gd->SetEndlessBest(kills);
        newBest = true;
    }
    if (newBest) AddDailyMission(DailyMission::GET_ENDLESS_HIGHSCORE, 1);
    trace::Emit("endless_result", {{"kills", kills},
                                   {"best", gd ? gd->EndlessBest() : kills},
                                   {"newBest", newBest},
                                   {"mapStage", data ? data->mapStage : 0},
                                   {"botStage", data ? data->botStage : 0}});
}

void EndlessRun::DestroySnakes() {
    if (Scene* sc = match_.scene())
        for (GameObject* o : sc->FindWithTag("Snake")) Destroy(o);
}

// Runs the change of stage over several waits: freeze the player, raise the tier, clear loose
// weapons, slide the old piece out, bring the next one in, carry the player over and start the
// wave. With a delay of 0.75 the waits add up to 1.7 + 0.65 + 0.65 = 3 seconds.
Routine EndlessRun::NextStage(float delay) {
    if (!data) data.emplace();
    match_.CancelInvoke("CountGameTime");
    match_.lbResult.text = IngameText("call" + std::to_string(Engine::current().random().Range(1, 7)));
    FreezeFighter(match_.playerFighter.get());
    if (match_.State() != GameplayState::PLAYING) co_await NextFrame{};
    DestroySnakes();
    // The tier has to advance before the next wave starts, because SpawnBots reads the bot count,
    // difficulty and weapon chance from data.
    data->NextEndless();
    trace::Emit(
        "stage",
        {{"mapStage", data->mapStage}, {"botStage", data->botStage}, {"pickUpChance", data->pickUpChance}});
    Weapon* held = nullptr;
    if (Stickman* p = match_.playerFighter.get(); p && p->holder) held = p->holder->currentWeapon.get();
    // Returning true drops the entry from the list. References already empty go as well, the
    // weapon in the player's hand stays, and with no held weapon the list ends up empty.
    std::erase_if(match_.weapons, [held](const Ref<Weapon>& r) {
        Weapon* w = r.get();
        if (!w) return true;
        if (w == held) return false;
        Destroy(w->gameObject());
        return true;
    });
    co_await WaitForSeconds{1.7};
    // Kept aside because data->pieceObject is overwritten with the new piece before the old one is
    // destroyed.
    Ref<GameObject> oldPiece = data->pieceObject;
    if (MapPrefab* old = oldPiece ? oldPiece->GetComponent<MapPrefab>() : nullptr)
        if (PieceSlide* tw = old->slider.get()) tw->SlideOut();
    Ref<GameObject> next;
    if (!match_.spawner.mapPoolPrefab.empty())
        next = Instantiate(match_.spawner.mapPoolPrefab[match_.spawner.NextPieceFromBag()], {0, 0}, 0);
    co_await WaitForSeconds{std::max(0.0f, delay - 0.1f)};
    // Without a next piece the wave still starts, so the run doesn't stall; the player is not
    // carried anywhere.
    if (!next) {
        LogError("no map pieces at all: the stage goes on where it is");
        match_.lbResult.text = "";
        match_.results.StartNextWave();
        co_return;
    }
    data->pieceObject = next;
    MapPrefab* piece = next->GetComponent<MapPrefab>();
    // Without a player marker the fighter lands at the origin.
    Vec2 target = piece ? piece->RandomPlayerMarker().value_or(Vec2{}) : Vec2{};
    co_await WaitForSeconds{std::max(0.0f, delay - 0.1f)};
    if (GameMusicPlayer* music = GameMusicPlayer::Instance()) music->PlaySceneChangeSound();
    // The fighter is looked up again after the waits, since it may have gone in the meantime.
    if (Stickman* p = match_.playerFighter.get()) match_.spawner.CarryFighter(p, target);
    match_.lbResult.text = "";
    // Destroyed only after the player has been carried to the new piece.
    if (oldPiece) Destroy(oldPiece.get());
    match_.results.StartNextWave();
}

// Replaces the fallen fighter with a new one while the rest of the arena stays. The old fighter is
// kept until its hero, kills and place as the bots' target have passed to the new one, and only
// then destroyed.
Routine EndlessRun::RespawnPlayer() {
    if (match_.State() != GameplayState::PLAYING) co_await NextFrame{};
    DestroySnakes();
    Stickman* fallen = match_.playerFighter.get();
    Weapon* held = fallen && fallen->holder ? fallen->holder->currentWeapon.get() : nullptr;
    // Hands loose weapons back to the physics simulation; the one still in the fallen fighter's
    // hand is left alone.
    for (auto& w : match_.weapons)
        if (Weapon* wp = w.get(); wp && wp != held)
            if (auto* b = wp->GetComponent<Rigidbody>()) b->SetKinematic(false);
    // The fighter comes back as it fell: a hero tried for one match stays, and the start weapon
    // bought for this match is neither given nor charged a second time.
    int hero = fallen ? fallen->heroId : GameConfig::UsingHero();
    int startWeapon = Session::Current().request.startWeapon;
    Session::Current().request.startWeapon = -1;
    Stickman* fresh = SpawnPlayer(hero);
    // Restored before the null check, so the request is intact even when the spawn fails.
    Session::Current().request.startWeapon = startWeapon;
    if (!fresh) {
        LogError("no fighter to continue with; the run ends");
        match_.results.PostGame(false);
        co_return;
    }
    for (auto& p : match_.players)
        if (Stickman* b = p.get(); b && b->isBot && b->brain) {
            // Bots must be turned to the new fighter before the fallen one is destroyed. Only the
            // first entry of targets is replaced; further ones stay.
            b->brain->SetTargetStickman(fresh);
            if (b->brain->targets.empty())
                b->brain->targets.push_back(fresh);
            else
                b->brain->targets[0] = fresh;
        }
    if (fallen) {
        // Carries the score over: a fighter that fell with 12 kills gives a new one starting at 0
        // a count of 12. This has to precede the label and the trace below, which read the new
        // count.
        fresh->killCount += fallen->killCount;
        // The list entry goes before the object does, and empty references are swept out with it.
        std::erase_if(match_.players, [fallen](const Ref<Stickman>& r) { return !r || r.get() == fallen; });
        Destroy(fallen->gameObject());
    }
    match_.lbGameKill.text = IngameText("killz") + std::to_string(fresh->killCount);
    fresh->Shield();
    if (CameraFollow* cam = CameraFollow::Instance()) cam->allowFollow = true;
    trace::Emit("respawn", {{"kills", fresh->killCount}});
    co_await WaitForSeconds{0.65};
    if (stagePending_) {
        // The last bot fell while the offer was open: on to the next stage.
        stagePending_ = false;
        // Started only now, with the new fighter in place, because NextStage freezes and carries
        // the match's current player fighter. With no stage pending, the count starts instead.
        StartStageTransition();
    } else {
        match_.StartCount();
    }
}

}  // namespace rb
