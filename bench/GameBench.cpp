// One physics step of N fighters through the whole game layer, against the Box2D step of the same
// bodies and joints alone.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "fighter/SandboxScene.h"
#include "fighter/Stickman.h"
#include "fighter/StickmanMovement.h"
#include "fx/CameraShake.h"
#include "fx/Effects.h"
#include "game/Game.h"
#include "match/Camera.h"
#include "match/GameplayController.h"
#include "match/IngameUIController.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/Template.h"
#include "platform/physics/Physics.h"
// Only to read Box2D's own timing of the world step.
#include "platform/physics/PhysicsImpl.h"
#include "platform/store/KeyValueStore.h"
#include "progress/GameConfig.h"

namespace {

using namespace rb;

std::string ContentDir() {
    return std::string(RAGBRAWL_SOURCE_DIR) + "/content";
}

// Fighters in facing pairs, 40 units between pairs; each walks at its partner and strikes in reach.
class GameArena {
  public:
    explicit GameArena(int n) {
        log::SetLevel(LogLevel::Error);
        KeyValueStore::Open("");
        Paths::contentDir = ContentDir();
        engine_ = std::make_unique<Engine>();
        engine_->random().Seed(1);
        game::RegisterComponentTypes();
        RegisterFighterBodyComponents();
        Template fighter = Template::FromFile(Paths::Content("fighter.json"));
        Scene& scene = engine_->scene();
        scene.System<PhysicsWorld>().SetGravity(FighterGravity(fighter));
        GameObject* g = scene.CreateObject("Ground");
        g->layer = Layers::Ground;
        g->tag = "Ground";
        g->transform().localPosition = {0, -1};
        g->AddComponent<BoxCollider>()->size = {40.0f * n + 200, 2};
        // The match's own objects, as in a match: the controller (idle here: no level is built), the
        // interface and the effects that every hit and jump reports to.
        engine_->persistentScene().CreateObject("GameConfig")->AddComponent<GameConfig>();
        GameObject* gc = scene.CreateObject("GameplayController");
        gc->AddComponent<GameplayController>()->SetEnabled(false);
        scene.CreateObject("IngameUI")->AddComponent<IngameUIController>();
        GameObject* fx = scene.CreateObject("Effects");
        fx->AddComponent<CameraShake>();
        fx->AddComponent<GameTimeManager>();
        fx->AddComponent<GameParticlesManager>();
        for (int i = 0; i < n; ++i) {
            float x = -20.0f * n + 40.0f * (i / 2) + (i % 2 ? 6.0f : 0.0f);
            Stickman* s = SpawnFighter(fighter, {x, 0}, i % 2 == 1, i % 2 ? -1 : 1);
            s->maxHealth = s->currentHealth = 1 << 30;
            fighters_.push_back(s);
        }
        engine_->RunFor(1.0, 0.02f);  // settled and fighting
    }
    ~GameArena() {
        engine_.reset();
        KeyValueStore::Close();
    }
    void Step() {
        for (size_t i = 0; i < fighters_.size(); ++i) {
            Stickman* s = fighters_[i].get();
            size_t partner =
                (i ^ 1) < fighters_.size() ? (i ^ 1) : i - 1;  // an odd one out joins the last pair
            Stickman* o = fighters_[partner].get();
            StickmanMovement* m = s ? s->movement.get() : nullptr;
            if (!m || !o || o == s) continue;
            float dx = o->hip->transform().position().x - s->hip->transform().position().x;
            if (std::fabs(dx) > 3.5f)
                dx > 0 ? m->MoveRight(1) : m->MoveLeft(1);
            else
                m->Attack(o->torso->transform().position() - s->torso->transform().position());
        }
        engine_->Frame(0.02f);
    }
    PhysicsWorld& world() { return engine_->scene().System<PhysicsWorld>(); }
    int bodies() { return world().bodyCount(); }

  private:
    std::unique_ptr<Engine> engine_;
    std::vector<Ref<Stickman>> fighters_;
};

void BM_GameStep(benchmark::State& state) {
    GameArena arena(static_cast<int>(state.range(0)));
    for (auto _ : state) arena.Step();
    state.counters["bodies"] = arena.bodies();
}
BENCHMARK(BM_GameStep)->Arg(2)->Arg(9)->Arg(33)->Unit(benchmark::kMicrosecond);

// The same run's Box2D step alone: the same arena, the same bodies, joints, contacts and pushes,
// timed by Box2D's own profile of b2World::Step, so the difference to BM_GameStep is exactly what
// the game layer adds around it.
void BM_RawBox2DStep(benchmark::State& state) {
    GameArena arena(static_cast<int>(state.range(0)));
    b2World& world = arena.world().impl().world;
    double whole = 0, box2d = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        arena.Step();
        double step = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        double b2 = world.GetProfile().step / 1000.0;
        state.SetIterationTime(b2);
        whole += step;
        box2d += b2;
    }
    state.counters["bodies"] = arena.bodies();
    // The whole game step over its Box2D part, in the same iterations (steadier than comparing two
    // separate runs on a busy machine).
    state.counters["game_over_box2d"] = box2d > 0 ? whole / box2d : 0;
}
BENCHMARK(BM_RawBox2DStep)->Arg(2)->Arg(9)->Arg(33)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
