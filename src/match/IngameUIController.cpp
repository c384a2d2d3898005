/*
 * Switches the match screen between its panels as the match state changes. Awake finds or adds the
 * panels on its own object, Start subscribes to GameplayController, and a state change then sets
 * the time scale, shows the panel for that state and fills it. The end of a match goes through
 * ShowPostgame, which branches by game mode and may store a new endless best. The remaining
 * methods mostly hand values from the match to the panel that draws them, and they need the panels
 * to be attached first.
 */
#include "match/IngameUIController.h"

#include "fighter/Stickman.h"
#include "fighter/StickmanMovement.h"
#include "levels/Map.h"
#include "match/BoosterBar.h"
#include "match/EndlessBestDisplay.h"
#include "match/GameplayController.h"
#include "match/HudBars.h"
#include "match/HudCommon.h"
#include "match/MatchRules.h"
#include "match/PausePanel.h"
#include "match/PlayOverlay.h"
#include "match/PregamePanel.h"
#include "match/RatePrompt.h"
#include "match/ResultPanel.h"
#include "platform/core/Engine.h"
#include "platform/core/Singleton.h"
#include "progress/GameConfig.h"
#include "progress/GameData.h"

namespace rb {

using hud::SetShown;

namespace {
// A panel already placed on the object is used with its settings; one is added only if missing.
template <class Panel>
Ref<Panel> FindOrAdd(GameObject* owner) {
    Panel* p = owner->GetComponent<Panel>();
    return p ? p : owner->AddComponent<Panel>();
}
}  // namespace

IngameUIController* IngameUIController::Instance() {
    return Singleton<IngameUIController>::Get();
}

void IngameUIController::Awake() {
    Singleton<IngameUIController>::Register(this, false);
    AttachPanels();
}

void IngameUIController::AttachPanels() {
    // The overlay is attached last below, so having one stands for a finished pass and a repeated
    // call does nothing.
    if (overlay) return;
    if (!voice) voice = FindOrAdd<AudioSource>(gameObject());
    bars = FindOrAdd<HudBars>(gameObject());
    boosterBar = FindOrAdd<BoosterBar>(gameObject());
    pausePanel = FindOrAdd<PausePanel>(gameObject());
    pregamePanel = FindOrAdd<PregamePanel>(gameObject());
    resultPanel = FindOrAdd<ResultPanel>(gameObject());
    ratePrompt = FindOrAdd<RatePrompt>(gameObject());
    endlessBest = FindOrAdd<EndlessBestDisplay>(gameObject());
    overlay = FindOrAdd<PlayOverlay>(gameObject());
    // The links are made once the panels exist: the bars and the result panel share one voice, and
    // the result panel gets the prompt it may ask through.
    bars->voice = voice;
    resultPanel->voice = voice;
    resultPanel->rate = ratePrompt;
}

void IngameUIController::Start() {
    GameplayController* gc = GameplayController::Instance();
    if (!gc) return;
    // Remembered so that OnDestroy removes the listener from the same controller it was added to,
    // whichever one Instance() returns by then.
    listenedTo_ = gc;
    stateListener_ = gc->onStateChange.Add([this](GameplayState s) { OnStateChange(s); });
    // The controller may have left NONE before this subscription; that change would be missed, so
    // the current state is handled once by hand.
    if (gc->State() != GameplayState::NONE) OnStateChange(gc->State());
}

void IngameUIController::OnDestroy() {
    // The reference is empty if Start found no controller, and then there is no listener to
    // remove.
    if (auto* gc = static_cast<GameplayController*>(listenedTo_.get()))
        gc->onStateChange.Remove(stateListener_);
    Singleton<IngameUIController>::Unregister(this);
}

// ---- the state panels ----

void IngameUIController::ShowOnly(UiRect* panel) {
    // Passing one of these three panels shows it and hides the other two. The pause card and the
    // rate dialog are closed in any case, so whoever wants them must open them after this call.
    for (UiRect* p : {pregamePanel->panel.get(), overlay->panel.get(), resultPanel->panel.get()})
        SetShown(p, p == panel);
    SetShown(pausePanel->panel.get(), false);
    SetShown(ratePrompt->dialog.get(), false);
}

void IngameUIController::OnStateChange(GameplayState s) {
    GameplayController* gc = GameplayController::Instance();
    GameConfig* cfg = GameConfig::Instance();
    GameData* gd = GameData::Instance();
    const GameMode mode = MatchMode();
    // Null until the map controller has its data; the world and level numbers below then come from
    // the selection in GameConfig, or are 0 without it.
    const MapData* level =
        gc && gc->mapController && gc->mapController->data ? &*gc->mapController->data : nullptr;
    const int worldID = level ? level->worldID : (cfg ? cfg->selectingWorld : 0);
    const int mapID = level ? level->mapID : (cfg ? cfg->selectingLevel : 0);

    switch (s) {
        case GameplayState::NONE:
            return;
        case GameplayState::PREGAME:
            // PAUSE leaves the scale at 0, so PREGAME, PLAYING and POSTGAME each set it back to 1;
            // without that, a match left from the pause card would stay frozen.
            Time::SetTimeScale(1);
            boosterBar->ResetShown();
            ShowOnly(pregamePanel->panel.get());
            if (mode == GameMode::NORMAL) resultPanel->ClearRateAsk();
            pregamePanel->Show(mode, worldID, mapID, level);
            if (mode == GameMode::ENDLESS) endlessBest->ShowBest(gd ? gd->EndlessBest() : 0);
            overlay->ShowDropGroup(false);
            break;
        case GameplayState::PLAYING:
            Time::SetTimeScale(1);
            overlay->ShowDropGroup(true);
            ShowOnly(overlay->panel.get());
            overlay->ShowFirstWorldHints(mode, worldID, mapID);
            break;
        case GameplayState::PAUSE:
            // Stops everything that runs on scaled time. HomeShopWindow waits in real time, so its
            // back button is still released.
            Time::SetTimeScale(0);
            overlay->ShowDropGroup(false);
            // Hidden one by one rather than through ShowOnly, which would also close the rate
            // dialog.
            SetShown(pregamePanel->panel.get(), false);
            SetShown(overlay->panel.get(), false);
            SetShown(resultPanel->panel.get(), false);
            // The shop window pauses the match under itself, without the pause card.
            pausePanel->Open(!(gc && gc->shopOpen));
            break;
        case GameplayState::POSTGAME:
            ShowPostgame();
            break;
    }
}

void IngameUIController::ShowPostgame() {
    GameplayController* gc = GameplayController::Instance();
    GameConfig* cfg = GameConfig::Instance();
    GameData* gd = GameData::Instance();
    const GameMode mode = MatchMode();
    Time::SetTimeScale(1);
    boosterBar->ResetShown();
    overlay->ShowDropGroup(false);
    ShowOnly(resultPanel->panel.get());
    FreezeBots();
    HideShopOverlay();
    resultPanel->ShowMode(mode);
    if (mode == GameMode::ENDLESS) {
        resultPanel->PlayLoseJingle();
        // Has to follow ShowOnly above, which closes the rate dialog.
        ShowRateDialog();
        const int kills = gc ? gc->endless.Score() : 0;
        // A new best can be known from three places: the display that announced it during the run,
        // the stored value, and the controller's flag. Any one is enough, since a best stored
        // during the run no longer looks new by comparison.
        bool newBest = endlessBest->TakeNewBest();
        // With 12 stored and 15 kills, 15 is saved and marked as new; an equal score of 12 changes
        // nothing here.
        if (gd && gd->EndlessBest() < kills) {
            gd->SetEndlessBest(kills);
            newBest = true;
        }
        // The controller may have seen the new best first (the run's last kill).
        if (gc && gc->endless.newBest) newBest = true;
        resultPanel->ShowEndless(kills, gd ? gd->EndlessBest() : kills, newBest);
    } else if (mode == GameMode::TRYFREE) {
        // The price is that of the world being tried, or 0 when the game data or the configuration
        // is missing.
        resultPanel->ShowTrial(gc && gc->results.lastWin, gd && cfg ? gd->GetWorldPrice(cfg->tryFreeMap) : 0);
    } else {
        const MapData* level =
            gc && gc->mapController && gc->mapController->data ? &*gc->mapController->data : nullptr;
        const bool win = gc && gc->results.lastWin;
        bool done[3] = {false, false, false};
        // A level found above implies a map controller, so BotCount() is called without another
        // check. The loop stops at three missions or at the end of a shorter list, and entries
        // beyond it stay false.
        if (gc && level)
            for (size_t i = 0; i < 3 && i < level->missions.size(); ++i)
                done[i] = win && level->missions[i].IsAchieved(gc->results.playerSnapshot, gc->gameTimeRun,
                                                               gc->mapController->BotCount());
        resultPanel->ShowLevel(level, done, win);
    }
}

// ---- passed on to the panels ----

void IngameUIController::SetBoosters(int heal, int shield, int buff, int weapon) {
    boosterBar->SetCounts(heal, shield, buff, weapon);
}

void IngameUIController::SetPlayerHealth(float ratio) {
    bars->SetPlayerHealth(ratio);
}

void IngameUIController::SetEnemyHealth(float ratio) {
    bars->SetEnemyHealth(ratio);
}

void IngameUIController::SetSpecialSkill(float ratio) {
    bars->SetSkillCharge(ratio);
}

void IngameUIController::ShowSkillBar(bool show) {
    bars->ShowSkillBar(show);
}

void IngameUIController::ShowFlyingText(Vec2 position, int coin) {
    // A coin value of 25 flies up as "+25".
    overlay->ShowFlyingText(position, "+" + std::to_string(coin));
}

void IngameUIController::ShowFlyingText(Vec2 position, const std::string& text) {
    overlay->ShowFlyingText(position, text);
}

void IngameUIController::ShowSleepingEnemy(Vec2 position, Stickman*) {
    overlay->ShowSleepingEnemy(position);
}

void IngameUIController::CancelSleepingRelease() {
    overlay->CancelRelease();
}

void IngameUIController::ShowNewEndlessBest(int kills) {
    endlessBest->ShowNewBest(kills);
}

void IngameUIController::ShowDropWeapon(bool show) {
    overlay->ShowDropWeapon(show);
}

void IngameUIController::ShowRateDialog() {
    ratePrompt->Ask();
}

// Lets HomeShopWindow hide the playing panel while it covers a match and show it again afterwards;
// null before the panels are attached.
UiRect* IngameUIController::PlayingPanel() const {
    return overlay ? overlay->panel.get() : nullptr;
}

// ---- the match around the result ----

void IngameUIController::FreezeBots() {
    // ShowPostgame has set the time scale back to 1, so bots would go on moving behind the result
    // if they were not frozen. Empty entries, human players and bots without a movement component
    // are skipped.
    if (auto* g = GameplayController::Instance())
        for (auto& p : g->players)
            if (Stickman* st = p.get(); st && st->isBot)
                if (auto* m = st->movement.get()) m->Freeze();
}

void IngameUIController::HideShopOverlay() {
    // The hook is optional; with none set, nothing happens.
    if (matchExits.hideShop) matchExits.hideShop();
}

}  // namespace rb
