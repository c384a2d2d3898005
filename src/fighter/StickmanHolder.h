#pragma once
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/core/Template.h"

namespace rb {

class HingeJoint;
class Stickman;
class StickmanPart;
class Weapon;

// The weapon hand: takes a weapon onto the hand, throws it away, or destroys it when its rounds
// are spent. A hero's own weapon comes back whenever it loses another one.
class StickmanHolder : public Component {
  public:
    Ref<GameObject> holdTransform;  // the grip point
    Ref<StickmanPart> part;         // the hand part that carries this
    Ref<Weapon> currentWeapon;
    Template currentWeaponSkill;  // a hero's own weapon, or empty
    bool ownWeaponDue = false;    // another weapon left the hand: the own one comes back
    Ref<Stickman> stickman;
    Event<Weapon*> onPickupWeapon;
    Event<> onDropWeapon;
    // The hand holds nothing now: after a throw or a destroy, and on a throw with nothing held.
    Event<> onHandEmpty;

    void Configure(const nlohmann::json& j) override;  // "grip": name of the grip marker
    void Awake() override;

    // forceFromBooster changes nothing; the callers say why they hand a weapon over.
    void PickUpWeapon(Weapon* w, bool forceFromBooster = false);
    void ThrowWeapon();
    void DestroyWeapon();

  private:
    Stickman* Owner() const;
    int SkillId() const;
    void ResetAimer();
    void IssueSkillWeapon(Vec2 at);
    std::string gripName_;
};

// The grabbing hand: hangs the fighter from a platform on a sprung hinge; walking or jumping lets
// go. Nothing in the game starts a grab yet.
class StickmanGrabber : public Component {
  public:
    Ref<GameObject> holdTransform;
    Ref<StickmanPart> part;
    Ref<HingeJoint> connectingJoint;
    Ref<GameObject> holdingFlatform;
    bool allowJoint = true;
    bool allowDisJoint = true;

    void Configure(const nlohmann::json& j) override;  // "grip", "hand": marker and part names
    void Awake() override;
    void Joint(GameObject* g);
    void DisJoint();

  private:
    std::string gripName_, handName_;
};

}  // namespace rb
