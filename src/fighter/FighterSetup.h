#pragma once
// What a fighter is made with, for every spawner (the match, the tutorial, the fighter select):
//
//   Spawn({.position = marker, .bot = true, .health = 50, .frozen = true, .difficulty = 2});
#include "platform/core/Math.h"

namespace rb {

class Stickman;
class Template;

struct FighterSetup {
    Vec2 position;
    bool bot = false;
    int hero = -1;                     // -1: the plain fighter; otherwise a hero-table id
    int costume = -1;                  // plain fighters only; -1: the plain look
    Color color{0.5f, 0.5f, 0.5f, 1};  // when the costume has no row
    int health = 100;                  // heroes take their own in the match
    float scale = 1;
    int weapon = -1;      // start weapon id; -1: none (a hero keeps its own)
    bool frozen = false;  // stands still until the countdown ends
    // Bots only.
    int difficulty = 0;
    int bounty = 0;     // coins for the kill
    bool awake = true;  // fights from the start; false: waits until woken
};

// Makes a fighter from the template at the setup's place, as a bot or not, at the given size: a
// bigger one jumps and strikes harder and its hip keeper holds it at the height of its longer
// legs. None (logged) without a template or a fighter in it.
Stickman* MakeFighter(const Template& prefab, const FighterSetup& setup, float scale);

}  // namespace rb
