/*
 * Turns the catalogue JSON into price lists and hero records and answers lookups from them. Parse
 * first judges the document as a whole, then reads worlds and boosters through ReadPrices and
 * heroes through a lambda, noting problems in the caller's ContentIssues and carrying on with the
 * rest. Lookups search from the front, so the first of two equal ids wins. A price that is not
 * found comes back as kMissingPrice, an unknown hero as nullopt.
 */
#include "progress/ShopData.h"

#include <algorithm>
#include <set>

#include "platform/core/TemplateJson.h"
#include "progress/ContentReader.h"

namespace rb {

namespace {

// Prices and upgrade steps far beyond any balance, so that sums of them (an upgrade's cost grows
// by its step per level) cannot overflow; hero health and damage likewise.
constexpr int kMaxPrice = 1000000;
constexpr int kMaxStat = 100000;

using nlohmann::json;

// Reads a "worlds" or "boosters" array. An element whose price cannot be trusted keeps its place
// (boosters are read by position) but costs the missing price; one without an id matches nothing.
std::vector<ShopCatalogue::Price> ReadPrices(const json* array, const std::string& path,
                                             ContentIssues& issues) {
    std::vector<ShopCatalogue::Price> out;
    std::set<int> seen;
    if (!array) return out;
    for (size_t i = 0; i < array->size(); ++i) {
        std::string p = path + "[" + std::to_string(i) + "]";
        if (!(*array)[i].is_object()) {
            issues.Add(p, "not an object");
            // The placeholder holds the index for the elements after it: if element 1 is a string,
            // element 2 still lands at position 2 for GetBoosterPriceAt.
            out.push_back({-1, ShopCatalogue::kMissingPrice});
            continue;
        }
        ContentReader r((*array)[i], p, issues, {"id", "price"});
        int id = r.IntAtLeast("id", 0, -1);
        int price = r.IntInRange("price", 0, kMaxPrice, ShopCatalogue::kMissingPrice);
        // An unusable id has become -1 and is kept out of the set, so two such elements are not
        // also reported as duplicates of each other.
        if (id >= 0 && !seen.insert(id).second)
            issues.Add(r.Path("id"), "id " + std::to_string(id) + " is listed twice; the first counts");
        out.push_back({id, price});
    }
    return out;
}

int FindPrice(const std::vector<ShopCatalogue::Price>& list, int id) {
    // Elements without a usable id are stored under -1; without this test a lookup of -1 would
    // find one of them and return its price.
    if (id < 0) return ShopCatalogue::kMissingPrice;
    for (const auto& e : list)
        if (e.id == id) return e.price;
    return ShopCatalogue::kMissingPrice;
}

}  // namespace

ShopCatalogue ShopCatalogue::Parse(std::string_view text, ContentIssues& issues) {
    ShopCatalogue cat;
    if (text.empty()) {
        issues.Add("", "the catalogue document is missing or empty: nothing can be bought");
        return cat;
    }
    nlohmann::json root = rb::json::ParseQuiet(text);
    // A discarded value is how nlohmann::json reports bad syntax when it does not throw. Both
    // failures return before loaded_ is set, so Loaded() stays false.
    if (root.is_discarded() || !root.is_object()) {
        issues.Add("", root.is_discarded()
                           ? "the catalogue document is not valid JSON: nothing can be bought"
                           : "the catalogue document is not an object: nothing can be bought");
        return cat;
    }
    // Set before the arrays are read: Loaded() means the document was a JSON object, not that its
    // lists are complete. A plain {} counts as loaded.
    cat.loaded_ = true;
    ContentReader r(root, "", issues, {"worlds", "boosters", "heroes"});
    cat.worlds_ = ReadPrices(r.Array("worlds"), "worlds", issues);
    cat.boosters_ = ReadPrices(r.Array("boosters"), "boosters", issues);
    // This loop only reports and leaves the list as read. With ids 0, 2, 1, 3,
    // GetBoosterPriceAt(1) gives the price of booster 2, while GetBoosterPrice(1) finds booster 1
    // at position 2.
    for (int i = 0; i < kBoosterKinds; ++i) {
        std::string p = "boosters[" + std::to_string(i) + "]";
        if (i >= static_cast<int>(cat.boosters_.size()))
            issues.Add(p, "missing: booster " + std::to_string(i) + " costs the missing price");
        else if (cat.boosters_[i].id != i)
            issues.Add(p + ".id", "is " + std::to_string(cat.boosters_[i].id) + "; position " +
                                      std::to_string(i) + " must be booster " + std::to_string(i));
    }

    std::set<int> seen;
    ForEachObject(r.Array("heroes"), "heroes", issues, [&](const nlohmann::json& h, const std::string& p) {
        ContentReader hr(h, p, issues,
                         {"id", "coin", "video", "healthupgrade", "healthupgradeinc", "damageupgrade",
                          "damageupgradeinc", "health", "maxhealth", "damage", "maxdamage"});
        auto id = hr.OptInt("id");
        if (!id) return;  // reported; an entry without an id matches no hero
        HeroData d;
        d.id = *id;
        // A repeated hero is still appended below, so ShopHeroData() lists both entries;
        // GetHeroData returns the earlier one.
        if (!seen.insert(d.id).second)
            issues.Add(hr.Path("id"), "hero " + std::to_string(d.id) + " is listed twice; the first counts");
        d.coinPrice = hr.IntInRange("coin", 0, kMaxPrice, kMissingPrice);
        d.videoPrice = hr.IntInRange("video", 0, kMaxPrice, 0);
        d.healthUpgrade = hr.IntInRange("healthupgrade", 0, kMaxPrice, 0);
        d.healthUpgradeInc = hr.IntInRange("healthupgradeinc", 0, kMaxPrice, 0);
        d.damageUpgrade = hr.IntInRange("damageupgrade", 0, kMaxPrice, 0);
        d.damageUpgradeInc = hr.IntInRange("damageupgradeinc", 0, kMaxPrice, 0);
        // Health is cut to a tenth by integer division, so 1205 in the document becomes 120, while
        // damage is kept as written. The comparison with the maximum below uses the reduced
        // numbers.
        d.baseHealth = hr.IntInRange("health", 0, kMaxStat, 0) / 10;
        d.maxHealth = hr.IntInRange("maxhealth", 0, kMaxStat, 0) / 10;
        d.baseDamage = hr.IntInRange("damage", 0, kMaxStat, 0);
        d.maxDamage = hr.IntInRange("maxdamage", 0, kMaxStat, 0);
        // A report only: both values are kept, so a reader of the record can meet a base above its
        // maximum.
        if (d.baseHealth > d.maxHealth) issues.Add(hr.Path("health"), "is above maxhealth");
        if (d.baseDamage > d.maxDamage) issues.Add(hr.Path("damage"), "is above maxdamage");
        cat.heroes_.push_back(d);
    });
    return cat;
}

int ShopCatalogue::GetWorldPrice(int id) const {
    return FindPrice(worlds_, id);
}

int ShopCatalogue::GetBoosterPrice(int id) const {
    return FindPrice(boosters_, id);
}

int ShopCatalogue::GetBoosterPriceAt(int position) const {
    if (position < 0 || position >= static_cast<int>(boosters_.size())) return kMissingPrice;
    return boosters_[position].price;
}

std::optional<HeroData> ShopCatalogue::GetHeroData(int id) const {
    for (const auto& h : heroes_)
        if (h.id == id) return h;
    return std::nullopt;
}

}  // namespace rb
