#include "game/Autoplay.h"

#include <cmath>
#include <map>

#include "ai/StickmanAI.h"
#include "fighter/Stickman.h"
#include "fighter/StickmanMovement.h"
#include "match/Controller.h"
#include "match/GameplayController.h"
#include "platform/app/App.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Trace.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiWindow.h"
#include "progress/GameData.h"

namespace rb {

namespace {

// A button that turns a window down: its trace name ends in one of these.
bool IsDeclineName(const std::string& name) {
    for (const char* end : {".close", ".decline", ".later", ".back", ".no"}) {
        const std::string e = end;
        if (name.size() >= e.size() && name.compare(name.size() - e.size(), e.size(), e) == 0) return true;
    }
    return false;
}

UiButton* FindDecline(GameObject* o) {
    if (!o->activeSelf() || o->destroyed()) return nullptr;
    if (UiButton* b = o->GetComponent<UiButton>();
        b && b->isActiveAndEnabled() && b->interactable && IsDeclineName(b->traceName))
        return b;
    for (GameObject* child : o->transform().children())
        if (UiButton* b = FindDecline(child)) return b;
    return nullptr;
}

}  // namespace

bool AnswerWindow(UiWindow* w) {
    if (!w) return false;
    if (w->Back()) return true;
    if (UiButton* b = FindDecline(w->gameObject())) {
        b->Click();
        return true;
    }
    return false;
}

namespace {

// Watches an autoplayed match: the coins at its start, and fighters that stand still for long or
// whose bodies leave the numbers (both are faults worth a line in the log).
class AutoplayWatch : public Component {
  public:
    static inline AutoplayWatch* current = nullptr;
    int coinsAtStart = 0;
    float stuckSeconds = 10;
    int stuckReports = 0;
    int nanReports = 0;

    void Awake() override { current = this; }
    void OnDestroy() override {
        if (current == this) current = nullptr;
    }
    void Start() override {
        if (GameData* gd = GameData::Instance()) coinsAtStart = gd->Coin();
    }
    void Update() override {
        GameplayController* gc = GameplayController::Instance();
        if (!gc || gc->State() != GameplayState::PLAYING) {
            window_.reset();
            return;
        }
        CloseWindows();
        const double now = Time::time();
        for (auto& p : gc->players) {
            Stickman* s = p.get();
            if (!s || !s->hip || !s->IsAlive()) continue;
            Vec2 h = s->hip->transform().position();
            if (!std::isfinite(h.x) || !std::isfinite(h.y)) {
                if (nanReports++ == 0)
                    LogError("autoplay: fighter '", s->gameObject()->name, "' left the numbers");
                continue;
            }
            // Stuck means wanting to go somewhere and not getting there: a bot that chose to wait
            // (at a pit too wide to jump, at its range) is not stuck.
            bool resting = !s->movement || s->movement->freeze || s->movement->standing ||
                           (s->brain && !s->brain->readyAttack);
            Still& st = still_[s];
            if (resting || Vec2::Distance(h, st.at) > 1) {
                st.at = h;
                st.since = now;
                st.reported = false;
            } else if (!st.reported && now - st.since > stuckSeconds) {
                st.reported = true;
                ++stuckReports;
                LogWarning("autoplay: fighter '", s->gameObject()->name, "' stuck near (", h.x, ", ", h.y,
                           ") for ", stuckSeconds, " s");
                trace::Emit("stuck", {{"name", s->gameObject()->name}, {"x", h.x}, {"y", h.y}});
            }
        }
    }

  private:
    // A window that opens during the match (the free booster shop of a broken crate, the endless
    // continue offer) waits for a player's answer and would hold the match to its cap. The
    // autoplay lets it show a moment, then turns it down as a player who wants to fight on would.
    void CloseWindows() {
        UiWindow* w = ui::TopWindow();
        if (!w) {
            window_.reset();
            return;
        }
        const double now = Time::unscaledTime();
        if (window_.get() != w) {
            window_ = w;
            windowSince_ = now;
            return;
        }
        if (now - windowSince_ < kWindowPatience) return;
        if (!AnswerWindow(w)) return;  // nothing to press yet (a decline that comes later)
        trace::Emit("autoplay_answer", {{"window", w->name}});
        windowSince_ = now;  // it has a moment to close before the next try
    }
    static constexpr double kWindowPatience = 0.5;  // real seconds
    Ref<UiWindow> window_;
    double windowSince_ = 0;

    struct Still {
        Vec2 at{1e9f, 1e9f};
        double since = 0;
        bool reported = false;
    };
    std::map<const Stickman*, Still> still_;
};

}  // namespace

StickmanAI* GiveAutoplayBrain(Stickman* player, int difficulty) {
    if (!player) return nullptr;
    if (Controller* c = Controller::Instance())
        if (c->currentStickmanMovement.get() == player->movement.get()) c->currentStickmanMovement.reset();
    StickmanAI* ai = &EnsureBrain(*player);
    ai->world = GameplayController::Instance();
    ai->chooseTarget = true;
    ai->readyAttack = true;
    ai->moneyKill = 0;
    ai->difficulty = difficulty;
    ai->SetDifficulty(difficulty);
    trace::Emit("autoplay", {{"difficulty", difficulty}});
    return ai;
}

void InstallAutoplay(Scene& scene, int difficulty) {
    GameplayController* gc = scene.FindObjectOfType<GameplayController>(true);
    if (!gc) {
        LogWarning("autoplay: the scene '", scene.name(), "' has no match; nothing plays by itself");
        return;
    }
    gc->onPlayerSpawned = [difficulty](Stickman* s) { GiveAutoplayBrain(s, difficulty); };
    scene.CreateObject("AutoplayWatch")->AddComponent<AutoplayWatch>();
}

nlohmann::json AutoplayResult(Engine& engine, const AppOptions& o) {
    if (!o.autoplay) return nullptr;
    GameplayController* gc = GameplayController::Instance();
    const double t = engine.timeState().time;
    std::string result;
    if (gc && !gc->buildFailure.empty())
        result = "error";
    else if (gc && gc->State() == GameplayState::POSTGAME)
        result = gc->results.lastWin ? "win" : "lose";
    else if (t + 1e-9 >= o.maxSeconds)
        result = "timeout";
    else
        return nullptr;
    int kills = 0;
    if (gc) {
        kills = gc->results.playerSnapshot.killCount;
        if (result == "timeout" && gc->playerFighter) kills = gc->playerFighter->killCount;
    }
    int coins = 0;
    if (GameData* gd = GameData::Instance())
        coins = gd->Coin() - (AutoplayWatch::current ? AutoplayWatch::current->coinsAtStart : gd->Coin());
    nlohmann::json j;
    j["result"] = result;
    j["world"] = o.world;
    j["level"] = o.level;
    j["seed"] = o.seed;
    j["seconds"] = gc ? gc->gameTimeRun : 0;
    j["kills"] = kills;
    j["stars"] = result == "win" && gc ? gc->results.stars : 0;
    j["coins"] = coins;
    j["steps"] = Time::fixedStepCount();
    if (result == "error") j["error"] = gc->buildFailure;
    return j;
}

}  // namespace rb
