#pragma once
// The heroes as animated menu figures: the figure document's skeleton with each hero's idle and
// action clips, and each hero's look (costume colours per region and its own pieces).
#include <memory>
#include <string>

#include "platform/anim/UiSkeleton.h"

namespace rb::figures {

// Where the bones and clips are read from, under the content folder.
inline constexpr const char* kDocument = "figures/hero_figure.json";

// The whole figure, and the head and shoulders for round portraits (figure units, y up).
inline constexpr ui::Rect kFullView{{-3.6f, -0.3f}, {3.6f, 10.6f}};
inline constexpr ui::Rect kBustView{{-2.2f, 4.9f}, {2.8f, 9.9f}};

// The document's name of a hero's figure ("santa", ...; "default" for the plain fighter, -1, and
// for an unknown id).
const char* FigureKey(int hero);

// The skeleton with its two clips for `key`: first the idle, then the action. Read once per
// content folder; a missing or malformed document is logged and gives the built-in skeleton
// standing at rest (no clips).
std::shared_ptr<const anim::SkeletonData> FigureData(const std::string& key);
// Reads the document again on the next request (tests that write their own).
void ForgetLoadedFigures();

// A hero's look; -1 (and any unknown id) is the plain fighter in white with a red headband.
anim::Skin HeroSkin(int hero);
// The plain fighter in its own colours.
anim::Skin PlainSkin(Color body, Color band);

// Dresses a figure element as a hero, whole or as a bust (the chest up, empty-handed).
void DressHero(UiSkeleton& figure, int hero, bool bust);

}  // namespace rb::figures
