/*
 * Drives three map decorations, each by its own means: a coroutine sweeps a light, a per-frame
 * update works out a texture offset, and a repeating call steps an object round a ring. Configure
 * reads the settings and replaces unusable ones with a warning where it checks them. The stepper
 * moves its object only through a PositionTween, which Awake must have found or added before a
 * step can show.
 */
#include "levels/MapAnimators.h"

#include "levels/Traps.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/TemplateJson.h"
#include "platform/render/Sprite.h"

namespace rb {

namespace {
// The same soft stop the spikes sink with.
constexpr Ease::Kind kSweepEase = Ease::Kind::OutQuad;
// The factor is half the square root of two, so a diagonal point at about (35.36, 35.36) is also
// 50 units from the centre.
constexpr float kDiagonal = CompassStepper::kReach * 0.70710678f;
}  // namespace

// ---- LightSweep ----

void LightSweep::Configure(const nlohmann::json& j) {
    homeX = json::Float(j, "currentX", homeX);
    farX = json::Float(j, "targetX", farX);
    legSeconds = json::Float(j, "duration", legSeconds);
    if (legSeconds <= 0) {
        LogWarning("light sweep: duration ", legSeconds, " is not positive; using 1");
        legSeconds = 1;
    }
}

void LightSweep::Start() {
    StartCoroutine(Sweep());
}

// With a leg of 1 s a full round takes 1 + 0.1 + 1 + 2 = 4.1 s. The height is read again for each
// leg, so a change of y made during a pause is kept.
Routine LightSweep::Sweep() {
    Ref<GameObject> self = gameObject();
    for (;;) {
        co_await MoveLocal(self, {farX, transform().localPosition.y}, legSeconds, kSweepEase);
        co_await WaitForSeconds{0.1f};
        co_await MoveLocal(self, {homeX, transform().localPosition.y}, legSeconds, kSweepEase);
        co_await WaitForSeconds{2};
    }
}

// ---- WaterScroll ----

void WaterScroll::Configure(const nlohmann::json& j) {
    scrollSpeed = json::Float(j, "scrollSpeed", scrollSpeed);
}

void WaterScroll::Awake() {
    renderer = GetComponent<SpriteRenderer>();
}

void WaterScroll::Update() {
    // Worked out from the clock rather than added up, so it does not depend on the frame rate. At
    // speed 0.5 it is 5 after 10 s; it is not wrapped.
    textureOffset = {static_cast<float>(Time::time()) * scrollSpeed, 0};
}

// ---- CompassStepper ----

const std::array<Vec2, 8> CompassStepper::kOffsets = {
    Vec2{0, kReach},  Vec2{kDiagonal, kDiagonal},   Vec2{kReach, 0},  Vec2{kDiagonal, -kDiagonal},
    Vec2{0, -kReach}, Vec2{-kDiagonal, -kDiagonal}, Vec2{-kReach, 0}, Vec2{-kDiagonal, kDiagonal},
};

void CompassStepper::Configure(const nlohmann::json& j) {
    side = json::Int(j, "side", side);
    if (side != 1 && side != -1) {
        LogWarning("compass stepper: side ", side, " is neither 1 nor -1; using 1");
        side = 1;
    }
    stepSeconds = json::Float(j, "duration", stepSeconds);
    if (stepSeconds <= 0) {
        LogWarning("compass stepper: duration ", stepSeconds, " is not positive; using 1");
        stepSeconds = 1;
    }
}

void CompassStepper::Awake() {
    PositionTween* t = GetComponent<PositionTween>();
    if (!t) {
        // Templates cannot name a tween: the stepper brings its own.
        t = gameObject()->AddComponent<PositionTween>();
        t->duration = stepSeconds;
        t->ease = Ease::Kind::InOutQuad;
    }
    tween = t;
}

void CompassStepper::OnEnable() {
    Random& random = Engine::current().random();
    nextIndex = random.Range(0, 8);
    const float first = random.Range(0.0f, 1.2f);
    const float period = random.Range(2.5f, 3.0f);
    InvokeRepeating("MoveJoy", first, period, [this] { Step(); });
}

void CompassStepper::OnDisable() {
    // The call is cancelled by name, so this must match the name used in OnEnable.
    CancelInvoke("MoveJoy");
}

void CompassStepper::Step() {
    if (PositionTween* t = tween.get()) {
        // Each move starts again from zero, not from the point reached before.
        t->from = {};
        t->to = kOffsets[static_cast<size_t>(nextIndex)];
        t->ResetToBeginning();
        t->PlayForward();
    }
    // Adding 8 keeps the remainder from going negative: from 0 with side -1 it is (0 - 1 + 8) % 8
    // = 7.
    nextIndex = (nextIndex + side + 8) % 8;
}

}  // namespace rb
