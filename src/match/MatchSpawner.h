#pragma once
#include <optional>
#include <set>
#include <vector>

#include "fighter/FighterSetup.h"
#include "platform/core/Object.h"
#include "platform/core/Template.h"

namespace rb {

class GameplayController;
class MapPrefab;
class Stickman;
class Weapon;

// What a match puts into its arena: the map piece, the fighters (the player and a wave's bots),
// the weapons, and the marker each takes. A plain part of the match controller, which owns it and
// keeps the living lists it fills; Reset starts its per-game state (the piece bag) again.
class MatchSpawner {
  public:
    explicit MatchSpawner(GameplayController& match) : match_(match) {}

    // Templates and tuning (set by the scene builder).
    Template stickmanPrefab;
    std::vector<Template> weaponPoolPrefab;
    std::vector<int> randomWeaponIds;
    std::vector<Template> mapPoolPrefab;
    // The heroes' own weapons (sack, lamppost, plank, shield, bow), found by the hero table's
    // weapon id; kept out of the random draw.
    std::vector<Template> heroWeaponTemplates;
    // The weapon ids of the fighter select's start weapons, by their place on the screen.
    std::vector<int> startWeaponIds{0, 1, 2, 3, 4};
    bool enableAI = true;
    int playerFlag = 0;
    int aiFlag = 1;
    // The endless pieces not drawn yet; every piece comes once before any repeats.
    std::vector<int> pieceBag;

    // A new game: a full piece bag and the missing weapons logged again.
    void Reset();

    // Fighters.
    Stickman* SpawnFighter(const FighterSetup& setup);
    // Hooks the fighter up to this match: its hits, heals and weapons reach the camera, the HUD
    // and the daily missions, and it may ask for the continue offer and for weapons.
    void WireFighter(Stickman& s);
    void SpawnBots();
    void SpawnPlayerForLevel(bool tryFree);
    // Puts a frozen fighter's hip over a point (the carry between map pieces).
    void CarryFighter(Stickman* s, Vec2 target);

    // Weapons.
    void SpawnWeapon();
    void SpawnOneWeapon();
    Weapon* SpawnWeaponById(int id, Vec2 pos);
    void GiveRandomWeapon(Stickman* caller);
    void GiveWeapon(Stickman* caller, int weaponId);
    // Whether a weapon id was asked for and had no template (each is logged once per game).
    bool WeaponMissing(int id) const { return missingWeaponIds_.contains(id); }

    // Markers.
    // A marker of tList: any (empty true) or the first, after a shuffle, with no fighter near.
    std::optional<Vec2> FreeMarker(std::vector<Vec2>& tList, bool empty);
    // The marker a level entry asks for (its index, or a free one for -1), taken out of left.
    std::optional<Vec2> TakeMarker(int position, const std::vector<Vec2>& all, std::vector<Vec2>& left,
                                   bool empty, const char* what, int pieceId);

    // Map pieces.
    void SpawnPiece(int id);
    int NextPieceFromBag();
    MapPrefab* CurrentPiece() const;
    const Template* PieceTemplate(int prefabID) const;
    std::vector<int> AllPieceIds() const;  // the prefabID of every map-piece template

  private:
    GameplayController& match_;
    std::set<int> missingWeaponIds_;  // logged once each
};

}  // namespace rb
