#pragma once
#include <optional>
#include <string_view>
#include <vector>

#include "progress/HeroData.h"

namespace rb {

class ContentIssues;

// The catalogue document: a JSON object with the arrays "worlds", "boosters" and "heroes".
class ShopCatalogue {
  public:
    // What every lookup of something the catalogue does not list costs: more than anyone owns.
    static constexpr int kMissingPrice = 18121995;
    static constexpr int kBoosterKinds = 4;  // heal, shield, buff, weapon

    struct Price {
        int id = 0;
        int price = 0;
    };

    ShopCatalogue() = default;
    // A document that is missing, empty, not JSON or not an object gives an empty catalogue (and
    // an issue saying so); a bad element is reported and left out, so its lookup falls back.
    static ShopCatalogue Parse(std::string_view text, ContentIssues& issues);

    bool Loaded() const { return loaded_; }
    int GetWorldPrice(int id) const;
    int GetBoosterPrice(int id) const;
    // The booster buttons read the array by position: 0 heal, 1 shield, 2 buff, 3 weapon.
    int GetBoosterPriceAt(int position) const;
    // The catalogue part of hero `id`, levels 0; none when the catalogue has no such hero.
    std::optional<HeroData> GetHeroData(int id) const;

    const std::vector<Price>& WorldShopData() const { return worlds_; }
    const std::vector<Price>& ShopBoosterData() const { return boosters_; }
    const std::vector<HeroData>& ShopHeroData() const { return heroes_; }

  private:
    bool loaded_ = false;
    std::vector<Price> worlds_;
    std::vector<Price> boosters_;
    std::vector<HeroData> heroes_;
};

}  // namespace rb
