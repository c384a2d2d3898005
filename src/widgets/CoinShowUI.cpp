/*
 * Moves a coin label toward the stored balance a little per frame. A balance change sets a speed
 * of five times the gap, and Update advances the shown value by speed times frame time until the
 * two match. Start shows the balance and subscribes to changes; OnDestroy undoes the subscription.
 * The price check reads the balance itself, so a count still under way does not affect it.
 */
#include "widgets/CoinShowUI.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Trace.h"
#include "platform/ui/UiLabel.h"
#include "platform/ui/UiTween.h"
#include "progress/GameConfig.h"
#include "progress/GameData.h"
#include "widgets/ShopCommon.h"

namespace rb {

void CoinShowUI::Start() {
    GameData* gd = GameData::Instance();
    if (!gd) {
        LogWarning("coin counter: no progress object, showing 0");
        Show(0);
        return;
    }
    Ref<CoinShowUI> self = this;
    listener_ = gd->onChangeCoin.Add([self](int c) {
        if (CoinShowUI* s = self.get()) s->OnCoinChanged(c);
    });
    subscribed_ = true;
    Show(gd->Coin());
}

void CoinShowUI::OnDestroy() {
    if (!subscribed_) return;
    if (GameData* gd = GameData::Instance()) gd->onChangeCoin.Remove(listener_);
    subscribed_ = false;
}

void CoinShowUI::OnCoinChanged(int coins) {
    // 64 bits: a jump across most of the int range times five must not wrap.
    const long long speed = (static_cast<long long>(coins) - coinShow) * 5;
    // From 100 shown to a balance of 150 the speed is 250 a second, so the gap closes in about 0.2
    // s. A falling balance gives a negative speed; Update takes the absolute value.
    upCoinAmount = speed == 0 ? 1 : static_cast<int>(std::clamp<long long>(speed, INT_MIN + 1, INT_MAX));
}

bool CoinShowNew::Counting() const {
    return Time::timeScale() > 0;
}

void CoinShowNew::Start() {
    if (!coinSource) coinSource = GetComponent<AudioSource>();
    CoinShowUI::Start();
}

void CoinShowNew::OnCoinChanged(int coins) {
    CoinShowUI::OnCoinChanged(coins);
    if (coinSource && GameConfig::Sound() > 0) {
        coinSource->volume = GameConfig::Sound() * 0.5f;
        coinSource->PlayOneShot(coinClip);
        ++coinSounds;
    }
}

void CoinShowUI::Update() {
    GameData* gd = GameData::Instance();
    if (!gd) return;
    const int target = gd->Coin();
    if (target == coinShow) return;
    if (!Counting()) {
        Show(target);
        return;
    }
    const double gap = static_cast<double>(target) - coinShow;
    double t = std::fabs(Time::deltaTime() * static_cast<double>(upCoinAmount) / gap);
    // t is the share of the gap covered this frame: 250 a second over 0.02 s with 50 to go gives
    // 0.1, or 5 coins. The floor of one coin keeps the end from dragging, and the cap of 1
    // prevents overshoot.
    t = std::min(1.0, std::max(t, 1.0 / std::fabs(gap)));
    double step = std::trunc(gap * t);
    if (step == 0) step = gap > 0 ? 1 : -1;  // rounding must not stall the count
    Show(static_cast<int>(coinShow + step));
}

void CoinShowUI::Show(int value) {
    coinShow = value;
    if (UiLabel* l = lbCoin.get()) l->SetText(Format(value));
}

std::string CoinShowUI::Format(int value) const {
    return "[b]" + std::to_string(value);
}

void CoinShowUI::ShowNow() {
    if (GameData* gd = GameData::Instance()) Show(gd->Coin());
}

bool CoinShowUI::CheckEnoughCoin(int price) {
    GameData* gd = GameData::Instance();
    const int coins = gd ? gd->Coin() : 0;
    // Without a progress object, or with a negative price, the answer is a refusal.
    if (gd && price >= 0 && Enough(coins, price)) return true;
    ++refusals_;
    if (UiRotateTween* tw = twCoin.get()) tw->PlayForward();
    shop::PlayNoMoney();
    trace::Emit("notEnoughCoin", {{"coins", coins}, {"price", price}});
    return false;
}

}  // namespace rb
