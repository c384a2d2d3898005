#pragma once
// The fight behind the menus, and what it shares with the fighter select's preview: dressing a
// fighter as the match does, putting a fallen fighter back, the arena floors and backdrops.
//
//   VisualMenu* show = BuildMenuShowcase(scene);          // floors, backdrop, two heroes, bounds
//   show->checkSinhStick = false;                          // backdrop and floor only
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Template.h"
#include "platform/render/View.h"

namespace rb {

class Stickman;
class ShopPlayer;
class Scene;

namespace showcase {
// The plain fighter's look for costume -1..11 (as the match dresses it); an unknown one gets the
// given colour.
void DressPlain(Stickman* s, int costume, bool bot, Color fallback);
// A hero's costume and colours, claws for hero 6. An unknown id is logged and gives the plain look.
void DressHero(Stickman* s, int hero);
// The heroes' unarmed damage before upgrades; 0 for an unknown id.
int HeroDamage(int hero);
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

// The two heroes that fight forever behind the menus.
class VisualMenu : public Component {
  public:
    std::vector<Ref<GameObject>> visualGroundGroup;  // alternative floors
    std::vector<int> sprNen;                         // backdrop picture per floor
    Ref<ShowcaseBackdrop> bg;
    Template stickmanPrefab;
    Template khien;                // the shield of the second fighter
    Ref<GameObject> spot1, spot2;  // where the fighters start
    Ref<Stickman> stick1, stick2;
    bool checkSinhStick = true;
    Vec2 posStart1, posStart2;
    Vec2 lift1, lift2;  // first body part above the start point
    int floorIndex = -1;
    int b = 1;  // 1: the first fighter is the weaker

    void Start() override;
    void AgainPosStick();
};

// A trigger at an arena's edge: a fighter that falls into it is put back, a weapon is removed.
class ResetPosDemoStickMan : public Component {
  public:
    bool mode = false;  // true: serves the fighter select
    Ref<ShopPlayer> Selectplayer;
    Ref<VisualMenu> visual;  // found on the root object when not set
    void OnTriggerEnter(Collider* other) override;
};

struct ArenaOptions {
    Vec2 center{0, 0};
    float width = 34;  // floor
    bool withCamera = true;
    float viewHalfHeight = 11;
    Vec2 viewOffset{0, 6};
};

// The floors (one shown), the backdrop and the bounds of an arena; the returned root holds them.
// Fighters are spawned by the VisualMenu at its start.
VisualMenu* BuildMenuShowcase(Scene& scene, const ArenaOptions& options = {}, bool fighters = true);

}  // namespace rb
