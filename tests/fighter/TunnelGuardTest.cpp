#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "fighter/TunnelGuard.h"
#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "platform/physics/Physics.h"

using namespace rb;

namespace {

constexpr float kDt = 0.02f;
constexpr float kGroundTop = 0.05f;  // a thin floor, 0.1 thick, centred on y = 0

// A ball over a thin floor; between two steps something carries it somewhere else (a joint yanking a
// part, a teleport), and the guard decides whether that move went through the floor.
struct Jump {
    const char* name;  // the case's name in the test list
    const char* what;
    bool guarded;    // the guard looks at the ground layer (mask 0: it is off)
    bool kinematic;  // a body moved by the game, not the physics
    Vec2 to;         // where the ball is put after it has settled
    bool endsAboveFloor;
    int corrections;
};

void PrintTo(const Jump& j, std::ostream* os) {
    *os << j.what;
}

class TunnelGuardTest : public ::testing::TestWithParam<Jump> {};

TEST_P(TunnelGuardTest, PutsBackOnlyWhatCrossedTheGround) {
    const Jump& c = GetParam();
    auto engine = std::make_unique<Engine>();
    engine->random().Seed(1);
    Scene& scene = engine->scene();

    GameObject* floor = scene.CreateObject("Floor");
    floor->layer = Layers::Ground;
    floor->AddComponent<BoxCollider>()->size = {40, 0.1f};

    GameObject* ball = scene.CreateObject("Ball");
    ball->transform().localPosition = {0, 1};
    auto* body = ball->AddComponent<Rigidbody>();
    ball->AddComponent<CircleCollider>()->radius = 0.1f;
    auto* guard = ball->AddComponent<TunnelGuard>();
    guard->mask = c.guarded ? Layers::Bit(Layers::Ground) : 0u;

    for (int i = 0; i < 50; ++i) engine->Frame(kDt);  // falls and rests on the floor
    ASSERT_GT(ball->transform().position().y, kGroundTop);
    if (c.kinematic) body->SetKinematic(true);
    body->SetPositionAndRotation(c.to, 0);
    for (int i = 0; i < 25; ++i) engine->Frame(kDt);

    const float y = ball->transform().position().y;
    if (c.endsAboveFloor)
        EXPECT_GT(y, kGroundTop) << c.what;
    else
        EXPECT_LT(y, -kGroundTop) << c.what;
    EXPECT_EQ(guard->corrections, c.corrections) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Moves, TunnelGuardTest,
    ::testing::Values(Jump{"Through", "through the floor", true, false, {0, -3}, true, 1},
                      Jump{"GuardOff", "through the floor, guard off", false, false, {0, -3}, false, 0},
                      Jump{"Kinematic", "through the floor, kinematic", true, true, {0, -3}, false, 0},
                      Jump{"Along", "far along the floor, crossing nothing", true, false, {6, 1}, true, 0}),
    [](const ::testing::TestParamInfo<Jump>& info) { return std::string(info.param.name); });

}  // namespace
