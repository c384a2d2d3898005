/*
 * Turns requests to walk, jump, strike, shoot, stun or freeze into forces and state changes on a
 * ragdoll's bodies. Awake finds the bodies, joints and aimers by configured name, and the rest
 * works through those references. onOutControl is the shared gate: while it is set, walking,
 * jumping, crouching and new attacks are refused. Lasting actions run as coroutines stepped with
 * physics or by seconds, and nonWeaponAttack and weaponAttack stay set while a strike or shot runs
 * so that a held button cannot stack them. FixedUpdate handles landing, the height keeper and
 * falling out of the arena.
 */
#include "fighter/StickmanMovement.h"

#include <cmath>

#include "fighter/AimTarget.h"
#include "fighter/FighterLooks.h"
#include "fighter/FighterRefs.h"
#include "fighter/FighterVoice.h"
#include "fighter/LimbTorque.h"
#include "fighter/PartAnimation.h"
#include "fighter/PartAnimationController.h"
#include "fighter/SpiderWebShooter.h"
#include "fighter/Stickman.h"
#include "fighter/StickmanHolder.h"
#include "fighter/StickmanMaintainHeight.h"
#include "fighter/StickmanPart.h"
#include "fx/CameraShake.h"
#include "fx/Effects.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Template.h"
#include "platform/physics/Physics.h"
#include "progress/HeroTable.h"
#include "weapons/Weapon.h"

namespace rb {

namespace {
// The order in these key arrays matters: Awake pairs each index with the reference at the same
// index in its own arrays, so both must change together.
const char* const kLegKeys[4] = {"RightLeg", "RightKnee", "Leftleg", "LeftKnee"};
const char* const kAimKeys[5] = {"aimer", "leftElbowAim", "rightElbowAim", "leftKneeAim", "rightKneeAim"};
const char* const kStrikeKeys[4] = {"LeftHandPart", "RightHandPart", "LeftKneePart", "RightKneePart"};

// Hip and knee limits (degrees) for each facing: rightLeg, rightKnee, leftLeg, leftKnee.
struct Limits {
    float lo, hi;
};
// The left table mirrors the right one, with each range negated and swapped: a hip's -45 to 90
// becomes -90 to 45, and a knee's -90 to 0 becomes 0 to 90.
constexpr Limits kFacingRight[4] = {{-45, 90}, {-90, 0}, {-45, 90}, {-90, 0}};
constexpr Limits kFacingLeft[4] = {{-90, 45}, {0, 90}, {-90, 45}, {0, 90}};
}  // namespace

void StickmanMovement::Configure(const nlohmann::json& j) {
    moveForce = json::Float(j, "moveForce", moveForce);
    jumpForce = json::Float(j, "jumpForce", jumpForce);
    attackForce = json::Float(j, "attackForce", attackForce);
    jumpDelay = json::Float(j, "jumpDelay", jumpDelay);
    pushBackForce = json::Float(j, "pushBackForce", pushBackForce);
    recoverImpulse = json::Float(j, "recoverImpulse", recoverImpulse);
    crouchForce = json::Float(j, "crouchForce", crouchForce);
    fallOutHalfWidth = json::Float(j, "fallOutHalfWidth", fallOutHalfWidth);
    fallOutBottom = json::Float(j, "fallOutBottom", fallOutBottom);
    fallOutTop = json::Float(j, "fallOutTop", fallOutTop);
    hipName_ = json::String(j, "stickmanHip", hipName_);
    headName_ = json::String(j, "stickmanHead", headName_);
    neckName_ = json::String(j, "stickmanNeck", neckName_);
    for (int i = 0; i < 4; ++i) legNames_[i] = json::String(j, kLegKeys[i], legNames_[i]);
    for (int i = 0; i < 5; ++i) aimNames_[i] = json::String(j, kAimKeys[i], aimNames_[i]);
    for (int i = 0; i < 4; ++i) strikeNames_[i] = json::String(j, kStrikeKeys[i], strikeNames_[i]);
}

// Only references that are still empty are looked up, so ones set beforehand are kept. A part that
// is not found stays null and later code tests for it; just the missing hip is logged, since most
// of the motion acts on it.
void StickmanMovement::Awake() {
    GameObject* root = gameObject();
    if (!stickman) stickman = root->GetComponent<Stickman>();
    if (!anima) anima = root->GetComponent<PartAnimationController>();
    auto body = [&](const std::string& n) -> Ref<Rigidbody> {
        return FindComponentInFighter<Rigidbody>(root, n);
    };
    if (!stickmanHip) stickmanHip = body(hipName_);
    if (!stickmanHead) stickmanHead = body(headName_);
    if (!stickmanNeck) stickmanNeck = body(neckName_);
    if (listRigs.empty())
        for (auto* r : root->GetComponentsInChildren<Rigidbody>(true)) listRigs.push_back(r);
    if (!maintainHeight) maintainHeight = root->GetComponentInChildren<StickmanMaintainHeight>(true);
    Ref<HingeJoint>* legs[4] = {&rightLeg, &rightKnee, &leftLeg, &leftKnee};
    for (int i = 0; i < 4; ++i)
        if (!*legs[i]) *legs[i] = FindComponentInFighter<HingeJoint>(root, legNames_[i]);
    Ref<AimTarget>* aims[5] = {&aimer, &leftElbowAim, &rightElbowAim, &leftKneeAim, &rightKneeAim};
    for (int i = 0; i < 5; ++i)
        if (!*aims[i]) *aims[i] = FindComponentInFighter<AimTarget>(root, aimNames_[i]);
    Ref<StickmanPart>* strikers[4] = {&leftHandPart, &rightHandPart, &leftKneePart, &rightKneePart};
    for (int i = 0; i < 4; ++i)
        if (!*strikers[i]) *strikers[i] = FindComponentInFighter<StickmanPart>(root, strikeNames_[i]);
    if (!stickmanHip) LogError("StickmanMovement on '", root->name, "': no hip body '", hipName_, "'");
    SetLookSide(1);
}

void StickmanMovement::OnDestroy() {
    // A strike cut short must not leave a pose driver paused.
    if (auto* pa = static_cast<PartAnimation*>(pausedAnim_.get())) pa->ResumeAnimation();
}

bool StickmanMovement::GoingDown() const {
    return Hip() && Hip()->velocity().y < 0;
}
bool StickmanMovement::Alive() const {
    return stickman && stickman->IsAlive();
}
bool StickmanMovement::Grounded() const {
    return stickman && stickman->CheckGrounded();
}
bool StickmanMovement::Armed() const {
    return stickman && stickman->HasWeapon();
}
bool StickmanMovement::ArmedRanged() const {
    return stickman && stickman->WeaponRank() == 1;
}

void StickmanMovement::ZeroAllVelocities() {
    for (auto& r : listRigs)
        if (Rigidbody* b = r.get()) {
            b->SetVelocity({});
            b->SetAngularVelocity(0);
        }
}

// ---- every physics step ----

bool StickmanMovement::OutOfArena(Vec2 p) const {
    // Comparisons with NaN are false, so without this test a body whose position has become NaN
    // would never count as outside.
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return true;
    return std::fabs(p.x) > fallOutHalfWidth || p.y < fallOutBottom || p.y > fallOutTop;
}

void StickmanMovement::FixedUpdate() {
    // Whatever flung a fighter far off the arena, it is out of the match: otherwise a match whose
    // last bot drifts away can never end. Pushed, stunned or not; a frozen one is held in place.
    if (Stickman* s = stickman.get(); s && !freeze && !s->demo && s->IsAlive())
        if (Rigidbody* hip = Hip(); hip && OutOfArena(hip->position())) {
            s->TakeFallDamage();
            return;
        }
    // Comes after the arena check so that a stunned or shoved fighter can still fall out, but
    // before the keeper and hip speed are touched, which leaves a shove's sideways motion alone.
    if (onOutControl) return;
    StickmanMaintainHeight* keeper = maintainHeight.get();
    if (Grounded()) {
        if (keeper) keeper->allowMaintain = true;
        // Jump starts jumpTime at 0.1, so about 0.4 s must pass before touching ground counts as
        // landing. Otherwise the ground still underfoot at takeoff would end the jump at once.
        if (jumping && jumpTime > 0.5f) {
            RecoverFromJump();
            jumping = false;
            jumpTime = 0;
        }
    } else if (keeper) {
        // The keeper pulls down as well as up, so it is switched off in the air, where it would
        // drag a jumping fighter back.
        keeper->allowMaintain = false;
    }
    Rigidbody* hip = Hip();
    if (jumping) {
        jumpTime += Time::fixedDeltaTime();
        if (hip) hip->SetAngularVelocity(0);
    }
    // Sideways motion comes only from this step's pushes.
    if (hip) hip->SetVelocity({0, hip->velocity().y});
}

// ---- walking and turning ----

void StickmanMovement::Move(float side) {
    if (side < 0)
        MoveLeft(1);
    else if (side > 0)
        MoveRight(1);
}

void StickmanMovement::MoveLeft(float valueJoy) {
    if (onOutControl) return;
    standing = false;
    SetLookSide(-1);
    StickMove(valueJoy);
}

void StickmanMovement::MoveRight(float valueJoy) {
    if (onOutControl) return;
    standing = false;
    SetLookSide(1);
    StickMove(valueJoy);
}

// The push takes its direction from look, so callers set the side first and valueJoy gives only
// the strength. A bot facing left with valueJoy 1 gets moveForce * -12 * deltaTime. The hold on a
// platform is released first, or the hinge would resist the walk.
void StickmanMovement::StickMove(float valueJoy) {
    velocity = stickman && stickman->isBot ? 12.0f : 15.0f;
    if (onOutControl) return;
    if (stickman && stickman->Grabbing()) stickman->grabber->DisJoint();
    if (Rigidbody* hip = Hip())
        hip->AddForce({moveForce * static_cast<float>(look) * velocity * valueJoy * Time::deltaTime(), 0},
                      ForceMode::Acceleration);
    if (auto* a = anima.get()) a->RUN();
}

void StickmanMovement::LookAtTarget(float side) {
    SetLookSide(side < 0 ? -1 : 1);
}

// Any negative value means left, and zero or more means right. If one of the four leg joints is
// gone, the function leaves before changing anything, so look always matches the limits that were
// last applied.
void StickmanMovement::SetLookSide(int value) {
    value = value < 0 ? -1 : 1;
    if (value != look) {
        HingeJoint* legs[4] = {rightLeg.get(), rightKnee.get(), leftLeg.get(), leftKnee.get()};
        for (auto* j : legs)
            if (!j) return;
        const Limits* table = value > 0 ? kFacingRight : kFacingLeft;
        for (int i = 0; i < 4; ++i) legs[i]->SetLimits(table[i].lo, table[i].hi);
        // The costumes face the way the body does.
        if (Stickman* s = stickman.get())
            if (FighterLooks* l = s->looks.get())
                for (GameObject* pack : {l->costumePack.get(), l->heroCostumePack.get()})
                    if (pack) pack->transform().localScale = {static_cast<float>(value), 1};
    }
    look = value;
}

// ---- jumping ----

void StickmanMovement::Jump() {
    if (!gameObject()->activeInHierarchy() || onOutControl) return;
    // jumpTime is above zero only while a jump is underway, so this spaces out repeated jumps,
    // such as a bot's jumps off a wall.
    if (jumpTime > 0 && jumpTime < jumpDelay) return;
    const bool g = Grounded();
    const bool bot = stickman && stickman->isBot;
    // A player needs ground underfoot even beside a wall, while a bot may also jump in mid-air
    // when NearWallOffset reports one. Without a wall, both must be grounded and not already
    // jumping.
    if (!bot && !g) return;
    const int w = stickman ? stickman->NearWallOffset() : 0;
    if (w == 0 && (!g || jumping)) return;

    if (stickman && stickman->voice) stickman->voice->PlayJump();
    jumpTime = 0.1f;
    jumping = true;
    if (stickman && stickman->Grabbing()) stickman->grabber->DisJoint();
    if (auto* k = maintainHeight.get()) k->allowMaintain = false;
    // Clearing the speeds gives each jump the same start; a falling body would otherwise lose part
    // of the push. Stopping the earlier routine next keeps two sets of pushes from adding up.
    ZeroAllVelocities();
    jumpCoroutine.Stop();
    jumpCoroutine = StartCoroutine(JumpRoutine(w));
    if (!bot)
        if (CameraShake* shake = CameraShake::Instance()) shake->AddShake({0, -1}, 0.5f);
    if (GameParticlesManager* pm = GameParticlesManager::Instance())
        if (Rigidbody* hip = Hip()) pm->ShowJumpParticle(hip->position() + Vec2{0, -1.5f});
}

// The push is spread over five physics steps, each giving the hip and the neck half of jumpForce,
// so that the body rises upright. Beside a wall the hip is also pushed against the sign of w: w =
// 1 gives -1.25 * jumpForce sideways.
Routine StickmanMovement::JumpRoutine(int w) {
    for (int i = 0; i < 5; ++i) {
        const Vec2 up{0, jumpForce * 0.5f};
        if (Rigidbody* hip = Hip()) {
            hip->AddForce(up, ForceMode::Acceleration);
            if (w != 0)
                hip->AddForce({-jumpForce * static_cast<float>(w) * 1.25f, 0}, ForceMode::Acceleration);
        }
        if (Rigidbody* neck = stickmanNeck.get()) neck->AddForce(up, ForceMode::Acceleration);
        co_await NextFixedStep{};
    }
}

void StickmanMovement::RecoverFromJump() {
    if (auto* k = maintainHeight.get()) k->allowMaintain = true;
    if (Rigidbody* neck = stickmanNeck.get()) neck->AddForce({0, recoverImpulse}, ForceMode::Impulse);
}

// ---- crouch and idle ----

void StickmanMovement::Down() {
    if (onOutControl || !Grounded()) return;
    if (Rigidbody* hip = Hip()) hip->AddForce({0, -crouchForce}, ForceMode::Acceleration);
}

// The standing flag makes repeated calls ask for the idle pose once; MoveLeft and MoveRight clear
// it so that the next stop asks again.
void StickmanMovement::Standing() {
    if (onOutControl || standing) return;
    if (auto* a = anima.get()) a->IDLE();
    standing = true;
}

// ---- control ----

void StickmanMovement::RemoveRagdollControl() {
    // A dead fighter is left untouched, so its ragdoll keeps falling under gravity.
    if (!Alive()) return;
    for (auto& r : listRigs)
        if (Rigidbody* b = r.get()) {
            b->SetVelocity({});
            b->SetAngularVelocity(0);
            b->SetUseGravity(false);
        }
    onOutControl = true;
    if (auto* k = maintainHeight.get()) k->allowMaintain = false;
}

// Gives control back without asking who took it, so a caller must first check for a stun or freeze
// that should outlast it, as PushBackRoutine does. The upward impulse on the neck helps the body
// straighten.
void StickmanMovement::RestoreRagdollControl() {
    onOutControl = false;
    if (auto* k = maintainHeight.get()) k->allowMaintain = true;
    if (Rigidbody* neck = stickmanNeck.get()) neck->AddForce({0, recoverImpulse}, ForceMode::Impulse);
    SetGravity(true);
}

void StickmanMovement::SetGravity(bool on) {
    for (auto& r : listRigs)
        if (Rigidbody* b = r.get()) b->SetUseGravity(on);
}

namespace {
// The held weapon has its own body and colliders, so it is stopped along with the fighter. Its
// speed is cleared before it turns kinematic, and nothing restores that speed on release.
void SetWeaponHeld(Weapon* w, bool frozen) {
    if (!w) return;
    for (auto* c : w->gameObject()->GetComponentsInChildren<Collider>(true)) c->SetEnabled(!frozen);
    if (auto* b = w->GetComponent<Rigidbody>()) {
        if (frozen) {
            b->SetVelocity({});
            b->SetAngularVelocity(0);
        }
        b->SetKinematic(frozen);
    }
}
}  // namespace

// A second call while frozen does nothing. Disabling the part colliders as well as fixing the
// bodies keeps others from colliding with the held fighter.
void StickmanMovement::Freeze() {
    if (freeze) return;
    freeze = true;
    onOutControl = true;
    for (auto& r : listRigs)
        if (Rigidbody* b = r.get()) {
            // A kinematic body keeps its speed; held in place means still.
            b->SetVelocity({});
            b->SetAngularVelocity(0);
            b->SetKinematic(true);
        }
    if (Stickman* s = stickman.get()) {
        for (auto& p : s->parts)
            if (StickmanPart* part = p.get())
                if (Collider* c = part->PartCollider()) c->SetEnabled(false);
        if (s->HasWeapon()) SetWeaponHeld(s->holder->currentWeapon.get(), true);
    }
}

// Undoes Freeze step by step for the bodies, part colliders and weapon. Speeds were zeroed and not
// saved, so the fighter resumes from rest.
void StickmanMovement::DeFreeze() {
    freeze = false;
    onOutControl = false;
    for (auto& r : listRigs)
        if (Rigidbody* b = r.get()) b->SetKinematic(false);
    if (Stickman* s = stickman.get()) {
        for (auto& p : s->parts)
            if (StickmanPart* part = p.get())
                if (Collider* c = part->PartCollider()) c->SetEnabled(true);
        if (s->HasWeapon()) SetWeaponHeld(s->holder->currentWeapon.get(), false);
    }
}

// ---- attacks ----

float StickmanMovement::StrikeDuration() const {
    if (Armed() && !ArmedRanged()) return stickman->holder->currentWeapon->attackDelay;
    return 0.25f;
}

// Counts strikes made off the ground, not time spent there; a strike made on the ground sets it
// back to zero.
void StickmanMovement::UpdateAirCounter(bool grounded) {
    if (grounded)
        notGroundedCount = 0;
    else
        ++notGroundedCount;
}

// A ranged weapon takes the first branch and fires through DoAttackWeapon. Bare hands and melee
// weapons take the second, which picks a limb, scales the direction and starts DoAttackMelee.
// Requests refused by a busy flag or the air limit return early and leave attackIndex alone, so
// the sides still alternate.
void StickmanMovement::Attack(Vec2 direction) {
    if (onOutControl) return;
    const Vec2 d = direction.Normalized();
    const bool armed = Armed();
    if (armed && ArmedRanged()) {
        if (weaponAttack) return;
        StartCoroutine(DoAttackWeapon(stickman->holder->currentWeapon.get()));
        if (stickman) stickman->OnAttack(d);
    } else {
        if (nonWeaponAttack) return;  // before the ground probe: held attack asks every step
        const bool grounded = Grounded();
        // The counter is raised after this test, so airborne strikes pass at 0, 1 and 2 and the
        // fourth is refused until a strike is made from the ground.
        if (notGroundedCount > 2 && !grounded) return;
        lastAttackDir = d;
        const bool high = maintainHeight && maintainHeight->LiftOffGround();
        AimTarget* limb = nullptr;
        StickmanPart* part = nullptr;
        float k = 1.5f;
        // A melee weapon always swings with the right arm. Unarmed strikes alternate: left then
        // right hand near the ground, right then left knee when the hip is high above it.
        if (armed) {
            limb = rightElbowAim.get(), part = rightHandPart.get();
        } else if (attackIndex == 0) {
            if (high)
                limb = rightKneeAim.get(), part = rightKneePart.get(), k = 1.2f;
            else
                limb = leftElbowAim.get(), part = leftHandPart.get();
        } else {
            if (high)
                limb = leftKneeAim.get(), part = leftKneePart.get(), k = 1.2f;
            else
                limb = rightElbowAim.get(), part = rightHandPart.get();
        }
        if (part) part->onAttackState = true;
        // The length of v sets the strength of the strike: 1.5 for an arm and 1.2 for a knee,
        // which unarmed in the air become 2.25 and 1.8.
        Vec2 v = d * k;
        if (!grounded && !armed) v *= 1.5f;
        UpdateAirCounter(grounded);
        if (!gameObject()->activeInHierarchy()) return;
        StartStrike(limb, v, armed);
        // The draw is made for every strike so the random sequence stays the same.
        const float r = Engine::current().random().Value();
        if (Stickman* s = stickman.get()) {
            if (r < 0.35f && s->voice) s->voice->PlayHeroCry();
            if (const HeroRow* h = s->Hero(); h && h->repeatAttackAfter > 0)
                Invoke("AttackSame", h->repeatAttackAfter, [this] { AttackSame(); });
        }
    }
    if (stickman && !stickman->isBot && !stickman->demo && Armed())
        if (CameraShake* shake = CameraShake::Instance()) {
            // Shake strength is a tenth of the damage, kept between the two ends: damage 10 gives
            // 1.1, 15 gives 1.5 and 30 gives 1.9.
            float m = static_cast<float>(stickman->holder->currentWeapon->damage) / 10.0f;
            if (m <= 1)
                m = 1.1f;
            else if (m >= 2)
                m = 1.9f;
            shake->AddShake(Vec2{0, 1} + Vec2{1, 0} * static_cast<float>(look), m);
        }
    attackIndex = attackIndex == 0 ? 1 : 0;
}

void StickmanMovement::StartStrike(AimTarget* limb, Vec2 v, bool armed) {
    StopStrike();
    cAttackMeele = StartCoroutine(DoAttackMelee(limb, v, StrikeDuration(), armed, attackIndex));
}

// A stopped coroutine never reaches its own ending, so the pose driver it paused is resumed here.
// Otherwise the limb would stay without its animation.
void StickmanMovement::StopStrike() {
    if (!cAttackMeele) return;
    cAttackMeele.Stop();
    if (auto* pa = static_cast<PartAnimation*>(pausedAnim_.get())) pa->ResumeAnimation();
    pausedAnim_.reset();
}

void StickmanMovement::AttackSame() {
    ZeroAllVelocities();
    AimTarget* limb = rightElbowAim.get();
    if (auto* p = rightHandPart.get()) p->onAttackState = true;
    const bool grounded = Grounded();
    const bool armed = Armed();
    lastAttackDir *= 1.5f;
    if (!grounded && !armed) lastAttackDir *= 1.5f;
    UpdateAirCounter(grounded);
    StopStrike();
    if (gameObject()->activeInHierarchy())
        cAttackMeele =
            StartCoroutine(DoAttackMelee(limb, lastAttackDir, StrikeDuration(), armed, attackIndex));
}

// One strike in three phases: a short pull back, a swing along v, then the limb's release. v
// carries direction and strength together, and index is the side chosen before Attack flips
// attackIndex. The limb is held as a Ref because it may be destroyed between physics steps.
Routine StickmanMovement::DoAttackMelee(AimTarget* limbPtr, Vec2 v, float duration, bool armed, int index) {
    Ref<AimTarget> limb = limbPtr;
    nonWeaponAttack = true;
    PartAnimation* pose = limbPtr ? limbPtr->GetComponent<PartAnimation>() : nullptr;
    if (pose) {
        pose->PauseAnimation();
        pausedAnim_ = pose;
    }
    LookAtTarget(v.x);
    if (limbPtr) limbPtr->SetTarget(v);
    Stickman* owner = stickman.get();
    if (owner && owner->voice) owner->voice->PlaySwing();
    const bool player = owner && !owner->isBot && !owner->demo;
    const bool kicking = limbPtr && (limbPtr == leftKneeAim.get() || limbPtr == rightKneeAim.get());
    const HeroRow* hero = owner ? owner->Hero() : nullptr;
    const HeroShooter shooter = hero ? hero->shooter : HeroShooter::None;
    // A hero that shoots also aims a hand during a kick. Index 0 kicks with the right knee and
    // aims the left hand, index 1 the reverse, so the hand is on the opposite side.
    if (player && !armed && kicking && shooter != HeroShooter::None)
        if (AimTarget* elbow = index == 1 ? rightElbowAim.get() : leftElbowAim.get()) elbow->SetTarget(v);
    if (armed && owner && owner->HasWeapon()) {
        owner->holder->currentWeapon->PlayAttackSound();
    } else if (owner && !armed) {
        const bool claws = player && hero && hero->claws && owner->claw1 && owner->claw1->activeSelf();
        if (FighterVoice* voice = owner->voice.get()) {
            if (claws)
                voice->PlayClaws();
            else
                voice->PlayPunch();
        }
    }

    const float s = Time::fixedDeltaTime();
    const float a = armed ? 1.25f : 1.0f;
    float t = 0;
    int n = 0;
    bool swingShown = false;
    while (t < duration) {
        // The hip is carried along for the first ten steps at most, so a weapon with a long
        // attackDelay does not push the fighter further.
        if (n <= 9) {
            ++n;
            if (Rigidbody* hip = Hip()) hip->AddForce(v * attackForce, ForceMode::Force);
        }
        AimTarget* l = limb.get();
        Rigidbody* lb = l ? l->rigid.get() : nullptr;
        GameObject* end = l ? l->endPosition.get() : nullptr;
        // With a step of 0.02 s, the steps at 0 and 0.02 pull the limb back, those from 0.04 to
        // 0.22 drive it forward, and later ones let it go. An unarmed strike of 0.25 s then has a
        // single release step, at 0.24, so the hero's shooter fires once.
        if (t < 2 * s) {
            if (lb && end)
                lb->AddForceAtPosition(-v * attackForce * a, end->transform().position(), ForceMode::Force);
            if (l) l->SetTarget(Vec2{static_cast<float>(look), 0});
        } else if (t < 0.225f) {
            if (lb && end)
                lb->AddForceAtPosition(v * attackForce * a, end->transform().position(), ForceMode::Force);
            if (l) l->SetTarget(v);
        } else {
            if (player && !armed && owner && shooter != HeroShooter::None) {
                Ref<SpiderWebShooter> hand = shooter == HeroShooter::Web
                                                 ? (index == 1 ? owner->spiderR : owner->spiderL)
                                                 : (index == 1 ? owner->ironmanR : owner->ironmanL);
                if (SpiderWebShooter* sh = hand.get()) sh->Shoot();
            }
            if (player && !armed) {
                if (auto* e = leftElbowAim.get()) e->Reset();
                if (auto* e = rightElbowAim.get()) e->Reset();
            }
            if (l) l->Reset();
        }
        if (!swingShown && t > 0.2f) {
            swingShown = true;
            GameObject* from = l ? l->startPosition.get() : nullptr;
            if (GameParticlesManager* pm = GameParticlesManager::Instance(); pm && from)
                pm->ShowJumpParticle(from->transform().position(), SignedAngleFromRight(v));
        }
        t += s;
        co_await NextFixedStep{};
    }
    // All four flags are cleared, not just this limb's, because a strike that was cut short by a
    // newer one may have left its own set.
    for (auto* p : {leftHandPart.get(), rightHandPart.get(), leftKneePart.get(), rightKneePart.get()})
        if (p) p->onAttackState = false;
    if (auto* pa = static_cast<PartAnimation*>(pausedAnim_.get())) pa->ResumeAnimation();
    pausedAnim_.reset();
    // Keeps 12% of each body's speed, so 10 becomes 1.2 and the fighter does not drift on after
    // the blow.
    for (auto& r : listRigs)
        if (Rigidbody* b = r.get()) b->SetVelocity(b->velocity() * 0.12f);
    nonWeaponAttack = false;
}

// Fires one shot and then holds weaponAttack for the gun's attackDelay, which is what limits the
// rate of fire. wl remembers the last gun used, so only a change of gun brings the half-second
// wait.
Routine StickmanMovement::DoAttackWeapon(Weapon* wp) {
    Ref<Weapon> w = wp;
    weaponAttack = true;
    if (w.get() != wl.get()) {
        wl = w;
        co_await WaitForSeconds{0.5};  // a newly held gun fires its first shot late
    }
    Weapon* gun = w.get();
    // The gun may have been destroyed or the fighter switched off during the wait, so both are
    // checked again, and the busy flag is released before leaving.
    if (!gameObject()->activeInHierarchy() || !gun) {
        weaponAttack = false;
        co_return;
    }
    gun->Attack();
    const Vec2 up = gun->transform().up();
    if (Rigidbody* b = gun->rigidBody.get(); b && gun->recoilForce > 0)
        b->AddForce(up * 15.0f, ForceMode::Impulse);
    if (Rigidbody* hip = Hip()) hip->AddForce(up * gun->recoilForce, ForceMode::Impulse);
    // Copied before DestroyWeapon, since a gun with no rounds left is gone by the time the wait
    // needs its delay.
    const float delay = gun->attackDelay;
    if (gun->currentNumRounds <= 0 && stickman && stickman->holder) stickman->holder->DestroyWeapon();
    co_await WaitForSeconds{delay};
    weaponAttack = false;
}

// The offset is measured from the torso when there is one, so aim and strike start from the upper
// body. Aim does nothing for an unarmed fighter, while Attack uses the offset's direction in both
// cases.
void StickmanMovement::TouchAttack(Vec2 position) {
    Vec2 from =
        stickman && stickman->torso ? stickman->torso->transform().position() : transform().position();
    Vec2 d = position - from;
    Aim(d.x, d.y);
    Attack(d);
}

void StickmanMovement::Aim(float x, float y) {
    if (!Armed()) return;
    // (x, y) says where to point, not how hard: the aimer turns toward its direction only, and
    // an airborne bot's jitter is measured against the real offset.
    if (auto* a = aimer.get()) a->SetTarget({x, y});
}

void StickmanMovement::StopAttack() {
    if (Armed()) stickman->holder->currentWeapon->StopAttack();
}

void StickmanMovement::Block() {
    // Blocking is for empty hands only, and neither Block nor EndBlock changes the flag while
    // control is lost.
    if (onOutControl || Armed() || blocking) return;
    blocking = true;
}

void StickmanMovement::EndBlock() {
    if (!onOutControl) blocking = false;
}

// ---- hit reactions ----

void StickmanMovement::PushBackFromHit(Vec2 position, Vec2 direction, Rigidbody* body) {
    StartCoroutine(PushBackRoutine(position, direction, body));
}

// Shoves the hit body and the head over several steps, handing control back partway while the
// pushes go on. A fighter already out of control is not shoved, so overlapping hits do not add up.
// A dead one is still pushed, since RemoveRagdollControl leaves it as it is.
Routine StickmanMovement::PushBackRoutine(Vec2 position, Vec2 direction, Ref<Rigidbody> body) {
    if (onOutControl) co_return;
    RemoveRagdollControl();
    const Vec2 d = direction.Normalized();
    if (Rigidbody* b = body.get())
        b->AddForceAtPosition(d * pushBackForce * 0.05f, position, ForceMode::Impulse);
    for (int step = 0; step < kPushBackSteps; ++step) {
        if (step == kPushBackControlStep && Alive()) {
            // A stun or a freeze that began during the shove keeps the control it took; the
            // gravity that the shove took is given back in every case.
            if (freeze || cStun.running())
                SetGravity(true);
            else
                RestoreRagdollControl();
        }
        // The hit body and the head share each step's force: a pushBackForce of 100 gives 45 at
        // the point of impact and 55 at the head, which tips the fighter back.
        if (Rigidbody* b = body.get())
            b->AddForceAtPosition(d * pushBackForce * 0.45f, position, ForceMode::Force);
        if (Rigidbody* head = stickmanHead.get()) head->AddForce(d * pushBackForce * 0.55f, ForceMode::Force);
        co_await NextFixedStep{};
    }
}

void StickmanMovement::Stun(float duration) {
    StickmanMaintainHeight* k = maintainHeight.get();
    // During a stun the keeper's height is 0, so only a positive value is saved. Otherwise a
    // second stun would store 0 and the fighter would never rise again.
    if (k && k->desiredHeight > 0) desiredHeight = k->desiredHeight;
    // The newest stun replaces the old one: 2 s followed after 1 s by another 3 s ends at 4 s, and
    // the first timer cannot end it early.
    cStun.Stop();
    cStun = StartCoroutine(StunRoutine(duration));
}

// A desired height of 0 makes the keeper draw the hip to the ground, so the fighter collapses.
// Height and control come back only if it is still alive at the end.
Routine StickmanMovement::StunRoutine(float duration) {
    onOutControl = true;
    if (auto* k = maintainHeight.get()) k->desiredHeight = 0;
    co_await WaitForSeconds{duration};
    if (Alive()) {
        if (auto* k = maintainHeight.get()) k->desiredHeight = desiredHeight;
        onOutControl = false;
    }
}

}  // namespace rb
