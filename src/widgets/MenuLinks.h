#pragma once
// How the menu screens reach the shop windows, which live across scene loads and are built on
// their own: each window installs its opener here; a screen calls it and, with none installed,
// gets a log line and nothing else.
#include <functional>
#include <string>

#include "platform/core/Log.h"

namespace rb::menus {

struct Link {
    std::string name;
    std::function<void()> fn;
    void operator()() const {
        if (fn)
            fn();
        else
            LogWarning("menu link '", name, "' is not installed");
    }
};

inline Link openPackShop{"OpenPackShop", {}};  // the coin and booster packs window
inline Link openCoinShop{"OpenCoinShop", {}};  // its coins page
inline Link openBoosterShop{"OpenBoosterShop", {}};
inline Link openHeroShop{"OpenHeroShop", {}};  // the heroes window
inline Link refreshCoins{"RefreshCoins", {}};  // every coin counter shows the balance again

}  // namespace rb::menus
