/*
 * Gives the shop windows their sounds, coin payment, rewarded video and hero texts by forwarding
 * to shared singletons and the hero table. Sounds are skipped without a music player, and a
 * payment fails without progress data.
 */
#include "widgets/ShopCommon.h"

#include "platform/core/Log.h"
#include "progress/GameData.h"
#include "progress/HeroTable.h"
#include "services/Bridge.h"
#include "sound/GameMusicPlayer.h"

namespace rb::shop {

void PlayButton() {
    if (auto* m = GameMusicPlayer::Instance()) m->PlayButtonSound();
}
void PlayBuy() {
    if (auto* m = GameMusicPlayer::Instance()) m->PlayBuyBoosterSound();
}
void PlayNoMoney() {
    if (auto* m = GameMusicPlayer::Instance()) m->PlayNotEnoughMoneySound();
}

bool TakeCoins(int price) {
    GameData* gd = GameData::Instance();
    if (!gd) {
        LogWarning("shop: no progress object, nothing can be bought");
        return false;
    }
    if (price < 0) {
        LogError("shop: refusing a negative price ", price);
        return false;
    }
    const int coins = gd->Coin();
    // A price equal to the balance passes: 50 coins at price 50 leave 0, while 49 coins stay
    // untouched.
    if (coins < price) return false;
    gd->SetCoin(coins - price);
    return true;
}

void ShowRewardedVideo(std::function<void()> onReward, std::function<void()> onNoReward) {
    if (rewardedVideo) {
        rewardedVideo(std::move(onReward), std::move(onNoReward));
        return;
    }
    if (Bridge* b = Bridge::Instance()) {
        b->ShowRewardedVideo(std::move(onReward), std::move(onNoReward));
        return;
    }
    LogWarning("shop: no ads bridge, the rewarded video cannot show");
    // The callback is empty by default, and calling an empty std::function throws.
    if (onNoReward) onNoReward();
}

const char* HeroNameKey(int id) {
    const HeroRow* h = HeroTable::Current().Find(id);
    // The pointer refers to the row's own string, so it holds only while that row stays unchanged.
    return h ? h->key.c_str() : "";
}
const char* HeroIconName(int id) {
    const HeroRow* h = HeroTable::Current().Find(id);
    return h ? h->icon.c_str() : "";
}
const char* HeroWeaponName(int id) {
    const HeroRow* h = HeroTable::Current().Find(id);
    return h ? h->weaponName.c_str() : "";
}

}  // namespace rb::shop
