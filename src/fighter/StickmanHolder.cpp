/*
 * Moves weapons into and out of a fighter's hand, and pins a second, grabbing hand to the world
 * with a hinge. A pickup stores the reference, attaches the weapon and then tells the listeners. A
 * throw or a destroy empties that reference before it issues the hero's own weapon, because
 * PickUpWeapon refuses a second one. ownWeaponDue carries the need for that weapon from the moment
 * of loss to the moment of issue. The grabbing side is paced by two timed flags, one for taking
 * hold and one for letting go.
 */
#include "fighter/StickmanHolder.h"

#include "fighter/AimTarget.h"
#include "fighter/FighterRefs.h"
#include "fighter/Stickman.h"
#include "fighter/StickmanMovement.h"
#include "fighter/StickmanPart.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics.h"
#include "progress/HeroTable.h"
#include "weapons/Weapon.h"

namespace rb {

namespace {
int TemplateWeaponId(const Template& t) {
    return json::ComponentInt(t.description(), "Weapon", "id");
}

void ShowClaws(Stickman* s, bool on) {
    if (!s) return;
    if (GameObject* c = s->claw1.get()) c->SetActive(on);
    if (GameObject* c = s->claw2.get()) c->SetActive(on);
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

// The -1 stands for having no own weapon, so callers test currentWeaponSkill for emptiness before
// they compare ids.
int StickmanHolder::SkillId() const {
    return currentWeaponSkill.empty() ? -1 : TemplateWeaponId(currentWeaponSkill);
}

void StickmanHolder::ResetAimer() {
    if (Stickman* s = Owner())
        if (StickmanMovement* m = s->movement.get())
            if (AimTarget* a = m->aimer.get()) a->Reset();
}

void StickmanHolder::PickUpWeapon(Weapon* w, bool) {
    // One weapon at a time; handing over the one already held tells the listeners again.
    if (currentWeapon && currentWeapon.get() != w) return;
    if (w) {
        currentWeapon = w;
        w->AttachToHand(this);
    }
    onPickupWeapon.Raise(w);
    ShowClaws(Owner(), false);
}

void StickmanHolder::ThrowWeapon() {
    Weapon* w = currentWeapon.get();
    if (!w) {
        onHandEmpty.Raise();  // a drop button left showing goes
        return;
    }
    // Losing another weapon brings the hero's own back.
    if (!currentWeaponSkill.empty() && w->id != SkillId()) ownWeaponDue = true;
    w->DetachFromHand();
    if (Rigidbody* b = w->rigidBody.get()) {
        b->AddForce({0, 25}, ForceMode::Impulse);
        // Only the sign of the draw counts: -0.3 spins the weapon with -1000, 0.3 with 1000.
        float r = Engine::current().random().Range(-1.0f, 1.0f);
        b->AddTorque(r < 0 ? -1000.0f : 1000.0f, ForceMode::Acceleration);
    }
    currentWeapon.reset();
    onHandEmpty.Raise();
    ResetAimer();
    onDropWeapon.Raise();
    Stickman* s = Owner();
    // A hero with claws gets them shown again here instead of being issued a weapon.
    if (const HeroRow* h = s ? s->Hero() : nullptr; h && h->claws) {
        ShowClaws(s, true);
    } else if (ownWeaponDue && !currentWeaponSkill.empty()) {
        ownWeaponDue = false;
        IssueSkillWeapon(transform().position());
    }
}

void StickmanHolder::DestroyWeapon() {
    // Raised while currentWeapon is still set, unlike in ThrowWeapon, so a listener that reads the
    // field here still sees the old weapon.
    onHandEmpty.Raise();
    Weapon* w = currentWeapon.get();
    // With an own weapon of id 7, losing id 3 makes the own one due, while losing id 7 itself does
    // not.
    if (!currentWeaponSkill.empty() && w && w->id != SkillId()) ownWeaponDue = true;
    if (w) {
        if (Stickman* s = Owner()) {
            std::vector<Collider*> raw;
            for (auto& c : w->colliders)
                if (c) raw.push_back(c.get());
            s->SetIgnoreColliders(raw, false);
        }
        Destroy(w->gameObject());
    }
    currentWeapon.reset();
    if (ownWeaponDue && !currentWeaponSkill.empty()) {
        ownWeaponDue = false;
        IssueSkillWeapon(holdTransform ? holdTransform->transform().position() : transform().position());
    } else {
        // Runs only when no own weapon is due; otherwise listeners hear of the replacement through
        // onPickupWeapon and get no drop event.
        ResetAimer();
        onDropWeapon.Raise();
    }
}

// Callers clear ownWeaponDue first, so a template that makes no weapon is not tried again until
// another loss. The registerWeapon hook runs before the pickup, so it knows the weapon before the
// pickup listeners do.
void StickmanHolder::IssueSkillWeapon(Vec2 at) {
    GameObject* o = Instantiate(currentWeaponSkill, at, 0);
    Weapon* w = o ? o->GetComponent<Weapon>() : nullptr;
    if (!w) {
        LogWarning("the hero's own weapon template makes no weapon; none issued");
        if (o) Destroy(o);
        return;
    }
    if (Stickman* s = Owner(); s && s->hooks.registerWeapon) s->hooks.registerWeapon(w);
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

// A grab at time 0 can be released from 0.2 s on, and the next grab is accepted 0.25 s after that
// release. allowJoint stays false in between, even when the hand has no body and no hinge was
// made.
void StickmanGrabber::Joint(GameObject* g) {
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
    // The anchor is in the hand's local space, so the grip's world position is converted first.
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
    if (!allowDisJoint) return;
    if (!connectingJoint && allowJoint) return;  // nothing held, nothing pending: nothing changes
    if (HingeJoint* h = connectingJoint.get()) Destroy(h);
    connectingJoint.reset();
    holdingFlatform.reset();
    Invoke("AllowJoint", 0.25, [this] { allowJoint = true; });
}

}  // namespace rb
