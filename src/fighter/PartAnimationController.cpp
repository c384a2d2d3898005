/*
 * Turns two requests, stand or run, into target directions for six pose drivers. Awake looks the
 * drivers up by part name, so Configure has to set other names before it. IDLE poses the limbs
 * once; RUN starts a coroutine that swings the legs phase by phase until IDLE stops it. Both
 * methods set the standing and running flags to opposite values, which lets callers repeat either
 * request without restarting anything.
 */
#include "fighter/PartAnimationController.h"

#include "fighter/FighterRefs.h"
#include "fighter/PartAnimation.h"
#include "fighter/StickmanMovement.h"
#include "platform/core/Log.h"
#include "platform/core/Template.h"

namespace rb {

namespace {
const char* const kKeys[6] = {"hip", "neck", "rightleg", "rightknee", "leftleg", "leftknee"};
}

void PartAnimationController::Configure(const nlohmann::json& j) {
    for (int i = 0; i < 6; ++i) names_[i] = json::String(j, kKeys[i], names_[i]);
    totalRunTime = json::Float(j, "totalRunTime", totalRunTime);
    phaseCount = json::Int(j, "phaseCount", phaseCount);
}

void PartAnimationController::Awake() {
    if (!movement) movement = GetComponent<StickmanMovement>();
    Ref<PartAnimation>* slots[6] = {&hip, &neck, &rightleg, &rightknee, &leftleg, &leftknee};
    for (int i = 0; i < 6; ++i) {
        // A driver that is already assigned is kept; the name lookup only fills empty slots.
        if (*slots[i]) continue;
        *slots[i] = FindComponentInFighter<PartAnimation>(gameObject(), names_[i]);
        if (!*slots[i])
            LogWarning("PartAnimationController on '", gameObject()->name, "': no pose driver on '",
                       names_[i], "'");
    }
}

int PartAnimationController::Look() const {
    StickmanMovement* m = movement.get();
    // Without a movement component, or with look at 0, the fighter counts as facing right.
    return m && m->look < 0 ? -1 : 1;
}

bool PartAnimationController::Jumping() const {
    StickmanMovement* m = movement.get();
    return m && m->jumping;
}

float PartAnimationController::PhaseSeconds() const {
    // A bad phase count from the template would divide by zero; one phase per cycle instead.
    return totalRunTime / static_cast<float>(phaseCount > 0 ? phaseCount : 1);
}

void PartAnimationController::IDLE() {
    if (standing) return;
    running = false;
    standing = true;
    cRun.Stop();
    const Vec2 up = Vec2::Up(), right = Vec2::Right();
    const float look = static_cast<float>(Look());
    if (auto* p = hip.get()) p->ToVector(up);
    if (auto* p = neck.get()) p->ToVector(up);
    // With look at 1 the right leg aims at (0.1, -1) and the left at (-0.1, -1); look at -1 swaps
    // the two.
    if (auto* p = rightleg.get()) p->ToVector(-up + right * 0.1f * look);
    if (auto* p = rightknee.get()) p->ToVector(-up + right * 0.1f * look);
    if (auto* p = leftleg.get()) p->ToVector(-up - right * 0.1f * look);
    if (auto* p = leftknee.get()) p->ToVector(-up - right * 0.1f * look);
}

void PartAnimationController::RUN() {
    if (!gameObject()->activeInHierarchy() || running) return;
    standing = false;
    running = true;
    // An earlier routine must end first, or two of them would drive the same legs out of step.
    cRun.Stop();
    cRun = StartCoroutine(RunRoutine());
}

// Halts the drivers only. RunRoutine has to be stopped before this, as BreakAllJoints does, or its
// next phase would set new targets.
void PartAnimationController::StopAllAnims() {
    for (auto* r : {&hip, &neck, &rightleg, &rightknee, &leftleg, &leftknee})
        if (PartAnimation* p = r->get()) p->StopAnimation();
}

Routine PartAnimationController::RunRoutine() {
    if (auto* p = rightknee.get()) p->ToVector({});
    if (auto* p = leftknee.get()) p->ToVector({});
    if (auto* p = hip.get()) p->ToVector(Vec2::Up());
    if (auto* p = neck.get()) p->ToVector(Vec2::Up());
    for (;;) {
        if (!running) co_return;
        for (int phase = 0; phase < 4; ++phase) {
            // The hip's own up axis: the stride tilts with the body.
            Vec2 hipUp = Vec2::Up();
            if (PartAnimation* h = hip.get()) hipUp = h->transform().up();
            const Vec2 ahead = Vec2::Right();
            const float look = static_cast<float>(Look());
            // For an upright hip and look at 1, front is (6, -1) and back is (-2, -1).
            const Vec2 front = -hipUp + ahead * 6.0f * look, back = -hipUp - ahead * 2.0f * look,
                       down = -hipUp;
            PartAnimation* rl = rightleg.get();
            PartAnimation* ll = leftleg.get();
            // Walking alternates the legs every other phase; a jump holds the right leg forward.
            const bool jumping = Jumping();
            const bool stride = phase == 0 || phase == 2;
            // During a jump, phases 0 and 2 leave the legs alone and phases 1 and 3 set the held
            // pose. Otherwise phases 1 and 3 bring both legs down between strides.
            if (!jumping || !stride) {
                Vec2 right = down, left = down;
                if (jumping || phase == 0)
                    right = front, left = back;
                else if (phase == 2)
                    right = back, left = front;
                if (rl) rl->ToVector(right);
                if (ll) ll->ToVector(left);
            }
            co_await WaitForSeconds{PhaseSeconds()};
        }
    }
}

}  // namespace rb
