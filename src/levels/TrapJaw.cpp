/*
 * Implements both halves of a jaw trap in one component, with role choosing the half. The body
 * sits on the parent object, opens and folds its jaws on a timer and fixes itself to the ground it
 * lands on. The sensor sits on a child, waits for a living fighter part, then has the body snap a
 * jaw while it stuns and holds the victim. The link runs one way, from the sensor to the body
 * through trap, which Start looks up.
 */
#include "levels/TrapJaw.h"

#include "fighter/Stickman.h"
#include "fighter/StickmanMovement.h"
#include "fighter/StickmanPart.h"
#include "levels/Traps.h"
#include "platform/core/Log.h"
#include "platform/core/Template.h"
#include "platform/physics/Physics.h"

namespace rb {

// The role may be a word or a number. Any word other than "saw" or "SAW" means the body; 0 and 1
// are cast straight to JawTrapRole, so the enum's values are part of the data format.
void JawTrap::Configure(const nlohmann::json& j) {
    if (j.contains("chekmode")) {
        const auto& v = j["chekmode"];
        if (v.is_string())
            role = v.get<std::string>() == "saw" || v.get<std::string>() == "SAW" ? JawTrapRole::Sensor
                                                                                  : JawTrapRole::Body;
        else if (v.is_number_integer() && (v.get<int>() == 0 || v.get<int>() == 1))
            role = static_cast<JawTrapRole>(v.get<int>());
        else
            LogWarning("Bayngoam: unknown chekmode ", v.dump(), "; using the trap body");
    }
    snapsLeftJaw = json::Bool(j, "chekRL", snapsLeftJaw);
    rightJawName_ = json::String(j, "HamR", rightJawName_);
    leftJawName_ = json::String(j, "HamL", leftJawName_);
}

void JawTrap::Awake() {
    // The sensor owns no jaws, so it must not search for them or warn that they are missing.
    if (role != JawTrapRole::Body) return;
    if (!rightJaw) rightJaw = transform().Find(rightJawName_);
    if (!leftJaw) leftJaw = transform().Find(leftJawName_);
    if (!rightJawBox && rightJaw) rightJawBox = rightJaw->GetComponent<BoxCollider>();
    if (!leftJawBox && leftJaw) leftJawBox = leftJaw->GetComponent<BoxCollider>();
    if (!rightJaw || !leftJaw) LogWarning("Bayngoam '", gameObject()->name, "' lacks its jaws");
}

void JawTrap::Start() {
    if (role == JawTrapRole::Sensor) {
        GameObject* parent = transform().parent();
        // Only the direct parent is searched, so the sensor has to be an immediate child of the
        // trap body.
        if (!trap && parent) trap = parent->GetComponent<JawTrap>();
        if (!trap) LogWarning("Bayngoam sensor '", gameObject()->name, "' has no trap above it");
        return;
    }
    ownBody = GetComponent<Rigidbody>();
    ownBox = GetComponent<BoxCollider>();
    // Toggles at once and schedules another toggle with a delay of 5. The name given to Invoke is
    // the one SnapJaw cancels, so the two strings must stay the same.
    ToggleJaws();
    Invoke("ToggleJaws", 5, [this] { ToggleJaws(); });
}

void JawTrap::ToggleJaws() {
    if (jawsFolded) {
        jawsFolded = false;
        // Earlier turns are stopped first, otherwise two coroutines would pull the same jaw
        // towards different angles.
        rightTurn_.Stop(), leftTurn_.Stop();
        rightTurn_ = StartCoroutine(TurnLocal(rightJaw, 0, 0.3f, Ease::Kind::OutBounce));
        leftTurn_ = StartCoroutine(TurnLocal(leftJaw, 0, 0.3f, Ease::Kind::OutBounce));
    } else {
        jawsFolded = true;
        rightTurn_.Stop(), leftTurn_.Stop();
        rightTurn_ = StartCoroutine(TurnLocal(rightJaw, 90, 0.3f, Ease::Kind::OutBounce));
        leftTurn_ = StartCoroutine(TurnLocal(leftJaw, -90, 0.3f, Ease::Kind::OutBounce));
        // Folding is also the end of the trap: it is removed after 1 second, which leaves time for
        // the 0.3 second turn.
        Destroy(gameObject(), 1.0);
    }
}

void JawTrap::OnCollisionEnter(const Collision& c) {
    // Only the first ground contact counts; later ones must not move the trap to another parent.
    if (role != JawTrapRole::Body || landed_ || !c.gameObject || !c.gameObject->CompareTag("Ground")) return;
    landed_ = true;
    // As a child of the ground object the trap follows it if that ground moves. Making the body
    // kinematic keeps physics from pulling it away again.
    transform().SetParent(c.gameObject, true);
    if (Rigidbody* b = ownBody.get()) b->SetKinematic(true);
    if (BoxCollider* box = ownBox.get()) box->SetEnabled(false);
}

void JawTrap::OnTriggerEnter(Collider* other) {
    // One catch per trap: a second part walking in must not stack stuns and joints.
    if (role != JawTrapRole::Sensor || caught_ || !other) return;
    GameObject* obj = other->gameObject();
    if (!obj->CompareTag("Stickman")) return;
    StickmanPart* part = LivingPartOf(obj);
    if (!part) return;
    // Set only after a living part is found, so other objects and dead fighters do not use up the
    // trap.
    caught_ = true;
    if (JawTrap* body = trap.get()) body->SnapJaw(snapsLeftJaw);
    Stickman* s = part->stickman.get();
    if (StickmanMovement* m = s->movement.get()) m->Stun(3.0f);
    Collider* own = GetComponent<Collider>();
    Rigidbody* holder = own ? own->attachedRigidbody() : nullptr;
    // The joint needs a body at both ends; without one the fighter is still stunned but not held.
    if (holder && part->RBody()) {
        auto* joint = part->gameObject()->AddComponent<FixedJoint>();
        joint->connectedBody = holder;
        joint->Connect();
        // Stun, joint and trap all last 3 seconds, so the fighter is released as the trap goes;
        // change the three together.
        part->DestroyFixedJoint(joint, 3.0f);
    }
    if (GameObject* parent = transform().parent()) Destroy(parent, 3.0);
}

void JawTrap::SnapJaw(bool left) {
    // A toggle still pending would turn the jaws away from the snap, and a fold would remove the
    // trap before the 3 second hold is over.
    CancelInvoke("ToggleJaws");
    // Both jaw colliders go off before the swing, so the fast turn does not knock the caught
    // fighter about.
    if (BoxCollider* b = rightJawBox.get()) b->SetEnabled(false);
    if (BoxCollider* b = leftJawBox.get()) b->SetEnabled(false);
    if (left) {
        leftTurn_.Stop();
        leftTurn_ = StartCoroutine(TurnLocal(leftJaw, -170, 0.1f, Ease::Kind::OutBounce));
    } else {
        rightTurn_.Stop();
        rightTurn_ = StartCoroutine(TurnLocal(rightJaw, 170, 0.1f, Ease::Kind::OutBounce));
    }
}

}  // namespace rb
