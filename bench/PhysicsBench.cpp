// The cost of one physics step with N ragdolls of 11 hinged bodies (a fighter's body count).
#include <benchmark/benchmark.h>

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "platform/physics/Physics.h"

using namespace rb;

namespace {

// Pushes the pelvis up and the limbs about every step, as the fighter's balance and animation do,
// so nothing falls asleep.
struct Puppeteer : Component {
    // Angle in radians that drives both pushes below. It grows by 0.1 per fixed step, so the
    // sideways force and the torque repeat about every 63 steps.
    float phase = 0;
    void FixedUpdate() override {
        auto* rb = GetComponent<Rigidbody>();
        phase += 0.1f;
        // With the gravity of -30 set in BM_RagdollStep, 30 up equals the weight of this one body
        // of mass 1, so the other ten still load the joints and the ground.
        rb->AddForce({std::sin(phase) * 5, 30});
        rb->AddTorque(std::cos(phase) * 2);
    }
};

// Every part is its own body of mass 1, placed relative to the root object. The group comes from
// Ragdoll's caller and is negative; by Box2D's rule, shapes that share a negative group never
// collide, so the overlapping limbs of one doll do not push each other apart.
GameObject* Part(Scene& s, GameObject* root, const char* name, Vec2 pos, Vec2 size, int16_t group) {
    GameObject* g = s.CreateObject(name, root);
    g->layer = Layers::Stickman;
    g->transform().localPosition = pos;
    auto* rb = g->AddComponent<Rigidbody>();
    rb->SetMass(1);
    rb->SetAngularDamping(0.5f);
    rb->maxAngularVelocity = 20;
    auto* c = g->AddComponent<CapsuleCollider>();
    // The size is a full width and height: the torso's {0.8, 2.0} becomes radius 0.4 and height 2.
    c->radius = size.x * 0.5f;
    c->height = size.y;
    c->SetCollisionGroup(group);
    return g;
}

void Hinge(GameObject* child, GameObject* parent, Vec2 anchor, float lo, float hi) {
    auto* h = child->AddComponent<HingeJoint>();
    h->connectedBody = parent->GetComponent<Rigidbody>();
    h->anchor = anchor;
    h->useLimits = true;
    h->lowerAngle = lo;
    h->upperAngle = hi;
    h->useSpring = true;
    h->spring = 30;
    h->damper = 1;
}

// Hip, torso, head, two arms and two legs of two parts each: 11 bodies, 10 hinges.
void Ragdoll(Scene& s, Vec2 at, int16_t group) {
    GameObject* root = s.CreateObject("Ragdoll");
    root->transform().localPosition = at;
    GameObject* hip = Part(s, root, "Hip", {0, 3.6f}, {1.0f, 0.8f}, group);
    hip->AddComponent<Puppeteer>();
    GameObject* torso = Part(s, root, "Torso", {0, 5.0f}, {0.8f, 2.0f}, group);
    Hinge(torso, hip, {0, -0.9f}, -40, 40);
    GameObject* head = Part(s, root, "Head", {0, 6.7f}, {1.0f, 1.0f}, group);
    Hinge(head, torso, {0, -0.5f}, -40, 40);
    // Both sides share the same limits, so elbows bend only from -150 to 0 and knees only from 0
    // to 150, whichever side they are on.
    for (float side : {-1.0f, 1.0f}) {
        GameObject* upperArm = Part(s, root, "UpperArm", {0.6f * side, 5.0f}, {0.4f, 1.4f}, group);
        Hinge(upperArm, torso, {0, 0.6f}, -180, 180);
        GameObject* lowerArm = Part(s, root, "LowerArm", {0.6f * side, 3.7f}, {0.35f, 1.3f}, group);
        Hinge(lowerArm, upperArm, {0, 0.6f}, -150, 0);
        GameObject* upperLeg = Part(s, root, "UpperLeg", {0.3f * side, 2.5f}, {0.45f, 1.5f}, group);
        Hinge(upperLeg, hip, {0, 0.7f}, -90, 90);
        GameObject* lowerLeg = Part(s, root, "LowerLeg", {0.3f * side, 1.0f}, {0.4f, 1.5f}, group);
        Hinge(lowerLeg, upperLeg, {0, 0.7f}, 0, 150);
    }
}

void BM_RagdollStep(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Engine engine;
    Scene& s = engine.scene();
    s.System<PhysicsWorld>().SetGravity({0, -30});
    GameObject* ground = s.CreateObject("Ground");
    ground->layer = Layers::Ground;
    ground->transform().localPosition = {0, -1};
    ground->AddComponent<BoxCollider>()->size = {n * 4.0f + 20, 2};
    // Dolls stand 4 apart around the middle: ten run from x = -20 to 16 on ground 60 wide. Groups
    // start at -1 because 0 means no group in Box2D, and each doll has its own, so different dolls
    // can still collide.
    for (int i = 0; i < n; ++i) Ragdoll(s, {(i - n / 2) * 4.0f, 0}, static_cast<int16_t>(-(i + 1)));
    for (int i = 0; i < 50; ++i) engine.Frame(0.02f);  // joints made, settled
    for (auto _ : state) s.RunFixedUpdate(0.02f);
    state.counters["bodies"] = static_cast<double>(s.System<PhysicsWorld>().bodyCount());
    state.counters["contacts"] = static_cast<double>(s.System<PhysicsWorld>().contactCount());
}
BENCHMARK(BM_RagdollStep)->Arg(1)->Arg(10)->Arg(40)->Unit(benchmark::kMicrosecond);

void BM_Raycast(benchmark::State& state) {
    Engine engine;
    Scene& s = engine.scene();
    for (int i = 0; i < 10; ++i) Ragdoll(s, {i * 4.0f, 0}, static_cast<int16_t>(-(i + 1)));
    GameObject* ground = s.CreateObject("Ground");
    ground->layer = Layers::Ground;
    ground->transform().localPosition = {18, -1};
    ground->AddComponent<BoxCollider>()->size = {60, 2};
    engine.Frame(0.02f);
    PhysicsWorld& world = s.System<PhysicsWorld>();
    float x = 0;
    for (auto _ : state) {
        RaycastHit hit;
        // Each ray moves 0.37 on, so successive casts differ. After 36.26, the first value past
        // 36, it starts again at 0, which keeps it over the dolls and the ground, whose top is at
        // y = 0 and within the ray's 20 units.
        x = x > 36 ? 0 : x + 0.37f;
        benchmark::DoNotOptimize(world.Raycast({x, 10}, {0, -1}, 20, &hit, Layers::Bit(Layers::Ground)));
    }
}
BENCHMARK(BM_Raycast);

}  // namespace
