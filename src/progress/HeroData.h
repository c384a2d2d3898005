#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace rb {

// A hero as the shop sees it: what the player bought (stored) and what the catalogue says it
// costs and how far it can be upgraded. A fresh object on every lookup.
struct HeroData {
    // Stored part, written as id:healthLevel:damageLevel.
    int id = 0;
    int healthLevel = 0;
    int damageLevel = 0;

    // Catalogue part.
    int coinPrice = 0;
    int videoPrice = 0;  // 0: cannot be had by videos
    int healthUpgrade = 0;
    int healthUpgradeInc = 0;
    int damageUpgrade = 0;
    int damageUpgradeInc = 0;
    int baseHealth = 0;  // bar steps
    int maxHealth = 0;
    int baseDamage = 0;
    int maxDamage = 0;

    // "VideoBuyHero" followed by the id: the stored count of videos watched toward this hero.
    std::string VideoKey() const { return "VideoBuyHero" + std::to_string(id); }
    int VideoWatched() const;
    void SetVideoWatched(int count) const;
    // Videos still to watch before the hero is unlocked that way; never below 0.
    int VideosLeft() const;

    int HealthUpgradeCost() const;
    int DamageUpgradeCost() const;
    bool CanUpgradeHealth() const { return healthLevel + baseHealth < maxHealth; }
    bool CanUpgradeDamage() const { return damageLevel + baseDamage < maxDamage; }

    std::string ToString() const;
    // The stored part; none unless the text is three non-negative decimal fields.
    static std::optional<HeroData> Parse(std::string_view text);
};

}  // namespace rb
