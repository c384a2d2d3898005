#include "levels/TrapJaw.h"

#include "fighter/Stickman.h"
#include "fighter/StickmanMovement.h"
#include "fighter/StickmanPart.h"
#include "levels/Traps.h"
#include "platform/core/Log.h"
#include "platform/core/Template.h"
#include "platform/physics/Physics.h"

namespace rb {

void Bayngoam::Configure(const nlohmann::json& j) {
    if (j.contains("chekmode")) {
        const auto& v = j["chekmode"];
        if (v.is_string())
            chekmode = v.get<std::string>() == "saw" || v.get<std::string>() == "SAW" ? Mode::SAW : Mode::TRAP;
        else if (v.is_number_integer() && (v.get<int>() == 0 || v.get<int>() == 1))
            chekmode = static_cast<Mode>(v.get<int>());
        else
            LogWarning("Bayngoam: unknown chekmode ", v.dump(), "; using the trap body");
    }
    chekRL = json::Bool(j, "chekRL", chekRL);
    hamRName_ = json::String(j, "HamR", hamRName_);
    hamLName_ = json::String(j, "HamL", hamLName_);
}

void Bayngoam::Awake() {
    if (chekmode != Mode::TRAP) return;
    if (!HamR) HamR = transform().Find(hamRName_);
    if (!HamL) HamL = transform().Find(hamLName_);
    if (!boxr && HamR) boxr = HamR->GetComponent<BoxCollider>();
    if (!boxL && HamL) boxL = HamL->GetComponent<BoxCollider>();
    if (!HamR || !HamL) LogWarning("Bayngoam '", gameObject()->name, "' lacks its jaws");
}

void Bayngoam::Start() {
    if (chekmode == Mode::SAW) {
        GameObject* parent = transform().parent();
        if (!Cha && parent) Cha = parent->GetComponent<Bayngoam>();
        if (!Cha) LogWarning("Bayngoam sensor '", gameObject()->name, "' has no trap above it");
        return;
    }
    rdMe = GetComponent<Rigidbody>();
    boxMe = GetComponent<BoxCollider>();
    MoDong();
    Invoke("MoDong", 5, [this] { MoDong(); });
}

void Bayngoam::MoDong() {
    if (mode) {
        mode = false;
        turnR_.Stop(), turnL_.Stop();
        turnR_ = StartCoroutine(TurnLocal(HamR, 0, 0.3f, Ease::Kind::OutBounce));
        turnL_ = StartCoroutine(TurnLocal(HamL, 0, 0.3f, Ease::Kind::OutBounce));
    } else {
        mode = true;
        turnR_.Stop(), turnL_.Stop();
        turnR_ = StartCoroutine(TurnLocal(HamR, 90, 0.3f, Ease::Kind::OutBounce));
        turnL_ = StartCoroutine(TurnLocal(HamL, -90, 0.3f, Ease::Kind::OutBounce));
        Destroy(gameObject(), 1.0);
    }
}

void Bayngoam::OnCollisionEnter(const Collision& c) {
    if (chekmode != Mode::TRAP || landed_ || !c.gameObject || !c.gameObject->CompareTag("Ground")) return;
    landed_ = true;
    transform().SetParent(c.gameObject, true);
    if (Rigidbody* b = rdMe.get()) b->SetKinematic(true);
    if (BoxCollider* box = boxMe.get()) box->SetEnabled(false);
}

void Bayngoam::OnTriggerEnter(Collider* other) {
    // One catch per trap: a second part walking in must not stack stuns and joints.
    if (chekmode != Mode::SAW || caught_ || !other) return;
    GameObject* obj = other->gameObject();
    if (!obj->CompareTag("Stickman")) return;
    StickmanPart* part = LivingPartOf(obj);
    if (!part) return;
    caught_ = true;
    if (Bayngoam* body = Cha.get()) body->OnTrap(chekRL);
    Stickman* s = part->stickman.get();
    if (StickmanMovement* m = s->movement.get()) m->Stun(3.0f);
    Collider* own = GetComponent<Collider>();
    Rigidbody* holder = own ? own->attachedRigidbody() : nullptr;
    if (holder && part->RBody()) {
        auto* joint = part->gameObject()->AddComponent<FixedJoint>();
        joint->connectedBody = holder;
        joint->Connect();
        part->DestroyFixedJoint(joint, 3.0f);
    }
    if (GameObject* parent = transform().parent()) Destroy(parent, 3.0);
}

void Bayngoam::OnTrap(bool chek) {
    CancelInvoke("MoDong");
    if (BoxCollider* b = boxr.get()) b->SetEnabled(false);
    if (BoxCollider* b = boxL.get()) b->SetEnabled(false);
    if (chek) {
        turnL_.Stop();
        turnL_ = StartCoroutine(TurnLocal(HamL, -170, 0.1f, Ease::Kind::OutBounce));
    } else {
        turnR_.Stop();
        turnR_ = StartCoroutine(TurnLocal(HamR, 170, 0.1f, Ease::Kind::OutBounce));
    }
}

}  // namespace rb
