/*
 * Runs the prize wheel, from the coin, video or free spin through the draw to the payout.
 * StartSpin draws the slot before the wheel moves, and the Spinning coroutine then turns the wheel
 * towards that result without changing it. A countdown ticking each second compares the clock with
 * the last free spin kept in GameData and offers one free turn at a time. The normal end of a spin
 * and closing the window early both pay through GrantOnce, so a spin pays once.
 */
#include "menus/LuckySpinUI.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "menus/MenuUI.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Singleton.h"
#include "platform/core/Trace.h"
#include "platform/ui/UiBuild.h"
#include "progress/GameData.h"
#include "progress/Localization.h"
#include "services/Bridge.h"
#include "sound/GameMusicPlayer.h"
#include "widgets/MenuLinks.h"

namespace rb {

namespace {

void Show(const Ref<UiRect>& r, bool on) {
    if (UiRect* p = r.get()) p->gameObject()->SetActive(on);
}

bool Shown(const Ref<UiRect>& r) {
    UiRect* p = r.get();
    return p && p->gameObject()->activeSelf();
}

// Degrees between two directions, 0 to 180.
float UnsignedAngle(Vec2 a, Vec2 b) {
    const float la = a.Length(), lb = b.Length();
    if (la <= 0 || lb <= 0) return 0;
    // Rounding can push the quotient slightly past 1, where acos would give NaN, so it is clamped.
    const float c = std::clamp(Vec2::Dot(a, b) / (la * lb), -1.0f, 1.0f);
    return std::acos(c) * kRad2Deg;
}

}  // namespace

const char* SlotTypeName(SlotType t) {
    switch (t) {
        case SlotType::COIN:
            return "COIN";
        case SlotType::HEALTH:
            return "HEALTH";
        case SlotType::SHIELD:
            return "SHIELD";
        case SlotType::BUFF:
            return "BUFF";
        case SlotType::WEAPON:
            return "WEAPON";
        case SlotType::ALLBOOSTER:
            return "ALLBOOSTER";
    }
    return "COIN";
}

// ---- drawing ----

void SpinWheel::Paint(const ui::Paint& p) {
    const Vec2 c = p.rect.center();
    const float r = std::min(p.rect.width(), p.rect.height()) * 0.5f;
    // At least one wedge is assumed, which avoids a division by zero; a wheel without wedge
    // colours comes out as a single blue one.
    const int n = std::max<int>(1, static_cast<int>(wedges.size()));
    // With 8 wedges a step is 45 degrees, so wedge 0 is centred straight up and wedge 2 at 90 + 2
    // * 45 = 180 degrees, pointing left.
    const float step = 2 * kPi / static_cast<float>(n);
    p.FillCircle(c, r, Color(0.10f, 0.08f, 0.20f, 1));
    for (int i = 0; i < n; ++i) {
        const Color col = wedges.empty() ? ui::theme::Blue : wedges[static_cast<size_t>(i)];
        // Centred on the slot, which sits at i steps counter-clockwise from straight up.
        const float mid = kPi / 2 + step * static_cast<float>(i);
        std::vector<Vec2> pts{c};
        const int segs = 16;
        for (int k = 0; k <= segs; ++k) {
            const float a = mid - step / 2 + step * static_cast<float>(k) / segs;
            pts.push_back(c + Vec2{std::cos(a), std::sin(a)} * (r * 0.93f));
        }
        p.FillPolygon(pts, col);
        // A lighter band near the rim gives the wedges some depth.
        std::vector<Vec2> band;
        for (int k = 0; k <= segs; ++k) {
            const float a = mid - step / 2 + step * static_cast<float>(k) / segs;
            band.push_back(c + Vec2{std::cos(a), std::sin(a)} * (r * 0.93f));
        }
        // The inner arc runs backwards so that the outline closes without crossing itself.
        for (int k = segs; k >= 0; --k) {
            const float a = mid - step / 2 + step * static_cast<float>(k) / segs;
            band.push_back(c + Vec2{std::cos(a), std::sin(a)} * (r * 0.80f));
        }
        p.FillPolygon(band, ui::Mixed(col, Color::White(), 0.22f));
        const float edge = mid - step / 2;
        std::vector<Vec2> line{c, c + Vec2{std::cos(edge), std::sin(edge)} * (r * 0.93f)};
        p.Polyline(line, 6, Color(1, 1, 1, 0.85f));
    }
    p.StrokeCircle(c, r * 0.93f, 10, Color(1, 0.86f, 0.35f, 1));
}

void SpinLights::Paint(const ui::Paint& p) {
    const Vec2 c = p.rect.center();
    const float r = std::min(p.rect.width(), p.rect.height()) * 0.5f;
    // Spinning sets this name as plain text, so the two places must agree: any other value counts
    // as dark.
    const bool lit = sprite == "spindenled";
    // The band is 40 wide around r - 22, so its edges fall at r - 2 and r - 42, where the two thin
    // lines run. The bulbs sit on its middle.
    p.StrokeCircle(c, r - 22, 40, Color(0.55f, 0.16f, 0.42f, 1));
    p.StrokeCircle(c, r - 2, 6, Color(0.98f, 0.74f, 0.24f, 1));
    p.StrokeCircle(c, r - 42, 6, Color(0.98f, 0.74f, 0.24f, 1));
    for (int i = 0; i < bulbs; ++i) {
        const float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(bulbs);
        const Vec2 at = c + Vec2{std::cos(a), std::sin(a)} * (r - 22);
        // Every other bulb stays on while dark, so the rim seems to chase when it blinks.
        const bool on = lit || i % 2 == 0;
        if (on) p.FillCircle(at, 16, Color(1, 0.95f, 0.55f, 0.35f));
        p.FillCircle(at, 10, on ? Color(1, 0.97f, 0.75f, 1) : Color(0.45f, 0.30f, 0.40f, 1));
    }
}

// ---- LuckySpinUI ----

LuckySpinUI* LuckySpinUI::Instance() {
    return Singleton<LuckySpinUI>::Get();
}

void LuckySpinUI::Awake() {
    Singleton<LuckySpinUI>::Register(this, false);
}

void LuckySpinUI::OnDestroy() {
    Singleton<LuckySpinUI>::Unregister(this);
}

void LuckySpinUI::Start() {
    countdown_ = StartCoroutine(Countdown());
    if (!mUI) mUI = MenuUI::Instance();
    if (slots.empty()) LogWarning("the lucky spin has no slots; every spin pays nothing");
}

double LuckySpinUI::Now() {
    return Time::time();
}

Routine LuckySpinUI::Countdown() {
    // Keeps ticking while the window is closed, because ShowTimeLeft also raises the popup that
    // announces a free spin.
    while (true) {
        ShowTimeLeft();
        co_await WaitForSecondsRealtime{1};
    }
}

std::string LuckySpinUI::FormatTimeLeft(int secs) {
    // 125 gives "[b]02:05" and a negative time shows as 00:00. Minutes do not roll over into
    // hours, so 3900 gives 65:00.
    secs = std::max(0, secs);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d", secs / 60, secs % 60);
    return std::string("[b]") + buf;
}

void LuckySpinUI::ShowGroups(bool pay, bool free) {
    Show(groupPayToSpin, pay);
    Show(groupFreeSpin, free);
}

void LuckySpinUI::ShowTimeLeft() {
    GameData* gd = GameData::Instance();
    const double last = gd ? gd->LastTimeFreeSpin() : 0;
    // A wait of 600 seconds begun at 1000 has 150 left at 1450. Rounding to the nearest second
    // lets the turn become ready up to half a second early.
    const int secs = static_cast<int>(std::nearbyint(freespinduration - Now() + last));
    UiLabel* label = lbTimeLeft.get();
    if (secs <= 0) {
        // A free spin that is running has used this turn; its end restarts the wait.
        if (spinning && spinIsFree_) return;
        // The popup comes up once per ready turn; the flag is cleared when the wait runs again.
        if (gd && gd->FirstTutorialDone() && !Shown(panel) && !popupShownThisTime_) {
            Show(popupPanel, true);
            popupShownThisTime_ = true;
        }
        Show(groupTimer, false);
        freespinturns = 1;
        if (label) label->SetText(Text("spinfreeready"));
        // A coin or video spin may still be turning when the wait ends. The buttons stay hidden
        // then, and the ShowTimeLeft call at the end of Spinning brings them back.
        if (!spinning) ShowGroups(false, true);
        Show(tickicon, true);
    } else {
        Show(groupTimer, true);
        // The turn is spent once the wait runs again.
        freespinturns = 0;
        popupShownThisTime_ = false;
        if (!spinning) ShowGroups(true, false);
        if (label) label->SetText(FormatTimeLeft(secs));
        Show(tickicon, false);
    }
}

void LuckySpinUI::SetBoosters(int heal, int shield, int buff, int weapon) {
    const int counts[4] = {heal, shield, buff, weapon};
    UiLabel* labels[4] = {healBooster.get(), shieldBooster.get(), killBooster.get(), weaponBooster.get()};
    for (int i = 0; i < 4; ++i)
        if (labels[i]) labels[i]->SetText("[b]x" + std::to_string(counts[i]));
}

void LuckySpinUI::ShowLuckySpin() {
    // This check and its counterpart in HideLuckySpin keep the menu level balanced: repeated calls
    // raise it once per opening and lower it once per closing.
    if (Shown(panel)) return;
    if (!spinning) ShowGroups(freespinturns <= 0, freespinturns > 0);
    if (GameData* gd = GameData::Instance())
        SetBoosters(gd->HealBooster(), gd->ShieldBooster(), gd->BuffBooster(), gd->WeaponBooster());
    Show(popupPanel, false);
    Show(panel, true);
    if (UiRect* p = panel.get()) ui::PlayTweens(p->gameObject(), "show");
    if (MenuUI* ui = mUI ? mUI.get() : MenuUI::Instance()) ui->SetMenuLevel(ui->MenuLevel() + 1);
}

void LuckySpinUI::HideLuckySpin() {
    if (!Shown(panel)) return;
    if (MenuUI* ui = mUI ? mUI.get() : MenuUI::Instance()) ui->SetMenuLevel(ui->MenuLevel() - 1);
    Show(panel, false);
    // Stopping the coroutine skips the rest of it, so the code below must do that work: pay,
    // restart the free wait, clear spinning and bring the back button back. If the rim is already
    // blinking the prize has been paid, and GrantOnce does nothing.
    StopCoroutine(spinningcoro);
    if (spinning) {
        // The prize drawn is the player's at once, but only if the spin had not paid it yet.
        GrantOnce();
        // Leaving a free spin early restarts the wait as its end would have.
        if (spinIsFree_)
            if (GameData* gd = GameData::Instance()) gd->SetLastTimeFreeSpin(static_cast<float>(Now()));
        spinning = false;
        phase = 2;
    }
    Show(backButton, true);
}

void LuckySpinUI::HidePopup() {
    Show(popupPanel, false);
}

void LuckySpinUI::SpinWithCoin() {
    if (spinning) return;
    MenuUI* ui = mUI ? mUI.get() : MenuUI::Instance();
    GameData* gd = GameData::Instance();
    if (!gd) return;
    const bool enough = ui ? ui->CheckEnoughCoin(spinPrice) : gd->Coin() > spinPrice;
    if (!enough) return;
    gd->AddCoin(-static_cast<long long>(spinPrice));
    StartSpin(false);
}

void LuckySpinUI::SpinWithVideo() {
    if (spinning) return;
    Bridge* b = Bridge::Instance();
    if (!b) {
        LogWarning("no rewarded video service; the video spin does not start");
        return;
    }
    // The spin is the video's reward: nothing turns when the video does not pay.
    Ref<LuckySpinUI> self = this;
    b->ShowRewardedVideo(
        [self] {
            // The screen may be gone by the time the video ends, so the callback goes through a
            // Ref and checks it. Spinning is tested again because another spin may have started
            // meanwhile. Passing false leaves the free wait alone.
            if (LuckySpinUI* s = self.get(); s && !s->spinning) s->StartSpin(false);
        },
        [] {
            trace::Emit("spinVideo", {{"rewarded", false}});
        });
}

void LuckySpinUI::SpinWithFree() {
    if (spinning || freespinturns <= 0) return;
    freespinturns -= 1;
    StartSpin(true);
}

// Walks the running total of the weights and takes the first slot whose total exceeds r. With
// weights 50, 30 and 20, r = 49 picks slot 0, r = 50 picks slot 1 and r = 80 picks slot 2. If the
// total never exceeds r the result is slot 0, so weights that add up to too little favour that
// slot.
int LuckySpinUI::PrizeIndexFor(const std::vector<int>& weights, int r) {
    int sum = 0;
    for (size_t i = 0; i < weights.size(); ++i) {
        sum += weights[i];
        if (sum > r) return static_cast<int>(i);
    }
    return 0;
}

// Returns 0 even when there are no slots, so callers test slots.empty() before indexing with it.
int LuckySpinUI::RandomPrizeIndex() {
    const int r = Engine::current().random().Range(0, 99);
    std::vector<int> w;
    for (auto& s : slots) w.push_back(s.winrate);
    return PrizeIndexFor(w, r);
}

SpinSlot LuckySpinUI::RandomPrize() {
    if (slots.empty()) return {};
    return slots[static_cast<size_t>(RandomPrizeIndex())];
}

void LuckySpinUI::StartSpin(bool free) {
    ShowGroups(false, false);
    Show(backButton, false);
    // All spin state is set before the coroutine starts, since its loop tests spinning and reads
    // spinSpeed. The prize is kept as a copy for GrantOnce, which may be called from outside the
    // coroutine.
    savePrizeIndex = slots.empty() ? -1 : RandomPrizeIndex();
    savePrize = savePrizeIndex >= 0 ? slots[static_cast<size_t>(savePrizeIndex)] : SpinSlot{};
    prizeGranted_ = false;
    spinIsFree_ = free;
    spinning = true;
    spinSpeed = baseSpeed;
    trace::Emit("spinStart", {{"free", free}, {"slot", savePrizeIndex}, {"prize", savePrize.ToString()}});
    spinningcoro = StartCoroutine(Spinning(savePrize, free));
}

void LuckySpinUI::RotateWheel(float degrees) {
    // The angle is kept within one turn: 350 + 20 becomes 10. fmod keeps the sign, so -30 needs
    // the added 360 to become 330.
    wheelDegrees_ = std::fmod(wheelDegrees_ + degrees, 360.0f);
    if (wheelDegrees_ < 0) wheelDegrees_ += 360;
    if (UiRect* w = wheel.get()) w->transform().localRotation = wheelDegrees_ * kDeg2Rad;
}

float LuckySpinUI::AngleToPointer(int slot) const {
    // An unknown slot reports 180, the farthest possible, so it cannot pass for the one under the
    // pointer.
    if (slot < 0 || slot >= static_cast<int>(slots.size())) return 180;
    UiRect* t = slots[static_cast<size_t>(slot)].transfrom.get();
    const Vec2 local = t ? t->anchoredPosition : toPointerDirection;
    return UnsignedAngle(Rotate(local, wheelDegrees_ * kDeg2Rad), toPointerDirection);
}

void LuckySpinUI::GrantOnce() {
    if (prizeGranted_) return;
    // Marked before paying, so that nothing Reward calls can lead to a second payment.
    prizeGranted_ = true;
    Reward(savePrize);
}

// The prize is taken by value because the coroutine outlives the call that started it. Phase 0
// turns at full speed, phase 1 slows down onto the prize and phase 2 ends the loop.
Routine LuckySpinUI::Spinning(SpinSlot prize, bool free) {
    Random& rnd = Engine::current().random();
    // Lights out before the wheel turns.
    if (SpinLights* l = sprsang.get()) l->sprite = "spindenledtat";
    for (auto& s : slots) Show(s.lightUp, false);
    // Whole turns at full speed: a draw of 3 means 1080 degrees.
    float remaining = static_cast<float>(rnd.Range(2, 5) * 360);
    float span = 2;
    phase = 0;
    // The wheel turns until it stops on the prize.
    while (phase <= 1 && spinning) {
        const float dt = Time::fixedDeltaTime();
        const float d = spinSpeed * dt;
        RotateWheel(d);
        remaining -= d;
        if (phase == 1) {
            // Speed falls in proportion to the angle left. With baseSpeed 400 and span 540, it is
            // 200 at 270 degrees to go, and the wheel stops with under 2.7 degrees left, where the
            // speed drops below 2.
            spinSpeed = span > 0 ? baseSpeed * remaining / span : 0;
            if (spinSpeed < 2 || remaining <= 0) phase = 2;
        } else if (remaining <= 0) {
            phase = 1;
            UiRect* t = prize.transfrom.get();
            // The slot's direction is taken from the wheel's present angle, so any overshoot in
            // phase 0 does no harm.
            const Vec2 v = Rotate(t ? t->anchoredPosition : toPointerDirection, wheelDegrees_ * kDeg2Rad);
            const float a = UnsignedAngle(v, toPointerDirection);
            const float c = v.x * toPointerDirection.y - v.y * toPointerDirection.x;
            const int j = rnd.Range(-5, 5);
            // The sign of c tells on which side of the slot the pointer lies. With the pointer
            // straight up, a slot now at the right has c > 0 and needs 90 degrees, while one at
            // the left has c < 0 and needs 360 - 90 = 270. The extra 360 leaves room to slow down,
            // and j moves the stop a little off the slot's centre.
            span = (c < 0 ? 360 - a : a) + 360 + static_cast<float>(j);
            remaining = span;
        }
        co_await NextFixedStep{};
    }
    // The prize lights up and is granted once.
    Show(prize.lightUp, true);
    // Paid before the blinking, while spinning is still true, so the spin buttons stay hidden
    // until the lights finish.
    GrantOnce();
    if (GameMusicPlayer* m = GameMusicPlayer::Instance()) m->PlaySpinReward();
    // The rim lights blink.
    if (SpinLights* l = sprsang.get()) l->sprite = "spindenled";
    co_await WaitForSecondsRealtime{0.15};
    // Nine steps of 0.15 seconds, starting and ending dark, so the rim has to be lit again after
    // the loop.
    for (int i = 0; i < 9; ++i) {
        if (SpinLights* l = sprsang.get()) l->sprite = i % 2 == 0 ? "spindenledtat" : "spindenled";
        co_await WaitForSecondsRealtime{0.15};
    }
    if (SpinLights* l = sprsang.get()) l->sprite = "spindenled";
    // A free spin starts the wait for the next one.
    if (free)
        if (GameData* gd = GameData::Instance()) gd->SetLastTimeFreeSpin(static_cast<float>(Now()));
    if (freespinturns > 0) ShowGroups(false, false);
    Show(backButton, true);
    // The free wait has to be restarted before spinning drops and ShowTimeLeft runs, or the old
    // wait would still count as over and give another free turn.
    spinning = false;
    // The next tick shows the right buttons; show them now so the screen never sits empty.
    ShowTimeLeft();
}

void LuckySpinUI::Reward(const SpinSlot& prize) {
    GameData* gd = GameData::Instance();
    if (!gd) return;
    trace::Emit("spinReward",
                {{"prize", prize.ToString()}, {"coins", prize.sType == SlotType::COIN ? prize.num : 0}});
    switch (prize.sType) {
        case SlotType::COIN:
            gd->AddCoin(prize.num);
            // The coin display's hook may not be installed. Booster counts have not changed here,
            // so the labels below are skipped.
            if (menus::refreshCoins.fn) menus::refreshCoins();
            return;
        case SlotType::HEALTH:
        case SlotType::SHIELD:
        case SlotType::BUFF:
        case SlotType::WEAPON: {
            // Subtracting 1 steps over COIN to reach the booster index, so reordering SlotType
            // would pay out the wrong booster.
            const int index = static_cast<int>(prize.sType) - 1;
            gd->AddBooster(index, prize.num);
            break;
        }
        case SlotType::ALLBOOSTER:
            for (int i = 0; i < 4; ++i) gd->AddBooster(i, prize.num);
            break;
    }
    SetBoosters(gd->HealBooster(), gd->ShieldBooster(), gd->BuffBooster(), gd->WeaponBooster());
}

}  // namespace rb
