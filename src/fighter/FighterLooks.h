#pragma once
// How fighters look: the component beside each Stickman that shows its colours, health, hits,
// shield, buff and markers; and how fighters are dressed, the plain fighter's costumes and the
// heroes as the hero table describes them, shared by the match's spawner and the menus' fighters.
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Template.h"

namespace rb {

class Stickman;
class StickmanPart;
class SpriteRenderer;
struct HeroRow;

// Shows what happens to the fighter beside it, from its events: the health tint, the flash and
// number of a hit, the shield and its flash, the buff's glow; and the markers over its head that
// the bot brain sets. Nothing here reaches the physics or the random sequence.
class FighterLooks : public Component {
  public:
    Ref<Stickman> stickman;
    Color hitColor = Color::Red();     // a hit part's flash, and the tint at no health
    Color handColor = Color::White();  // the tint at full health, and the colour of hit sparks
    Ref<SpriteRenderer> belt, healthTint;
    Ref<GameObject> costumePack, heroCostumePack;  // one child shown per costume
    Ref<GameObject> buffGlow, buffGlow2;           // shown while the damage buff lasts
    // Over the head: asleep, dazed (looking for a way), alerted; and the player's own marker.
    Ref<GameObject> sleepMarker, dazedMarker, alertMarker, playerMarker;
    Ref<SpriteRenderer> shieldSprite;
    Template damageNumber;  // the floating number of a hit; empty: none

    void Awake() override;

    void SetColor(Color c, Color hit);
    void SetColor(Color c) { SetColor(c, hitColor); }
    // First match on the part's name wins: body (hip, neck, torso), lower arm, arm, lower leg, leg,
    // head.
    void SetHeroColors(Color body, Color upArm, Color downArm, Color upLeg, Color downLeg, Color head,
                       Color hit);
    void SetCostume(int id);          // -1: keep; past the pack: logged and kept
    void SetHeroCostume(int heroId);  // hides every hero costume but this one
    void ShowHealth();                // the tint between hitColor and handColor by health
    void ShowAlert();                 // the alert marker, for 0.8 s
    bool Alerted() const;
    void ShowPlayerMarker(bool on);
    static void ShowMarker(GameObject* marker, bool on);

  private:
    void Subscribe(Stickman& s);
    void ShowDamage(int damage, StickmanPart* part);
    void ShowShield(bool up);
    void ShowBuff(bool on);
    Routine FlashShield();
    RoutineHandle shieldFlash_;
    bool subscribed_ = false;
};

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
