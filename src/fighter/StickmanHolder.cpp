#include "fighter/StickmanHolder.h"

#include "fighter/AimTarget.h"
#include "fighter/FighterRefs.h"
#include "fighter/Stickman.h"
#include "fighter/StickmanMovement.h"
#include "fighter/StickmanPart.h"
#include "match/GameplayController.h"
#include "match/MatchHooks.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics.h"
#include "progress/DailyMission.h"
#include "weapons/Weapon.h"

namespace rb {

namespace {
int TemplateWeaponId(const Template& t) {
    const auto& d = t.description();
    if (!d.is_object() || !d.contains("components") || !d["components"].is_array()) return -1;
    for (const auto& c : d["components"])
        if (json::String(c, "type") == "Weapon") return json::Int(c, "id", -1);
    return -1;
}

void ShowClaws(Stickman* s, bool on) {
    if (!s) return;
    if (GameObject* c = s->claw1.get()) c->SetActive(on);
    if (GameObject* c = s->claw2.get()) c->SetActive(on);
}

IngameUIController* Hud() {
    return GameplayController::instance() ? IngameUIController::instance() : nullptr;
}
}  // namespace

void StickmanHolder::Configure(const nlohmann::json& j) {
    gripName_ = json::String(j, "grip", gripName_);
}

void StickmanHolder::Awake() {
    if (!part) part = GetComponent<StickmanPart>();
    if (!holdTransform) holdTransform = FindInFighter(gameObject(), gripName_);
}

Stickman* StickmanHolder::Owner() const {
    if (Stickman* s = stickman.get()) return s;
    if (StickmanPart* p = part.get()) return p->stickman.get();
    return nullptr;
}

bool StickmanHolder::IsPlayer() const {
    Stickman* s = Owner();
    return s && !s->isBot && !s->demo;
}

int StickmanHolder::SkillId() const {
    return CurrentWeaponSkill.empty() ? -1 : TemplateWeaponId(CurrentWeaponSkill);
}

void StickmanHolder::ResetAimer() {
    if (Stickman* s = Owner())
        if (StickmanMovement* m = s->movement.get())
            if (AimTarget* a = m->aimer.get()) a->reset();
}

void StickmanHolder::PickUpWeapon(Weapon* w, bool) {
    // 1.1
    if (CurrentWeapon && CurrentWeapon.get() != w) return;
    // 1.2
    if (w) {
        CurrentWeapon = w;
        w->AttachToHand(this);
    }
    // 1.3
    OnPickupWeapon.Raise(w);
    if (IsPlayer())
        if (IngameUIController* hud = Hud()) hud->OnPickUpWeapon();
    // 1.4
    if (IsPlayer()) AddDailyMission(DAILY_MISSION::PICKUP_WEAPON, 1);
    // 1.5
    ShowClaws(Owner(), false);
}

void StickmanHolder::ThrowWeapon() {
    Weapon* w = CurrentWeapon.get();
    // 2.1
    if (!w) {
        if (IsPlayer())
            if (IngameUIController* hud = Hud()) hud->OnDropWeapon();
        return;
    }
    // 2.2
    if (!CurrentWeaponSkill.empty() && w->id != SkillId()) chekInsWeaponSkill = true;
    // 2.3
    w->DetachFromHand();
    if (Rigidbody* b = w->rigidBody.get()) {
        b->AddForce({0, 25}, ForceMode::Impulse);
        float r = Engine::current().random().Range(-1.0f, 1.0f);
        b->AddTorque(r < 0 ? -1000.0f : 1000.0f, ForceMode::Acceleration);
    }
    // 2.4
    CurrentWeapon.reset();
    if (IsPlayer())
        if (IngameUIController* hud = Hud()) hud->OnDropWeapon();
    ResetAimer();
    OnDropWeapon.Raise();
    // 2.5
    Stickman* s = Owner();
    if (s && s->heroID == 6) {
        ShowClaws(s, true);
    } else if (chekInsWeaponSkill && !CurrentWeaponSkill.empty()) {
        chekInsWeaponSkill = false;
        IssueSkillWeapon(transform().position());
    }
}

void StickmanHolder::DestroyWeapon() {
    // 3.1
    if (IsPlayer())
        if (IngameUIController* hud = Hud()) hud->OnDropWeapon();
    Weapon* w = CurrentWeapon.get();
    // 3.2
    if (!CurrentWeaponSkill.empty() && w && w->id != SkillId()) chekInsWeaponSkill = true;
    // 3.3
    if (w) {
        if (Stickman* s = Owner()) {
            std::vector<Collider*> raw;
            for (auto& c : w->colliders)
                if (c) raw.push_back(c.get());
            s->SetIngnoreColliders(raw, false);
        }
        Destroy(w->gameObject());
    }
    CurrentWeapon.reset();
    // 3.4
    if (chekInsWeaponSkill && !CurrentWeaponSkill.empty()) {
        chekInsWeaponSkill = false;
        IssueSkillWeapon(holdTransform ? holdTransform->transform().position() : transform().position());
    } else {
        ResetAimer();
        OnDropWeapon.Raise();
    }
}

void StickmanHolder::IssueSkillWeapon(Vec2 at) {
    GameObject* o = Instantiate(CurrentWeaponSkill, at, 0);
    Weapon* w = o ? o->GetComponent<Weapon>() : nullptr;
    if (!w) {
        LogWarning("the hero's own weapon template makes no weapon; none issued");
        if (o) Destroy(o);
        return;
    }
    if (GameplayController* gc = GameplayController::instance()) gc->weapons.push_back(w);
    PickUpWeapon(w);
}

// ---- the grabbing hand ----

void StickmanGrabber::Configure(const nlohmann::json& j) {
    gripName_ = json::String(j, "grip", gripName_);
    handName_ = json::String(j, "hand", handName_);
}

void StickmanGrabber::Awake() {
    if (!part && !handName_.empty()) part = FindComponentInFighter<StickmanPart>(gameObject(), handName_);
    if (!holdTransform) holdTransform = FindInFighter(gameObject(), gripName_);
}

void StickmanGrabber::Joint(GameObject* g) {
    // 4.
    if (connectingJoint || !g || g == holdingFlatform.get() || !allowJoint) return;
    holdingFlatform = g;
    allowJoint = false;
    allowDisJoint = false;
    Invoke("AllowDisJoint", 0.2, [this] { allowDisJoint = true; });
    // The hand's body hangs from the world at the grip point.
    GameObject* handObj = part ? part->gameObject() : gameObject();
    if (!handObj->GetComponent<Rigidbody>()) return;
    auto* hinge = handObj->AddComponent<HingeJoint>();
    Vec2 grip = holdTransform ? holdTransform->transform().position() : handObj->transform().position();
    hinge->anchor = handObj->transform().InverseTransformPoint(grip);
    hinge->connectedBody.reset();
    hinge->autoConfigureConnectedAnchor = true;
    hinge->useSpring = true;
    hinge->spring = 700;
    hinge->damper = 10;
    hinge->targetAngle = 0;
    hinge->Connect();
    connectingJoint = hinge;
}

void StickmanGrabber::DisJoint() {
    // 5.
    if (!allowDisJoint) return;
    if (!connectingJoint && allowJoint) return;  // nothing held, nothing pending: nothing changes
    if (HingeJoint* h = connectingJoint.get()) Destroy(h);
    connectingJoint.reset();
    holdingFlatform.reset();
    Invoke("AllowJoint", 0.25, [this] { allowJoint = true; });
}

}  // namespace rb
