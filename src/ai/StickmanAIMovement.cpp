// The acting half of the bot brain: moving by state, keeping range, jumps and detours, attack
// bursts and the dodge.
#include <cmath>

#include "ai/StickmanAI.h"
#include "fighter/FighterLooks.h"
#include "fighter/FighterRefs.h"
#include "fighter/Stickman.h"
#include "fighter/StickmanHolder.h"
#include "fighter/StickmanMovement.h"
#include "platform/core/Engine.h"
#include "platform/physics/Physics.h"

namespace rb {

namespace {
Vec2 PosOf(const GameObject* o) {
    return o ? o->transform().position() : Vec2{};
}

Stickman* FighterOf(GameObject* o) {
    GameObject* root = FighterRoot(o);
    return root ? root->GetComponent<Stickman>() : nullptr;
}
}  // namespace

void StickmanAI::TryJump() {
    Stickman* s = stickman.get();
    StickmanMovement* m = movement.get();
    if (!s || !m) return;
    if (s->CheckGrounded()) {
        airJumps_ = 0;
    } else {
        // A bot may kick off a wall in the air; jumping on and on by a wall climbs it for ever.
        if (airJumps_ >= 1 || s->NearWallOffset() == 0) return;
        ++airJumps_;
    }
    m->Jump();
}

void StickmanAI::StartDetour(float seconds, float direction) {
    unusualMove = seconds;
    uMove = Sign(direction);
}

Collider* StickmanAI::CheckCollider(Vec2 from, Vec2 direction) const {
    Stickman* s = stickman.get();
    if (!s) return nullptr;
    auto hits = Physics::World().RaycastAll(from, direction, 15, s->groundLayerMask);
    return hits.empty() ? nullptr : hits.front().collider;
}

int StickmanAI::KeepDistanceCheck(float range) const {
    float d = Vec2::Distance(GoalPos(), TorsoPos());
    if (d < range * 0.9f) return -1;
    if (d > range * 1.1f) return 1;
    return 0;
}

bool StickmanAI::HoleJumpOrNot(float side) const {
    Stickman* s = stickman.get();
    if (!s) return false;
    float dy = GoalPos().y - TorsoPos().y;
    if (dy > jumpOffset) return true;
    if (-dy > jumpOffset) return false;
    return s->CheckHoleAll(side, 6, 1) && s->CheckHoleAll(side, 20, 1);
}

float StickmanAI::JumpReach() const {
    // A running jump of the template fighter (jump force 1700, move force 2000, bot speed) carries
    // it about 12 units before it is back at take-off height; both forces scale the distance.
    StickmanMovement* m = movement.get();
    Stickman* s = stickman.get();
    if (!m || !s) return 0;
    const float speed = s->isBot ? 1.0f : 1.25f;
    return 12.0f * (m->jumpForce / 1700.0f) * (m->moveForce / 2000.0f) * speed;
}

float StickmanAI::PitWidthAhead(float side, float probe) const {
    Stickman* s = stickman.get();
    if (!s || side == 0 || !s->CheckHoleAll(side, 20, probe)) return 0;
    for (float d = probe + 0.5f; d <= probe + 30; d += 0.5f)
        if (!s->CheckHoleAll(side, 20, d)) return d - probe;
    return 1e9f;
}

bool StickmanAI::ObstacleAhead(float side, float range) const {
    // Rays from the hip's height down to the shins: a block as high as the hip stops the legs,
    // though the torso-high probes pass over it.
    Stickman* s = stickman.get();
    if (!s || !s->hip || side == 0) return false;
    const Vec2 hip = PosOf(s->hip.get());
    RaycastHit hit;
    for (float below : {1.0f, 2.0f, 3.0f}) {
        const Vec2 from{hip.x, hip.y - below};
        if (Physics::Linecast(from, from + Vec2{range * Sign(side), 0}, &hit, s->groundLayerMask))
            return true;
    }
    return false;
}

bool StickmanAI::CheckWallBetween() const {
    Stickman* s = stickman.get();
    if (!s || !targetMovement) return false;
    Vec2 a = TorsoPos(), b = GoalPos();
    float y = std::min(a.y, b.y);
    RaycastHit hit;
    return Physics::Linecast({a.x, y}, {b.x, y}, &hit, s->groundLayerMask);
}

// ---- movement by state ----

void StickmanAI::ApplyMovement() {
    Stickman* s = stickman.get();
    StickmanMovement* m = movement.get();
    if (!s || !m || m->nonWeaponAttack) return;
    if (!targetMovement) {
        m->Standing();
        return;
    }
    stickScore = CalculateScore(TargetStickman());
    switch (moveState) {
        case AiMovementState::IDLE:
            m->Standing();
            break;
        case AiMovementState::EVADE:
            ShowMarker(&FighterLooks::sleepMarker, false);
            if (GoalPos().y > TorsoPos().y)
                m->Down();
            else
                TryJump();
            break;
        case AiMovementState::PATROL:
            ShowMarker(&FighterLooks::sleepMarker, false);
            if (s->CheckWallAhead(patrolMove, 2) || s->CheckHoleAll(patrolMove, 6, 2)) {
                int r = Engine::current().random().Range(0, 1000);
                if (r <= 996) {
                    ShowMarker(&FighterLooks::dazedMarker, true);
                    m->Standing();
                    return;
                }
                patrolMove = -patrolMove;
                ShowMarker(&FighterLooks::dazedMarker, false);
            }
            m->Move(patrolMove);
            break;
        case AiMovementState::TO_TARGET:
            ShowMarker(&FighterLooks::sleepMarker, false);
            MoveToTarget();
            break;
    }
}

void StickmanAI::MoveToTarget() {
    Stickman* s = stickman.get();
    StickmanMovement* m = movement.get();
    const bool headroom = s->CheckHoleAll(0, -1, 6);
    const Vec2 torso = TorsoPos();
    const Vec2 goal = GoalPos();
    float side = 0;
    bool blocked = false;  // a pit too wide to jump lies where the bot wanted to go
    // Walking toward dir, unless a pit too wide for a jump starts just ahead.
    auto advance = [&](float dir) {
        if (PitWidthAhead(dir, 2) > JumpReach()) {
            m->Standing();
            blocked = true;
        } else {
            m->Move(dir);
        }
    };
    if (unusualMove > 0) {
        // A detour runs.
        unusualMove -= Time::deltaTime();
        // A wall or a bottomless pit ends the walk before the step is taken, not after. A drop
        // to ground below is taken: stepping off its platform is often what the detour is for.
        if (s->CheckWallAhead(uMove, 2) || s->CheckHoleAll(uMove, 20, 2))
            m->Standing();
        else
            m->Move(uMove);
        if (std::fabs(goal.x - torso.x) < 2 && std::fabs(goal.y - torso.y) < jumpOffset && headroom)
            TryJump();
    } else {
        // A goal on the platform right above (or below) is reached round its edge.
        if (goal.y != torso.y) {
            const bool up = goal.y > torso.y;
            const float c = up ? 6.0f : -6.0f;
            Collider* atGoal = CheckCollider(goal, up ? Vec2{0, -1} : Vec2{0, 1});
            Collider* atMe = CheckCollider(torso, up ? Vec2{0, 1} : Vec2{0, -1});
            if (atGoal && atGoal == atMe) {
                bool plusFree = s->CheckHoleAll(1, c, 2.5f);
                bool minusFree = s->CheckHoleAll(-1, c, 2.5f);
                StartDetour(1.2f, minusFree ? -1.0f : plusFree ? 1.0f : static_cast<float>(m->look));
                if (headroom && (HoleJumpOrNot(0) || CheckWallBetween())) TryJump();
                return;
            }
        }
        Stickman* goalFighter = GoalIsFighter() ? FighterOf(targetMovement.get()) : nullptr;
        if (goalFighter && goalFighter->CheckHoleAll(0, 20, 0) && goalFighter->movement &&
            goalFighter->movement->GoingDown()) {
            // Nobody follows a target into a pit.
            m->Standing();
        } else if (GoalIsFighter()) {
            // Keep the range the fight score asks for.
            // Two fighters that both wait for the other stand for ever: after a while out of
            // reach the bot presses in anyway, until its next attack. A score that flickers about
            // zero does not restart the wait, or two such fighters face each other for good.
            const float reach = weaponAttackRange * 1.4f;
            if (attackCooldownTime <= 0 && Vec2::Distance(goal, torso) >= reach)
                holdTime_ += Time::deltaTime();
            const bool pressIn = holdTime_ > patience;
            const float range = stickScore >= 0 || pressIn ? weaponAttackRange : keepRange;
            const int d = KeepDistanceCheck(range);
            const float dist = Vec2::Distance(goal, torso);
            side = Sign(goal.x - torso.x);
            const bool gunVsBlade = goalFighter && goalFighter->WeaponRank() == 1 && s->WeaponRank() == 0;
            if (d == 1 || gunVsBlade) {
                if (gunVsBlade && dist < 2.5f) {
                    TryJump();
                    StartDetour(1.5f, side);
                }
                advance(side);
            } else if (d == 0) {
                m->Standing();
            } else if (s->CheckHoleAll(-side, 20, 2) || s->CheckWallAhead(-side, 2)) {
                if (dist > 7.5f) {
                    m->Standing();
                } else {
                    TryJump();
                    StartDetour(1.5f, side);
                }
            } else {
                m->Move(-side);
                if (goalFighter && goalFighter->FightingStance() &&
                    Engine::current().random().Range(0.0f, static_cast<float>(8 - difficulty)) <= 1)
                    TryJump();
            }
        } else {
            // A weapon or a marker.
            side = Sign(goal.x - torso.x);
            advance(side);
        }
    }
    if (blocked) return;
    // A low wall ahead is jumped too.
    const bool lowWall = side != 0 && (s->CheckWallAhead(side, 3) || ObstacleAhead(side, 2.5f));
    if (headroom && (HoleJumpOrNot(side) || CheckWallBetween() || lowWall)) TryJump();
}

// ---- attacks ----

Vec2 StickmanAI::GripPos() const {
    Stickman* s = stickman.get();
    StickmanHolder* h = s ? s->holder.get() : nullptr;
    if (!h) return TorsoPos();
    return h->holdTransform ? h->holdTransform->transform().position() : h->transform().position();
}

void StickmanAI::AttackStep() {
    Stickman* t = TargetStickman();
    if (!t || !t->IsAlive() || !readyAttack) return;
    Stickman* s = stickman.get();
    StickmanMovement* m = movement.get();
    if (s->WeaponRank() != 1) {
        CheckToAttack();
        return;
    }
    // Guns fire in bursts.
    if (t->torso) {
        Vec2 hand = GripPos();
        // The real offset: the driver takes only its direction, and an airborne bot's jitter is
        // measured against it.
        Vec2 d = PosOf(t->torso.get()) - hand;
        m->Aim(d.x, d.y);
    }
    const float dt = Time::fixedDeltaTime();
    if (burstCooldown > 0) {
        burstCooldown -= dt;
        return;
    }
    if (burstCount <= 0) burstCount = static_cast<float>(Engine::current().random().Range(2, 5));
    if (CheckToAttack()) {
        burstCount -= 1;
        if (burstCount <= 0) burstCooldown = burstDelay;
    }
}

bool StickmanAI::CheckToAttack() {
    Stickman* t = TargetStickman();
    Stickman* s = stickman.get();
    StickmanMovement* m = movement.get();
    if (!t || !s || !m) return false;
    if (attackCooldownTime > 0) {
        attackCooldownTime -= Time::fixedDeltaTime();
        return false;
    }
    const float dist = t->torso ? Vec2::Distance(PosOf(t->torso.get()), TorsoPos()) : 1e9f;
    if (!(dist < weaponAttackRange * 1.4f) || !readyAttack) {
        m->StopAttack();
        return false;
    }
    // A gun still between two shots would refuse the request: try again next step rather than
    // spend the burst's shot and the cooldown on nothing.
    if (s->WeaponRank() == 1 && m->weaponAttack) return false;
    Vec2 grip = GripPos();
    Vec2 aimAt = t->hip ? PosOf(t->hip.get()) : PosOf(t->torso.get());
    Vec2 dir = (aimAt - grip) + Vec2{0, 1} * Engine::current().random().Range(-5.0f, 5.0f);
    m->Attack(dir);
    attackCooldownTime = attackRate;
    holdTime_ = 0;
    return true;
}

// ---- the dodge ----

void StickmanAI::OnTargetAttack(Stickman* target, Vec2 attackVector) {
    Stickman* s = stickman.get();
    StickmanMovement* m = movement.get();
    if (!s || !m || !target || !target->torso) return;
    const Vec2 me = TorsoPos();
    const Vec2 them = PosOf(target->torso.get());
    const float a = me.x - them.x;
    if (a * attackVector.x < 0) return;  // the shot goes the other way
    if (Vec2::Distance(me, them) < 4) {
        TryJump();
    } else if (!s->CheckWallAhead(Sign(a), 2.5f) && !s->CheckHoleAll(Sign(a), 10, 2.5f)) {
        m->Move(Sign(a));
    } else {
        StartDetour(1, -a);
    }
}

}  // namespace rb
