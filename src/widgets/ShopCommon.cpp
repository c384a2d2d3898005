#include "widgets/ShopCommon.h"

#include "platform/core/Log.h"
#include "progress/GameData.h"
#include "sound/GameMusicPlayer.h"
#include "services/Bridge.h"

namespace rb::shop {

void PlayButton() {
    if (auto* m = GameMusicPlayer::instance()) m->PlayButtonSound();
}
void PlayBuy() {
    if (auto* m = GameMusicPlayer::instance()) m->PlayBuyBoosterSound();
}
void PlayNoMoney() {
    if (auto* m = GameMusicPlayer::instance()) m->PlayNotEnoughMoneySound();
}

bool TakeCoins(int price) {
    GameData* gd = GameData::instance();
    if (!gd) {
        LogWarning("shop: no progress object, nothing can be bought");
        return false;
    }
    if (price < 0) {
        LogError("shop: refusing a negative price ", price);
        return false;
    }
    const int coins = gd->Coin();
    if (coins < price) return false;
    gd->SetCoin(coins - price);
    return true;
}

void ShowRewardedVideo(std::function<void()> onReward, std::function<void()> onNoReward) {
    if (rewardedVideo) {
        rewardedVideo(std::move(onReward), std::move(onNoReward));
        return;
    }
    if (Bridge* b = Bridge::instance()) {
        b->ShowRewardedVideo(std::move(onReward), std::move(onNoReward));
        return;
    }
    LogWarning("shop: no ads bridge, the rewarded video cannot show");
    if (onNoReward) onNoReward();
}

namespace {
struct HeroNames {
    const char* name;
    const char* icon;
    const char* weapon;
};
constexpr HeroNames kNames[kHeroCount] = {
    {"santa", "santa", "tui qua"},       {"spiderman", "spiderman", "mang nhen"},
    {"hulk", "hulk", "cot dien"},        {"ironman", "ironman", "ban tay"},
    {"zombie", "zombie", "gay go"},      {"captainamerica", "caption", "khien"},
    {"wolverine", "xmen", "mong  vuot"}, {"hawkeye", "ban cung", "cung"},
};
const HeroNames* Row(int id) {
    return id >= 0 && id < kHeroCount ? &kNames[id] : nullptr;
}
}  // namespace

const char* HeroNameKey(int id) {
    const HeroNames* r = Row(id);
    return r ? r->name : "";
}
const char* HeroIconName(int id) {
    const HeroNames* r = Row(id);
    return r ? r->icon : "";
}
const char* HeroWeaponName(int id) {
    const HeroNames* r = Row(id);
    return r ? r->weapon : "";
}

}  // namespace rb::shop
