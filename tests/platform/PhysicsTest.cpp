#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/Template.h"
#include "platform/physics/Physics.h"

using namespace rb;

namespace {

constexpr float kDt = 0.02f;  // one physics step per frame of this length

void Frames(Engine& e, int n) {
    for (int i = 0; i < n; ++i) e.Frame(kDt);
}

GameObject* Box(Scene& s, const std::string& name, Vec2 pos, Vec2 size, bool dynamic, int layer = 0) {
    GameObject* g = s.CreateObject(name);
    g->layer = layer;
    g->transform().localPosition = pos;
    if (dynamic) g->AddComponent<Rigidbody>();
    g->AddComponent<BoxCollider>()->size = size;
    return g;
}

GameObject* Ground(Scene& s) {
    return Box(s, "Ground", {0, -0.5f}, {40, 1}, false, Layers::Ground);
}

GameObject* Ball(Scene& s, const std::string& name, Vec2 pos, float radius) {
    GameObject* g = s.CreateObject(name);
    g->transform().localPosition = pos;
    g->AddComponent<Rigidbody>();
    g->AddComponent<CircleCollider>()->radius = radius;
    return g;
}

// Counts every contact and trigger hook on its object.
struct Recorder : Component {
    int enter = 0, stay = 0, exit = 0, triggerEnter = 0, triggerExit = 0;
    Collision lastEnter;
    Collider* lastTrigger = nullptr;
    void OnCollisionEnter(const Collision& c) override {
        ++enter;
        lastEnter = c;
    }
    void OnCollisionStay(const Collision&) override { ++stay; }
    void OnCollisionExit(const Collision&) override { ++exit; }
    void OnTriggerEnter(Collider* c) override {
        ++triggerEnter;
        lastTrigger = c;
    }
    void OnTriggerExit(Collider*) override { ++triggerExit; }
};

}  // namespace

TEST(Physics, BoxFallsOntoStaticGroundAndComesToRest) {
    Engine engine;
    Scene& s = engine.scene();
    Ground(s);
    GameObject* box = Box(s, "Box", {0, 3}, {1, 1}, true);
    auto* rb = box->GetComponent<Rigidbody>();
    Frames(engine, 10);
    EXPECT_LT(rb->position().y, 3.0f);
    EXPECT_LT(rb->velocity().y, -1.0f);
    Frames(engine, 140);
    EXPECT_NEAR(rb->position().y, 0.5f, 0.02f);  // resting on the top face at y = 0
    EXPECT_NEAR(rb->rotation(), 0.0f, 1e-3f);
    EXPECT_LT(rb->velocity().Length(), 0.05f);
    EXPECT_TRUE(rb->IsSleeping());
    EXPECT_EQ(box->transform().position(), rb->position());
    EXPECT_EQ(box->transform().rotation(), rb->rotation());
}

TEST(Physics, PushKindsGiveTheirVelocityChanges) {
    struct Case {
        ForceMode mode;
        float mass;
        float dv;  // from a push of 10 along x (and a torque of 1 about z with inertia 0.5 * mass)
        float dw;
    };
    const float F = 10, T = 1;
    const Case cases[] = {
        {ForceMode::Force, 1, F / 1 * kDt, T / 0.5f * kDt},
        {ForceMode::Force, 4, F / 4 * kDt, T / 2.0f * kDt},
        {ForceMode::Impulse, 1, F / 1, T / 0.5f},
        {ForceMode::Impulse, 4, F / 4, T / 2.0f},
        {ForceMode::Acceleration, 1, F * kDt, T * kDt},
        {ForceMode::Acceleration, 4, F * kDt, T * kDt},
        {ForceMode::VelocityChange, 1, F, T},
        {ForceMode::VelocityChange, 4, F, T},
    };
    const char* names[] = {"Force", "Impulse", "Acceleration", "VelocityChange"};
    std::printf("%-15s %5s %10s %10s\n", "mode", "mass", "dv", "dw");
    for (const Case& c : cases) {
        Engine engine;
        GameObject* g = Box(engine.scene(), "B", {0, 0}, {1, 1}, true);
        auto* rb = g->GetComponent<Rigidbody>();
        rb->SetUseGravity(false);
        rb->SetAngularDamping(0);
        rb->maxAngularVelocity = 1000;
        rb->SetMass(c.mass);
        rb->SetInertia(0.5f * c.mass);
        engine.Frame(kDt);  // builds the collider, settles
        Vec2 v0 = rb->velocity();
        float w0 = rb->angularVelocity();
        rb->AddForce({F, 0}, c.mode);
        rb->AddTorque(T, c.mode);
        engine.Frame(kDt);
        float dv = rb->velocity().x - v0.x, dw = rb->angularVelocity() - w0;
        std::printf("%-15s %5.1f %10.5f %10.5f\n", names[static_cast<int>(c.mode)], c.mass, dv, dw);
        EXPECT_NEAR(dv, c.dv, 1e-4f * std::max(1.0f, c.dv))
            << names[static_cast<int>(c.mode)] << " mass " << c.mass;
        EXPECT_NEAR(dw, c.dw, 1e-4f * std::max(1.0f, c.dw))
            << names[static_cast<int>(c.mode)] << " mass " << c.mass;
        EXPECT_NEAR(rb->velocity().y, 0, 1e-6f);
    }
}

TEST(Physics, PushAtAPointAlsoTurns) {
    Engine engine;
    GameObject* g = Box(engine.scene(), "B", {0, 0}, {1, 1}, true);
    auto* rb = g->GetComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetAngularDamping(0);
    rb->maxAngularVelocity = 1000;
    rb->SetMass(2);
    rb->SetInertia(0.25f);
    engine.Frame(kDt);
    rb->AddForceAtPosition({0, 3}, {0.5f, 0}, ForceMode::Impulse);
    engine.Frame(kDt);
    EXPECT_NEAR(rb->velocity().y, 1.5f, 1e-4f);
    EXPECT_NEAR(rb->angularVelocity(), 0.5f * 3 / 0.25f, 1e-3f);  // r x F / I
    Vec2 pv = rb->GetPointVelocity({0.5f, 0});
    EXPECT_NEAR(pv.y, 1.5f + 6.0f * 0.5f, 1e-3f);
}

TEST(Physics, MassAndInertiaStaySetWhenCollidersChange) {
    Engine engine;
    GameObject* g = engine.scene().CreateObject("B");
    auto* rb = g->AddComponent<Rigidbody>();
    auto* box = g->AddComponent<BoxCollider>();
    box->size = {2, 2};
    box->offset = {1, 0};
    EXPECT_FLOAT_EQ(rb->mass(), 1.0f);  // mass 1 unless set
    EXPECT_NEAR(rb->centerOfMass().x, 1.0f, 1e-5f);
    EXPECT_NEAR(rb->inertia(), 1.0f * (4 + 4) / 12, 1e-4f);  // a 2 x 2 box of mass 1
    rb->SetMass(4);
    rb->SetInertia(2);
    g->AddComponent<CircleCollider>()->radius = 0.5f;
    box->SetEnabled(false);
    box->SetEnabled(true);
    EXPECT_FLOAT_EQ(rb->mass(), 4.0f);
    EXPECT_NEAR(rb->inertia(), 2.0f, 1e-4f);

    GameObject* h = Box(engine.scene(), "Auto", {5, 0}, {2, 3}, true);
    auto* rb2 = h->GetComponent<Rigidbody>();
    h->GetComponent<BoxCollider>()->density = 2;
    h->GetComponent<BoxCollider>()->Rebuild();
    rb2->SetUseAutoMass(true);
    EXPECT_NEAR(rb2->mass(), 12.0f, 1e-4f);
}

namespace {
struct SpinUp : Component {
    float torque = 1000;
    std::vector<float> seen;
    void FixedUpdate() override {
        auto* rb = GetComponent<Rigidbody>();
        seen.push_back(rb->angularVelocity());  // what the previous step left
        rb->AddTorque(torque);
    }
};
}  // namespace

TEST(Physics, MaxAngularVelocityIsEnforcedAfterEachStep) {
    Engine engine;
    GameObject* g = Box(engine.scene(), "B", {0, 0}, {1, 0.2f}, true);
    auto* rb = g->GetComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->maxAngularVelocity = 5;
    auto* spin = g->AddComponent<SpinUp>();
    Frames(engine, 50);
    ASSERT_GE(spin->seen.size(), 45u);
    for (float w : spin->seen) EXPECT_LE(std::fabs(w), 5.0f + 1e-5f);
    EXPECT_NEAR(spin->seen.back(), 5.0f, 1e-5f);  // the torque would go far past it
    rb->SetAngularVelocity(-50);
    EXPECT_FLOAT_EQ(rb->angularVelocity(), -5.0f);
}

namespace {
struct Twister : Component {
    float torque = 0;
    void FixedUpdate() override { GetComponent<Rigidbody>()->AddTorque(torque); }
};

// A bar hanging from the world by a hinge at its top end, at the origin.
HingeJoint* HangingBar(Engine& engine, Vec2 size = {0.2f, 1}) {
    GameObject* g = Box(engine.scene(), "Bar", {0, -size.y / 2}, size, true);
    g->GetComponent<Rigidbody>()->SetUseGravity(false);
    g->GetComponent<Rigidbody>()->maxAngularVelocity = 50;
    auto* h = g->AddComponent<HingeJoint>();
    h->anchor = {0, size.y / 2};
    return h;
}
}  // namespace

TEST(Physics, HingeStaysWithinItsLimitsUnderATorque) {
    for (float torque : {20.0f, -20.0f}) {
        Engine engine;
        HingeJoint* h = HangingBar(engine);
        h->useLimits = true;
        h->lowerAngle = -30;
        h->upperAngle = 45;
        h->gameObject()->AddComponent<Twister>()->torque = torque;
        float lo = 1e9f, hi = -1e9f;
        for (int i = 0; i < 150; ++i) {
            engine.Frame(kDt);
            lo = std::min(lo, h->angle());
            hi = std::max(hi, h->angle());
            // The pivot stays put.
            Vec2 top = h->gameObject()->transform().TransformPoint({0, 0.5f});
            ASSERT_NEAR(top.Length(), 0.0f, 0.02f) << "step " << i;
        }
        ASSERT_TRUE(h->connected());
        EXPECT_GE(lo, -30.0f - 1.0f) << "torque " << torque;
        EXPECT_LE(hi, 45.0f + 1.0f) << "torque " << torque;
        // It was pushed against the limit it turns toward.
        if (torque > 0)
            EXPECT_NEAR(h->angle(), 45.0f, 1.0f);
        else
            EXPECT_NEAR(h->angle(), -30.0f, 1.0f);
    }
}

TEST(Physics, HingeSpringPullsTowardItsTargetAngle) {
    struct Case {
        float spring, damper;
    };
    // A soft spring, and one far too stiff for an explicit step on this light bar.
    for (Case c : {Case{20, 2}, Case{1e5f, 0}}) {
        Engine engine;
        HingeJoint* h = HangingBar(engine);
        h->useSpring = true;
        h->spring = c.spring;
        h->damper = c.damper;
        h->targetAngle = 60;
        Frames(engine, 200);
        EXPECT_NEAR(h->angle(), 60.0f, 1.0f) << "spring " << c.spring;
        EXPECT_NEAR(h->angularSpeed(), 0.0f, 5.0f) << "spring " << c.spring;
        EXPECT_NEAR(h->gameObject()->transform().TransformPoint({0, 0.5f}).Length(), 0.0f, 0.02f);
    }
}

namespace {
// Destroys whatever it touches.
struct Destroyer : Component {
    int* hits = nullptr;
    void OnCollisionEnter(const Collision& c) override {
        if (hits) ++*hits;
        Destroy(c.gameObject);
    }
};
}  // namespace

TEST(Physics, ContactHookMayDestroyTheOtherObject) {
    int lowerHits = 0, upperHits = 0;  // outlive the components
    Engine engine;
    Scene& s = engine.scene();
    // A box lands on another; whichever hook runs first destroys the other, which then must get
    // no hook for that contact.
    GameObject* lower = Box(s, "Lower", {0, 0}, {1, 1}, false);
    GameObject* upper = Box(s, "Upper", {0, 3}, {1, 1}, true);
    lower->AddComponent<Destroyer>()->hits = &lowerHits;
    upper->AddComponent<Destroyer>()->hits = &upperHits;
    Ref<GameObject> rl = lower, ru = upper;
    PhysicsWorld& world = s.System<PhysicsWorld>();
    engine.Frame(kDt);
    int before = world.bodyCount();
    for (int i = 0; i < 100 && rl && ru; ++i) engine.Frame(kDt);
    EXPECT_NE(static_cast<bool>(rl), static_cast<bool>(ru));  // exactly one is gone
    EXPECT_EQ(lowerHits + upperHits, 1);
    EXPECT_EQ(rl ? lowerHits : upperHits, 1);
    EXPECT_EQ(world.bodyCount(), before - 1);
    Frames(engine, 50);  // the survivor keeps simulating
}

namespace {
struct GrabOnHit : Component {
    Ref<FixedJoint> joint;
    void OnCollisionEnter(const Collision& c) override {
        if (joint || !c.rigidbody) return;
        auto* j = gameObject()->AddComponent<FixedJoint>();
        j->connectedBody = c.rigidbody;
        j->Connect();
        joint = j;
    }
};
}  // namespace

TEST(Physics, ContactHookMayCreateAJoint) {
    Engine engine;
    Scene& s = engine.scene();
    Ground(s);
    GameObject* crate = Box(s, "Crate", {0, 0.5f}, {1, 1}, true);
    GameObject* ball = Ball(s, "Ball", {0.3f, 3}, 0.25f);
    auto* grab = ball->AddComponent<GrabOnHit>();
    for (int i = 0; i < 100 && !grab->joint; ++i) engine.Frame(kDt);
    ASSERT_TRUE(grab->joint);
    EXPECT_TRUE(grab->joint->connected());
    auto* crb = crate->GetComponent<Rigidbody>();
    auto* brb = ball->GetComponent<Rigidbody>();
    Vec2 rel = Rotate(brb->position() - crb->position(), -crb->rotation());  // in the crate's frame
    // Knock the crate up: the ball goes with it.
    crb->AddForce({0, 12}, ForceMode::VelocityChange);
    Frames(engine, 20);
    EXPECT_GT(crb->position().y, 1.2f);
    EXPECT_NEAR(Vec2::Distance(brb->position() - crb->position(), Rotate(rel, crb->rotation())), 0.0f, 0.05f);
}

TEST(Physics, IgnoringAPairEndsContactsAlreadyTouching) {
    Engine engine;
    Scene& s = engine.scene();
    GameObject* ground = Ground(s);
    GameObject* box = Box(s, "Box", {0, 1}, {1, 1}, true);
    auto* rec = box->AddComponent<Recorder>();
    Frames(engine, 60);
    ASSERT_EQ(rec->enter, 1);
    ASSERT_GT(rec->stay, 10);
    EXPECT_EQ(rec->exit, 0);
    auto* bc = box->GetComponent<Collider>();
    auto* gc = ground->GetComponent<Collider>();
    PhysicsWorld& world = s.System<PhysicsWorld>();
    world.IgnoreCollision(bc, gc);
    EXPECT_TRUE(world.IsIgnored(gc, bc));
    int stays = rec->stay;
    engine.Frame(kDt);
    EXPECT_EQ(rec->exit, 1);
    EXPECT_EQ(rec->stay, stays);
    Frames(engine, 50);
    EXPECT_EQ(rec->stay, stays);
    EXPECT_EQ(rec->enter, 1);
    EXPECT_LT(box->transform().position().y, -2.0f);  // fell through
    // Asking again restores it for new contacts.
    world.IgnoreCollision(bc, gc, false);
    box->GetComponent<Rigidbody>()->SetPositionAndRotation({0, 2}, 0);
    box->GetComponent<Rigidbody>()->SetVelocity({});
    Frames(engine, 60);
    EXPECT_NEAR(box->transform().position().y, 0.5f, 0.02f);
    EXPECT_EQ(rec->enter, 2);
}

TEST(Physics, ContactHooksReachTheColliderAndRigidbodyObjects) {
    Engine engine;
    Scene& s = engine.scene();
    GameObject* ground = Ground(s);
    GameObject* body = s.CreateObject("Body");
    body->transform().localPosition = {0, 2};
    body->AddComponent<Rigidbody>();
    GameObject* foot = s.CreateObject("Foot", body);
    foot->transform().localPosition = {0, -0.5f};
    foot->AddComponent<CircleCollider>()->radius = 0.25f;
    auto* onBody = body->AddComponent<Recorder>();
    auto* onFoot = foot->AddComponent<Recorder>();
    auto* onGround = ground->AddComponent<Recorder>();
    for (int i = 0; i < 100 && onFoot->enter == 0; ++i) engine.Frame(kDt);
    ASSERT_EQ(onFoot->enter, 1);
    EXPECT_EQ(onBody->enter, 1);
    EXPECT_EQ(onGround->enter, 1);
    const Collision& c = onFoot->lastEnter;
    EXPECT_EQ(c.collider, foot->GetComponent<Collider>());
    EXPECT_EQ(c.otherCollider, ground->GetComponent<Collider>());
    EXPECT_EQ(c.gameObject, ground);
    EXPECT_EQ(c.rigidbody, nullptr);
    ASSERT_FALSE(c.contacts.empty());
    EXPECT_NEAR(c.contacts[0].normal.y, 1.0f, 1e-4f);  // from the ground toward the foot
    EXPECT_NEAR(c.contacts[0].point.y, 0.0f, 0.05f);
    EXPECT_GT(c.relativeVelocity.y, 3.0f);  // ground (still) minus the falling foot
    const Collision& g = onGround->lastEnter;
    EXPECT_EQ(g.gameObject, foot);
    EXPECT_EQ(g.rigidbody, body->GetComponent<Rigidbody>());
    ASSERT_FALSE(g.contacts.empty());
    EXPECT_NEAR(g.contacts[0].normal.y, -1.0f, 1e-4f);
    EXPECT_LT(g.relativeVelocity.y, -3.0f);
    // Every later step while touching is a stay.
    int stays = onFoot->stay;
    Frames(engine, 20);
    EXPECT_EQ(onFoot->stay, stays + 20);
    EXPECT_EQ(onBody->stay, onFoot->stay);
    EXPECT_EQ(onFoot->exit, 0);
}

TEST(Physics, TriggersReportEnterAndExitWithoutStopping) {
    Engine engine;
    Scene& s = engine.scene();
    GameObject* zone = Box(s, "Zone", {0, 0}, {4, 1}, false);
    zone->GetComponent<Collider>()->SetTrigger(true);
    auto* onZone = zone->AddComponent<Recorder>();
    GameObject* ball = Ball(s, "Ball", {0, 3}, 0.25f);
    auto* onBall = ball->AddComponent<Recorder>();
    Frames(engine, 60);
    EXPECT_LT(ball->transform().position().y, -2.0f);
    EXPECT_EQ(onZone->triggerEnter, 1);
    EXPECT_EQ(onZone->triggerExit, 1);
    EXPECT_EQ(onBall->triggerEnter, 1);
    EXPECT_EQ(onBall->triggerExit, 1);
    EXPECT_EQ(onZone->lastTrigger, ball->GetComponent<Collider>());
    EXPECT_EQ(onBall->lastTrigger, zone->GetComponent<Collider>());
    EXPECT_EQ(onBall->enter + onZone->enter, 0);
}

TEST(Physics, LayersAndGroupsDecideWhoCollides) {
    struct Case {
        const char* what;
        bool layersOff;
        int16_t groupA, groupB;
        bool collide;
    };
    const Case cases[] = {
        {"default", false, 0, 0, true},
        {"layers off", true, 0, 0, false},
        {"same negative group", false, -3, -3, false},
        {"different negative groups", false, -3, -4, true},
        {"same positive group beats the layers", true, 5, 5, true},
    };
    for (const Case& c : cases) {
        Engine engine;
        Scene& s = engine.scene();
        PhysicsWorld& world = s.System<PhysicsWorld>();
        if (c.layersOff) world.SetLayerCollision(Layers::Stickman, Layers::Weapon, false);
        EXPECT_EQ(world.LayersCollide(Layers::Weapon, Layers::Stickman), !c.layersOff);
        GameObject* floor = Box(s, "Floor", {0, -0.5f}, {10, 1}, false, Layers::Stickman);
        GameObject* box = Box(s, "Box", {0, 1}, {1, 1}, true, Layers::Weapon);
        floor->GetComponent<Collider>()->SetCollisionGroup(c.groupA);
        box->GetComponent<Collider>()->SetCollisionGroup(c.groupB);
        Frames(engine, 50);
        bool rests = box->transform().position().y > 0.4f;
        EXPECT_EQ(rests, c.collide) << c.what;
    }
}

TEST(Physics, ChangingAnObjectsLayerTakesEffectAtTheNextStep) {
    Engine engine;
    Scene& s = engine.scene();
    s.System<PhysicsWorld>().SetLayerCollision(Layers::Ground, Layers::Bullet, false);
    Ground(s);
    GameObject* box = Box(s, "Box", {0, 1}, {1, 1}, true);
    Frames(engine, 30);
    ASSERT_NEAR(box->transform().position().y, 0.5f, 0.02f);
    box->layer = Layers::Bullet;
    Frames(engine, 30);
    EXPECT_LT(box->transform().position().y, -1.0f);
}

TEST(Physics, DisabledCollidersAreGoneAndComeBack) {
    Engine engine;
    Scene& s = engine.scene();
    GameObject* ground = Ground(s);
    GameObject* box = Box(s, "Box", {0, 1}, {1, 1}, true);
    Frames(engine, 30);
    ASSERT_NEAR(box->transform().position().y, 0.5f, 0.02f);
    auto* gc = ground->GetComponent<Collider>();
    gc->SetEnabled(false);
    RaycastHit hit;
    EXPECT_FALSE(s.System<PhysicsWorld>().Raycast({5, 5}, {0, -1}, 10, &hit, Layers::All));
    Frames(engine, 30);
    EXPECT_LT(box->transform().position().y, -1.0f);
    gc->SetEnabled(true);
    box->GetComponent<Rigidbody>()->SetPositionAndRotation({0, 2}, 0);
    box->GetComponent<Rigidbody>()->SetVelocity({});
    Frames(engine, 60);
    EXPECT_NEAR(box->transform().position().y, 0.5f, 0.02f);
    // An inactive object takes its colliders out as well.
    ground->SetActive(false);
    Frames(engine, 30);
    EXPECT_LT(box->transform().position().y, -1.0f);
}

namespace {
struct QueryScene {
    Engine engine;
    PhysicsWorld* world;
    GameObject *near, *mid, *far, *zone, *diamond;
    QueryScene() {
        Scene& s = engine.scene();
        world = &s.System<PhysicsWorld>();
        near = Box(s, "Near", {3, 0}, {1, 1}, false, Layers::Default);
        mid = Box(s, "Mid", {6, 0}, {1, 1}, false, Layers::Ground);
        far = Box(s, "Far", {9, 0}, {1, 1}, true, Layers::Stickman);
        far->GetComponent<Rigidbody>()->SetUseGravity(false);
        zone = Box(s, "Zone", {1.5f, 0}, {0.5f, 2}, false, Layers::Default);
        zone->GetComponent<Collider>()->SetTrigger(true);
        diamond = Box(s, "Diamond", {0, 10}, {2, 2}, false, Layers::Default);
        diamond->transform().localRotation = kPi / 4;
    }
};
}  // namespace

TEST(Physics, RaycastGivesTheNearestHitInTheMask) {
    QueryScene q;
    struct Case {
        uint32_t mask;
        bool triggers;
        const char* expect;  // nullptr: no hit
        float x;
    };
    const Case cases[] = {
        {Layers::All, false, "Near", 2.5f},
        {Layers::All, true, "Zone", 1.25f},
        {Layers::Bit(Layers::Ground), false, "Mid", 5.5f},
        {Layers::Bit(Layers::Ground) | Layers::Bit(Layers::Stickman), false, "Mid", 5.5f},
        {Layers::Bit(Layers::Stickman), false, "Far", 8.5f},
        {Layers::Bit(Layers::Weapon), false, nullptr, 0},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        bool got = q.world->Raycast({0, 0}, {1, 0}, 20, &hit, c.mask, c.triggers);
        ASSERT_EQ(got, c.expect != nullptr) << "mask " << c.mask;
        if (!got) continue;
        EXPECT_EQ(hit.gameObject()->name, c.expect);
        EXPECT_NEAR(hit.point.x, c.x, 0.02f);
        EXPECT_NEAR(hit.distance, c.x, 0.02f);
        EXPECT_NEAR(hit.fraction, c.x / 20, 0.001f);
        EXPECT_NEAR(hit.normal.x, -1.0f, 1e-4f);
    }
    RaycastHit hit;
    ASSERT_TRUE(q.world->Raycast({0, 0}, {1, 0}, 20, &hit, Layers::Bit(Layers::Stickman)));
    EXPECT_EQ(hit.rigidbody, q.far->GetComponent<Rigidbody>());
    // Too short, and pointing away.
    EXPECT_FALSE(q.world->Raycast({0, 0}, {1, 0}, 2.4f, &hit, Layers::All));
    EXPECT_FALSE(q.world->Raycast({0, 0}, {-1, 0}, 20, &hit, Layers::All));
    EXPECT_FALSE(q.world->Raycast({0, 0}, {0, 0}, 20, &hit, Layers::All));
}

TEST(Physics, LinecastAndRaycastAll) {
    QueryScene q;
    RaycastHit hit;
    EXPECT_TRUE(q.world->Linecast({0, 0}, {4, 0}, &hit, Layers::All));
    EXPECT_EQ(hit.gameObject(), q.near);
    EXPECT_FALSE(q.world->Linecast({0, 0}, {2.4f, 0}, &hit, Layers::All));
    EXPECT_TRUE(q.world->Linecast({10, 0}, {0, 0}, &hit, Layers::Bit(Layers::Ground)));
    EXPECT_EQ(hit.gameObject(), q.mid);
    EXPECT_NEAR(hit.point.x, 6.5f, 0.02f);

    auto all = q.world->RaycastAll({0, 0}, {1, 0}, 20, Layers::All);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].gameObject(), q.near);
    EXPECT_EQ(all[1].gameObject(), q.mid);
    EXPECT_EQ(all[2].gameObject(), q.far);
    EXPECT_LT(all[0].distance, all[1].distance);
    auto some = q.world->RaycastAll({0, 0}, {1, 0}, 20,
                                    Layers::Bit(Layers::Default) | Layers::Bit(Layers::Stickman), true);
    ASSERT_EQ(some.size(), 3u);
    EXPECT_EQ(some[0].gameObject(), q.zone);
    EXPECT_EQ(some[1].gameObject(), q.near);
    EXPECT_EQ(some[2].gameObject(), q.far);
}

TEST(Physics, OverlapCircleTestsTheShapesNotTheirBoxes) {
    QueryScene q;
    Vec2 lo, hi;
    q.diamond->GetComponent<Collider>()->GetBounds(&lo, &hi);
    EXPECT_NEAR(hi.x, std::sqrt(2.0f), 0.02f);  // a 2 x 2 square turned 45 degrees
    // Inside the bounding box, off the square's corner.
    Vec2 corner{1.1f, 11.1f};
    ASSERT_LT(corner.x, hi.x);
    ASSERT_LT(corner.y, hi.y);
    EXPECT_TRUE(q.world->OverlapCircle(corner, 0.3f, Layers::All).empty());
    EXPECT_FALSE(q.world->CheckCircle(corner, 0.3f, Layers::All));
    auto found = q.world->OverlapCircle({0.5f, 10.5f}, 0.3f, Layers::All);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->gameObject(), q.diamond);
    EXPECT_TRUE(q.world->CheckCircle({0.5f, 10.5f}, 0.3f, Layers::All));
    EXPECT_FALSE(q.world->CheckCircle({0.5f, 10.5f}, 0.3f, Layers::Bit(Layers::Ground)));
    // One circle over three boxes, in the mask or not, and a trigger.
    auto row = q.world->OverlapCircle({4.5f, 0}, 1.2f, Layers::All);
    ASSERT_EQ(row.size(), 2u);
    EXPECT_EQ(row[0]->gameObject(), q.near);
    EXPECT_EQ(row[1]->gameObject(), q.mid);
    EXPECT_EQ(q.world->OverlapCircle({4.5f, 0}, 1.2f, Layers::Bit(Layers::Ground)).size(), 1u);
    EXPECT_TRUE(q.world->OverlapCircle({1.5f, 0}, 0.1f, Layers::All).empty());
    EXPECT_EQ(q.world->OverlapCircle({1.5f, 0}, 0.1f, Layers::All, true).size(), 1u);
    EXPECT_TRUE(q.diamond->GetComponent<Collider>()->OverlapPoint({0, 11.3f}));
    EXPECT_FALSE(q.diamond->GetComponent<Collider>()->OverlapPoint(corner));
}

TEST(Physics, ShapesFollowTheObjectsScale) {
    Engine engine;
    Scene& s = engine.scene();
    PhysicsWorld& world = s.System<PhysicsWorld>();
    GameObject* parent = s.CreateObject("P");
    parent->transform().localScale = {2, 3};
    GameObject* box = s.CreateObject("Box", parent);
    box->AddComponent<BoxCollider>()->size = {1, 1};
    GameObject* circle = s.CreateObject("Circle");
    circle->transform().localPosition = {10, 0};
    circle->transform().localScale = {2, 0.5f};
    circle->AddComponent<CircleCollider>()->radius = 1;
    GameObject* capsule = s.CreateObject("Capsule");
    capsule->transform().localPosition = {20, 0};
    capsule->transform().localScale = {1, 2};
    auto* cap = capsule->AddComponent<CapsuleCollider>();
    cap->radius = 0.5f;
    cap->height = 2;
    RaycastHit hit;
    ASSERT_TRUE(world.Raycast({0, 5}, {0, -1}, 10, &hit, Layers::All));
    EXPECT_NEAR(hit.point.y, 1.5f, 0.02f);
    ASSERT_TRUE(world.Raycast({-5, 0}, {1, 0}, 10, &hit, Layers::All));
    EXPECT_NEAR(hit.point.x, -1.0f, 0.02f);
    ASSERT_TRUE(world.Raycast({10, 5}, {0, -1}, 10, &hit, Layers::All));
    EXPECT_NEAR(hit.point.y, 2.0f, 0.02f);  // the larger scale
    ASSERT_TRUE(world.Raycast({20, 5}, {0, -1}, 10, &hit, Layers::All));
    EXPECT_NEAR(hit.point.y, 2.0f, 0.02f);  // end to end 2 x 2
    ASSERT_TRUE(world.Raycast({15, 0}, {1, 0}, 10, &hit, Layers::All));
    EXPECT_NEAR(hit.point.x, 19.5f, 0.02f);
    // Round ends: off the axis the top is lower.
    ASSERT_TRUE(world.Raycast({20.4f, 5}, {0, -1}, 10, &hit, Layers::All));
    EXPECT_NEAR(hit.point.y, 1.5f + std::sqrt(0.25f - 0.16f), 0.02f);
}

TEST(Physics, TransformFollowsTheBodyAndTeleportsIt) {
    Engine engine;
    Scene& s = engine.scene();
    GameObject* parent = s.CreateObject("Parent");
    parent->transform().localPosition = {10, 5};
    parent->transform().localRotation = 0.5f;
    parent->transform().localScale = {2, 2};
    GameObject* child = Ball(s, "Child", {0, 0}, 0.25f);
    child->transform().SetParent(parent, false);
    child->transform().localPosition = {1, 0};
    auto* rb = child->GetComponent<Rigidbody>();
    Vec2 start = parent->transform().TransformPoint({1, 0});
    rb->SetPositionAndRotation(start, 0.5f);
    rb->SetAngularVelocity(2);
    Frames(engine, 10);
    EXPECT_LT(rb->position().y, start.y - 0.1f);
    EXPECT_NEAR(Vec2::Distance(child->transform().position(), rb->position()), 0.0f, 1e-4f);
    EXPECT_NEAR(child->transform().rotation(), rb->rotation(), 1e-5f);
    // Moving the transform by hand teleports the body.
    child->transform().SetPosition({0, 20});
    engine.Frame(kDt);
    EXPECT_NEAR(rb->position().x, 0.0f, 1e-3f);
    EXPECT_NEAR(rb->position().y, 20.0f, 0.1f);
    // So does moving the parent.
    Vec2 before = rb->position();
    parent->transform().localPosition += Vec2{3, 0};
    engine.Frame(kDt);
    EXPECT_NEAR(rb->position().x - before.x, 3.0f, 1e-3f);
    // And the body's own teleport moves the transform at once.
    rb->SetPositionAndRotation({-4, 7}, 1.0f);
    EXPECT_NEAR(Vec2::Distance(child->transform().position(), {-4, 7}), 0.0f, 1e-4f);
    EXPECT_NEAR(child->transform().rotation(), 1.0f, 1e-5f);
    engine.Frame(kDt);
    EXPECT_NEAR(rb->position().x, -4.0f, 1e-3f);
}

TEST(Physics, StaticCollidersFollowTheirObjectWhenMoved) {
    Engine engine;
    Scene& s = engine.scene();
    GameObject* ground = Ground(s);
    GameObject* box = Box(s, "Box", {0, 1}, {1, 1}, true);
    Frames(engine, 60);
    ASSERT_TRUE(box->GetComponent<Rigidbody>()->IsSleeping());
    ground->transform().localPosition = {0, -3};
    Frames(engine, 60);
    EXPECT_NEAR(box->transform().position().y, -2.0f, 0.02f);  // woke up and fell onto it again
}

TEST(Physics, KinematicMovePositionGetsThereInOneStep) {
    Engine engine;
    Scene& s = engine.scene();
    GameObject* p = Box(s, "Platform", {0, 0}, {2, 0.2f}, true);
    auto* rb = p->GetComponent<Rigidbody>();
    rb->SetKinematic(true);
    engine.Frame(kDt);
    rb->MovePosition({1, 0.5f});
    engine.Frame(kDt);
    EXPECT_NEAR(rb->position().x, 1.0f, 1e-4f);
    EXPECT_NEAR(rb->position().y, 0.5f, 1e-4f);
    EXPECT_NEAR(rb->velocity().Length(), 0.0f, 1e-6f);
    engine.Frame(kDt);
    EXPECT_NEAR(rb->position().x, 1.0f, 1e-4f);
}

TEST(Physics, AKinematicBodyStopsAndThenFollowsItsParent) {
    Engine engine;
    Scene& s = engine.scene();
    GameObject* hand = s.CreateObject("Hand");
    GameObject* blade = Box(s, "Blade", {0, 0}, {0.2f, 1}, true);
    blade->transform().SetParent(hand, false);
    blade->transform().localPosition = {0, 1};
    auto* rb = blade->GetComponent<Rigidbody>();
    Frames(engine, 5);  // falls a little
    ASSERT_LT(rb->velocity().y, -0.5f);
    rb->SetKinematic(true);
    EXPECT_EQ(rb->velocity(), Vec2{});
    Vec2 local = blade->transform().localPosition;
    for (int i = 1; i <= 10; ++i) {
        hand->transform().localPosition = {0.3f * i, 0};
        hand->transform().localRotation = 0.1f * i;
        engine.Frame(kDt);
        EXPECT_NEAR(Vec2::Distance(blade->transform().localPosition, local), 0.0f, 1e-4f) << i;
        EXPECT_NEAR(Vec2::Distance(rb->position(), hand->transform().TransformPoint(local)), 0.0f, 1e-4f)
            << i;
        EXPECT_NEAR(rb->rotation(), 0.1f * i, 1e-5f);
    }
    // Let go, it falls again.
    rb->SetKinematic(false);
    Frames(engine, 10);
    EXPECT_LT(rb->velocity().y, -1.0f);
}

TEST(Physics, FastSmallBulletDoesNotTunnelThroughAThinWall) {
    struct Case {
        bool bullet;
        bool dynamicWall;
        bool stops;
    };
    // 95 units per second is 1.9 per step against a wall 0.05 thick.
    const Case cases[] = {
        {false, false, true}, {true, false, true}, {true, true, true}, {false, true, false}};
    for (const Case& c : cases) {
        Engine engine;
        Scene& s = engine.scene();
        s.System<PhysicsWorld>().SetGravity({0, 0});
        GameObject* wall = Box(s, "Wall", {0, 0}, {0.05f, 4}, c.dynamicWall);
        if (c.dynamicWall) wall->GetComponent<Rigidbody>()->SetMass(1000);
        GameObject* shot = Ball(s, "Shot", {-5, 0.3f}, 0.05f);
        auto* rb = shot->GetComponent<Rigidbody>();
        rb->SetMass(0.01f);
        rb->SetBullet(c.bullet);
        rb->SetVelocity({95, 0});
        Frames(engine, 20);
        bool stopped = rb->position().x < 0;
        EXPECT_EQ(stopped, c.stops) << "bullet " << c.bullet << " dynamic wall " << c.dynamicWall << " x "
                                    << rb->position().x;
    }
}

TEST(Physics, JointWhoseBodyIsDestroyedGoesWithIt) {
    Engine engine;
    Scene& s = engine.scene();
    GameObject* torso = Box(s, "Torso", {0, 2}, {0.5f, 1}, true);
    GameObject* arm = Box(s, "Arm", {0, 1}, {0.2f, 1}, true);
    auto* hinge = arm->AddComponent<HingeJoint>();
    hinge->connectedBody = torso->GetComponent<Rigidbody>();
    hinge->anchor = {0, 0.5f};
    GameObject* head = Box(s, "Head", {0, 3}, {0.5f, 0.5f}, true);
    auto* weld = head->AddComponent<FixedJoint>();
    weld->connectedBody = torso->GetComponent<Rigidbody>();
    engine.Frame(kDt);
    ASSERT_TRUE(hinge->connected());
    ASSERT_TRUE(weld->connected());
    // Disabling lets go at once; enabling connects anew.
    hinge->SetEnabled(false);
    EXPECT_FALSE(hinge->connected());
    hinge->SetEnabled(true);
    EXPECT_TRUE(hinge->connected());
    Destroy(torso);
    engine.Frame(kDt);
    EXPECT_FALSE(hinge->connected());
    EXPECT_FALSE(weld->connected());
    EXPECT_EQ(hinge->angle(), 0.0f);
    Frames(engine, 30);  // the loose parts fall on
    EXPECT_LT(arm->transform().position().y, 0.0f);
    Destroy(hinge);
    Destroy(head);
    Frames(engine, 2);
}

TEST(Physics, ARigidbodyAddedLaterTakesOverTheColliders) {
    Engine engine;
    Scene& s = engine.scene();
    PhysicsWorld& world = s.System<PhysicsWorld>();
    GameObject* g = s.CreateObject("G");
    g->transform().localPosition = {0, 5};
    g->AddComponent<BoxCollider>();
    engine.Frame(kDt);
    EXPECT_EQ(world.bodyCount(), 1);
    auto* rb = g->AddComponent<Rigidbody>();
    EXPECT_EQ(world.bodyCount(), 1);  // the static body gave way
    EXPECT_EQ(g->GetComponent<Collider>()->attachedRigidbody(), rb);
    Frames(engine, 10);
    EXPECT_LT(g->transform().position().y, 4.9f);
    // Without it, they are static again where they are.
    Destroy(rb);
    engine.Frame(kDt);
    Vec2 at = g->transform().position();
    EXPECT_EQ(world.bodyCount(), 1);
    EXPECT_EQ(g->GetComponent<Collider>()->attachedRigidbody(), nullptr);
    RaycastHit hit;
    EXPECT_TRUE(world.Raycast(at + Vec2{0, 5}, {0, -1}, 10, &hit, Layers::All));
    EXPECT_NEAR(hit.point.y, at.y + 0.5f, 0.02f);
}

TEST(Physics, TemplatesBuildAConnectedRagdoll) {
    RegisterPhysicsComponents();
    auto doc = nlohmann::json::parse(R"({
      "name": "Doll",
      "children": [
        {"name": "Hip", "layer": "Stickman", "position": [0, 1],
         "components": [{"type": "Rigidbody", "mass": 2, "maxAngularVelocity": 20},
                        {"type": "BoxCollider", "size": [1, 0.5], "group": -1}]},
        {"name": "Torso", "layer": "Stickman", "position": [0, 2],
         "components": [{"type": "Rigidbody", "mass": 2},
                        {"type": "CapsuleCollider", "radius": 0.3, "height": 1.4, "group": -1},
                        {"type": "HingeJoint", "connectedBody": "../Hip", "anchor": [0, -0.6],
                         "useLimits": true, "lowerAngle": -20, "upperAngle": 20}]},
        {"name": "Lost", "position": [3, 2],
         "components": [{"type": "Rigidbody"}, {"type": "CircleCollider", "radius": 0.2},
                        {"type": "HingeJoint", "connectedBody": "../Nobody"}]}
      ]})");
    Engine engine;
    Ground(engine.scene());
    log::SetCapture(true);
    log::ClearCaptured();
    GameObject* doll = Instantiate(Template(doc, "doll"), {0, 1});
    ASSERT_NE(doll, nullptr);
    Frames(engine, 100);
    std::string logged = log::Captured();
    log::SetCapture(false);
    GameObject* torso = doll->transform().Find("Torso");
    GameObject* hip = doll->transform().Find("Hip");
    auto* hinge = torso->GetComponent<HingeJoint>();
    EXPECT_TRUE(hinge->connected());
    EXPECT_EQ(hinge->connectedBody.get(), hip->GetComponent<Rigidbody>());
    EXPECT_FLOAT_EQ(hip->GetComponent<Rigidbody>()->mass(), 2.0f);
    EXPECT_FLOAT_EQ(hip->GetComponent<Rigidbody>()->maxAngularVelocity, 20.0f);
    EXPECT_EQ(hip->GetComponent<Collider>()->collisionGroup(), -1);
    EXPECT_GE(hinge->angle(), -21.0f);
    EXPECT_LE(hinge->angle(), 21.0f);
    // The hinge holds the torso's anchor on the hip.
    Vec2 a = torso->transform().TransformPoint({0, -0.6f});
    Vec2 b = hip->transform().TransformPoint(hinge->connectedAnchor);
    EXPECT_NEAR(Vec2::Distance(a, b), 0.0f, 0.02f);
    EXPECT_LT(hip->transform().position().y, 1.9f);  // fell onto the ground
    EXPECT_GT(hip->transform().position().y, 0.0f);
    GameObject* lost = doll->transform().Find("Lost");
    EXPECT_FALSE(lost->GetComponent<HingeJoint>()->connected());
    EXPECT_NE(logged.find("Nobody"), std::string::npos);
}

namespace {
std::vector<uint32_t> RunPile(uint64_t seed) {
    Engine engine;
    engine.random().Seed(seed);
    Scene& s = engine.scene();
    Ground(s);
    Random& rnd = engine.random();
    std::vector<Rigidbody*> bodies;
    for (int i = 0; i < 12; ++i) {
        GameObject* g = i % 2 ? Box(s, "B", {rnd.Range(-2.0f, 2.0f), 1.0f + i}, {0.6f, 0.4f}, true)
                              : Ball(s, "C", {rnd.Range(-2.0f, 2.0f), 1.0f + i}, 0.3f);
        auto* rb = g->GetComponent<Rigidbody>();
        rb->SetVelocity({rnd.Range(-3.0f, 3.0f), rnd.Range(-1.0f, 1.0f)});
        rb->SetAngularVelocity(rnd.Range(-5.0f, 5.0f));
        bodies.push_back(rb);
    }
    GameObject* prev = nullptr;
    for (int i = 0; i < 5; ++i) {
        GameObject* link = Box(s, "Link", {5, 6.0f - i}, {0.2f, 1}, true);
        auto* h = link->AddComponent<HingeJoint>();
        h->anchor = {0, 0.5f};
        h->useLimits = true;
        h->lowerAngle = -60;
        h->upperAngle = 60;
        h->useSpring = true;
        h->spring = 5;
        h->damper = 0.5f;
        if (prev) h->connectedBody = prev->GetComponent<Rigidbody>();
        bodies.push_back(link->GetComponent<Rigidbody>());
        prev = link;
    }
    Frames(engine, 300);
    std::vector<uint32_t> bits;
    for (Rigidbody* rb : bodies) {
        float v[3] = {rb->position().x, rb->position().y, rb->rotation()};
        for (float f : v) {
            uint32_t u;
            std::memcpy(&u, &f, 4);
            bits.push_back(u);
        }
    }
    return bits;
}
}  // namespace

TEST(Physics, SameStartGivesBitIdenticalResultsInFreshEngines) {
    std::vector<uint32_t> a = RunPile(7), b = RunPile(7), c = RunPile(8);
    ASSERT_EQ(a.size(), b.size());
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);  // the seed matters, so the comparison is not vacuous
}

TEST(Physics, DebugShapesShowBodiesJointsAndContacts) {
    Engine engine;
    Scene& s = engine.scene();
    Ground(s);
    Ball(s, "Ball", {0, 0.25f}, 0.25f);
    GameObject* cap = s.CreateObject("Cap");
    cap->transform().localPosition = {3, 1};
    cap->AddComponent<Rigidbody>();
    cap->AddComponent<CapsuleCollider>();
    auto* h = cap->AddComponent<HingeJoint>();
    h->anchor = {0, 0.5f};
    Frames(engine, 5);
    std::vector<DebugShape> shapes(50);  // reused storage, contents replaced
    s.System<PhysicsWorld>().CollectDebugShapes(shapes);
    int polys = 0, circles = 0, joints = 0, contacts = 0, statics = 0;
    for (const DebugShape& d : shapes) {
        polys += d.kind == DebugShape::Kind::Polygon;
        circles += d.kind == DebugShape::Kind::Circle;
        joints += d.isJoint;
        contacts += d.isContact;
        statics += d.isStatic;
    }
    EXPECT_EQ(polys, 2);    // the ground, the capsule's middle
    EXPECT_EQ(circles, 3);  // the ball, the capsule's ends
    EXPECT_EQ(joints, 1);
    EXPECT_GE(contacts, 1);
    EXPECT_EQ(statics, 1);
    EXPECT_EQ(s.System<PhysicsWorld>().contactCount() > 0, true);
    for (const DebugShape& d : shapes)
        if (d.kind == DebugShape::Kind::Polygon && d.isStatic) {
            EXPECT_EQ(d.layer, Layers::Ground);
        }
}

namespace {
void BuildChainScene(Scene& s) {
    Ground(s);
    GameObject* prev = nullptr;
    for (int i = 0; i < 4; ++i) {
        GameObject* link = Box(s, "Link", {0, 4.0f - i}, {0.2f, 1}, true);
        auto* h = link->AddComponent<HingeJoint>();
        h->anchor = {0, 0.5f};
        if (prev) h->connectedBody = prev->GetComponent<Rigidbody>();
        prev = link;
    }
    Ball(s, "Ball", {1, 1}, 0.3f)->AddComponent<Destroyer>();  // destroys the ground
}
}  // namespace

TEST(Physics, ScenesTearDownCleanlyEvenWithBodiesKeptAcrossLoads) {
    Engine engine;
    engine.RegisterScene("chain", BuildChainScene);
    engine.LoadScene("chain");
    Frames(engine, 30);
    // A body kept across loads loses the old scene's world with it but must not crash.
    GameObject* keeper = Ball(engine.scene(), "Keeper", {0, 8}, 0.2f);
    DontDestroyOnLoad(keeper);
    engine.LoadScene("chain");
    Frames(engine, 30);
    ASSERT_NE(engine.scene().Find("Link"), nullptr);
    keeper->GetComponent<Collider>()->SetEnabled(false);
    keeper->GetComponent<Collider>()->SetEnabled(true);
    keeper->GetComponent<Rigidbody>()->AddForce({1, 0});
    Frames(engine, 5);
    Destroy(keeper);
    engine.LoadScene("chain");
    Frames(engine, 5);
}
