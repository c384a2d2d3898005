#include "match/Controller.h"

#include <cmath>

#include "fighter/Stickman.h"
#include "fighter/StickmanHolder.h"
#include "fighter/StickmanMovement.h"
#include "match/GameplayController.h"
#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/core/Singleton.h"
#include "platform/core/Trace.h"
#include "progress/GameConfig.h"
#include "tutorial/TutorialController.h"
#include "weapons/Weapon.h"

namespace rb {

Controller* Controller::instance() { return Singleton<Controller>::Get(); }

void Controller::Awake() {
    Singleton<Controller>::Register(this, false);
    GameObject* o = gameObject();
    auto make = [&](const char* name) { return o->scene()->CreateObject(name, o); };
    if (!movementJoystick) movementJoystick = make("MoveStick")->AddComponent<CanvasCustomJoyStick>();
    if (!attackJoystick) attackJoystick = make("AimStick")->AddComponent<CanvasCustomJoyStick>();
    if (!touchAttackPad) {
        auto* pad = make("AttackPad")->AddComponent<TouchButton>();
        pad->icon = TouchButton::Icon::Fist;
        pad->onDown = [this] { DowAtackbt(); };
        pad->onUp = [this] { UpAtackbt(); };
        touchAttackPad = pad;
    }
    if (!jumpButton) {
        auto* b = make("JumpButton")->AddComponent<TouchButton>();
        b->icon = TouchButton::Icon::Jump;
        b->color = Color(0.25f, 0.6f, 0.95f, 0.85f);
        b->onDown = [this] { Jump(); };
        jumpButton = b;
    }
    if (!btNemVuKhi) {
        auto* b = make("DropWeapon")->AddComponent<TouchButton>();
        b->icon = TouchButton::Icon::Drop;
        b->color = Color(0.95f, 0.65f, 0.15f, 0.9f);
        b->onDown = [this] {
            if (Stickman* s = currentStickmanMovement ? currentStickmanMovement->stickman.get() : nullptr)
                if (s->Holder) s->Holder->ThrowWeapon();
        };
        btNemVuKhi = b;
    }
    attackJoystick->radius = 90;
}

void Controller::Start() { ChangeControl(); }

void Controller::ChangeControl() {
    // 1.
    cStyle = GameConfig::Control();
    if (cStyle != 0 && cStyle != 1) cStyle = 1;  // a damaged setting plays the default layout
    // 2.
    if (TutorialController::instance()) {
        if (movementJoystick) movementJoystick->visible = true;
        if (touchAttackPad) touchAttackPad->visible = true;
        return;
    }
    bool two = cStyle == static_cast<int>(CONTROL_STYLE::TWO_JOYSTICK);
    // 3. and 4. (mirrors of each other)
    if (touchAttackPad) {
        touchAttackPad->rect = two ? psAtR : psAtL;
        touchAttackPad->touchArea = two ? psttattackR : psttattackL;
        touchAttackPad->visible = true;  // 6.
    }
    if (movementJoystick) {
        movementJoystick->rect = two ? psmoveL : psmoveR;
        movementJoystick->touchArea = two ? psttmoveL : psttmoveR;
    }
    if (attackJoystick) attackJoystick->rect = two ? psAimR : psAimL;
    if (jumpButton) jumpButton->rect = two ? psJumpR : psJumpL;
    if (btNemVuKhi) {
        btNemVuKhi->rect = two ? psDropR : psDropL;
        btNemVuKhi->visible = dropShown_;
    }
}

void Controller::ShowDropWeapon(bool show) {
    dropShown_ = show;
    if (btNemVuKhi) btNemVuKhi->visible = show;
}

Vec2 Controller::KeyboardMove() const {
    using Input::Key;
    Vec2 v{};
    if (Input::GetKey(Key::Right)) v.x += 1;
    if (Input::GetKey(Key::Left)) v.x -= 1;
    if (Input::GetKey(Key::Up) || Input::GetKey(Key::Jump)) v.y += 1;
    if (Input::GetKey(Key::Down)) v.y -= 1;
    Vec2 pad = Input::LeftStick();
    if (pad.Length() > 0.2f) v += pad;
    return v;
}

void Controller::Update() {
    GameplayController* gc = GameplayController::instance();
    // The on-screen group shows only while the player may act.
    bool show = gc && gc->joyButtonsVisible;
    for (TouchControl* t : {static_cast<TouchControl*>(movementJoystick.get()),
                            static_cast<TouchControl*>(attackJoystick.get()),
                            static_cast<TouchControl*>(touchAttackPad.get()), static_cast<TouchControl*>(jumpButton.get())})
        if (t) t->visible = show;
    if (btNemVuKhi) btNemVuKhi->visible = show && dropShown_;
    if (gc && Input::GetKeyDown(Input::Key::Pause)) {
        if (gc->State() == GAMEPLAY_STATE::PLAYING)
            gc->PauseGame();
        else if (gc->State() == GAMEPLAY_STATE::PAUSE)
            gc->ResumeGame();
    }
    StickmanMovement* m = currentStickmanMovement.get();
    if (!m) return;
    bool playing = gc && gc->State() == GAMEPLAY_STATE::PLAYING;
    // 1.
    Vec2 v = movementJoystick ? movementJoystick->Value() : Vec2{};
    Vec2 keys = KeyboardMove();
    if (keys.Length() > 0) v = Vec2{std::clamp(keys.x, -1.0f, 1.0f), std::clamp(keys.y, -1.0f, 1.0f)};
    // 2.
    if (v.Length() > 0) {
        if (v.x > 0)
            m->MoveRight(std::fabs(v.x));
        else if (v.x < 0)
            m->MoveLeft(std::fabs(v.x));
        if (v.y > 0.4f)
            m->Jump();
        else if (v.y < -0.4f)
            m->Down();
    } else {
        m->Standing();
    }
    // 3.
    Vec2 aim = attackJoystick ? attackJoystick->Value() : Vec2{};
    Vec2 rs = Input::RightStick();
    if (rs.Length() > 0.2f) aim = rs;
    if (Input::GetKey(Input::Key::Attack)) aim = Vec2{static_cast<float>(m->look), 0};
    Aim(aim);
    if (Input::GetKeyDown(Input::Key::Block)) Block();
    if (Input::GetKeyUp(Input::Key::Block)) EndBlock();
    if (Input::GetKeyDown(Input::Key::Drop) && btNemVuKhi && btNemVuKhi->onDown) btNemVuKhi->onDown();
    // 4.
    if (chekUpdateAttack && playing) NearestAttack();
    if (m->nonWeaponAttack && !wasStriking_) trace::Emit("attack", {{"name", "Player"}});
    wasStriking_ = m->nonWeaponAttack;
}

void Controller::Aim(Vec2 d) {
    StickmanMovement* m = currentStickmanMovement.get();
    if (!m) return;
    Stickman* s = m->stickman.get();
    float len = d.Length();
    // 1.
    if (len > 0.2f) m->aim(d.x, d.y);
    // 2.
    bool ranged = s && s->HasWeapon() && s->Holder->CurrentWeapon->type == WEAPON_TYPE::RANGED;
    float threshold = ranged ? rangedMagnitude : meeleMagnitude;
    // 3.
    if (len > threshold)
        m->Attack(d);
    else
        m->StopAttack();
}

void Controller::NearestAttack() {
    StickmanMovement* m = currentStickmanMovement.get();
    GameplayController* gc = GameplayController::instance();
    if (!m || !gc || gc->State() != GAMEPLAY_STATE::PLAYING) return;
    Stickman* me = m->stickman.get();
    if (!me || !me->torso) return;
    Vec2 mine = me->torso->transform().position();
    Stickman* best = nullptr;
    float bestD = 1000;
    for (auto& p : gc->players) {
        Stickman* s = p.get();
        if (!s || s->allyFlag == me->allyFlag || !s->torso) continue;
        float d = Vec2::Distance(s->torso->transform().position(), mine);
        if (d < bestD) {
            bestD = d;
            best = s;
        }
    }
    // With nobody in reach, strike the way the fighter faces.
    Vec2 target = best ? best->torso->transform().position() : mine + Vec2{static_cast<float>(m->look), 0};
    m->TouchAttack(target);
}

void Controller::Attack(Vec2) {
    if (currentStickmanMovement) NearestAttack();
}

void Controller::Jump() {
    if (auto* m = currentStickmanMovement.get()) m->Jump();
}
void Controller::Block() {
    if (auto* m = currentStickmanMovement.get()) m->Block();
}
void Controller::EndBlock() {
    if (auto* m = currentStickmanMovement.get()) m->EndBlock();
}

}  // namespace rb
