/*
 * Gathers touch sticks, on-screen buttons, keys and game controllers into calls on the controlled
 * fighter's StickmanMovement, and spends and applies the boosters. BuildControls makes the
 * widgets, ChangeControl places them for one of two mirrored layouts, and Update polls the input
 * each frame: visibility and pause first, then movement, aim, block, drop, boosters and the held
 * attack. Buttons act through callbacks, while the sticks are read as values in Update. Match
 * state, rules and the list of fighters come from GameplayController, stock and coins from
 * GameData; either may be absent, and the code checks for that.
 */
#include "match/Controller.h"

#include <cmath>

#include "fighter/FacingMarker.h"
#include "fighter/Stickman.h"
#include "fighter/StickmanHolder.h"
#include "fighter/StickmanMovement.h"
#include "fx/CameraShake.h"
#include "fx/Effects.h"
#include "match/Camera.h"
#include "match/GameplayController.h"
#include "match/IngameUIController.h"
#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/Singleton.h"
#include "platform/core/Trace.h"
#include "platform/ui/UiSafeArea.h"
#include "progress/DailyMission.h"
#include "progress/GameConfig.h"
#include "progress/GameData.h"
#include "weapons/Weapon.h"

namespace rb {

namespace {
// The running match's rules; the normal ones outside a match.
const MatchRules& Rules() {
    // Static, so the returned reference stays valid after the call. The other reference points
    // into the GameplayController and lasts no longer than it does, so callers use the rules at
    // once and do not keep them.
    static const MatchRules kNormalRules;
    const GameplayController* gc = GameplayController::Instance();
    return gc ? gc->rules : kNormalRules;
}
}  // namespace

Controller* Controller::Instance() {
    return Singleton<Controller>::Get();
}

// A null control, or one without a UiRect, is left alone, so ChangeControl can run before the
// controls are built.
void PlaceAt(Component* control, const ControlPlacement& p) {
    if (!control) return;
    if (auto* r = control->GetComponent<UiRect>()) r->Set(p.anchor, p.offset, p.size);
}

void Controller::Awake() {
    Singleton<Controller>::Register(this, false);
}

// Everything is built in the right-handed layout; ChangeControl moves it to the saved one. The
// button handlers capture this Controller as a plain pointer, so the buttons must not fire after
// it is destroyed.
void Controller::BuildControls(GameObject* canvas) {
    using namespace ui;
    // Within the safe area: a notch or a system bar must not eat the sticks' touch areas.
    UiRect* g = AddSafeArea(canvas, "Controls");
    group = g;
    movementJoystick = AddJoystick(g, "MoveStick", psmoveL.anchor, psmoveL.offset, psmoveL.size, 110, 130);
    attackJoystick = AddJoystick(g, "AimStick", psAimR.anchor, psAimR.offset, psAimR.size, 80, 100);
    movementJoystick->traceName = "stick.move";
    attackJoystick->traceName = "stick.attack";
    UiButton* pad = AddButton(g, "AttackPad", psAtR.anchor, psAtR.offset, psAtR.size, "",
                              ButtonStyle::Round(Icon::Sword, theme::Red));
    // Down and up set a flag instead of using a click, so that Update can go on striking for as
    // long as the pad is held.
    pad->onDown.Add([this] { PressAttackPad(); });
    pad->onUp.Add([this] { ReleaseAttackPad(); });
    touchAttackPad = pad;
    pad->traceName = "attack";
    UiButton* jump = AddButton(g, "Jump", psJumpR.anchor, psJumpR.offset, psJumpR.size, "",
                               ButtonStyle::Round(Icon::Arrow, theme::Blue));
    if (auto* icon = jump->gameObject()->transform().Find("Icon")) icon->transform().localRotation = kPi / 2;
    // Acts on the press, not on the completed click, so the jump does not wait for the finger to
    // lift.
    jump->onDown.Add([this] { Jump(); });
    jumpButton = jump;
    jump->traceName = "jump";
    throwWeaponRightButton = AddButton(g, "DropR", psDropR.anchor, psDropR.offset, psDropR.size, "",
                                       ButtonStyle::Round(Icon::Sword, theme::Orange));
    throwWeaponLeftButton = AddButton(g, "DropL", psDropL.anchor, psDropL.offset, psDropL.size, "",
                                      ButtonStyle::Round(Icon::Sword, theme::Orange));
    for (UiButton* b : {throwWeaponRightButton.get(), throwWeaponLeftButton.get()}) {
        b->traceName = "drop";  // one of the two shows, on the side the layout puts it
        b->onClick.Add([this] { DropWeapon(); });
        b->gameObject()->SetActive(false);
    }
}

void Controller::Start() {
    if (!audioSource) audioSource = GetComponent<AudioSource>();
    if (!audioSource) audioSource = gameObject()->AddComponent<AudioSource>();
    ChangeControl();
}

// Applies the saved layout to the existing controls; it can be called again whenever the setting
// changes. cStyle must be set first, because DropButton picks the left or right button from it.
void Controller::ChangeControl() {
    cStyle = GameConfig::Control();
    if (cStyle != 0 && cStyle != 1) cStyle = 1;  // a damaged setting plays the default layout
    // The tutorial keeps its own layout.
    if (Rules().keepsControlLayout) {
        if (movementJoystick) movementJoystick->gameObject()->SetActive(true);
        if (touchAttackPad) touchAttackPad->gameObject()->SetActive(true);
        return;
    }
    bool two = cStyle == static_cast<int>(ControlStyle::TWO_JOYSTICK);
    // The two layouts mirror each other; PlaceAt copies a placement.
    PlaceAt(touchAttackPad.get(), two ? psAtR : psAtL);
    PlaceAt(movementJoystick.get(), two ? psmoveL : psmoveR);
    PlaceAt(attackJoystick.get(), two ? psAimR : psAimL);
    PlaceAt(jumpButton.get(), two ? psJumpR : psJumpL);
    UiButton* now = two ? throwWeaponRightButton.get() : throwWeaponLeftButton.get();
    UiButton* other = two ? throwWeaponLeftButton.get() : throwWeaponRightButton.get();
    // A drop button showing on the old side hands its visibility to the one on the new side, so
    // switching layouts while armed neither loses the button nor shows two.
    if (other && other->gameObject()->activeSelf()) {
        other->gameObject()->SetActive(false);
        if (now) now->gameObject()->SetActive(true);
    }
    if (touchAttackPad) touchAttackPad->gameObject()->SetActive(true);
}

void Controller::ShowDropWeapon(bool show) {
    dropShown_ = show;
    if (UiButton* b = DropButton()) b->gameObject()->SetActive(show);
}

void Controller::DropWeapon() {
    if (Stickman* s = currentStickmanMovement ? currentStickmanMovement->stickman.get() : nullptr)
        if (s->holder) s->holder->ThrowWeapon();
}

// Adds keys and the left stick into one direction. Opposite keys cancel out, and a stick tilt of
// 0.2 or less is ignored as drift. The sum can pass 1, for example Right plus a stick at 0.5 gives
// 1.5, so Update clamps each axis.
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
    GameplayController* gc = GameplayController::Instance();
    // The on-screen group shows only while the player may act.
    bool show = gc && gc->joyButtonsVisible;
    // The active state is compared first, so SetActive runs on a change and not on each frame.
    if (group && group->gameObject()->activeSelf() != show) group->gameObject()->SetActive(show);
    // Pause is handled before the fighter check below, so the key still works while there is no
    // fighter to control. In states other than PLAYING and PAUSE it does nothing.
    if (gc && Input::GetKeyDown(Input::Key::Pause)) {
        if (gc->State() == GameplayState::PLAYING)
            gc->PauseGame();
        else if (gc->State() == GameplayState::PAUSE)
            gc->ResumeGame();
    }
    StickmanMovement* m = currentStickmanMovement.get();
    if (!m) return;
    // The player's fighter shows which way it faces; a respawned fighter gets the marker anew.
    if (Stickman* me = m->stickman.get()) {
        FacingMarker* fm = facingMarker.get();
        // The marker is missing at first or after it was destroyed, and has another target once a
        // new fighter is controlled; both cases attach a fresh one, and a leftover marker is
        // removed first.
        if (!fm || fm->target.get() != me) {
            if (fm) Destroy(fm->gameObject());
            facingMarker = FacingMarker::Attach(me);
        }
    }
    bool playing = gc && gc->State() == GameplayState::PLAYING;
    Vec2 v = movementJoystick ? movementJoystick->value() : Vec2{};
    Vec2 keys = KeyboardMove();
    // Any key or left-stick input replaces the on-screen stick entirely; the two are not added
    // together.
    if (keys.Length() > 0) v = Vec2{std::clamp(keys.x, -1.0f, 1.0f), std::clamp(keys.y, -1.0f, 1.0f)};
    if (v.Length() > 0) {
        if (v.x > 0)
            m->MoveRight(std::fabs(v.x));
        else if (v.x < 0)
            m->MoveLeft(std::fabs(v.x));
        // The vertical part needs more than 0.4, so a slightly slanted push only walks: (0.9, 0.3)
        // moves right, while (0.9, 0.5) moves right and jumps.
        if (v.y > 0.4f)
            m->Jump();
        else if (v.y < -0.4f)
            m->Down();
    } else {
        m->Standing();
    }
    Vec2 aim = attackJoystick ? attackJoystick->value() : Vec2{};
    Vec2 rs = Input::RightStick();
    if (rs.Length() > 0.2f) aim = rs;
    // Called even with a zero vector, because that is how a released stick reaches StopAttack. It
    // also has to come before the held-attack step below: the other way round, an idle stick would
    // call StopAttack right after the pad's strike in the same frame.
    Aim(aim);
    if (Input::GetKeyDown(Input::Key::Block)) Block();
    if (Input::GetKeyUp(Input::Key::Block)) EndBlock();
    if (Input::GetKeyDown(Input::Key::Drop)) DropWeapon();
    const Input::Key boosterKeys[] = {Input::Key::Heal, Input::Key::Shield, Input::Key::Buff,
                                      Input::Key::Weapon};
    // The order of boosterKeys is the booster index that UseBooster expects: 0 heal, 1 shield, 2
    // buff, 3 weapon.
    for (int i = 0; i < 4; ++i) {
        if (!Input::GetKeyDown(boosterKeys[i])) continue;
        // The tutorial's lessons move on when their booster is used, whichever way.
        if (const MatchRules& rules = Rules(); rules.onBoosterKey)
            rules.onBoosterKey(i);
        else
            UseBooster(i);
    }
    // The attack key is the attack pad: it strikes the nearest enemy, even one behind.
    if (AttackHeld() && playing) NearestAttack();
    // Compares with the last frame so that one strike is traced once, at its start, and not for
    // each frame it lasts.
    if (m->nonWeaponAttack && !wasStriking_) trace::Emit("attack", {{"name", "Player"}});
    wasStriking_ = m->nonWeaponAttack;
}

// Works in two steps: a tilt above 0.2 turns the aim, and a tilt above the weapon's threshold also
// attacks. With the default thresholds a tilt of 0.7 strikes with bare hands or a melee weapon
// (0.6) but only aims a ranged one (0.9). Below 0.2 the last aim is kept.
void Controller::Aim(Vec2 d) {
    StickmanMovement* m = currentStickmanMovement.get();
    if (!m) return;
    Stickman* s = m->stickman.get();
    float len = d.Length();
    if (len > 0.2f) m->Aim(d.x, d.y);
    // HasWeapon is tested first because the rest of the line reads the holder's current weapon.
    bool ranged = s && s->HasWeapon() && s->holder->currentWeapon->type == WeaponType::Ranged;
    float threshold = ranged ? rangedMagnitude : meeleMagnitude;
    if (len > threshold)
        m->Attack(d);
    else
        m->StopAttack();
}

void Controller::NearestAttack() {
    StickmanMovement* m = currentStickmanMovement.get();
    GameplayController* gc = GameplayController::Instance();
    if (!m || !gc || gc->State() != GameplayState::PLAYING) return;
    Stickman* me = m->stickman.get();
    if (!me || !me->torso) return;
    Vec2 mine = me->torso->transform().position();
    Stickman* best = nullptr;
    // Also the search limit: an enemy 1000 units away or farther is not picked. At equal distances
    // the one earlier in the list wins.
    float bestD = 1000;
    for (auto& p : gc->players) {
        Stickman* s = p.get();
        // The ally test also skips the player's own fighter, which is in the list with the same
        // flag as itself.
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

bool Controller::AttackHeld() const {
    return attackPadDown || Input::GetKey(Input::Key::Attack);
}

// The position is ignored; the target comes from NearestAttack.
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

// ---- boosters ----

bool Controller::Heal() {
    return UseBooster(0);
}
bool Controller::Shield() {
    return UseBooster(1);
}
bool Controller::Kill() {
    return UseBooster(2);
}
bool Controller::WeaponPickup() {
    return UseBooster(3);
}

// Everything that can refuse the booster is checked before payment: index, progress data, match
// state, a living fighter and, for weapons, a list to draw from. Then one unit of stock or the
// price is taken, the effect runs, and a weapon that did not arrive is paid back. A new check
// belongs above the payment, or it needs its own refund.
bool Controller::UseBooster(int index) {
    if (index < 0 || index >= ShopCatalogue::kBoosterKinds) {
        LogWarning("there is no booster ", index);
        return false;
    }
    GameData* gd = GameData::Instance();
    if (!gd) {
        LogWarning("booster ", index, ": no progress object, nothing used");
        return false;
    }
    GameplayController* gc = GameplayController::Instance();
    bool playing = gc && gc->State() == GameplayState::PLAYING;
    // Boosters need a running match, except at tutorial step 2, where they also work in other
    // states.
    if (!playing && gd->Tutorial() != 2) return false;
    // The effects ignore a missing or dead fighter, so paying first would pay for nothing.
    StickmanMovement* m = currentStickmanMovement.get();
    Stickman* s = m ? m->stickman.get() : nullptr;
    if (!s || !s->IsAlive()) return false;
    if (index == 3 && (!gc || gc->spawner.randomWeaponIds.empty())) {
        LogWarning("weapon booster: the match has no random weapons, nothing used");
        return false;
    }
    const int price = gd->GetBoosterPriceAt(index);
    const bool tutorial = Rules().boostersFree;
    int stock = 0;
    bool fromStock = false, paid = false;
    if (!tutorial) {
        stock = gd->Booster(index);
        // Saved stock goes first, and coins are touched only when it is empty. CheckEnoughCoin
        // wants more than the price, so at a price of 50 a player with 50 coins is refused and one
        // with 51 is left with 1.
        if (stock > 0) {
            gd->SetBooster(index, stock - 1);
            fromStock = true;
        } else if (!CheckEnoughCoin(price)) {
            return false;
        } else {
            gd->AddCoin(-static_cast<long long>(price));
            paid = true;
        }
    }
    const AudioClip* clip = nullptr;
    switch (index) {
        case 0:
            s->Heal();
            if (!tutorial) clip = &healClip;
            break;
        case 1:
            s->Shield();
            clip = &shieldClip;
            break;
        case 2:
            s->BuffHit();
            if (!fromStock) clip = &buffClip;
            break;
        default:
            s->WeaponPickup();
            clip = &weaponClip;
            break;
    }
    if (index == 3 && !s->HasWeapon()) {
        // A weapon id the match cannot build: the player keeps what was spent.
        LogWarning("weapon booster: no weapon reached the fighter, the booster is given back");
        // stock still holds the count read before the deduction, so with 3 in stock the saved 2
        // goes back to 3. At most one of fromStock and paid is set, and neither when boosters are
        // free.
        if (fromStock) gd->SetBooster(index, stock);
        if (paid) gd->AddCoin(price);
        return false;
    }
    if (clip) PlayClip(*clip);
    trace::Emit("booster", {{"index", index},
                            {"from", fromStock ? "stock"
                                     : paid    ? "coins"
                                               : "free"},
                            {"price", paid ? price : 0}});
    // Reached only after success, so a refused or refunded booster does not count toward the daily
    // mission.
    UpdateBooster();
    return true;
}

void Controller::UpdateBooster() {
    GameData* gd = GameData::Instance();
    if (!gd) return;
    if (gd->Tutorial() != 2) {
        IngameUIController* ui = ingameUI ? ingameUI.get() : IngameUIController::Instance();
        if (ui)
            ui->SetBoosters(gd->HealBooster(), gd->ShieldBooster(), gd->BuffBooster(), gd->WeaponBooster());
        // Tutorial matches count nothing toward the daily missions.
        if (Rules().countsForMissions) AddDailyMission(DailyMission::USE_BOOSTER, 1);
    }
}

bool Controller::CheckEnoughCoin(int price) {
    GameData* gd = GameData::Instance();
    // Without progress data the player counts as having no coins.
    int coins = gd ? gd->Coin() : 0;
    if (coins > price) return true;
    PlayClip(noMoneyClip);
    trace::Emit("notEnoughCoin", {{"coins", coins}, {"price", price}});
    onNotEnoughCoin.Raise(price);
    return false;
}

void Controller::PlayClip(const AudioClip& clip) {
    float volume = GameConfig::Sound();
    AudioSource* a = audioSource.get();
    if (!a || volume <= 0 || clip.empty()) return;
    a->volume = volume;
    a->PlayOneShot(clip);
}

}  // namespace rb
