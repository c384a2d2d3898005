// One physics step of N fighters through the whole game layer, against the same bodies and joints
// stepped by Box2D alone.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "fighter/SandboxScene.h"
#include "fighter/Stickman.h"
#include "fighter/StickmanMovement.h"
#include "game/Game.h"
#include "match/GameplayController.h"
#include "match/MatchHooks.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/Template.h"
#include "platform/physics/Physics.h"
#include "platform/store/KeyValueStore.h"
#include "progress/GameConfig.h"

namespace {

using namespace rb;

std::string ContentDir() { return std::string(RAGBRAWL_SOURCE_DIR) + "/content"; }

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
            size_t partner = (i ^ 1) < fighters_.size() ? (i ^ 1) : i - 1;  // an odd one out joins the last pair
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
    int bodies() { return engine_->scene().System<PhysicsWorld>().bodyCount(); }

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

// The same fighters built straight in Box2D from the template, with a light stand-in for the
// balance (an upright torque per body and the hip held up) so that they stand, touch and stay awake
// like the game's.
class RawArena {
public:
    explicit RawArena(int n) : world_(b2Vec2(0, -30)) {
        nlohmann::json t = json::LoadFile(ContentDir() + "/fighter.json");
        Vec2 g = json::Vector(t, "gravity", {0, -30});
        world_.SetGravity(b2Vec2(g.x, g.y));
        b2BodyDef gd;
        gd.position.Set(0, -1);
        b2Body* ground = world_.CreateBody(&gd);
        b2PolygonShape gs;
        gs.SetAsBox((40.0f * n + 200) / 2, 1);
        ground->CreateFixture(&gs, 0);
        for (int i = 0; i < n; ++i) {
            float x = -20.0f * n + 40.0f * (i / 2) + (i % 2 ? 6.0f : 0.0f);
            Build(t, {x, 0}, static_cast<int16_t>(-1 - i));
        }
        for (int i = 0; i < 50; ++i) Step();
    }
    void Step() {
        ++step_;
        for (size_t f = 0; f < fighters_.size(); ++f) {
            Fighter& me = fighters_[f];
            Fighter& other = fighters_[(f ^ 1) < fighters_.size() ? (f ^ 1) : f - 1];
            for (b2Body* b : me.bodies) {
                float a = b->GetAngle();
                b->ApplyTorque(b->GetInertia() * (-400 * a - 20 * b->GetAngularVelocity()), true);
            }
            b2Body* hip = me.bodies[0];
            float e = 3.9f - hip->GetPosition().y - 0.3f * hip->GetLinearVelocity().y;
            hip->ApplyForceToCenter(b2Vec2(0, 700 * std::clamp(e / 0.3f, -1.0f, 1.0f)), true);
            // Walk at the partner, or lunge and punch in turn when in reach, like the game's fighters.
            float dx = other.bodies[0]->GetPosition().x - hip->GetPosition().x;
            float side = dx > 0 ? 1.0f : -1.0f;
            if (std::fabs(dx) > 3.5f) {
                hip->SetLinearVelocity(b2Vec2(12 * side, hip->GetLinearVelocity().y));
            } else if (step_ % 13 < 10) {
                hip->ApplyForceToCenter(b2Vec2(1500 * side, 0), true);
                b2Body* fist = me.bodies[step_ / 13 % 2 ? me.rightFist : me.leftFist];
                fist->ApplyForceToCenter(b2Vec2(1500 * side, 0), true);
            }
        }
        world_.Step(0.02f, 8, 3);
    }
    int bodies() const { return world_.GetBodyCount(); }

private:
    struct Fighter {
        std::vector<b2Body*> bodies;  // the hip first
        size_t leftFist = 0, rightFist = 0;
    };
    void Build(const nlohmann::json& t, Vec2 at, int16_t group) {
        std::vector<std::pair<std::string, b2Body*>> made;
        Fighter fighter;
        auto find = [&](const std::string& name) -> b2Body* {
            for (auto& [n, b] : made)
                if (n == name) return b;
            return nullptr;
        };
        for (auto& c : t["children"]) {
            const nlohmann::json* rbDesc = nullptr;
            for (auto& comp : c["components"])
                if (json::String(comp, "type") == "Rigidbody") rbDesc = &comp;
            if (!rbDesc) continue;
            b2BodyDef d;
            d.type = b2_dynamicBody;
            Vec2 p = at + json::Vector(c, "position");
            d.position.Set(p.x, p.y);
            d.angularDamping = json::Float(*rbDesc, "angularDamping", 0.05f);
            b2Body* body = world_.CreateBody(&d);
            b2FixtureDef fd;
            fd.density = 1;
            fd.friction = 0.8f;
            fd.filter.groupIndex = group;
            for (auto& comp : c["components"]) {
                std::string type = json::String(comp, "type");
                if (type == "BoxCollider") {
                    Vec2 s = json::Vector(comp, "size", {1, 1});
                    b2PolygonShape box;
                    box.SetAsBox(s.x / 2, s.y / 2);
                    fd.shape = &box;
                    body->CreateFixture(&fd);
                } else if (type == "CircleCollider") {
                    b2CircleShape circle;
                    circle.m_radius = json::Float(comp, "radius", 0.5f);
                    fd.shape = &circle;
                    body->CreateFixture(&fd);
                } else if (type == "CapsuleCollider") {
                    float r = json::Float(comp, "radius", 0.25f), h = json::Float(comp, "height", 1);
                    float half = h / 2 - r;
                    b2PolygonShape box;
                    box.SetAsBox(r, half);
                    fd.shape = &box;
                    body->CreateFixture(&fd);
                    for (float e : {half, -half}) {
                        b2CircleShape end;
                        end.m_radius = r;
                        end.m_p.Set(0, e);
                        fd.shape = &end;
                        fd.density = 0.5f;
                        body->CreateFixture(&fd);
                        fd.density = 1;
                    }
                }
            }
            b2MassData md;
            body->GetMassData(&md);
            float m = json::Float(*rbDesc, "mass", 1);
            float centerI = md.I - md.mass * b2Dot(md.center, md.center);
            md.I = centerI * (m / md.mass) + m * b2Dot(md.center, md.center);
            md.mass = m;
            body->SetMassData(&md);
            std::string name = json::String(c, "name");
            made.push_back({name, body});
            if (name == "LowerArmL") fighter.leftFist = fighter.bodies.size();
            if (name == "LowerArmR") fighter.rightFist = fighter.bodies.size();
            fighter.bodies.push_back(body);
            for (auto& comp : c["components"]) {
                if (json::String(comp, "type") != "HingeJoint") continue;
                std::string parent = json::String(comp, "connectedBody");
                if (parent.rfind("../", 0) == 0) parent = parent.substr(3);
                b2Body* pb = find(parent);
                if (!pb) continue;
                b2RevoluteJointDef jd;
                Vec2 anchor = p + json::Vector(comp, "anchor");
                jd.Initialize(pb, body, b2Vec2(anchor.x, anchor.y));
                jd.enableLimit = json::Bool(comp, "useLimits");
                jd.lowerAngle = json::Float(comp, "lowerAngle") * kDeg2Rad;
                jd.upperAngle = json::Float(comp, "upperAngle") * kDeg2Rad;
                world_.CreateJoint(&jd);
            }
        }
        fighters_.push_back(std::move(fighter));
    }
    b2World world_;
    std::vector<Fighter> fighters_;
    long step_ = 0;
};

void BM_RawBox2DStep(benchmark::State& state) {
    RawArena arena(static_cast<int>(state.range(0)));
    for (auto _ : state) arena.Step();
    state.counters["bodies"] = arena.bodies();
}
BENCHMARK(BM_RawBox2DStep)->Arg(2)->Arg(9)->Arg(33)->Unit(benchmark::kMicrosecond);

}  // namespace
