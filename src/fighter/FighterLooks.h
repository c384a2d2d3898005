#pragma once
// How fighters are dressed: the plain fighter's costumes, and the heroes as the hero table
// describes them, shared by the match's spawner and the menus' fighters.
#include "platform/core/Math.h"

namespace rb {

class Stickman;
class Template;
struct HeroRow;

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

// What differs between the places a hero is dressed (the match, the fighter select, the menu fight).
struct HeroDressing {
    int level = 0;                        // the hero's upgrade level
    bool health = true;                   // false: the fighter keeps the health it was made with
    bool damage = true;                   // false: it keeps its unarmed damage
    bool forces = true;                   // false: its jump and attack forces stay the plain fighter's
    const Template* ownWeapon = nullptr;  // the weapon it gets back after losing one; none: no such weapon
};

// Dresses a fighter as a hero: costume, colours, claws, health and damage for its level, the skill
// charge, its jump and attack, and the weapon it falls back on. Handing out a weapon is the caller's.
void ApplyHero(Stickman& s, const HeroRow& hero, const HeroDressing& how = {});

// The head takes no hits (the claw hero, some costumes).
void ProtectHead(Stickman* s);

}  // namespace rb
