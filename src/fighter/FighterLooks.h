#pragma once
// How fighters are dressed: the plain fighter's costumes and the heroes' colours, shared by the
// match's spawner and the menus' fighters.
#include "platform/core/Math.h"

namespace rb {

class Stickman;

// A plain costume: body colour (player, bot), belt, costume shown (player, bot).
struct CostumeRow {
    Color player, bot;
    bool belt;
    Color beltColor;
    int show, showBot;
    bool headProtected = false;
    Color hit = Color::Red();
};
const CostumeRow* CostumeFor(int costume);  // none for an unknown number

struct HeroColors {
    Color body, upArm, downArm, upLeg, downLeg, head, hit;
};
const HeroColors* HeroColorsFor(int hero);  // none for an unknown hero

// The head takes no hits (the claw hero, some costumes).
void ProtectHead(Stickman* s);

}  // namespace rb
