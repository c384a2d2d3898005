#include "match/MatchHooks.h"

#include "fighter/Stickman.h"
#include "fighter/StickmanMovement.h"
#include "match/Controller.h"
#include "match/GameplayController.h"
#include "platform/core/Engine.h"
#include "platform/core/Singleton.h"
#include "platform/core/Trace.h"

namespace rb {

IngameUIController* IngameUIController::instance() {
    return Singleton<IngameUIController>::Get();
}

void IngameUIController::Start() {
    GameplayController* gc = GameplayController::instance();
    if (!gc) return;
    listenedTo_ = gc;
    stateListener_ = gc->OnStateChange.Add([](GAMEPLAY_STATE s) {
        Time::SetTimeScale(s == GAMEPLAY_STATE::PAUSE ? 0.0f : 1.0f);
        if (s != GAMEPLAY_STATE::POSTGAME) return;
        if (auto* g = GameplayController::instance())
            for (auto& p : g->players)
                if (Stickman* st = p.get(); st && st->isBot)
                    if (auto* m = st->movement.get()) m->Freeze();
    });
}

void IngameUIController::OnDestroy() {
    if (auto* gc = static_cast<GameplayController*>(listenedTo_.get()))
        gc->OnStateChange.Remove(stateListener_);
}

void IngameUIController::SetBoosters(int heal, int shield, int buff, int weapon) {
    boosters[0] = heal;
    boosters[1] = shield;
    boosters[2] = buff;
    boosters[3] = weapon;
}

void IngameUIController::ShowDropWeapon(bool show) {
    dropWeaponShown = show;
    if (Controller* c = Controller::instance()) c->ShowDropWeapon(show);
}

void IngameUIController::ShowFlyingText(Vec2, const std::string& text) {
    lastFlyingText = text;
}

void IngameUIController::ShowSleepingEnemy(Vec2, Stickman*) {
    ++sleepingHints;
    // The hint wakes the match 2 s later.
    Invoke("DefreezeAndPlay", 2.0, [] {
        if (auto* gc = GameplayController::instance()) gc->DefreezeAndPlay();
    });
}

}  // namespace rb
