#include "fighter/SandboxScene.h"

#include <cmath>

#include "fighter/AimTarget.h"
#include "fighter/PartAnimation.h"
#include "fighter/PartAnimationController.h"
#include "fighter/Stickman.h"
#include "fighter/StickmanMaintainHeight.h"
#include "fighter/StickmanMovement.h"
#include "match/MatchHooks.h"
#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/Template.h"
#include "platform/core/Trace.h"
#include "platform/physics/Physics.h"

namespace rb {

void RegisterFighterBodyComponents() {
    auto& r = ComponentRegistry::instance();
    r.Register<PartAnimation>("PartAnimation");
    r.Register<PartAnimationController>("PartAnimationController");
    r.Register<AimTarget>("AimTarget");
    r.Register<StickmanMaintainHeight>("StickmanMaintainHeight");
}

void RegisterFighterSandbox(Engine& engine) {
    RegisterFighterBodyComponents();
    engine.RegisterScene("sandbox", BuildSandboxScene);
}

Vec2 FighterGravity(const Template& fighter) {
    return json::Vector(fighter.description(), "gravity", {0, -30});
}

Stickman* SpawnFighter(const Template& fighter, Vec2 feet, bool bot, int look) {
    GameObject* o = Instantiate(fighter, feet, 0);
    Stickman* s = o ? o->GetComponent<Stickman>() : nullptr;
    if (!s) {
        LogError("the fighter template '", fighter.id(), "' gave no fighter");
        return nullptr;
    }
    o->name = bot ? "Bot" : "Player";
    s->isBot = bot;
    s->allyFlag = bot ? 1 : 0;
    if (StickmanMovement* m = s->movement.get()) m->SetLookSide(look);
    return s;
}

namespace {
GameObject* Block(Scene& scene, const char* name, Vec2 center, Vec2 size) {
    GameObject* g = scene.CreateObject(name);
    g->tag = "Ground";
    g->layer = Layers::Ground;
    g->transform().localPosition = center;
    g->AddComponent<BoxCollider>()->size = size;
    return g;
}
}  // namespace

void BuildSandboxScene(Scene& scene) {
    Template fighter = Template::FromFile(Paths::Content("fighter.json"));
    scene.System<PhysicsWorld>().SetGravity(FighterGravity(fighter));
    // An arena of the usual size: 80 wide, walls 40 high.
    Block(scene, "Ground", {0, -1}, {80, 2});
    Block(scene, "WallLeft", {-40.5f, 20}, {1, 40});
    Block(scene, "WallRight", {40.5f, 20}, {1, 40});
    GameObject* fx = scene.CreateObject("Effects");
    fx->AddComponent<CameraShake>();
    fx->AddComponent<GameTimeManager>();
    fx->AddComponent<GameParticlesManager>();

    Stickman* player = SpawnFighter(fighter, {-6, 0}, false, 1);
    Stickman* bot = SpawnFighter(fighter, {6, 0}, true, -1);
    if (!player || !bot) return;
    // The defender lasts the whole run.
    bot->maxHealth = bot->currentHealth = 100000;
    auto* d = scene.CreateObject("SandboxDirector")->AddComponent<SandboxDirector>();
    d->attacker = player;
    d->defender = bot;
}

void SandboxDirector::FixedUpdate() {
    Stickman* a = attacker.get();
    Stickman* b = defender.get();
    if (!a || !b || !a->hip || !b->hip) return;
    StickmanMovement* am = a->movement.get();
    if (StickmanMovement* bm = b->movement.get()) bm->Standing();
    if (am) {
        Vec2 from = a->hip->transform().position(), to = b->hip->transform().position();
        float dx = to.x - from.x;
        if (std::fabs(dx) > reach) {
            if (dx > 0)
                am->MoveRight(1);
            else
                am->MoveLeft(1);
        } else {
            am->Standing();
            Vec2 aimAt = b->torso ? b->torso->transform().position() : to;
            am->Attack(aimAt - (a->torso ? a->torso->transform().position() : from));
        }
    }
    if (report && Time::time() + 1e-9 >= nextReport_) {
        nextReport_ = Time::time() + 1.0;
        auto pos = [](Stickman* s) {
            Vec2 h = s->hip->transform().position();
            Vec2 hd = s->head ? s->head->transform().position() : h;
            return nlohmann::json{{"hip", {h.x, h.y}}, {"head", {hd.x, hd.y}}, {"health", s->currentHealth}};
        };
        nlohmann::json line = {{"t", Time::time()}, {"attacker", pos(a)}, {"defender", pos(b)}};
        LogInfo("sandbox ", line.dump());
        trace::Emit("sandbox", line);
    }
}

}  // namespace rb
