/*
 * Checks how the shop document becomes prices and hero figures. Price lookups always give a
 * number, with kMissingPrice where the document has no usable one, while a hero lookup gives an
 * optional that is empty for an unknown id. As with the levels, faults are collected in
 * ContentIssues and parsing goes on.
 */
#include <gtest/gtest.h>

#include "levels/ContentCheck.h"
#include "progress/ShopData.h"

using namespace rb;

TEST(ShopCatalogue, HeroBarsAndUpgradeCosts) {
    ContentIssues issues("ShopData");
    auto shop =
        ShopCatalogue::Parse(R"({"worlds": [], "boosters": [{"id": 0, "price": 1}, {"id": 1, "price": 1},
        {"id": 2, "price": 1}, {"id": 3, "price": 1}], "heroes": [{"id": 2, "coin": 900, "video": 3,
        "healthupgrade": 500, "healthupgradeinc": 250, "damageupgrade": 100, "damageupgradeinc": 0,
        "health": 95, "maxhealth": 200, "damage": 3, "maxdamage": 4}]})",
                             issues);
    // The message is only evaluated when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(issues.Empty()) << issues.List().front().ToString();
    auto hero = shop.GetHeroData(2);
    ASSERT_TRUE(hero);
    // Health is a tenth of the document's figure in whole numbers: 95 gives 9 and 200 gives 20.
    EXPECT_EQ(hero->baseHealth, 9);
    EXPECT_EQ(hero->maxHealth, 20);
    std::vector<int> costs;
    int lastOffered = -1;
    // Runs past the last upgrade on purpose. Base 9 plus level 10 is 19, still under 20; level 11
    // reaches the maximum.
    for (int level = 0; level <= 12; ++level) {
        hero->healthLevel = level;
        // The cost is 500 plus 250 for each level already bought.
        if (level < 3) costs.push_back(hero->HealthUpgradeCost());
        if (hero->CanUpgradeHealth()) lastOffered = level;
    }
    EXPECT_EQ(costs, (std::vector<int>{500, 750, 1000}));
    EXPECT_EQ(lastOffered, 10);  // offered at levels 0 to 10, not at 11
    // Damage starts at 3 with a maximum of 4, so one upgrade fills the bar. The increment is 0,
    // and the cost stays at 100.
    hero->damageLevel = 1;
    EXPECT_FALSE(hero->CanUpgradeDamage());
    EXPECT_EQ(hero->DamageUpgradeCost(), 100);
}

TEST(ShopCatalogue, BadEntriesCostTheMissingPrice) {
    ContentIssues issues("ShopData");
    auto shop =
        ShopCatalogue::Parse(R"({"worlds": [{"id": 1, "price": -50}, {"id": 2}, {"id": 3, "price": 10},
        {"id": 3, "price": 99}], "boosters": [{"id": 0, "price": 5}, "x", {"id": 3, "price": 7}],
        "heroes": [{"id": 4, "video": 2}, {"coin": 1}]})",
                             issues);
    const int missing = ShopCatalogue::kMissingPrice;
    EXPECT_EQ(shop.GetWorldPrice(1), missing);  // a negative price would pay the player
    EXPECT_EQ(shop.GetWorldPrice(2), missing);  // no price is not free
    EXPECT_EQ(shop.GetWorldPrice(3), 10);       // the first entry counts
    // Boosters are looked up by position, not by id: the third element has id 3, is reported for
    // it, and still sets the price at position 2.
    EXPECT_EQ(shop.GetBoosterPriceAt(0), 5);
    EXPECT_EQ(shop.GetBoosterPriceAt(1), missing);  // a broken element keeps its position
    EXPECT_EQ(shop.GetBoosterPriceAt(2), 7);
    EXPECT_EQ(shop.GetBoosterPriceAt(3), missing);
    // ASSERT, because the next line dereferences the result.
    ASSERT_TRUE(shop.GetHeroData(4));
    EXPECT_EQ(shop.GetHeroData(4)->coinPrice, missing);
    EXPECT_EQ(shop.ShopHeroData().size(), 1u);  // the entry without an id is left out
    // Joined into one text so that a failed search can print everything that was reported.
    std::string all;
    for (const auto& i : issues.List()) all += i.ToString() + "\n";
    // worlds[3].id is the repeated id 3, and boosters[3] is the fourth booster that the list
    // lacks.
    for (const char* path : {"worlds[0].price", "worlds[1].price", "worlds[3].id", "boosters[1]",
                             "boosters[2].id", "boosters[3]", "heroes[0].coin", "heroes[1].id"})
        EXPECT_NE(all.find(path), std::string::npos) << path << " not reported in\n" << all;
}

TEST(ShopCatalogue, MissingOrBrokenDocumentsGiveAnEmptyCatalogue) {
    // Nothing at all, an array instead of an object, JSON cut off midway, and a valid null: each
    // must leave an issue as well as an empty catalogue.
    for (const char* text : {"", "[1, 2]", "{\"worlds\": 3", "null"}) {
        ContentIssues issues("ShopData");
        auto shop = ShopCatalogue::Parse(text, issues);
        EXPECT_EQ(shop.GetWorldPrice(1), ShopCatalogue::kMissingPrice) << text;
        EXPECT_EQ(shop.GetBoosterPriceAt(0), ShopCatalogue::kMissingPrice) << text;
        EXPECT_FALSE(shop.GetHeroData(0)) << text;
        EXPECT_FALSE(issues.Empty()) << text;
    }
}
