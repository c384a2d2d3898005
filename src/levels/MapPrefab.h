#pragma once
#include <optional>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Tween.h"
#include "progress/MapData.h"

namespace rb {

class Collider;
class Rigidbody;

// The bounds of an arena (the piece's "Limit" child): a box of this size around the object.
class MapLimit : public Component {
  public:
    Vec2 size{80, 40};
    void Configure(const nlohmann::json& j) override;
};

// The slide mover of a map piece: comes in from fromPos to toPos, goes back out on request.
class PieceSlide : public Component {
  public:
    Vec2 fromPos{150, 0};
    Vec2 toPos{0, 0};
    void Start() override;
    void SlideOut();  // back out to fromPos
    bool Moving() const;

  private:
    PositionTween* Tween();
};

// The root of a map piece: floors, walls, traps and the marker points of the player, the bots and
// the weapons. Passive (no collisions, loose bodies frozen) until the match makes it solid.
class MapPrefab : public Component {
  public:
    int prefabID = 0;
    MapTheme prefabWorld = MapTheme::Ice;
    std::vector<Vec2> playerSpawnPosition, botSpawnPosition, weaponsSpawnPosition;
    Ref<PieceSlide> slider;
    bool respawnOverKillZones = false;
    std::vector<Ref<Collider>> pieceColliders;
    bool solid = false;
    std::vector<Ref<Rigidbody>> frozenBodies;
    std::vector<Vec2> respawnCandidates;
    Vec2 lastRespawnPoint{};
    // The arena's bounds (the "Limit" child): lower left and upper right corners.
    Vec2 limitMin{-40, -5}, limitMax{40, 35};
    bool hasLimit = false;

    // "prefabID", "prefabWorld" (number or theme name), "chekRevival", "slide" (false: no slide-in)
    void Configure(const nlohmann::json& j) override;
    void Awake() override;

    void SetSolid(bool on);
    Vec2 PickRespawnPoint();
    // One of the player markers, drawn at random (one draw); none, and a log line, on a piece
    // without any.
    std::optional<Vec2> RandomPlayerMarker() const;
    // Fills the three marker lists from the children named "player…", "bot…" and "weapon…",
    // each sorted by x.
    void GetSpawnPositions();

  private:
    bool slide_ = true;
    std::vector<GameObject*> markers_;
};

}  // namespace rb
