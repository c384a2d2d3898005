#include "match/GameplayController.h"

#include <algorithm>

#include "ai/StickmanAI.h"
#include "fighter/Stickman.h"
#include "fighter/StickmanHolder.h"
#include "fighter/StickmanMovement.h"
#include "match/GameMusicPlayer.h"
#include "match/MatchHooks.h"
#include "match/MatchTexts.h"
#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/Singleton.h"
#include "platform/core/Trace.h"
#include "platform/physics/Physics.h"
#include "platform/store/KeyValueStore.h"
#include "progress/GameConfig.h"
#include "weapons/Weapon.h"

namespace rb {

const char* GameplayStateName(GAMEPLAY_STATE s) {
    switch (s) {
        case GAMEPLAY_STATE::NONE: return "NONE";
        case GAMEPLAY_STATE::PREGAME: return "PREGAME";
        case GAMEPLAY_STATE::PLAYING: return "PLAYING";
        case GAMEPLAY_STATE::PAUSE: return "PAUSE";
        case GAMEPLAY_STATE::POSTGAME: return "POSTGAME";
    }
    return "NONE";
}

GAME_MODE MatchMode() {
    GameConfig* cfg = GameConfig::instance();
    int m = cfg ? cfg->SelectingMode : 0;
    if (m < 0 || m > 2) {
        LogWarning("unknown game mode ", m, "; playing the campaign");
        return GAME_MODE::NORMAL;
    }
    return static_cast<GAME_MODE>(m);
}

GameplayController* GameplayController::instance() { return Singleton<GameplayController>::Get(); }

void GameplayController::SetState(GAMEPLAY_STATE s) {
    if (s == state_) return;
    state_ = s;
    trace::Emit("state", {{"state", GameplayStateName(s)}});
    OnStateChange.Raise(s);
}

// ---- start-up ----

void GameplayController::Awake() {
    Singleton<GameplayController>::Register(this, false);
    if (!AttackSource) AttackSource = GetComponent<AudioSource>();
    players.clear();
    weapons.clear();
    state_ = GAMEPLAY_STATE::NONE;
}

void GameplayController::Start() { StartUp(); }

void GameplayController::OnDestroy() { Singleton<GameplayController>::Unregister(this); }

void GameplayController::StartUp() {
    GameConfig* cfg = GameConfig::instance();
    if (cfg) cfg->SoundMultiplier = 1;
    PrepareNewGame();
    if (cfg) cfg->SoundMultiplier = 0.75f;
    alreadyShowContinue = false;
}

void GameplayController::PrepareNewGame() {
    // 1.
    if (auto* music = Engine::current().FindObjectOfType<GameMusicPlayer>()) {
        music->chekNext = true;
        music->Chekpause = false;
    }
    // 2.
    CancelInvoke("CountGameTime");
    CancelInvoke("Count");
    // 3.
    CreateEvironment();
    // 4.
    lbWinOrLoose.text = "";
    lbGameTime.text = "0";
    lbGameKill.text = MatchText("killz") + "0";
    joyButtonsVisible = false;
    // 5.
    GAME_MODE mode = MatchMode();
    if (mode == GAME_MODE::NORMAL)
        killGroupVisible = fightUntilGetEnough() > 0;
    else if (mode == GAME_MODE::ENDLESS)
        killGroupVisible = true;
    else
        killGroupVisible = false;
    // 6.
    timesDrop.clear();
    alreadyShowContinue = false;
    // 7.
    SetState(GAMEPLAY_STATE::PREGAME);
}

void GameplayController::clearOlds() {
    for (auto& p : players)
        if (Stickman* s = p.get()) Destroy(s->gameObject());
    players.clear();
    for (auto& w : weapons)
        if (Weapon* wp = w.get()) Destroy(wp->gameObject());
    weapons.clear();
}

void GameplayController::CreateEvironment() {
    clearOlds();
    BuildArena();
    Random& rnd = Engine::current().random();
    Vec2 spawn = arena.playerMarkers[rnd.Range(0, static_cast<int>(arena.playerMarkers.size()))];
    int hero = GameConfig::UsingHero();
    if (ineedhelp) {
        ineedhelp = false;
        hero = helpHeroID;
    }
    float scale = GameConfig::UsingHero() == 2 ? 1.2f : 1.0f;
    spawnStickman(spawn, Color(150 / 255.f, 175 / 255.f, 150 / 255.f), false, 0, -1, 0, true, -1, true, 100, hero,
                  scale);
    playingwave = 0;
    SpawnBots();
    SpawnWeapon();
    gameTimeRun = 0;
    CancelInvoke("CountGameTime");
    CancelInvoke("Count");
}

void GameplayController::BuildArena() {
    if (arenaObject) return;
    Scene& scene = *gameObject()->scene();
    GameObject* root = scene.CreateObject("Arena");
    arenaObject = root;
    auto addGround = [&](const char* name, Vec2 center, Vec2 size) {
        GameObject* g = scene.CreateObject(name, root);
        g->tag = "Ground";
        g->layer = Layers::Ground;
        g->transform().localPosition = center;
        g->AddComponent<BoxCollider>()->size = size;
    };
    float w = arena.halfWidth;
    addGround("Floor", {0, -1}, {2 * w, 2});
    addGround("WallLeft", {-w - 1, 15}, {2, 34});
    addGround("WallRight", {w + 1, 15}, {2, 34});
}

// ---- countdown and clock ----

void GameplayController::StartGame() {
    demStartEndLess.Stop();
    StartCount();
    auto& store = KeyValueStore::instance();
    if (auto* hud = IngameUIController::instance()) {
        hud->SetBoosters(store.GetInt("HealBooster", 1), store.GetInt("ShieldBooster", 1),
                         store.GetInt("BuffBooster", 1), store.GetInt("WeaponBooster", 1));
        hud->SetPlayerHealth(1);
        hud->SetEnemyHealth(1);
    }
    joyButtonsVisible = true;
    instantKillActive = true;
    SetState(GAMEPLAY_STATE::PLAYING);
}

void GameplayController::StartCount() {
    if (auto* hud = IngameUIController::instance())
        hud->ShowDropWeapon(controlStickman && controlStickman->HasWeapon());
    for (auto& p : players)
        if (Stickman* s = p.get())
            if (auto* m = s->movement.get()) m->Freeze();
    timeCount = 3;
    if (AttackSource && GameConfig::Sound() > 0) {
        AttackSource->volume = GameConfig::Sound();
        AttackSource->PlayOneShot(AttackClip[2]);
    }
    lbTimeCount.visible = true;
    lbTimeCount.text = "3";
    ++lbTimeCount.growReplays;
    trace::Emit("beat", {{"label", "3"}});
    CancelInvoke("Count");
    InvokeRepeating("Count", 0.75, 0.75, [this] { Count(); });
    groupItemVisible = false;
}

void GameplayController::Count() {
    // 1.
    timeCount -= 1;
    // 2.
    std::string plain;
    if (timeCount <= 0) {
        plain = MatchText("fight") + "!";
    } else {
        if (AttackSource && GameConfig::Sound() > 0 && timeCount < static_cast<int>(AttackClip.size())) {
            AttackSource->volume = GameConfig::Sound();
            AttackSource->PlayOneShot(AttackClip[timeCount]);
        }
        plain = std::to_string(timeCount);
    }
    lbTimeCount.text = "[b]" + plain;
    // 3.
    ++lbTimeCount.growReplays;
    trace::Emit("beat", {{"label", plain}});
    // 4.
    if (timeCount >= 0) return;
    // 5. Release: the level's piece turns solid and its traps start (placed with the level pieces).
    // 6.
    CancelInvoke("Count");
    lbTimeCount.visible = false;
    startAfterCount();
}

void GameplayController::startAfterCount() {
    GAME_MODE mode = MatchMode();
    // 1.
    if (mode == GAME_MODE::NORMAL) {
        for (auto& w : weapons)
            if (Weapon* wp = w.get())
                if (auto* b = wp->GetComponent<Rigidbody>()) b->SetKinematic(false);
        if (gameTimeRun == 0) {
            playingwave = 1;
            SpawnBots();
        }
    } else if (mode == GAME_MODE::ENDLESS) {
        // 2.
        SpawnWeapon();
        for (auto& w : weapons)
            if (Weapon* wp = w.get())
                if (auto* b = wp->GetComponent<Rigidbody>()) b->SetKinematic(false);
    }
    // 4.
    if (mode != GAME_MODE::TRYFREE) groupItemVisible = true;
    // 5.
    StartGameTime();
    trace::Emit("release");
    // 6.
    bool anyAsleep = false;
    for (auto& p : players) {
        Stickman* s = p.get();
        if (!s || !s->isBot || !s->sAI || s->sAI->readyAttack) continue;
        anyAsleep = true;
        if (auto* hud = IngameUIController::instance())
            hud->ShowSleepingEnemy(s->hip ? s->hip->transform().position() : Vec2{}, s);
    }
    // 7.
    if (auto* hud = IngameUIController::instance())
        hud->ShowDropWeapon(controlStickman && controlStickman->HasWeapon());
    // 8.
    if (!anyAsleep) DefreezeAndPlay();
}

void GameplayController::DefreezeAndPlay() {
    for (auto& p : players)
        if (Stickman* s = p.get())
            if (auto* m = s->movement.get()) m->DeFreeze();
    trace::Emit("defreeze");
}

void GameplayController::StartGameTime() {
    CancelInvoke("CountGameTime");
    InvokeRepeating("CountGameTime", 0, 1, [this] { CountGameTime(); });
}

void GameplayController::CountGameTime() {
    gameTimeRun += 1;
    lbGameTime.text = "[b]" + std::to_string(gameTimeRun);
}

void GameplayController::PauseGame() {
    joyButtonsVisible = false;
    SetState(GAMEPLAY_STATE::PAUSE);
}

void GameplayController::ResumeGame() {
    joyButtonsVisible = true;
    SetState(GAMEPLAY_STATE::PLAYING);
}

void GameplayController::ChangeBG() {}

// ---- spawning ----

Stickman* GameplayController::spawnStickman(Vec2 position, Color color, bool AI, int difficulty, int costume,
                                            int money, bool isready, int weapon, bool freeze, int hp, int skin,
                                            float scale) {
    if (stickmanPrefab.empty()) {
        LogError("no fighter template: cannot spawn a fighter");
        return nullptr;
    }
    GameObject* obj = Instantiate(stickmanPrefab, position, 0);
    if (!obj) return nullptr;
    obj->transform().localScale = {scale, scale};
    Stickman* s = obj->GetComponent<Stickman>();
    if (!s) {
        LogError("fighter template has no Stickman component");
        Destroy(obj);
        return nullptr;
    }
    s->heroID = skin;
    s->currentHealth = s->maxHealth = std::max(1, hp);
    s->SetColor(color);
    if (costume >= 0) s->SetCostume(costume);
    if (weapon >= 0) spawnSingleWeapon(weapon, position);
    s->isBot = AI;
    s->OnStickmanDie.Add([this](Stickman* v, Stickman* a) { OnPlayerDie(v, a); });
    if (AI) {
        obj->name = "Bot";
        s->allyFlag = aiFlag;
        StickmanAI* ai = s->sAI.get();
        if (!ai) ai = obj->AddComponent<StickmanAI>();
        s->sAI = ai;
        ai->stickman = s;
        ai->readyAttack = isready;
        ai->moneyKill = money;
        ai->difficulty = difficulty;
        ai->SetEnabled(enableAI);
    } else {
        obj->name = "Player";
        s->allyFlag = playerFlag;
        controlStickman = s;
        s->ShowPlayer();
    }
    if (freeze)
        if (auto* m = s->movement.get()) m->Freeze();
    players.push_back(s);
    trace::Emit("spawn", {{"name", obj->name}, {"x", position.x}, {"y", position.y}, {"health", s->currentHealth}});
    return s;
}

void GameplayController::SpawnBots() {
    if (playingwave != 0) return;  // the arena's bots all stand in wave 0
    Random& rnd = Engine::current().random();
    (void)rnd;
    for (size_t i = 0; i < 1 && i < arena.botMarkers.size(); ++i)
        spawnStickman(arena.botMarkers[i], Color(0.5f, 0.5f, 0.5f), true, 0, -1, 10, true, -1, true, 100, -1, 1);
    ReCalculateTotalHealth();
    if (auto* hud = IngameUIController::instance()) hud->SetEnemyHealth(1);
}

void GameplayController::SpawnWeapon() {}

Weapon* GameplayController::spawnSingleWeapon(int id, Vec2 pos) {
    for (auto& t : weaponPoolPrefab) {
        if (json::Int(t.description(), "weaponId", -1) != id) continue;
        GameObject* o = Instantiate(t, pos, 0);
        Weapon* w = o ? o->GetComponent<Weapon>() : nullptr;
        if (w) weapons.push_back(w);
        return w;
    }
    return nullptr;
}

void GameplayController::CreateRandomWeapon(Stickman* caller) {
    if (idRdWeapons.empty() || !caller) return;
    int id = idRdWeapons[Engine::current().random().Range(0, static_cast<int>(idRdWeapons.size()))];
    CreateSelectWeapon(caller, id);
}

void GameplayController::CreateSelectWeapon(Stickman* caller, int iddata) {
    if (!caller) return;
    Weapon* w = spawnSingleWeapon(iddata, {});
    if (w && caller->Holder) caller->Holder->CurrentWeapon = w;
}

// ---- results ----

void GameplayController::OnPlayerDie(Stickman* victim, Stickman* attacker) {
    if (state_ != GAMEPLAY_STATE::PLAYING || !victim) return;
    std::erase_if(players, [victim](const Ref<Stickman>& r) { return !r || r.get() == victim; });
    if (attacker) attacker->killCount += 1;
    lbGameKill.text = MatchText("killz") + std::to_string(controlStickman ? controlStickman->killCount : 0);
    Destroy(victim->gameObject(), 1.0);
    if (!victim->isBot) {
        PostGame(false);
        return;
    }
    ReCalculateTotalHealth();
    bool botsLeft = std::any_of(players.begin(), players.end(), [](const Ref<Stickman>& r) { return r && r->isBot; });
    if (!botsLeft) PostGame(true);
}

void GameplayController::ReCalculateTotalHealth() {
    int total = 1;
    for (auto& p : players)
        if (Stickman* s = p.get(); s && s->isBot) total += s->maxHealth;
    saveMaxTotalHealthEnemy = total;
}

int GameplayController::currentTotalEnemyHealth() const {
    int total = 0;
    for (auto& p : players)
        if (Stickman* s = p.get(); s && s->isBot) total += s->currentHealth;
    return total;
}

float GameplayController::percentEnemyHealth() const {
    return static_cast<float>(currentTotalEnemyHealth()) / static_cast<float>(std::max(1, saveMaxTotalHealthEnemy));
}

void GameplayController::PostGame(bool win) {
    if (postGameScheduled_) return;
    postGameScheduled_ = true;
    CancelInvoke("CountGameTime");
    lastWin = win;
    lbWinOrLoose.text = MatchText(win ? "win" : "lose");
    trace::Emit("postgame", {{"win", win}, {"seconds", gameTimeRun}});
    Invoke("toPostGameState", 2.0, [this] { toPostGameState(); });
}

void GameplayController::toPostGameState() { SetState(GAMEPLAY_STATE::POSTGAME); }

bool GameplayController::ShowContinuEndlessPanel(Stickman*) {
    // Without the offer on screen nobody could decide what follows, so the death goes on as usual.
    if (alreadyShowContinue || !hasContinuePanel) return false;
    alreadyShowContinue = true;
    chekPanelContin = true;
    CancelInvoke("CountGameTime");
    return true;
}

}  // namespace rb
