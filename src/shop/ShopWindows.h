#pragma once

namespace rb {

class Scene;
class ShopAllUI;
class HomeShopWindow;

// The menu's shop window (boosters, heroes, the hero offer) on a canvas of its own, kept across loads.
ShopAllUI* BuildShopAllWindow(Scene& scene);
// The home screen's shop window (free coins, boosters).
HomeShopWindow* BuildHomeShopWindow(Scene& scene);
// Installs the shop openers: the menu links and the match's free booster shop.
void InstallShopLinks();
// Creates the two shop windows unless they already live across loads, and installs their openers.
void EnsureShopObjects(Scene& scene);
// Opens the shop windows over a plain background, to look at them.
void BuildShopPreviewScene(Scene& scene);

}  // namespace rb
