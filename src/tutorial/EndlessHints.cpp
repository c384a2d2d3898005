#include "tutorial/EndlessHints.h"

#include <algorithm>
#include <cmath>

#include "fighter/Stickman.h"
#include "match/ControlHints.h"
#include "match/Controller.h"
#include "match/GameplayController.h"
#include "platform/core/Engine.h"
#include "platform/core/Trace.h"
#include "progress/GameConfig.h"
#include "progress/GameData.h"
#include "progress/Localization.h"
#include "tutorial/PointingHand.h"
#include "tutorial/TutorialController.h"

namespace rb {

using namespace ui;

namespace {

// Endless, and not the tutorial (whose controller is a match controller too).
bool InEndlessMatch() {
    return GameplayController::Instance() && !TutorialController::Instance() &&
           MatchMode() == GameMode::ENDLESS;
}

void Show(const Ref<UiRect>& r, bool on) {
    if (UiRect* p = r.get()) p->gameObject()->SetActive(on);
}

UiRect* RectOf(Component* c) {
    return c ? c->GetComponent<UiRect>() : nullptr;
}

constexpr Vec2 kHandSize{96, 136};
constexpr Vec2 kChipSize{470, 96};

}  // namespace

// ---- EndlessControlsHint ----

void EndlessControlsHint::Start() {
    GameData* gd = GameData::Instance();
    showing_ = false;
    if (InEndlessMatch() && gd) {
        endlessHintShown = gd->EndlessHintShown() ? 1 : 0;
        if (endlessHintShown == 0) {
            gd->SetEndlessHintShown(true);
            showing_ = true;
            trace::Emit("hint", {{"name", "controls"}, {"shown", true}});
        }
    }
    Show(tutoMove, showing_);
    Show(tutoAttack, showing_);
}

void EndlessControlsHint::Update() {
    // The 10 s run from when the player can first see the controls, not from a start screen.
    if (showing_ && !timerStarted_ && EndlessHintPlacer::ControlsOnScreen()) {
        timerStarted_ = true;
        Invoke("HideTuto", seconds, [this] { Hide(); });
    }
}

void EndlessControlsHint::Hide() {
    if (!showing_) return;
    showing_ = false;
    CancelInvoke("HideTuto");
    Show(tutoMove, false);
    Show(tutoAttack, false);
    trace::Emit("hint", {{"name", "controls"}, {"shown", false}});
}

// ---- WeaponThrowHint ----

void WeaponThrowHint::OnEnable() {
    GameData* gd = GameData::Instance();
    if (!InEndlessMatch() || !gd || showing_) return;
    throwHintShown = gd->WeaponThrowHintShown() ? 1 : 0;
    if (throwHintShown != 0) return;
    gd->SetWeaponThrowHintShown(true);
    showing_ = true;
    Show(hdme, true);
    Invoke("HideHint", seconds, [this] { Hide(); });
    trace::Emit("hint", {{"name", "weapon"}, {"shown", true}});
}

void WeaponThrowHint::Hide() {
    if (!showing_) return;
    showing_ = false;
    CancelInvoke("HideHint");
    Show(hdme, false);
    trace::Emit("hint", {{"name", "weapon"}, {"shown", false}});
}

// ---- EndlessHintPlacer ----

bool EndlessHintPlacer::ControlsOnScreen() {
    GameplayController* gc = GameplayController::Instance();
    return gc && gc->State() == GameplayState::PLAYING && gc->joyButtonsVisible;
}

void EndlessHintPlacer::LateUpdate() {
    GameplayController* gc = GameplayController::Instance();
    WeaponThrowHint* wh = weapon.get();
    if (!weaponSeen_ && wh && gc && ControlsOnScreen() && InEndlessMatch()) {
        Stickman* me = gc->playerFighter.get();
        if (me && me->IsAlive() && me->HasWeapon()) {
            weaponSeen_ = true;
            wh->gameObject()->SetActive(true);
        }
    }
    EndlessControlsHint* ch = controls.get();
    const bool controlsUp = ch && ch->Showing();
    const bool weaponUp = wh && wh->Showing();
    UiRect* top = root.get();
    if (!top) return;
    const bool visible = (controlsUp || weaponUp) && ControlsOnScreen();
    top->alpha = visible ? 1.0f : 0.0f;
    if (!visible) return;
    Controller* ctl = Controller::Instance();
    if (!ctl) return;
    // The controls' canvas is laid out when it is drawn; headless frames draw nothing.
    if (UiRect* group = ctl->group.get())
        if (UiCanvas* cv = group->canvas()) cv->UpdateLayout();
    const bool oneStick = ctl->cStyle == static_cast<int>(ControlStyle::ONE_JOYSTICK);
    if (controlsUp) {
        UiJoystick* stick = ctl->movementJoystick.get();
        UiRect* base = stick ? stick->background.get() : nullptr;
        // The move text beside the hand, toward the middle; the attack text up and inward, in the
        // free space over the aim stick and clear of the move text even on a 4:3 screen.
        Place(ch->tutoMove.get(), base ? base : RectOf(stick), true,
              {kHandSize.x * 0.5f + 20 + kChipSize.x * 0.5f, kHandSize.y * 0.5f});
        Place(ch->tutoAttack.get(), RectOf(ctl->touchAttackPad.get()), false, {300, 360});
        // The texts say which side the control is on.
        // On keys or a game controller they name the keys or buttons instead.
        if (UiLabel* l = moveText.get())
            l->SetText("[b]" + HintText(oneStick ? "joymoveright" : "joymoveleft"));
        if (UiLabel* l = attackText.get())
            l->SetText("[b]" + HintText(oneStick ? "tutoattackleft" : "tutoattack"));
    }
    if (weaponUp) {
        Place(wh->hdme.get(), RectOf(ctl->DropButton()), false, {300, 200});
        if (UiLabel* l = throwText.get()) l->SetText("[b]" + HintText("dropit"));
        // The attack hint sits where the weapon's would: the newer one wins.
        if (ch && ch->Showing()) Show(ch->tutoAttack, false);
    }
}

void EndlessHintPlacer::Place(UiRect* hint, UiRect* target, bool fromAbove, Vec2 chipOffset) {
    UiRect* top = root.get();
    UiCanvas* cv = top ? top->canvas() : nullptr;
    if (!hint || !cv) return;
    const bool there = target && target->laidOut() && target->gameObject()->activeInHierarchy();
    hint->alpha = there ? 1.0f : 0.0f;
    if (!there) return;
    const Rect sr = target->screenRect();
    const float s = cv->scale();
    const Vec2 c = cv->ScreenToCanvas(sr.center());
    const float radius = 0.5f * std::max(sr.width(), sr.height()) / s;
    // Toward the middle of the screen: the controls sit at its edges, either side by style.
    const float inward = c.x > 0 ? -1.0f : 1.0f;
    // From the control out to the hand: straight up, or up and inward.
    const Vec2 out = fromAbove ? Vec2{0, 1} : Vec2{inward, 1}.Normalized();
    const Vec2 tip = c + out * (radius + 10);
    hint->SetAnchor(Anchor::Center);
    hint->anchoredPosition = tip;
    hint->sizeDelta = {0, 0};
    GameObject* handObj = hint->gameObject()->transform().Find("Hand");
    GameObject* chipObj = hint->gameObject()->transform().Find("Chip");
    if (handObj) {
        handObj->transform().localRotation = std::atan2(-out.y, -out.x) - kPi / 2;
        // A pointing hand only helps a finger; the text names the key otherwise.
        handObj->SetActive(OnTouchControls());
    }
    if (UiRect* chip = chipObj ? chipObj->GetComponent<UiRect>() : nullptr) {
        // Kept on screen and under the top band.
        Vec2 at = tip + Vec2{chipOffset.x * inward, chipOffset.y};
        const Vec2 half = cv->size() * 0.5f;
        const float margin = 24;
        at.x = std::clamp(at.x, -half.x + kChipSize.x * 0.5f + margin, half.x - kChipSize.x * 0.5f - margin);
        at.y = std::clamp(at.y, -half.y + kChipSize.y * 0.5f + margin, half.y - topBand - kChipSize.y * 0.5f);
        chip->anchoredPosition = at - tip;
    }
}

// ---- the builder ----

namespace {

UiRect* HintAt(Parent parent, const char* name, Ref<UiLabel>& text) {
    UiRect* hint = AddRect(parent, name, Anchor::Center, {}, {0, 0});
    UiRect* hand = AddRect(hint, "Hand", Anchor::Center, {}, kHandSize);
    hand->pivot = {0.5f, 1};
    hand->gameObject()->AddComponent<PointingHand>();
    UiImage* chip = AddImage(hint, "Chip", Anchor::Center, {0, 200}, kChipSize,
                             {.color = Color(0.06f, 0.08f, 0.20f, 0.86f),
                              .cornerRadius = 48,
                              .outlineColor = Color(1.0f, 0.84f, 0.30f, 0.9f),
                              .outlineWidth = 4,
                              .raycastTarget = false});
    LabelStyle ls = LabelStyle::Hud(38);
    ls.color = Color(1.0f, 0.90f, 0.55f, 1);
    text = AddLabel(chip, "Text", Anchor::Stretch, {}, {-36, -12}, "", ls);
    hint->gameObject()->SetActive(false);
    return hint;
}

}  // namespace

void BuildEndlessHints(Scene& scene) {
    // Over the controls (drawn after their canvas of the same order), under the match screen.
    GameObject* canvas = CreateCanvas(scene, "EndlessHintsCanvas", {1920, 1080}, -1);
    UiRect* root = AddStretch(canvas, "EndlessHints");
    auto* placer = root->gameObject()->AddComponent<EndlessHintPlacer>();
    placer->root = root;
    auto* controls = root->gameObject()->AddComponent<EndlessControlsHint>();
    placer->controls = controls;
    controls->tutoMove = HintAt(root, "MoveHint", placer->moveText);
    controls->tutoAttack = HintAt(root, "AttackHint", placer->attackText);
    // Inactive until the first weapon: enabling it is what shows the hint.
    UiRect* holder = AddStretch(root, "WeaponHint");
    holder->gameObject()->SetActive(false);
    auto* weapon = holder->gameObject()->AddComponent<WeaponThrowHint>();
    weapon->hdme = HintAt(holder, "ThrowHint", placer->throwText);
    placer->weapon = weapon;
    root->alpha = 0;
}

}  // namespace rb
