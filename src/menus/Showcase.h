#pragma once
// The fight behind the menus, and what it shares with the fighter select's preview: dressing a
// fighter as the match does, putting a fallen fighter back, the arena floors and backdrops.
//
//   VisualMenu* show = BuildMenuShowcase(scene);          // floors, backdrop, two heroes, bounds
//   show->spawnFighters = false;                          // backdrop and floor only
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Template.h"
#include "platform/render/View.h"
#include "platform/ui/UiGraphic.h"

namespace rb {

class Stickman;
class ShopPlayer;
class Weapon;
class Scene;

namespace showcase {
// The plain fighter's look for costume -1..11 (as the match dresses it); an unknown one gets the
// given colour.
void DressPlain(Stickman* s, int costume, bool bot, Color fallback);
// Moves the whole fighter so that its first body part lands on p, at rest; moving that part alone
// would tear it from the joints.
void PlaceFighter(Stickman* s, Vec2 p);
// Where the first body part sits above the feet (the spawn point) of a fighter just made.
Vec2 FirstPartLift(Stickman* s, Vec2 feet);
// Silences every sound source of an object tree.
void Mute(GameObject* o);
// Number of floor and backdrop pairs.
inline constexpr int kFloors = 3;
}  // namespace showcase

// The sky, skyline and hills behind an arena, in one of showcase::kFloors looks.
class ShowcaseBackdrop : public Overlay {
  public:
    int picture = 0;
    Vec2 center{0, 0};
    float width = 120;
    void Draw(DrawList& list, const Camera2D& camera, int w, int h) override;
};

// The two heroes that fight forever behind the menus. A fighter knocked apart is rebuilt, and a
// fight that has gone quiet (both stuck apart) is put back at its start points.
class VisualMenu : public Component {
  public:
    std::vector<Ref<GameObject>> visualGroundGroup;  // alternative floors
    std::vector<int> floorBackdrops;                 // backdrop picture per floor
    Ref<ShowcaseBackdrop> bg;
    Template stickmanPrefab;
    Template shieldWeapon;         // the shield of the second fighter
    Ref<GameObject> spot1, spot2;  // where the fighters start
    Ref<Stickman> firstFighter, secondFighter;
    bool spawnFighters = true;
    Vec2 posStart1, posStart2;
    Vec2 lift1, lift2;  // first body part above the start point
    int floorIndex = -1;
    int b = 1;                  // 1: the first fighter is the weaker
    float respawnDelay = 1.5f;  // seconds a broken fighter lies before it is rebuilt
    float quietReset = 15;      // seconds without a hit before both are put back

    void Start() override;
    void FixedUpdate() override;
    void ResetFighterPositions();
    // Hides or shows the two fighters and what they hold; the floor and backdrop stay.
    void ShowFight(bool on);
    bool FightShown() const { return shown_; }
    int Rebuilds() const { return rebuilds_; }

  private:
    Stickman* Spawn(int which);
    void Rebuild(int which);
    void Watch(Stickman* s, int which);
    Ref<Weapon> shield_;
    bool shown_ = true;
    float quiet_ = 0;
    int rebuilds_ = 0;
};

// The interface's window onto the menu fight: the fight is shown exactly while this element is,
// and a veil, deeper at the top and bottom where the interface sits, keeps the labels readable.
class ShowcaseStage : public UiGraphic {
  public:
    Ref<VisualMenu> showcase;
    Color veil{0.03f, 0.02f, 0.10f, 0.16f};     // over all of it
    Color band{0.03f, 0.02f, 0.10f, 0.42f};     // at the edges, fading out inward
    float topBand = 0.22f, bottomBand = 0.34f;  // share of the height each edge band covers

    ShowcaseStage() { raycastTarget = false; }
    void OnEnable() override;
    void OnDisable() override;
    void Paint(const ui::Paint& p) override;
};

// The view of an arena: it follows the middle of the fight and puts it where the interface leaves
// room, at any screen shape, without showing the ends of the floor while it can.
class ShowcaseCamera : public Component {
  public:
    Ref<VisualMenu> showcase;  // the fighters to follow: the showcase's ...
    Ref<ShopPlayer> preview;   // ... or the fighter select's
    // Interface units (the interface is 1080 high) as the screen is laid out: the fight stands in
    // the room right of leftMargin, on a floor floorLine above the bottom edge.
    float leftMargin = 0;
    float floorLine = 380;
    float halfHeight = 12;  // world units from the middle of the view to its top, at least ...
    float fightWidth = 14;  // ... and more if the room is too narrow to hold this many across
    float floorTop = 0, floorLeft = -32, floorRight = 32;
    float follow = 1.2f;  // share of the way to the fight covered per second

    void Start() override;
    void LateUpdate() override;
    // The view's half height, and its centre for a fight centred at x, on a screen of this shape.
    float HalfHeight(float aspect) const;
    Vec2 Frame(float fightX, float aspect) const;

  private:
    bool FightCentre(float& x) const;
    float x_ = 0;
};

// A trigger at an arena's edge: a fighter that falls into it is put back, a weapon is removed.
class ShowcaseFighterReset : public Component {
  public:
    bool mode = false;  // true: serves the fighter select
    Ref<ShopPlayer> selectPlayer;
    Ref<VisualMenu> visual;  // found on the root object when not set
    void OnTriggerEnter(Collider* other) override;
};

struct ArenaOptions {
    Vec2 center{0, 0};
    float width = 120;  // floor: wide enough that the view seldom meets an end, even at 21:9
    bool withCamera = true;
    // See ShowcaseCamera.
    float viewHalfHeight = 12;
    float leftMargin = 0;
    float floorLine = 380;
    float fightWidth = 14;
};

// The floors (one shown), the backdrop, the bounds and the view of an arena; the returned root
// holds them. Fighters are spawned by the VisualMenu at its start.
VisualMenu* BuildMenuShowcase(Scene& scene, const ArenaOptions& options = {}, bool fighters = true);

}  // namespace rb
