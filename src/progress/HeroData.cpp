/*
 * Works out a hero's upgrade prices and videos still to watch, and converts the bought part to and
 * from its three-field text. The video count lives in the store under the hero's own key, not in
 * the object.
 */
#include "progress/HeroData.h"

#include <algorithm>
#include <climits>

#include "platform/core/Log.h"
#include "platform/store/KeyValueStore.h"
#include "progress/StoredValue.h"

namespace rb {

namespace {
// Computed in long long and clamped to 0..INT_MAX, so high levels cannot overflow: first 100,
// level 3, increase 50 gives 250.
int Cost(int first, int level, int increase) {
    long long c = static_cast<long long>(first) + static_cast<long long>(level) * increase;
    return static_cast<int>(std::clamp<long long>(c, 0, INT_MAX));
}
}  // namespace

int HeroData::VideoWatched() const {
    int v = KeyValueStore::instance().GetInt(VideoKey(), 0);
    if (v >= 0) return v;
    LogWarning("saved '", VideoKey(), "' holds ", v, ", not a count; reading 0");
    return 0;
}

void HeroData::SetVideoWatched(int count) const {
    KeyValueStore::instance().SetInt(VideoKey(), std::max(0, count));
}

// Also 0 when videoPrice is 0, so a 0 alone does not mean the videos were watched.
int HeroData::VideosLeft() const {
    return std::max(0, videoPrice - VideoWatched());
}

int HeroData::HealthUpgradeCost() const {
    return Cost(healthUpgrade, healthLevel, healthUpgradeInc);
}

int HeroData::DamageUpgradeCost() const {
    return Cost(damageUpgrade, damageLevel, damageUpgradeInc);
}

std::string HeroData::ToString() const {
    return std::to_string(id) + ":" + std::to_string(healthLevel) + ":" + std::to_string(damageLevel);
}

std::optional<HeroData> HeroData::Parse(std::string_view text) {
    auto f = stored::ParseRecord(text, 3);
    if (!f) return std::nullopt;
    // The catalogue fields keep their 0 defaults.
    HeroData h;
    h.id = (*f)[0];
    h.healthLevel = (*f)[1];
    h.damageLevel = (*f)[2];
    return h;
}

}  // namespace rb
