/*
 * Runs the tutorial as a chain of checkpoints, each a pair of stage and checkpoint. StartUp
 * prepares the arena and the panels, and StartTutorial spawns the player and opens stage 0. From
 * then on trigger zones, the player's controls, timers and deaths report to CompleteCheckPoint,
 * which takes just the awaited pair, sets the next one and moves to the next stage where one ends.
 * The stage lives both in the saved progress and in playingstage, and the two must agree for a
 * checkpoint to count. After the last one the saved stage goes back to -1, which turns off the
 * remaining handlers.
 */
#include "tutorial/TutorialController.h"

#include <algorithm>

#include "ai/StickmanAI.h"
#include "fighter/FighterLooks.h"
#include "fighter/Stickman.h"
#include "fighter/StickmanMovement.h"
#include "fighter/StickmanPart.h"
#include "levels/Map.h"
#include "levels/MapPrefab.h"
#include "match/Camera.h"
#include "match/ControlHints.h"
#include "match/Controller.h"
#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/Singleton.h"
#include "platform/core/Trace.h"
#include "platform/physics/Physics.h"
#include "platform/store/KeyValueStore.h"
#include "progress/GameConfig.h"
#include "progress/GameData.h"
#include "progress/Localization.h"
#include "progress/Session.h"

namespace rb {

namespace {
const Color kPlayerWhite(0.96f, 0.96f, 0.98f, 1);
const Color kBotBlack(0.13f, 0.13f, 0.16f, 1);

void Show(const Ref<GameObject>& o, bool on) {
    if (GameObject* g = o.get()) g->SetActive(on);
}
void SetLabel(const Ref<UiLabel>& l, const std::string& text) {
    if (UiLabel* u = l.get()) u->SetText(text);
}
// Rewinds before playing, so a call during a running pulse starts it afresh.
void Pulse(const Ref<UiScaleTween>& t) {
    if (UiScaleTween* u = t.get()) {
        u->ResetToBeginning();
        u->PlayForward();
    }
}
}  // namespace

TutorialController* TutorialController::Instance() {
    return Singleton<TutorialController>::Get();
}

// Read from the saved progress on each call. Without GameData it gives -1, so the tests for a
// running tutorial fail instead of touching a null pointer.
int TutorialController::Stage() {
    GameData* gd = GameData::Instance();
    return gd ? gd->Tutorial() : -1;
}

void TutorialController::Awake() {
    Singleton<TutorialController>::Register(this, false);
    match_ = GetComponent<GameplayController>();
    if (!match_) match_ = gameObject()->AddComponent<GameplayController>();
    // The callbacks hold a Ref and test it on each call, so they do not depend on this component
    // outliving the match controller they are given to.
    Ref<TutorialController> self = this;
    match_->rules = {.countsForMissions = false,
                     .keepsControlLayout = true,
                     .boostersFree = true,
                     .onBoosterKey =
                         [self](int booster) {
                             if (TutorialController* tc = self.get()) tc->UseTutorialBooster(booster);
                         },
                     .startUp =
                         [self] {
                             if (TutorialController* tc = self.get()) tc->StartUp();
                         }};
    match_->onFighterDied.Add([self](Stickman* s) {
        if (TutorialController* tc = self.get()) tc->OnFighterDied(s);
    });
}

void TutorialController::OnDestroy() {
    Singleton<TutorialController>::Unregister(this);
    // Leaving the scene at any stage ends the tutorial, so no stage outlives it.
    if (Stage() >= 0)
        if (GameData* gd = GameData::Instance()) gd->SetTutorial(-1);
}

// ---- start-up ----

void TutorialController::StartUp() {
    GameData* gd = GameData::Instance();
    // The tutorial starts from its own start button. Stage 0 is what the menu stores on the way
    // here; a later one was left by a run that never ended (the app was closed mid-tutorial).
    if (gd && Stage() != -1) {
        if (Stage() > 0)
            LogWarning("a tutorial stage ", Stage(), " was still saved; the tutorial starts over");
        // StartTutorial returns at once while a stage is stored, so without this reset the start
        // button would do nothing.
        gd->SetTutorial(-1);
    }
    if (MapPrefab* piece = tutorialPiece.get()) {
        piece->SetSolid(true);
        // The map component may be missing, for instance on a match controller just added in
        // Awake; it is created before the piece is handed to it.
        if (!match_->mapController) match_->mapController = match_->gameObject()->AddComponent<Map>();
        match_->mapController->pieceObject = piece->gameObject();
    } else {
        LogError("the tutorial has no arena");
    }
    Show(touchAttackObject, false);
    const bool again = gd && gd->FirstTutorialDone() && KeyValueStore::instance().HasKey("TutorialFirstTime");
    // The same test decides the reward in NextTutorialStage, so the text and the reward agree
    // about a repeated run.
    SetLabel(lbtut1, Text(again ? "missiontutorial2" : "missiontutorial"));
    // Shown as a lesson done (the labels have no strike-through: a check in front instead).
    SetLabel(lbtut2, "[4CD964]\u2714[-] " + Text(again ? "missiontutorial2" : "missiontutorial"));
    SetLabel(lbtitle1, "[b]" + Text("tutorial"));
    SetLabel(lbtitle2, "[b]" + Text("tutorial"));
    SetLabel(lbstart, "[b]" + Text("start"));
    SetLabel(lbcontinue, "[b]" + Text("continue"));
    ShowControlTexts();
    GameConfig* cfg = GameConfig::Instance();
    // The tutorial's fighters are the campaign's (an endless bot would come armed).
    if (cfg) cfg->selectingMode = 0;
    if (cfg) cfg->soundMultiplier = 1;
    if (cfg) cfg->soundMultiplier = 0.75f;
    Show(preTut, true);
    Show(playingTut, false);
    Show(postTut, false);
    if (CameraFollow* cam = CameraFollow::Instance()) cam->allowFollow = true;
    if (gd) SetBoosters(gd->HealBooster(), gd->ShieldBooster(), gd->BuffBooster(), gd->WeaponBooster());
    playingstage = playingcheckpoint = 0;
    // Nothing in this class moves the match on from PREGAME, which is why Update has to serve the
    // attack pad itself.
    match_->SetState(GameplayState::PREGAME);
}

// The two arrays are matched by index and must keep the same order. A count of 0 hides the label's
// parent, and with it the whole group: counts 3, 0, 1, 2 leave the shield's group hidden. The
// pointers stay off until their lessons.
void TutorialController::SetBoosters(int heal, int shield, int kill, int weapon) {
    const Ref<UiLabel>* labels[] = {&healBooster, &shieldBooster, &killBooster, &weaponBooster};
    const int counts[] = {heal, shield, kill, weapon};
    for (int i = 0; i < 4; ++i) {
        UiLabel* l = labels[i]->get();
        if (!l) continue;
        l->SetText("x" + std::to_string(counts[i]));
        if (GameObject* group = l->gameObject()->transform().parent()) group->SetActive(counts[i] != 0);
    }
    for (auto* icon : {&healIcon, &shieldIcon, &killIcon, &weaponIcon}) Show(*icon, false);
}

void TutorialController::StartTutorial() {
    if (Stage() >= 0) return;  // a second press of the start button
    GameData* gd = GameData::Instance();
    // Without GameData the stage would stay -1 and CompleteCheckPoint would refuse every report,
    // so the lessons are not begun at all.
    if (!gd) {
        LogWarning("the tutorial cannot start without the saved progress");
        return;
    }
    // Stored before anything is spawned or shown, so a second press from here on finds a running
    // stage.
    gd->SetTutorial(0);
    playingstage = playingcheckpoint = 0;
    SpawnTutorialPlayer();
    match_->joyButtonsVisible = true;
    StartTutorialStage(0);
    Show(playingTut, true);
    Show(preTut, false);
    Show(postTut, false);
    trace::Emit("tutorial", {{"stage", 0}, {"checkpoint", 0}});
}

// Has to be called for each fighter spawned, since the listener belongs to that one fighter. Heal
// and weapon are left out here and are released by UseTutorialBooster.
void TutorialController::ListenForBoosters(Stickman& s) {
    Ref<TutorialController> self = this;
    // The boosters lesson: a shield or a hit buff lets the fighters go on to the next booster.
    s.onBoosterApplied.Add([self](Stickman*, BoosterKind kind) {
        TutorialController* t = self.get();
        if (t && Stage() == 2 && (kind == BoosterKind::Shield || kind == BoosterKind::HitBuff))
            t->DeFreezePlayers();
    });
}

Stickman* TutorialController::SpawnTutorialPlayer() {
    MapPrefab* piece = tutorialPiece.get();
    // Without an arena or a player marker the fighter starts at the origin, while the bot is not
    // spawned at all without its marker.
    Vec2 at = piece && !piece->playerSpawnPosition.empty() ? piece->playerSpawnPosition[0] : Vec2{};
    // The route to the next match (a bought start weapon, a hero on trial) is not the tutorial's:
    // spawning with it would charge the weapon or use up the trial here.
    MatchRequest& request = Session::Current().request;
    // This is a copy, since request refers to the session's own object. Both fields go back right
    // after the spawn, so the next match still finds the player's choice.
    const MatchRequest kept = request;
    request.startWeapon = -1;
    request.tryingHero = false;
    Stickman* s = match_->spawner.SpawnFighter({.position = at, .color = kPlayerWhite, .health = 200});
    request.startWeapon = kept.startWeapon;
    request.tryingHero = kept.tryingHero;
    if (s) {
        if (s->looks) s->looks->SetColor(kPlayerWhite);
        ListenForBoosters(*s);
    }
    // The bots go for the new fighter.
    for (auto& p : match_->players)
        if (Stickman* b = p.get(); b && b->isBot && b->brain) {
            b->brain->SetTargetStickman(s);
            // The list is replaced whole, so a dead fighter from before a respawn does not remain
            // a target.
            b->brain->targets = {s};
        }
    return s;
}

Stickman* TutorialController::SpawnTutorialBot(int costume, int health) {
    MapPrefab* piece = tutorialPiece.get();
    if (!piece || piece->botSpawnPosition.empty()) {
        LogError("the tutorial arena has no bot marker; no sparring bot");
        return nullptr;
    }
    Stickman* s = match_->spawner.SpawnFighter({.position = piece->botSpawnPosition[0],
                                                .bot = true,
                                                .costume = costume,
                                                .color = kBotBlack,
                                                .health = health,
                                                .bounty = 10});
    if (s) {
        if (s->looks) s->looks->SetColor(kBotBlack);
        if (s->movement) s->movement->SetLookSide(-1);
        ListenForBoosters(*s);
    }
    // Comes after the spawn so that the new bot is among the fighters when the health is counted
    // again.
    match_->results.RecountEnemyHealth();
    return s;
}

void TutorialController::StartTutorialStage(int stage) {
    Show(leftJoystick, true);
    Show(stage3, false);
    static const char* keys[] = {"swiperight", "rightjoy", "fightenemy"};
    // The stage indexes keys below, so it is checked first. A bad number leaves the instruction,
    // the AI and the awaited checkpoint as they were.
    if (stage < 0 || stage > 2) {
        LogWarning("there is no tutorial stage ", stage);
        return;
    }
    Say(keys[stage]);
    // SetAI reaches just the fighters present now, so the spawner's flag is set along with it for
    // those still to come.
    match_->spawner.enableAI = stage == 2;
    SetAI(match_->spawner.enableAI);
    Show(rightJoyStick, stage != 0);
    // The layers do not follow the stage numbers: stage1 serves stage 0, stage2 serves both stages
    // 1 and 2, and stage3 stays hidden.
    Show(stage1, stage == 0);
    Show(stage2, stage != 0);
    if (stage == 0) {
        ShowOnly(groupMoveRight.get());
        // The controls show the pad when they start; the first lessons are without it.
        Show(touchAttackObject, false);
    }
    if (stage == 1) Show(rightstick, true);
    // The booster lessons follow a short fight.
    if (stage == 2) Invoke("ToHeal", boosterLessonDelay, [this] { CompleteCheckPoint(2, 0); });
}

void TutorialController::Say(const std::string& key) {
    // The key is kept, not the finished text, so ShowControlTexts can word the same instruction
    // again for another input device. An empty key clears the label and keeps it from being filled
    // again.
    said_ = key;
    SetLabel(lbStage, key.empty() ? "" : "[b]" + HintText(key));
    Pulse(twner);
}

void TutorialController::ShowControlTexts() {
    // The lessons name the sticks and pads, the keys, or the controller's buttons: whichever the
    // player used last.
    hintGeneration_ = Input::DeviceGeneration();
    SetLabel(lbright, HintText("rightjoy"));
    SetLabel(lbbheal, HintText("healboostertu"));
    SetLabel(lbbshield, HintText("shieldboostertu"));
    SetLabel(lbbbuff, HintText("buffboostertu"));
    SetLabel(lbbweap, HintText("weapboostertu"));
    SetLabel(lbswleft, HintText("swipeleft"));
    SetLabel(lbswright, HintText("swiperight"));
    SetLabel(lbswup, HintText("swipeup"));
    SetLabel(lbswdown, HintText("swipedown"));
    SetLabel(lbMoveLeft, HintText("joymoveleft"));
    SetLabel(lbAttackRight, HintText("joyattackright"));
    SetLabel(lbDropWeapon, HintText("dropit"));
    if (!said_.empty()) SetLabel(lbStage, "[b]" + HintText(said_));
}

void TutorialController::SetAI(bool on) {
    for (auto& p : match_->players)
        if (Stickman* s = p.get(); s && s->brain) s->brain->SetEnabled(on);
}

// Passing null hides all four groups, since no existing object equals it.
void TutorialController::ShowOnly(GameObject* group) {
    for (auto* g : {&groupMoveRight, &groupMoveLeft, &groupJump, &groupCrounch})
        if (GameObject* o = g->get()) o->SetActive(o == group);
}

void TutorialController::CompleteCheckPoint(int stage, int checkpoint) {
    // Reports come repeatedly and out of order: several body parts enter one zone, and fighters
    // die during any lesson. While (0, 1) is awaited, a report of (0, 2) is dropped, and so is a
    // second (0, 0).
    if (checkpoint != playingcheckpoint || stage != playingstage || stage != Stage()) return;
    trace::Emit("checkpoint", {{"stage", stage}, {"checkpoint", checkpoint}});
    auto awaitNext = [this](int s, int c) {
        playingstage = s;
        playingcheckpoint = c;
    };
    // Leaves the fighters frozen until DeFreezePlayers runs, so each lesson opened here needs a
    // way to reach that call, even when its booster fails.
    auto booster = [this](const char* key, Ref<GameObject>& button, Ref<GameObject>& icon) {
        Say(key);
        Show(button, true);
        Show(icon, true);
        FreezePlayers();
    };
    // Stage and checkpoint become one number, so (1, 1) is 11 and (2, 4) is 24. This stays
    // unambiguous as long as checkpoints are below 10.
    switch (stage * 10 + checkpoint) {
        case 0:
            Say("swipeleft");
            ShowOnly(groupMoveLeft.get());
            awaitNext(0, 1);
            break;
        case 1:
            Say("swipeup");
            ShowOnly(groupJump.get());
            awaitNext(0, 2);
            break;
        case 2:
            Say("swipedown");
            ShowOnly(groupCrounch.get());
            awaitNext(0, 3);
            break;
        case 3:
            ShowOnly(nullptr);
            // The awaited pair is set before the stage changes, so whatever the new stage starts
            // already finds it in place.
            awaitNext(1, 0);
            NextTutorialStage();
            Show(touchAttackObject, true);
            break;
        case 10:
            Show(rightstick, false);
            Say("attackenemy");
            // The AI is off before the bot appears, which makes it a passive target with 20
            // health. Its death reports (1, 1).
            match_->spawner.enableAI = false;
            SetAI(false);
            SpawnTutorialBot(0, 20);
            awaitNext(1, 1);
            break;
        case 11:
            awaitNext(2, 0);
            NextTutorialStage();
            break;
        case 20:
            // From here on the awaited checkpoint is one ahead of the booster being taught: during
            // the heal lesson it is 1, during the weapon lesson 4. DeFreezePlayers and
            // UseTutorialBooster both count on this.
            awaitNext(2, 1);
            booster("healboostertu", healb, healIcon);
            break;
        case 21:
            awaitNext(2, 2);
            booster("shieldboostertu", shieldb, shieldIcon);
            break;
        case 22:
            awaitNext(2, 3);
            booster("buffboostertu", buffb, killIcon);
            break;
        case 23:
            awaitNext(2, 4);
            booster("weapboostertu", weaponb, weaponIcon);
            break;
        case 24:
            // No zone, timer or death reports this pair, so the lessons cannot be completed a
            // second time.
            awaitNext(-1, -1);
            NextTutorialStage();
            Say("");
            SetLabel(lbfinal, "[b]" + Text("tutcompleted"));
            Pulse(twner);
            Pulse(finalPulse);
            break;
        default:
            break;
    }
}

void TutorialController::NextTutorialStage() {
    GameData* gd = GameData::Instance();
    if (!gd) return;
    // The stages are 0 to 2, so finishing stage 2 gives 3 and falls through to the ending below.
    int next = Stage() + 1;
    if (next < 3) {
        gd->SetTutorial(next);
        StartTutorialStage(next);
        return;
    }
    // The key reads as done when it was never stored, so a fresh install counts as a first run.
    const bool again = gd->FirstTutorialDone() && KeyValueStore::instance().HasKey("TutorialFirstTime");
    Show(continuebutton, !again);
    Show(tomenubutton, again);
    Show(rewardGroup, !again);
    // The answer was taken before the flag is set here, so the buttons, the reward and the trace
    // all describe the same first run. Reading it again afterwards could turn the reward in the
    // trace to 0.
    if (!again) {
        gd->SetFirstTutorialDone(true);
        gd->AddCoin(firstTimeReward);
    }
    trace::Emit("tutorialDone", {{"reward", again ? 0 : firstTimeReward}});
    // OnFighterDied reads the stage again after its report, and this value stops it from sending
    // another bot.
    gd->SetTutorial(-1);
    CancelInvoke("ToShield");
    CancelInvoke("ToBuff");
    CancelInvoke("ToWeapon");
    // The two seconds leave the closing message on screen before the playing panel is replaced.
    Invoke("ToDoneTutorial", 2.0, [this] { ToDoneTutorial(); });
}

void TutorialController::ToDoneTutorial() {
    Show(playingTut, false);
    Show(preTut, false);
    Show(postTut, true);
    Show(leftJoystick, false);
    Show(rightJoyStick, false);
    match_->joyButtonsVisible = false;
}

// Reaches the player and the bots present at this moment; a fighter spawned later is not frozen by
// it.
void TutorialController::FreezePlayers() {
    for (auto& p : match_->players)
        if (Stickman* s = p.get())
            if (auto* m = s->movement.get()) m->Freeze();
}

// Frees everyone, then uses the awaited checkpoint to see which lesson has just ended. After the
// heal booster that is 1: its button goes and, after nextBoosterDelay, (2, 1) opens the shield
// lesson. Checkpoint 4 starts no timer, because the last step waits for a death.
void TutorialController::DeFreezePlayers() {
    for (auto& p : match_->players)
        if (Stickman* s = p.get())
            if (auto* m = s->movement.get()) m->DeFreeze();
    if (playingstage != 2) return;
    switch (playingcheckpoint) {
        case 1:
            Show(healb, false);
            Invoke("ToShield", nextBoosterDelay, [this] { CompleteCheckPoint(2, 1); });
            break;
        case 2:
            Show(shieldb, false);
            Invoke("ToBuff", nextBoosterDelay, [this] { CompleteCheckPoint(2, 2); });
            break;
        case 3:
            Show(buffb, false);
            Invoke("ToWeapon", nextBoosterDelay, [this] { CompleteCheckPoint(2, 3); });
            break;
        case 4:
            Show(weaponb, false);
            Show(weaponIcon, false);
            break;
        default:
            break;
    }
    // The pointer of a booster already used goes away with its button.
    if (playingcheckpoint >= 2) Show(healIcon, false);
    if (playingcheckpoint >= 3) Show(shieldIcon, false);
    if (playingcheckpoint >= 4) Show(killIcon, false);
}

void TutorialController::UseTutorialBooster(int index) {
    Controller* ctl = Controller::Instance();
    // The indexes run from 0 to 3 for heal, shield, buff and weapon, so the shield, index 1, is
    // accepted while checkpoint 2 is awaited.
    if (!ctl) return;
    // Only the booster being taught; the others would skip or repeat a lesson.
    if (Stage() != 2 || playingstage != 2 || playingcheckpoint != index + 1) return;
    // The listener from ListenForBoosters may already release the fighters during this call. A
    // failure is just logged, as stopping here would leave them frozen.
    if (!ctl->UseBooster(index))
        LogWarning("tutorial booster ", index, " did not act; the lesson goes on all the same");
    // The heal and weapon boosters do not release the fighters themselves (nor does one that
    // failed); running it twice for the others restarts the same timer.
    if (playingcheckpoint == index + 1) DeFreezePlayers();
}

void TutorialController::Continue() {
    if (GameConfig* cfg = GameConfig::Instance()) {
        cfg->selectingMode = 0;
        cfg->selectingWorld = GameConfig::CurrentHighestWorld();
        cfg->selectingLevel = GameConfig::CurrentHighestLevel();
    }
    Engine::current().LoadSceneWithFade("gameplay");
}

void TutorialController::ToMenu() {
    // Ended before the fade, so timers and deaths that come while the scene is still running find
    // no stage.
    if (Stage() >= 0)
        if (GameData* gd = GameData::Instance()) gd->SetTutorial(-1);
    Engine::current().LoadSceneWithFade("menu");
}

// ---- deaths ----

void TutorialController::OnFighterDied(Stickman* s) {
    if (!s) return;
    // Kept from before the report, which may move the stage on. A bot's death in stage 1 completes
    // (1, 1) and nothing more, although the stored stage is then 2. In stage 2 any fighter's death
    // reports (2, 4), which counts once the weapon lesson has opened.
    int stage = Stage();
    if (stage < 0) return;
    if (s->isBot && stage == 1)
        CompleteCheckPoint(1, 1);
    else if (stage == 2)
        CompleteCheckPoint(2, 4);
    if (Stage() < 0) return;
    // Spawned after the report, so the bot following the first one comes when stage 2 has already
    // turned the AI on.
    SpawnTutorialBot(Engine::current().random().Range(-1, 10), 50);
    // Without a fighter of its own the player could never finish the stage.
    if (!s->isBot)
        Invoke("RespawnPlayer", playerRespawnDelay, [this] {
            // Checked when the timer fires, not when it is set: by then the tutorial may be over
            // or a living player fighter may be back.
            if (Stage() >= 0 && !(match_->playerFighter && match_->playerFighter->IsAlive()))
                SpawnTutorialPlayer();
        });
}

// ---- every frame ----

void TutorialController::Update() {
    if (hintGeneration_ != Input::DeviceGeneration()) ShowControlTexts();
    // The match's attack pad strikes only in a running match; here it works while the tutorial runs.
    Controller* ctl = Controller::Instance();
    Stickman* me = match_->playerFighter.get();
    if (ctl && ctl->AttackHeld() && Stage() >= 0 && me && me->IsAlive() && me->torso && me->movement) {
        Vec2 mine = me->torso->transform().position();
        Stickman* best = nullptr;
        // Also the limit of the search: an opponent 1000 units away or more is not picked.
        float bestD = 1000;
        for (auto& p : match_->players) {
            Stickman* o = p.get();
            if (!o || o->allyFlag == me->allyFlag || !o->torso) continue;
            float d = Vec2::Distance(o->torso->transform().position(), mine);
            if (d < bestD) {
                bestD = d;
                best = o;
            }
        }
        // With no opponent the strike goes one unit ahead in the look direction: from x = 3 with
        // look -1 it aims at x = 2.
        Vec2 target = best ? best->torso->transform().position()
                           : mine + Vec2{static_cast<float>(me->movement->look), 0};
        me->movement->TouchAttack(target);
    }
    // The stage-one lesson is a punch: the player's first strike moves it on.
    if (playingstage == 1 && playingcheckpoint == 0 && Stage() == 1 && me && me->movement &&
        me->movement->nonWeaponAttack)
        CompleteCheckPoint(1, 0);
    if (playingstage == 0 && playingcheckpoint == 3 && Stage() == 0 && CrouchHeld()) {
        // The hold must be unbroken, as letting go resets the sum. At 60 frames a second the
        // default 0.3 s takes about 18 frames.
        crouchHeld_ += Engine::current().timeState().deltaTime;
        if (crouchHeld_ >= crouchHoldSeconds) CompleteCheckPoint(0, 3);
    } else {
        crouchHeld_ = 0;
    }
    for (auto& c : checkpoints)
        if (TutorialCheckpoint* cp = c.get())
            if (GameObject* m = cp->marker.get()) {
                bool awaited =
                    cp->stage == playingstage && cp->checkpoint == playingcheckpoint && Stage() >= 0;
                // Compared first, so SetActive is called just on a change and not on every frame.
                if (m->activeSelf() != awaited) m->SetActive(awaited);
            }
}

bool TutorialController::CrouchHeld() const {
    Stickman* me = match_->playerFighter.get();
    if (!me || !me->IsAlive() || !me->CheckGrounded()) return false;
    // The same reading of the controls as the fighter's crouch.
    float y = 0;
    if (Controller* ctl = Controller::Instance())
        if (UiJoystick* j = ctl->movementJoystick.get()) y = j->value().y;
    // The key overrides the on-screen stick, while the controller's stick can only lower the
    // value, and only when pushed past 0.2. A reading of -0.5 counts as a crouch, -0.3 does not.
    if (Input::GetKey(Input::Key::Down)) y = -1;
    if (Input::LeftStick().Length() > 0.2f) y = std::min(y, Input::LeftStick().y);
    return y < -0.4f;
}

// ---- checkpoint zones ----

void TutorialCheckpoint::OnTriggerEnter(Collider* other) {
    if (!other) return;
    // The collider belongs to a body part or something below it, so the search goes up the
    // parents. Objects without a fighter are ignored.
    auto* part = other->gameObject()->GetComponentInParent<StickmanPart>();
    Stickman* s = part ? part->stickman.get() : nullptr;
    if (!s) return;
    // A zone without its own reference reports to the registered tutorial, and to nobody when
    // there is none.
    TutorialController* t = tController ? tController.get() : TutorialController::Instance();
    if (t) t->CompleteCheckPoint(stage, checkpoint);
}

}  // namespace rb
