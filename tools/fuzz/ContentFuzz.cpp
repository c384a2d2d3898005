// Feeds arbitrary bytes to the readers of everything the game loads from files or the save store.
// The first byte picks the reader; the rest is its input. A crash, a sanitizer report, a hang or
// a broken invariant (checked below) is a finding.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "StoredRoundTrip.h"
#include "levels/ContentCheck.h"
#include "platform/core/Log.h"
#include "progress/HeroData.h"
#include "progress/MapData.h"
#include "progress/ShopData.h"
#include "progress/StoredValue.h"

using namespace rb;
using rb::fuzz::Require;

namespace {

void FuzzLevels(std::string_view text) {
    ContentIssues issues("MapData");
    MapDocument doc = MapDocument::Parse(text, issues);
    Require(static_cast<int>(doc.LevelCounts().size()) == doc.WorldCount());
    for (int w = -1; w <= doc.WorldCount(); ++w) {
        int n = doc.LevelCount(w);
        for (int l = -1; l <= n + 1; ++l) {
            auto level = doc.GetMap(w, l, nlohmann::json{{"mapsurvive", "{0}{0}"}});
            if (!level) continue;
            // What the match relies on, whatever the document held.
            Require(level->missions.size() >= 3);
            Require(!level->prefabs.empty());
            Require(level->player.health > 0);
            Require(level->mapID >= 0 && level->mapID < n);
            MapMission::Fighter f{1, false, level->player.health, level->player.health};
            for (const auto& m : level->missions)
                (void)m.IsAchieved(f, 30, static_cast<int>(level->bots.size()));
            int wave = 0;
            for (int i = 0; i < 8; ++i) {
                wave = level->WaveAfter(wave);
                Require(wave >= 0 && wave <= level->maxOrder);
            }
        }
    }
}

void FuzzCatalogue(std::string_view text) {
    ContentIssues issues("ShopData");
    ShopCatalogue shop = ShopCatalogue::Parse(text, issues);
    for (int id = -2; id < 12; ++id) {
        (void)shop.GetWorldPrice(id);
        (void)shop.GetBoosterPrice(id);
        Require(shop.GetBoosterPriceAt(id) >= 0);
        if (auto h = shop.GetHeroData(id)) {
            Require(h->HealthUpgradeCost() >= 0 && h->DamageUpgradeCost() >= 0);
            Require(h->coinPrice >= 0);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (log::SetLevel(LogLevel::Silent), true);
    (void)quiet;
    if (size == 0) return 0;
    std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 3) {
        case 0:
            FuzzLevels(text);
            break;
        case 1:
            FuzzCatalogue(text);
            break;
        default:
            fuzz::CheckStoredRoundTrip(text);
            break;
    }
    return 0;
}
