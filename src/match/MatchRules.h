#pragma once
// How a kind of match differs from a campaign or endless one (the tutorial's), and what the match
// asks of the screens above it. The controller running the match sets its rules; game/ fills the
// exits. Unset, a rule is the normal one and an exit is skipped with a log line.
#include <functional>

namespace rb {

struct MatchRules {
    bool countsForMissions = true;    // the daily missions hear of what the player did
    bool keepsControlLayout = false;  // the controls stay as built, whatever the setting says
    bool boostersFree = false;        // neither taken from stock nor paid for; the heal is silent
    // Replaces what a booster key does (the lessons move on when their booster is used).
    std::function<void(int booster)> onBoosterKey;
    // Replaces the start-up step (building the arena from the selection): the tutorial brings its own.
    std::function<void()> startUp;
};

struct MatchExits {
    std::function<void()> hideShop;       // the shop window opened over the match
    std::function<void()> offerHeroSale;  // the hero sale, over the result
};
inline MatchExits matchExits;

}  // namespace rb
