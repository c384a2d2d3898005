#pragma once
#include "match/Joysticks.h"
#include "platform/core/Object.h"

namespace rb {

class StickmanMovement;

enum class CONTROL_STYLE { ONE_JOYSTICK = 0, TWO_JOYSTICK = 1 };

// Turns the on-screen controls (and the keyboard and game controllers) into commands on the
// player fighter's movement driver.
class Controller : public Component {
public:
    Ref<StickmanMovement> currentStickmanMovement;
    Ref<CanvasCustomJoyStick> movementJoystick, attackJoystick;
    Ref<TouchButton> touchAttackPad, jumpButton, btNemVuKhi;
    int cStyle = 1;
    // Reference placements (1920×1080): attack pad right/left, movement stick right/left.
    ScreenRect psAtR{{1, 1}, {-230, -230}, {230, 230}}, psAtL{{0, 1}, {230, -230}, {230, 230}};
    ScreenRect psmoveR{{1, 1}, {-300, -280}, {360, 360}}, psmoveL{{0, 1}, {300, -280}, {360, 360}};
    ScreenRect psttmoveR{{0.75f, 0.7f}, {0, 0}, {960, 650}}, psttmoveL{{0.25f, 0.7f}, {0, 0}, {960, 650}};
    ScreenRect psttattackR{{0.85f, 0.75f}, {0, 0}, {560, 540}}, psttattackL{{0.15f, 0.75f}, {0, 0}, {560, 540}};
    ScreenRect psAimR{{1, 1}, {-520, -200}, {300, 300}}, psAimL{{0, 1}, {520, -200}, {300, 300}};
    ScreenRect psJumpR{{1, 1}, {-230, -470}, {150, 150}}, psJumpL{{0, 1}, {230, -470}, {150, 150}};
    ScreenRect psDropR{{1, 1}, {-440, -470}, {130, 130}}, psDropL{{0, 1}, {440, -470}, {130, 130}};
    bool chekUpdateAttack = false;
    float meeleMagnitude = 0.6f;
    float rangedMagnitude = 0.9f;
    bool callingTut = false;

    static Controller* instance();
    void Awake() override;
    void Start() override;
    void Update() override;

    void ChangeControl();
    void DowAtackbt() { chekUpdateAttack = true; }
    void UpAtackbt() { chekUpdateAttack = false; }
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

private:
    Vec2 KeyboardMove() const;
    bool dropShown_ = false;
    bool wasStriking_ = false;
};

}  // namespace rb
