// The bot brain: set-up, waking, the per-frame loop, decisions, searches and the fight score.
#include "ai/StickmanAI.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "ai/BotWorld.h"
#include "fighter/FighterLooks.h"
#include "fighter/FighterRefs.h"
#include "fighter/Stickman.h"
#include "fighter/StickmanHolder.h"
#include "fighter/StickmanMovement.h"
#include "fighter/StickmanPart.h"
#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "platform/core/Trace.h"
#include "platform/physics/Physics.h"
#include "weapons/Weapon.h"

namespace rb {

namespace {
// WakeUpCheck compares with strictly less, so a fighter at exactly 15 does not wake the bot.
constexpr float kWakeDistance = 15;
constexpr float kHazardRadius = 10;
// Also the starting best distance in GetWeaponTarget, so a weapon at 50 or beyond is never chosen.
constexpr float kWeaponSearchRadius = 50;
constexpr float kAvoidWalkSeconds = 4;  // the longest walk around a hazard

// A null object gives the origin, which looks like a real place. Callers that steer by the result
// have to check for null themselves.
Vec2 PosOf(const GameObject* o) {
    return o ? o->transform().position() : Vec2{};
}

// Only the name is lowered, so the word must be given in lower case: "spike" matches "SpikeBall",
// but "Spike" would match nothing.
bool NameHas(const GameObject* o, const char* word) {
    if (!o) return false;
    std::string n = o->name;
    std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return std::tolower(c); });
    return n.find(word) != std::string::npos;
}

// Spikes and spike balls (and whatever carries their pieces) are walked around, not into.
bool IsSpikeHazard(const GameObject* o) {
    // The collider that was found may be a nameless piece of a larger trap, so its parents are
    // searched up to the root.
    for (const GameObject* p = o; p; p = p->transform().parent())
        if (NameHas(p, "spike") || NameHas(p, "caugai")) return true;
    return false;
}

Stickman* FighterOf(GameObject* o) {
    GameObject* root = FighterRoot(o);
    return root ? root->GetComponent<Stickman>() : nullptr;
}
}  // namespace

const char* AiMovementStateName(AiMovementState s) {
    switch (s) {
        case AiMovementState::IDLE:
            return "IDLE";
        case AiMovementState::TO_TARGET:
            return "TO_TARGET";
        case AiMovementState::EVADE:
            return "EVADE";
        case AiMovementState::PATROL:
            return "PATROL";
    }
    // Reached only by a value outside the enum, for instance one made by a cast.
    return "IDLE";
}

// ---- weapons as the brain sees them ----

namespace {
// A fighter's damage per hit: its weapon's, or its fists'.
int DamageOf(const Stickman* s) {
    if (!s) return 0;
    return s->HasWeapon() ? s->holder->currentWeapon->damage : s->unarmedAttackDamage;
}

bool IsUnowned(const Weapon* w) {
    return w && !w->HasOwner();
}
}  // namespace

// ---- target ----

void StickmanAI::SetTargetStickman(Stickman* s) {
    // The handler is removed from the fighter it was added to, which is remembered apart from the
    // target. An id of 0 means no handler. Skipping this would leave the bot reacting to the
    // attacks of a former target.
    if (Stickman* old = listenedTarget_.get(); old && targetListener_) old->onAttack.Remove(targetListener_);
    targetListener_ = 0;
    listenedTarget_.reset();
    targetStickman_ = s;
    if (!s) return;
    // The handler lives in the other fighter's event and may be called after this brain is gone,
    // so it holds a Ref and checks it rather than capturing this.
    Ref<StickmanAI> self(this);
    targetListener_ = s->onAttack.Add([self](Stickman* attacker, Vec2 v) {
        if (StickmanAI* ai = self.get()) ai->OnTargetAttack(attacker, v);
    });
    listenedTarget_ = s;
}

void StickmanAI::ChooseNearestTarget() {
    Stickman* me = stickman.get();
    BotWorld* w = world.get();
    if (!me || !w || !me->torso) return;
    Stickman* cur = TargetStickman();
    Stickman* best = nullptr;
    float bestD = 1e9f;
    for (auto& p : w->Fighters()) {
        Stickman* s = p.get();
        if (!s || s == me || !s->IsAlive() || s->allyFlag == me->allyFlag || !s->torso) continue;
        float d = Vec2::Distance(PosOf(s->torso.get()), TorsoPos());
        // With the current target at 10, it counts as 8: a rival at 9 is ignored and one at 7.5
        // takes over. Without this margin, two fighters at similar distances would make the bot
        // switch back and forth.
        if (s == cur) d -= 2;  // keep fighting the same one unless another is clearly nearer
        if (d < bestD) bestD = d, best = s;
    }
    // With no living enemy, best is null and the target is cleared; the movement goal is left for
    // DecideNextMove to handle.
    if (best != cur) {
        SetTargetStickman(best);
        targets = {Ref<Stickman>(best)};
        // Only a goal that was a fighter follows the change. A bot on its way to a weapon or
        // around a hazard keeps going there.
        if (moveState == AiMovementState::TO_TARGET && best && GoalIsFighter()) targetMovement = best->torso;
    }
}

// ---- difficulty and weapons ----

void StickmanAI::UnarmedAttackParameters() {
    weaponAttackRange = 4;
    // A random part, drawn anew on each call, plus a part that shrinks with difficulty: at 2 the
    // delay lies between 0.6 and 2.6, at 8 between 0 and 2.
    attackRate = Engine::current().random().Range(0.0f, 2.0f) + (8 - difficulty) * 0.1f;
}

// Sets how often the bot decides, from every 0.3 seconds at 0 down to 0.1 from 2 up; a negative
// value leaves the rate as it was. The attack range and delay are then worked out again, because
// the unarmed delay depends on difficulty.
void StickmanAI::SetDifficulty(int diff) {
    difficulty = diff;
    if (diff == 0)
        decideMoveRate = 0.3f;
    else if (diff == 1)
        decideMoveRate = 0.2f;
    else if (diff >= 2)
        decideMoveRate = 0.1f;
    if (!stickman) stickman = GetComponent<Stickman>();
    Stickman* s = stickman.get();
    if (s && s->HasWeapon())
        OnPickupWeapon(s->holder->currentWeapon.get());
    else
        UnarmedAttackParameters();
}

void StickmanAI::OnPickupWeapon(Weapon* w) {
    heldWeapon_ = w;
    // A null weapon only clears the held one; range and delay keep their last values.
    if (!w) return;
    weaponAttackRange = w->preferredRange;
    attackRate = w->type == WeaponType::Ranged ? w->attackDelay : w->GetDelay();
}

void StickmanAI::OnDropWeapon() {
    heldWeapon_.reset();
    UnarmedAttackParameters();
}

// ---- set-up ----

StickmanAI& EnsureBrain(Stickman& fighter) {
    // Reuses the fighter's brain if it has one, so calling this twice does not add a second. The
    // links are set in both directions, since the rest of the code goes from fighter to brain and
    // back.
    StickmanAI* ai = fighter.brain.get();
    if (!ai) ai = fighter.gameObject()->AddComponent<StickmanAI>();
    fighter.brain = ai;
    ai->stickman = &fighter;
    ai->head = fighter.head;
    return *ai;
}

void StickmanAI::Awake() {
    if (!stickman) stickman = GetComponent<Stickman>();
    Stickman* s = stickman.get();
    if (!s) return;
    // A brain that is already linked to the fighter is not replaced.
    if (!s->brain) s->brain = this;
    // A sleeping bot wakes on its first hit.
    Ref<StickmanAI> self(this);
    hurtListener_ = s->onHurt.Add([self](Stickman*, Stickman*, int, StickmanPart*) {
        if (StickmanAI* ai = self.get(); ai && !ai->readyAttack) ai->WakeUp();
    });
    // Remembers whose event holds the handler, so OnDestroy removes it from that fighter even if
    // stickman has been pointed elsewhere since.
    hurtSource_ = s;
}

void StickmanAI::Start() {
    started_ = true;
    if (!stickman) stickman = GetComponent<Stickman>();
    Stickman* s = stickman.get();
    if (!s) return;
    if (!movement) movement = s->movement;
    if (!head) head = s->head;
    // A target set before Start wins; otherwise the first of the preset targets is taken, which
    // also adds the attack handler.
    if (!TargetStickman() && !targets.empty()) SetTargetStickman(targets.front().get());
    if (StickmanHolder* h = s->holder.get()) {
        Ref<StickmanAI> self(this);
        pickupListener_ = h->onPickupWeapon.Add([self](Weapon* w) {
            if (StickmanAI* ai = self.get()) ai->OnPickupWeapon(w);
        });
        dropListener_ = h->onDropWeapon.Add([self] {
            if (StickmanAI* ai = self.get()) ai->OnDropWeapon();
        });
        // A weapon already in hand was picked up before these handlers existed, so it is recorded
        // directly.
        heldWeapon_ = h->currentWeapon;
    }
    if (StickmanMovement* m = movement.get()) m->Standing();
    // Team-mates pass through each other.
    if (BotWorld* w = world.get())
        for (auto& p : w->Fighters()) {
            Stickman* o = p.get();
            if (!o || o == s || o->allyFlag != s->allyFlag) continue;
            // Each part of one fighter is paired with each part of the other, as the engine
            // ignores collisions per pair of colliders. Parts without a collider are skipped.
            for (auto& a : s->parts)
                for (auto& b : o->parts) {
                    Collider* ca = a ? a->PartCollider() : nullptr;
                    Collider* cb = b ? b->PartCollider() : nullptr;
                    if (ca && cb) Physics::IgnoreCollision(ca, cb, true);
                }
        }
    // A bot that is not yet awake begins either patrolling or asleep with its marker, chosen at
    // random. Its goal is set now because DecideNextMove does nothing until it wakes.
    if (!readyAttack) {
        if (Stickman* t = TargetStickman()) targetMovement = t->torso;
        if (Engine::current().random().Range(0, 2) == 0) {
            moveState = AiMovementState::PATROL;
        } else {
            moveState = AiMovementState::IDLE;
            ShowMarker(&FighterLooks::sleepMarker, true);
        }
    }
    InitAI();
}

// Changes values in place, so a second call would scale them again. It runs once, at the end of
// Start.
void StickmanAI::InitAI() {
    // A bot's body is scaled to its difficulty; the player's fighter keeps its own.
    Stickman* s = stickman.get();
    if (StickmanMovement* m = movement.get(); m && s && s->isBot) {
        // The move force reaches its full value at difficulty 3 (0.3 + 0.7) and the jump force at
        // 4 (0.2 + 0.8); a bot at 0 has 70% and 80% of them.
        m->moveForce *= difficulty * 0.1f + 0.7f;
        m->jumpForce *= difficulty * 0.05f + 0.8f;
    }
    keepRange += difficulty;
    burstDelay += difficulty * 0.1f;
}

void StickmanAI::OnDestroy() {
    // Clearing the target is what removes the attack handler from the other fighter.
    SetTargetStickman(nullptr);
    if (Stickman* s = hurtSource_.get(); s && hurtListener_) s->onHurt.Remove(hurtListener_);
    if (Stickman* s = stickman.get())
        if (StickmanHolder* h = s->holder.get()) {
            if (pickupListener_) h->onPickupWeapon.Remove(pickupListener_);
            if (dropListener_) h->onDropWeapon.Remove(dropListener_);
        }
    // The marker is an object of the scene with no parent here, so it would stay behind if it were
    // not destroyed along with the brain.
    if (GameObject* m = hazardEscapeMarker.get()) Destroy(m);
}

// The pointer to member picks which marker of the looks to switch, so one function serves them
// all. A fighter without looks is passed over.
void StickmanAI::ShowMarker(Ref<GameObject> FighterLooks::*marker, bool on) const {
    if (Stickman* s = stickman.get())
        if (FighterLooks* l = s->looks.get()) FighterLooks::ShowMarker((l->*marker).get(), on);
}

// ---- helpers ----

Vec2 StickmanAI::TorsoPos() const {
    // Falls back to the brain's own object when the torso is gone, so distances stay meaningful
    // for a broken fighter.
    Stickman* s = stickman.get();
    return s && s->torso ? PosOf(s->torso.get()) : transform().position();
}

Vec2 StickmanAI::GoalPos() const {
    // Without a goal this is the origin, so test targetMovement before steering by it.
    return PosOf(targetMovement.get());
}

bool StickmanAI::GoalIsFighter() const {
    GameObject* g = targetMovement.get();
    return g && g->CompareTag("Stickman");
}

// ---- every frame ----

void StickmanAI::WakeUp() {
    // This flag opens DecideNextMove, which returns at once while it is false, and it stops
    // further wake-up checks.
    readyAttack = true;
    ShowMarker(&FighterLooks::dazedMarker, false);
    moveState = AiMovementState::IDLE;
    if (Stickman* s = stickman.get(); s && s->looks) s->looks->ShowAlert();
}

void StickmanAI::WakeUpCheck() {
    Stickman* t = TargetStickman();
    // Without a target the bot sleeps on, whoever is near; a hit still wakes it through the
    // handler from Awake.
    if (!t) return;
    Vec2 me = TorsoPos();
    if (t->torso && Vec2::Distance(PosOf(t->torso.get()), me) < kWakeDistance) {
        WakeUp();
        return;
    }
    BotWorld* w = world.get();
    if (!w) return;
    // The bot's own entry is not left out, so its own wounds count too. Since an alerted neighbour
    // is enough, waking can pass from one bot to the next within 15 units.
    for (auto& p : w->Fighters()) {
        Stickman* o = p.get();
        if (!o || !o->torso || Vec2::Distance(PosOf(o->torso.get()), me) >= kWakeDistance) continue;
        bool hurt = o->currentHealth < o->maxHealth;
        bool alerted = o->looks && o->looks->Alerted();
        if (hurt || alerted) {
            WakeUp();
            return;
        }
    }
}

void StickmanAI::Update() {
    Stickman* s = stickman.get();
    StickmanMovement* m = movement.get();
    if (!s || !m) return;  // the driver goes when the fighter dies
    if (m->freeze) return;
    const float dt = Time::deltaTime();
    // The bot stands still and neither wakes nor decides until this delay has run out.
    if (delayStartMove > 0) {
        delayStartMove -= dt;
        m->Standing();
        return;
    }
    if (!s->IsAlive()) return;
    // Waking comes before the decision, so a bot woken in this frame can already choose a goal in
    // it if its timer has run out.
    if (!readyAttack && TargetStickman()) WakeUpCheck();
    // The deciding frame does not count down, so the real gap is somewhat longer than the rate: at
    // 0.1 with frames of 0.03, four frames count down and the fifth decides, every 0.15 seconds.
    if (decideTimeRun > 0) {
        decideTimeRun -= dt;
    } else {
        decideTimeRun = decideMoveRate;
        DecideNextMove();
    }
    // A fighter that has lost control still wakes and decides, but its movement is not driven
    // until it recovers.
    if (m->onOutControl) return;
    bool lost = false;
    if (!s->demo && targetMovement) {
        Vec2 g = GoalPos();
        // These are world positions, not distances from the bot: a goal beyond 80 to either side
        // or below -25 counts as out of the arena, such as a weapon that fell off the map.
        if (std::fabs(g.x) > 80 || g.y < -25) {
            targetMovement.reset();
            moveState = AiMovementState::IDLE;
            lost = true;
        }
    }
    // A goal dropped just now gives no movement this frame, as GoalPos would send the bot toward
    // the origin.
    if (!lost) {
        Stickman* t = TargetStickman();
        if (t && t->IsAlive())
            ApplyMovement();
        else
            m->Standing();
    }
    // About one armed frame in 200 tries a jump, so the number of jumps per second depends on the
    // frame rate.
    if (s->HasWeapon() && Engine::current().random().Range(0, 1000) < 5) TryJump();
}

void StickmanAI::FixedUpdate() {
    Stickman* s = stickman.get();
    StickmanMovement* m = movement.get();
    if (!s || !m || m->freeze || !s->IsAlive()) return;
    // Attacks run on the fixed step while walking and deciding run per frame in Update; both stop
    // when the fighter is frozen or dead.
    AttackStep();
}

// ---- decisions ----

void StickmanAI::EndAvoidanceWalk() {
    // Clears all that belongs to one walk around a hazard, including the turned-back flag, so the
    // next walk may probe and turn again.
    avoidWalkTime_ = 0;
    if (GameObject* o = hazardEscapeMarker.get()) Destroy(o);
    hazardEscapeMarker.reset();
    contacMove = false;
    hazardTurnedBack = false;
}

// One decision: choose the target, continue a walk around a hazard if one is under way, then
// handle danger nearby, and only without danger go for a weapon or the enemy. It sets moveState
// and targetMovement, which the movement code then follows. An early return leaves both as they
// are.
void StickmanAI::DecideNextMove() {
    if (!readyAttack) return;
    Stickman* s = stickman.get();
    StickmanMovement* m = movement.get();
    if (!s || !m) return;
    ++decisionCount;
    if (chooseTarget) ChooseNearestTarget();
    // Refilled during this decision with the hazard or weapon that caught the bot's attention; if
    // it is still empty at the end, there was neither.
    dummy.reset();
    Vec2 torso = TorsoPos();
    if (contacMove) {
        if (GameObject* hz = GetDangerNearBy()) {
            dummy = hz;
            Vec2 hp = PosOf(hz);
            // Close to a hazard during the walk, the bot drops under one that is higher than its
            // torso and jumps over one that is not.
            if (Vec2::Distance(hp, torso) < 5) {
                if (hp.y > torso.y)
                    m->Down();
                else
                    TryJump();
            }
        }
        // Still walking, unless a wall, a crate or a pit ends the way there: a walk toward a marker
        // it can never reach would hold the bot against the wall for good.
        const float dx = GoalPos().x - torso.x;
        const float side = dx < 0 ? -1.0f : 1.0f;
        const bool blocked =
            s->CheckWallAhead(side, 2) || ObstacleAhead(side, 1.5f) || s->CheckHoleAll(side, 20, 2);
        // Time is counted per decision, not per frame, so at a rate of 0.1 the limit of 4 seconds
        // is about 40 decisions.
        avoidWalkTime_ += decideMoveRate;
        if (targetMovement && std::fabs(dx) > 1 && !blocked && avoidWalkTime_ < kAvoidWalkSeconds) return;
        // The walk is over, but the function goes on, so a new goal is chosen in the same
        // decision.
        EndAvoidanceWalk();
    }
    Stickman* t = TargetStickman();
    if (!t || !t->IsAlive()) {
        moveState = AiMovementState::IDLE;
        return;
    }
    if (GameObject* hz = GetDangerNearBy()) {
        dummy = hz;
        // A bot in worse health than its target makes the hazard itself the goal and evades if
        // unarmed; with a weapon it keeps its state. A healthier bot only reacts to spikes, and
        // any other hazard leaves its goal unchanged.
        if (s->HealthRatio() < t->HealthRatio()) {
            targetMovement = hz;
            if (!s->HasWeapon()) moveState = AiMovementState::EVADE;
        } else if (IsSpikeHazard(hz)) {
            // Probes the way the bot is facing, but not after turning back: that would undo the
            // new side HazardEscapeMarker chose.
            if (!hazardTurnedBack) hazardProbeSide = m->look < 0 ? -1 : 1;
            GameObject* marker = HazardEscapeMarker();
            targetMovement = marker;
            moveState = marker ? AiMovementState::TO_TARGET : AiMovementState::IDLE;
        }
    } else {
        GameObject* goal = t->torso.get();
        if (!s->HasWeapon()) {
            // Comes before the search, so a weapon given up in this call is already left out of
            // it. It reads the goal of the previous decision, which has not been replaced yet.
            TrackWeaponChase();
            if (Weapon* w = GetWeaponTarget()) {
                goal = w->gameObject();
                dummy = goal;
            }
        }
        targetMovement = goal;
        moveState = AiMovementState::TO_TARGET;
    }
    if (!dummy) EndAvoidanceWalk();
    TraceDecision();
}

// One trace line whenever the brain changes its mind (state or goal), for replaying a match.
void StickmanAI::TraceDecision() {
    GameObject* goal = targetMovement.get();
    // The last test separates having no goal from a goal that was destroyed: the stored Ref is
    // null in both cases, and only the flag tells that there used to be one.
    if (moveState == tracedState_ && goal == tracedGoal_.get() && (goal != nullptr) == tracedHadGoal_) return;
    tracedState_ = moveState;
    tracedGoal_ = goal;
    tracedHadGoal_ = goal != nullptr;
    // Checked after the state is stored, so turning the trace on later reports only changes from
    // then on.
    if (!trace::Enabled()) return;
    Vec2 me = TorsoPos();
    nlohmann::json e = {
        {"name", FighterRoot(gameObject()) ? FighterRoot(gameObject())->name : gameObject()->name},
        {"state", AiMovementStateName(moveState)},
        {"goal", goal ? goal->name : ""},
        {"x", me.x},
        {"y", me.y}};
    if (goal) e["gx"] = PosOf(goal).x, e["gy"] = PosOf(goal).y;
    trace::Emit("ai", e);
}

// Weapons are taken by touching them; one that stays out of hand after the bot stood by it, or
// after a long chase, is not worth another try.
void StickmanAI::TrackWeaponChase() {
    Weapon* w = chasedWeapon_.get();
    GameObject* goal = targetMovement.get();
    // The chase ends when the goal is something else or the weapon has found an owner. If the goal
    // is another weapon, its chase starts with both clocks at 0.
    if (!w || !goal || goal != w->gameObject() || !IsUnowned(w)) {
        chasedWeapon_.reset();
        chaseTime_ = nearTime_ = 0;
        if (goal)
            if (Weapon* nw = goal->GetComponent<Weapon>()) chasedWeapon_ = nw;
        return;
    }
    chaseTime_ += decideMoveRate;
    Vec2 d = PosOf(w->gameObject()) - TorsoPos();
    // Near means within 2.5 sideways and 7 up or down. The tall box catches a weapon hanging above
    // or lying below, where the bot can stand under it for good without touching it.
    if (std::fabs(d.x) < 2.5f && std::fabs(d.y) < 7) nearTime_ += decideMoveRate;
    if (nearTime_ >= weaponReachSeconds || chaseTime_ >= weaponChaseSeconds) {
        // GetWeaponTarget skips everything in this list, so the next search picks another weapon
        // or none.
        givenUp_.push_back(chasedWeapon_);
        chasedWeapon_.reset();
        chaseTime_ = nearTime_ = 0;
    }
}

// ---- searches ----

GameObject* StickmanAI::GetDangerNearBy() const {
    // Returns the first match in the order the query gives them, which need not be the nearest
    // one.
    for (Collider* c : Physics::World().OverlapCircle(TorsoPos(), kHazardRadius, Layers::All, true))
        if (c && c->gameObject()->CompareTag("Damage")) return c->gameObject();
    return nullptr;
}

Weapon* StickmanAI::GetWeaponTarget() const {
    BotWorld* match = world.get();
    if (!match) return nullptr;
    // Distances are measured from the head, or from the torso if there is no head.
    Vec2 from = head ? PosOf(head.get()) : TorsoPos();
    Weapon* best = nullptr;
    float bestD = kWeaponSearchRadius;
    for (auto& r : match->Weapons()) {
        Weapon* w = r.get();
        if (!w || !w->gameObject()->activeInHierarchy() || !IsUnowned(w)) continue;
        if (stickman && w->recentOwner.get() == stickman.get()) continue;  // dropped it just now
        if (std::any_of(givenUp_.begin(), givenUp_.end(), [w](const Ref<Weapon>& g) { return g.get() == w; }))
            continue;
        float d = Vec2::Distance(PosOf(w->gameObject()), from);
        if (d < bestD) bestD = d, best = w;
    }
    return best;
}

// Looks along one side with a ray and turns what it meets into a goal: the enemy's torso, or a
// marker at the spot where ground blocks the way. A result starts a walk by setting contacMove.
// Null means there is no goal this time, and the caller leaves the bot idle.
GameObject* StickmanAI::HazardEscapeMarker() {
    Stickman* s = stickman.get();
    if (!s) return nullptr;
    if (hazardProbeSide == 0) hazardProbeSide = 1;
    Vec2 torso = TorsoPos();
    Vec2 origin{torso.x + hazardProbeSide * 0.5f, torso.y + 2};
    Vec2 dir = transform().right() * static_cast<float>(hazardProbeSide);
    GameObject* self = FighterRoot(gameObject());
    // The ray starts inside the fighter's own body, which it looks past.
    const RaycastHit* hit = nullptr;
    auto hits = Physics::World().RaycastAll(origin, dir, 100, Layers::All, true);
    for (auto& h : hits)
        if (h.collider && FighterRoot(h.collider->gameObject()) != self) {
            hit = &h;
            break;
        }
    if (!hit) return nullptr;
    GameObject* obj = hit->collider ? hit->collider->gameObject() : nullptr;
    if (!obj) {
        hazardProbeSide = -hazardProbeSide;
        return nullptr;
    }
    if (obj->CompareTag("Damage")) {
        // Danger on this side too: the probe side flips for the next decision, but only once per
        // walk. Without the flag, a bot between two hazards would turn around at every decision.
        if (!hazardTurnedBack) {
            hazardTurnedBack = true;
            hazardProbeSide = -hazardProbeSide;
        }
        return nullptr;
    }
    Stickman* hitFighter = FighterOf(obj);
    GameObject* hitRoot = FighterRoot(obj);
    // The player's fighter counts even when it is not the target, but the walk then still leads to
    // the target's torso if there is one.
    if (hitFighter && (hitFighter == TargetStickman() || (hitRoot && hitRoot->name == "Player"))) {
        contacMove = true;
        return TargetStickman() && TargetStickman()->torso ? TargetStickman()->torso.get()
                                                           : hitFighter->torso.get();
    }
    if (obj->CompareTag("Ground")) {
        // One marker is kept and moved during a walk rather than making a new object per decision.
        if (!hazardEscapeMarker) {
            hazardEscapeMarker = gameObject()->scene()->CreateObject("PosMoveLaze");
        }
        contacMove = true;
        // For the arena's edge the goal is a fixed x of 40 or -40 instead of the point that was
        // hit. The marker takes the torso's height, so the walk is level.
        Vec2 p = obj->name == "Limit" ? Vec2{hazardProbeSide * 40.0f, torso.y} : Vec2{hit->point.x, torso.y};
        hazardEscapeMarker->transform().localPosition = p;
        return hazardEscapeMarker.get();
    }
    return nullptr;
}

// ---- fight score ----

float StickmanAI::CalculateScore(Stickman* t) const {
    // Sums up who has the upper hand: a higher score favours this bot, a lower one the target. A
    // missing fighter or torso gives 0, the same as an even fight.
    Stickman* s = stickman.get();
    if (!s || !t || !t->torso || !s->torso) return 0;
    float score = 0;
    Vec2 me = TorsoPos();
    Vec2 them = PosOf(t->torso.get());
    // Where the target's weapon hand points.
    if (StickmanHolder* h = t->holder.get()) {
        // The holder's downward axis, turned by its rotation, is the direction the hand points.
        Vec2 p = -Rotate({0, 1}, h->transform().rotation());
        Vec2 grip = h->holdTransform ? h->holdTransform->transform().position() : h->transform().position();
        Vec2 toMe = me - grip;
        // The cosine of the angle between the hand's direction and the line to the bot: above 0.5,
        // so within 60 degrees, the bot is being aimed at and loses points. If the bot is right at
        // the grip, 1 avoids a division by zero and counts as aimed at.
        float cosA = toMe.Length() > 1e-5f ? Vec2::Dot(p, toMe) / toMe.Length() : 1;
        if (cosA > std::cos(60.0f * 3.14159265f / 180.0f))
            score -= pointAtScore;
        else
            score += pointAtScore;
    }
    // Height only counts beyond half of jumpOffset; a smaller difference either way changes
    // nothing.
    if (them.y - me.y > jumpOffset * 0.5f)
        score -= yCordinateScore;
    else if (me.y - them.y > jumpOffset * 0.5f)
        score += yCordinateScore;
    // Compares damage per hit, not weapons: a bot with strong fists can score above an armed
    // target, and equal damage adds nothing.
    int myDamage = DamageOf(s);
    int theirDamage = DamageOf(t);
    if (myDamage > theirDamage)
        score += weaponScore;
    else if (myDamage < theirDamage)
        score -= weaponScore;
    if (s->currentHealth < t->currentHealth)
        score -= healthScore;
    else if (s->currentHealth > t->currentHealth)
        score += healthScore;
    if (t->movement && t->movement->nonWeaponAttack)
        score += enemyCooldownAttackScore;
    else
        score -= enemyCooldownAttackScore;
    if (attackCooldownTime > 0)
        score -= myCooldownAttackScore;
    else
        score += enemyCooldownAttackScore;
    return score;
}

}  // namespace rb
