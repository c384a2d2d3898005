/*
 * Builds a small test arena and runs a scripted fight in it. BuildSandboxScene loads one fighter
 * template, takes the world gravity from it, spawns the two fighters and hands them to a
 * SandboxDirector along with the camera. The director's Start finishes the setup that needs awake
 * fighters. From then on its FixedUpdate steers both through their movement components, centres
 * the camera and logs their state. SpawnFighter and FighterGravity take any fighter template and
 * do not depend on the arena.
 */
#include "fighter/SandboxScene.h"

#include <cmath>

#include "fighter/AimTarget.h"
#include "fighter/FighterLooks.h"
#include "fighter/PartAnimation.h"
#include "fighter/PartAnimationController.h"
#include "fighter/Stickman.h"
#include "fighter/StickmanMaintainHeight.h"
#include "fighter/StickmanMovement.h"
#include "fx/CameraShake.h"
#include "fx/Effects.h"
#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/Template.h"
#include "platform/core/Trace.h"
#include "platform/physics/Physics.h"
#include "platform/render/Sprite.h"
#include "platform/render/View.h"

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
    json::ReadScope scope(fighter.id() + ":");
    // A template without a "gravity" key gets 30 units downward.
    return json::Vector(fighter.description(), "gravity", {0, -30});
}

Stickman* SpawnFighter(const Template& fighter, Vec2 feet, bool bot, int look) {
    // Inside a scene builder the new parts wake only when the scene is complete; the facing is then
    // set by whoever waits for that.
    GameObject* o = Instantiate(fighter, feet, 0);
    // Covers both a failed instantiation and a template whose root has no Stickman.
    Stickman* s = o ? o->GetComponent<Stickman>() : nullptr;
    if (!s) {
        LogError("the fighter template '", fighter.id(), "' gave no fighter");
        return nullptr;
    }
    o->name = bot ? "Bot" : "Player";
    s->isBot = bot;
    s->allyFlag = bot ? 1 : 0;
    // The movement reference is filled in by Stickman::Awake unless the template set it, so during
    // scene building this is usually skipped and the director's Start turns the defender.
    if (StickmanMovement* m = s->movement.get()) m->SetLookSide(look);
    return s;
}

namespace {
// Makes a static-looking box whose collider and sprite share one size, centred on the given point.
// The Ground layer matters: it is the default groundLayerMask of a Stickman, so the ground, hole
// and wall probes see these blocks.
GameObject* Block(Scene& scene, const char* name, Vec2 center, Vec2 size) {
    GameObject* g = scene.CreateObject(name);
    g->tag = "Ground";
    g->layer = Layers::Ground;
    g->transform().localPosition = center;
    g->AddComponent<BoxCollider>()->size = size;
    auto* art = g->AddComponent<SpriteRenderer>();
    art->shape = SpriteRenderer::Shape::Box;
    art->size = size;
    art->color = Color(0.36f, 0.33f, 0.3f, 1);
    art->sortingOrder = -10;
    return g;
}
}  // namespace

void BuildSandboxScene(Scene& scene) {
    Template fighter = Template::FromFile(Paths::Content("fighter.json"));
    scene.System<PhysicsWorld>().SetGravity(FighterGravity(fighter));
    // An arena of the usual size: 80 wide, walls 40 high.
    Block(scene, "Ground", {0, -1}, {80, 2});
    // Centred at 40.5 and 1 wide, each wall has its inner face at 40 from the middle. The ground
    // block is centred at -1 and 2 high, so its top is y = 0, where the fighters' feet are placed.
    Block(scene, "WallLeft", {-40.5f, 20}, {1, 40});
    Block(scene, "WallRight", {40.5f, 20}, {1, 40});
    GameObject* fx = scene.CreateObject("Effects");
    fx->AddComponent<CameraShake>();
    fx->AddComponent<GameTimeManager>();
    fx->AddComponent<GameParticlesManager>();

    Stickman* player = SpawnFighter(fighter, {-4, 0}, false, 1);
    Stickman* bot = SpawnFighter(fighter, {4, 0}, true, -1);
    // Without both fighters the scene keeps only the arena and effects, with no director or
    // camera.
    if (!player || !bot) return;
    auto* d = scene.CreateObject("SandboxDirector")->AddComponent<SandboxDirector>();
    d->attacker = player;
    d->defender = bot;
    GameObject* cam = scene.CreateObject("Camera");
    cam->transform().localPosition = {0, 6};
    cam->AddComponent<ViewCamera>()->orthographicSize = 11;
    d->view = cam;
}

void SandboxDirector::Start() {
    // The fighters were made while the scene was being built; they are awake only now.
    Stickman* a = attacker.get();
    Stickman* b = defender.get();
    if (!a || !b) return;
    // looks can be used without a check because Stickman::Awake creates it when the template has
    // none.
    a->looks->SetColor(Color(0.2f, 0.45f, 0.85f, 1));
    b->looks->SetColor(Color(0.85f, 0.5f, 0.15f, 1));
    if (StickmanMovement* m = b->movement.get()) m->SetLookSide(-1);
    // Both values are raised because TakeDamage clamps health to maxHealth. Doing it before Awake
    // would not be enough for currentHealth, which Awake resets from maxHealth.
    b->maxHealth = b->currentHealth = 100000;  // the defender lasts the whole run
}

void SandboxDirector::FixedUpdate() {
    Stickman* a = attacker.get();
    Stickman* b = defender.get();
    if (!a || !b || !a->hip || !b->hip) return;
    StickmanMovement* am = a->movement.get();
    Vec2 from = a->hip->transform().position(), to = b->hip->transform().position();
    // The defender walks back to its mark after each shove and otherwise stands.
    if (StickmanMovement* bm = b->movement.get()) {
        // A band of 2 on each side of home keeps the defender from jittering around its mark: with
        // home at 4 it walks only beyond 6 or below 2.
        if (to.x > home + 2)
            bm->MoveLeft(0.5f);
        else if (to.x < home - 2)
            bm->MoveRight(0.5f);
        else
            bm->Standing();
        // The defender turns to face the attacker except during an unarmed attack of its own.
        if (!bm->nonWeaponAttack) bm->LookAtTarget(from.x - to.x);
    }
    if (am) {
        float dx = to.x - from.x;
        float gap = std::fabs(dx);
        // With reach at 3.5 the attacker closes in beyond 3.5, backs off below 1.75, and stands
        // and strikes in between. If both hips share the same x, dx is 0 and it steps right.
        if (gap > reach) {
            dx > 0 ? am->MoveRight(1) : am->MoveLeft(1);
        } else if (gap < reach * 0.5f) {
            // Too close to swing: step back (still facing the defender).
            dx > 0 ? am->MoveLeft(0.5f) : am->MoveRight(0.5f);
            am->LookAtTarget(dx);
        } else {
            am->Standing();
            if (am->nonWeaponAttack) {
                // Pushed ahead on each step while the strike lasts, so the pause counts from its
                // end: a strike last seen at 2.00 allows the next from 2.35.
                nextStrike_ = Time::time() + strikePause;
            } else if (Time::time() >= nextStrike_) {
                // The strike is aimed from torso to torso, with the hip standing in for a torso
                // that is gone.
                Vec2 aimAt = b->torso ? b->torso->transform().position() : to;
                am->Attack(aimAt - (a->torso ? a->torso->transform().position() : from));
            }
        }
    }
    if (GameObject* v = view.get()) v->transform().localPosition = {(from.x + to.x) * 0.5f, 6};
    // The tiny tolerance keeps a step whose summed time falls just short of the mark from delaying
    // the report by another step.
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
