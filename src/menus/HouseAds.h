#pragma once

namespace rb {

// What the banner shows while no ad network fills it: the game's own screens (an endless
// match, the heroes page, the lucky spin), each opened by a tap through its usual route.
void InstallHouseAds();

// The routes themselves (the banner's taps).
void OpenEndlessFromBanner();
void OpenHeroesFromBanner();
void OpenSpinFromBanner();

}  // namespace rb
