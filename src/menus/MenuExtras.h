#pragma once
// Overlays that a layer above the menus adds to their scenes (the tutorial's offer over Home,
// its guide over the menu). game/ fills the lists; each scene builder runs its list last, over
// everything else it built.
#include <functional>
#include <vector>

namespace rb {

class GameObject;
class MenuUI;

struct MenuExtras {
    std::vector<std::function<void(GameObject* canvas)>> home;
    std::vector<std::function<void(GameObject* canvas, MenuUI& menu)>> menu;
};
inline MenuExtras menuExtras;

}  // namespace rb
