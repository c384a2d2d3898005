#pragma once
// What both shop windows share: sounds, the coin payment, the rewarded video and the hero names.
#include <functional>
#include <string>

#include "platform/core/Object.h"
#include "platform/ui/UiLabel.h"

namespace rb {

class GameData;

namespace shop {

// Null-safe: a window built without one of its parts still opens.
inline void SetShown(Component* c, bool on) {
    if (c) c->gameObject()->SetActive(on);
}
inline void SetText(const Ref<UiLabel>& l, const std::string& t) {
    if (UiLabel* label = l.get()) label->SetText(t);
}

void PlayButton();
void PlayBuy();
void PlayNoMoney();

// Takes price coins. False, with nothing taken, when the balance is short, there is no progress
// object or the price is negative (a broken catalogue must not pay the player).
bool TakeCoins(int price);

// Shows a rewarded video: exactly one of the two runs, on the main thread. Tests and previews
// install rewardedVideo; otherwise the ads bridge is asked, and without one onNoReward runs at once.
using RewardedVideoFn = std::function<void(std::function<void()> onReward, std::function<void()> onNoReward)>;
inline RewardedVideoFn rewardedVideo;
void ShowRewardedVideo(std::function<void()> onReward, std::function<void()> onNoReward = {});

// The language key of a hero's name ("santa" ... "hawkeye"); empty for other ids.
const char* HeroNameKey(int id);
// The offer's icon and weapon picture names of a hero; empty for other ids.
const char* HeroIconName(int id);
const char* HeroWeaponName(int id);

inline constexpr int kHeroCount = 8;

}  // namespace shop
}  // namespace rb
