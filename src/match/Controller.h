#pragma once
#include "fighter/FacingMarker.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/ui/UiBuild.h"

namespace rb {

class StickmanMovement;
class IngameUIController;
class FacingMarker;

enum class ControlStyle { ONE_JOYSTICK = 0, TWO_JOYSTICK = 1 };

// A placement of an on-screen control on the 1920×1080 canvas.
struct ControlPlacement {
    ui::Anchor anchor;
    Vec2 offset;
    Vec2 size;
};

// Turns the on-screen controls (and the keyboard and game controllers) into commands on the
// player fighter's movement driver.
class Controller : public Component {
  public:
    Ref<StickmanMovement> currentStickmanMovement;
    Ref<UiJoystick> movementJoystick, attackJoystick;
    Ref<UiButton> touchAttackPad, jumpButton, throwWeaponRightButton, throwWeaponLeftButton;
    Ref<UiRect> group;  // everything on screen; shown while the player may act
    int cStyle = 1;
    // Reference placements: attack pad right/left, movement stick right/left (their touch areas
    // are the stick's own rectangle), aim stick and the small buttons.
    ControlPlacement psAtR{ui::Anchor::BottomRight, {-110, 110}, {250, 250}};
    ControlPlacement psAtL{ui::Anchor::BottomLeft, {110, 110}, {250, 250}};
    ControlPlacement psmoveL{ui::Anchor::BottomLeft, {0, 0}, {760, 560}};
    ControlPlacement psmoveR{ui::Anchor::BottomRight, {0, 0}, {760, 560}};
    ControlPlacement psAimR{ui::Anchor::BottomRight, {-400, 60}, {320, 320}};
    ControlPlacement psAimL{ui::Anchor::BottomLeft, {400, 60}, {320, 320}};
    ControlPlacement psJumpR{ui::Anchor::BottomRight, {-150, 400}, {160, 160}};
    ControlPlacement psJumpL{ui::Anchor::BottomLeft, {150, 400}, {160, 160}};
    ControlPlacement psDropR{ui::Anchor::BottomRight, {-360, 420}, {130, 130}};
    ControlPlacement psDropL{ui::Anchor::BottomLeft, {360, 420}, {130, 130}};
    bool attackPadDown = false;
    float meeleMagnitude = 0.6f;
    float rangedMagnitude = 0.9f;
    bool callingTut = false;
    // Booster sounds, played on the controller's own voice.
    Ref<AudioSource> audioSource;
    AudioClip healClip{"booster_heal"}, shieldClip{"booster_shield"}, buffClip{"booster_buff"},
        weaponClip{"pickup"}, noMoneyClip{"no_money"};
    Ref<IngameUIController> ingameUI;  // the instance in the scene when unset
    Ref<FacingMarker> facingMarker;    // on the fighter being controlled
    // A booster bought with too few coins: the price asked, for the coin display to shake.
    Event<int> onNotEnoughCoin;

    static Controller* Instance();
    void Awake() override;
    void Start() override;
    void Update() override;

    // Makes the on-screen controls on a canvas.
    void BuildControls(GameObject* canvas);
    void ChangeControl();
    // The attack pad or the attack key is held.
    bool AttackHeld() const;
    void PressAttackPad() { attackPadDown = true; }
    void ReleaseAttackPad() { attackPadDown = false; }
    void Attack(Vec2 position);
    void Jump();
    void Block();
    void EndBlock();
    void CrounchDown() {}
    void CrounchUp() {}
    void Aim(Vec2 dir);
    void NearestAttack();
    // The drop-weapon button: shown only while the fighter holds a weapon.
    void ShowDropWeapon(bool show);
    UiButton* DropButton() const {
        return (cStyle == 0 ? throwWeaponLeftButton : throwWeaponRightButton).get();
    }

    // The four booster buttons: each takes one from the saved stock, or buys one use for its
    // catalogue price when the stock is empty. True when the booster acted.
    bool Heal();
    bool Shield();
    bool Kill();  // the damage buff
    bool WeaponPickup();
    // By index: 0 heal, 1 shield, 2 buff, 3 weapon.
    bool UseBooster(int index);
    // Shows the stocks and counts one booster use.
    void UpdateBooster();
    // Coins strictly above the price; otherwise the not-enough-money sound and OnNotEnoughCoin.
    bool CheckEnoughCoin(int price);

  private:
    Vec2 KeyboardMove() const;
    void DropWeapon();
    void PlayClip(const AudioClip& clip);
    bool dropShown_ = false;
    bool wasStriking_ = false;
};

// Puts a control at a placement ("at": the anchors and the anchored position).
void PlaceAt(Component* control, const ControlPlacement& p);

}  // namespace rb
