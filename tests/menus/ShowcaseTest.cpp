/*
 * Plays the menu's background fight in an engine and checks how its two fighters are set up,
 * brought back, rebuilt, hidden and framed by the camera. Build fixes the random seed, builds the
 * showcase and runs one frame; the tests then advance the physics with Steps and read the
 * fighters, the weapons or the event log. Fighters are looked up again after a rebuild, because
 * the showcase then points to a new object. Tests that go through several cases with Build replace
 * the engine first, so pointers from an earlier case must not be carried over.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "ai/StickmanAI.h"
#include "fighter/SandboxScene.h"
#include "fighter/Stickman.h"
#include "fighter/StickmanHolder.h"
#include "menus/MenuUI.h"
#include "menus/Showcase.h"
#include "platform/core/Paths.h"
#include "platform/core/Scene.h"
#include "platform/core/Screen.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera2D.h"
#include "progress/GameData.h"
#include "support/GameFixture.h"
#include "weapons/Weapon.h"

using namespace rb;

namespace {

// The helpers look at the world from outside: positions come from the hip, hits from the logged
// events. They therefore hold for whichever body currently fills a slot.
class ShowcaseTest : public rb::test::GameTest {
  public:
    // The seed has to come first, since the random choices of the showcase follow from it. The
    // prefab and the shield are handed over after the building but before Frame(0), because
    // callers expect finished, armed fighters as soon as this returns.
    VisualMenu* Build(uint64_t seed, bool fighters = true) {
        engine->random().Seed(seed);
        scene().CreateObject("GameData")->AddComponent<GameData>();
        Template fighter = Template::FromFile(Paths::Content("fighter.json"));
        world().SetGravity(FighterGravity(fighter));
        VisualMenu* v = BuildMenuShowcase(scene(), {}, fighters);
        v->stickmanPrefab = fighter;
        v->shieldWeapon = Template::FromContent("weapons/hero/shield.json");
        engine->Frame(0);
        return v;
    }
    // Callers assert the result before use, as a scene need not contain such a camera.
    static ShowcaseCamera* View(Scene& s) { return s.FindObjectOfType<ShowcaseCamera>(); }
    static Vec2 Hip(Stickman* s) { return s->hip->transform().position(); }
    // Over the floor, or beside it: not fallen off or flung away.
    static bool InArena(Stickman* s, const ShowcaseCamera& view) {
        // The hip stands for the whole body. The limits are 2 units wider than the floor at both
        // ends and 2 below its top, with no limit upwards, so a fighter thrown high above the
        // floor still counts as inside.
        Vec2 h = Hip(s);
        return h.y > view.floorTop - 2 && h.x > view.floorLeft - 2 && h.x < view.floorRight + 2;
    }
    // Counts hits, not the amount of damage. The total covers the whole log, so a caller takes a
    // count beforehand and compares. An event without a victim reads as an empty name and matches
    // no hero.
    int DamageTo(const std::string& name) const {
        int n = 0;
        for (auto& e : Events("damage")) n += e.value("victim", "") == name ? 1 : 0;
        return n;
    }
};

TEST_F(ShowcaseTest, TheDifficultiesAreBAndThreeMinusB) {
    // Indexed by b itself, so slot 0 stays unused; the assertion that b is 1 or 2 must come before
    // the write.
    bool seen[3] = {};
    for (uint64_t seed = 1; seed <= 8; ++seed) {
        engine.reset();  // one engine at a time
        engine = std::make_unique<Engine>();
        VisualMenu* v = Build(seed);
        Stickman* a = v->firstFighter.get();
        Stickman* b = v->secondFighter.get();
        ASSERT_TRUE(a && b);
        ASSERT_TRUE(v->b == 1 || v->b == 2);
        seen[v->b] = true;
        EXPECT_EQ(a->brain->difficulty, v->b);
        // The two always add up to 3: b = 1 gives difficulties 1 and 2, b = 2 gives 2 and 1, so
        // the heroes are never equally strong.
        EXPECT_EQ(b->brain->difficulty, 3 - v->b);
        EXPECT_EQ(a->brain->TargetStickman(), b);
        EXPECT_EQ(b->brain->TargetStickman(), a);
        EXPECT_NE(a->allyFlag, b->allyFlag);
        EXPECT_TRUE(a->demo && b->demo);
        EXPECT_EQ(a->maxHealth, 500);
        EXPECT_EQ(a->currentHealth, 180);
        EXPECT_EQ(b->currentHealth, 170);
        EXPECT_TRUE(b->HasWeapon()) << "the second hero holds its shield";
    }
    // One seed shows only one of the two pairings; the eight together have to produce both.
    EXPECT_TRUE(seen[1] && seen[2]);
}

// Falling off an end of the floor: the fighter is put back at its start point, through the floor
// from below, and stays on top of it (the guard against fast parts tunnelling through the ground
// must not take the move for one). The second one holds its shield.
TEST_F(ShowcaseTest, AFighterOffTheArenaComesBackToItsStartAndStays) {
    for (int which : {1, 2}) {
        SCOPED_TRACE(which);
        engine.reset();
        engine = std::make_unique<Engine>();
        VisualMenu* v = Build(3);
        ShowcaseCamera* view = View(scene());
        ASSERT_TRUE(view);
        Stickman* s = (which == 1 ? v->firstFighter : v->secondFighter).get();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->HasWeapon(), which == 2);
        const Vec2 start = which == 1 ? v->posStart1 : v->posStart2;
        Steps(20);
        // Past the right end, below the floor's top and away from its edge: nothing to climb back on.
        showcase::PlaceFighter(s, {view->floorRight + 8, view->floorTop - 4});
        // Stays -1 until the hip is both within 2 units of the start and above the floor's top.
        // Asking for the height as well keeps a body that is still below the floor from counting
        // as returned.
        int back = -1;
        for (int i = 0; i < 300 && back < 0; ++i) {
            Steps(1);
            Vec2 h = Hip(s);
            if (std::abs(h.x - start.x) < 2 && h.y > view->floorTop) back = i;
        }
        ASSERT_GE(back, 0) << "never came back";
        // Being above the floor for one step proves little: a body stuck in the ground would sink
        // afterwards. Fifty steps of 0.02 s give it a second to do so.
        Steps(50);
        EXPECT_GT(Hip(s).y, view->floorTop + 1) << "came back, then sank";
    }
}

TEST_F(ShowcaseTest, AWeaponOffTheArenaIsRemovedOneOnTheFloorStays) {
    // Built without fighters, so nobody can pick up or kick the swords and only their position
    // decides.
    VisualMenu* v = Build(3, false);
    ShowcaseCamera* view = View(scene());
    ASSERT_TRUE(v && view);
    Template sword = Template::FromContent("weapons/weapon0.json");
    // A Ref turns false once its object is destroyed, which is what the checks at the end read; a
    // plain pointer could not tell.
    Ref<GameObject> lying = Instantiate(sword, {view->floorLeft + 4, 2}, 0);
    Ref<GameObject> thrown = Instantiate(sword, {view->floorRight + 5, 2}, 0);
    ASSERT_TRUE(lying && thrown);
    Steps(200);
    EXPECT_TRUE(lying) << "a weapon on the floor is the fighters' to pick up";
    EXPECT_FALSE(thrown) << "a weapon beyond the arena is removed";
}

// A minute of the fight: both heroes land hits all along, neither is gone for more than a moment,
// and nothing is paid for it.
TEST_F(ShowcaseTest, TheHeroesFightOnAndStayInTheArena) {
    VisualMenu* v = Build(7);
    ShowcaseCamera* view = View(scene());
    ASSERT_TRUE(v && view);
    GameData* gd = GameData::Instance();
    const int coins = gd->Coin();
    const int windows = 6, window = 500;  // 10 s each
    for (int w = 0; w < windows; ++w) {
        SCOPED_TRACE(w);
        // Taken anew for each window, so hits from an early flurry can't hide a later stretch in
        // which the fight has stalled.
        const int before1 = DamageTo("Bot1"), before2 = DamageTo("Bot2");
        int out1 = 0, out2 = 0, longest = 0;
        for (int i = 0; i < window; ++i) {
            Steps(1);
            Stickman* a = v->firstFighter.get();
            Stickman* b = v->secondFighter.get();
            ASSERT_TRUE(a && b);
            // Counts consecutive steps outside and falls back to 0 on return, so several short
            // trips don't add up. The limit of 150 steps is 3 s.
            out1 = InArena(a, *view) ? 0 : out1 + 1;
            out2 = InArena(b, *view) ? 0 : out2 + 1;
            longest = std::max({longest, out1, out2});
        }
        EXPECT_GT(DamageTo("Bot1"), before1) << "the first hero was not hit for 10 s";
        EXPECT_GT(DamageTo("Bot2"), before2) << "the second hero was not hit for 10 s";
        EXPECT_LT(longest, 150) << "a hero was out of the arena for " << longest << " steps";
    }
    EXPECT_EQ(gd->Coin(), coins);
    EXPECT_TRUE(Events("daily").empty()) << "the showcase counted for the player's daily missions";
    // No rebuild may have happened, so the hits above come from two heroes that lasted the whole
    // minute.
    EXPECT_EQ(v->Rebuilds(), 0);
}

// However a hero is broken, a fresh one takes its place and the fight goes on.
TEST_F(ShowcaseTest, ABrokenHeroIsRebuiltAndTheFightGoesOn) {
    struct Case {
        const char* name;
        int which;
        bool deathEvent;
    } cases[] = {
        {"the first, killed by a hit", 1, true},
        {"the second, killed by a hit", 2, true},
        {"the second, knocked apart without a death", 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine.reset();
        engine = std::make_unique<Engine>();
        // The log belongs to the fixture, not to the engine, so hits from the previous case would
        // otherwise still be counted.
        events.clear();
        VisualMenu* v = Build(5);
        Steps(20);
        Stickman* old = (c.which == 1 ? v->firstFighter : v->secondFighter).get();
        Stickman* other = (c.which == 1 ? v->secondFighter : v->firstFighter).get();
        ASSERT_TRUE(old && other);
        // Watches the broken body. The plain pointer dangles once the body is removed and must not
        // be followed after the wait below.
        Ref<Stickman> oldRef = old;
        if (c.deathEvent)
            old->TakeDamage(other, 9999, nullptr);
        else
            old->BreakAllJoints();
        ASSERT_TRUE(old->Disjointed());
        // Turns the delay from seconds into steps of 0.02 s: a delay of 1 s would give 50 steps,
        // plus 5 to cover the cut-off fraction and the rebuilding itself.
        Steps(static_cast<int>(v->respawnDelay / 0.02f) + 5);
        EXPECT_FALSE(oldRef) << "the broken body is cleared away";
        Stickman* fresh = (c.which == 1 ? v->firstFighter : v->secondFighter).get();
        ASSERT_NE(fresh, nullptr);
        EXPECT_FALSE(fresh->Disjointed());
        EXPECT_EQ(fresh->heroId, c.which == 1 ? 3 : 5);
        EXPECT_EQ(fresh->brain->difficulty, c.which == 1 ? v->b : 3 - v->b);
        // Both directions matter: the survivor was aiming at the removed body and has to be
        // pointed at the new one, or only one side would fight.
        EXPECT_EQ(fresh->brain->TargetStickman(), other);
        EXPECT_EQ(other->brain->TargetStickman(), fresh);
        EXPECT_EQ(fresh->HasWeapon(), c.which == 2);
        EXPECT_EQ(v->Rebuilds(), 1);
        const std::string name = c.which == 1 ? "Bot1" : "Bot2";
        // The name belongs to the slot, so old and new body share it. Counting only now leaves out
        // the hit that broke the old one.
        const int hits = DamageTo(name);
        Steps(600);
        EXPECT_GT(DamageTo(name), hits) << "the fresh hero is in the fight";
    }
}

TEST_F(ShowcaseTest, WithoutFightersOnlyTheFloorAndBackdropAreChosen) {
    VisualMenu* v = Build(5, false);
    EXPECT_FALSE(v->firstFighter);
    EXPECT_FALSE(v->secondFighter);
    EXPECT_TRUE(scene().FindObjectsOfType<Stickman>().empty());
    int active = 0;
    for (auto& f : v->visualGroundGroup) active += f->activeSelf() ? 1 : 0;
    EXPECT_EQ(active, 1);
    // Must hold before the index is used to look up the backdrop that goes with the chosen floor.
    ASSERT_GE(v->floorIndex, 0);
    EXPECT_EQ(v->bg->picture, v->floorBackdrops[v->floorIndex]);
}

// The fight is behind the interface only while the element that stands for it is shown; hidden,
// its heroes (and what they hold) are out of the world, and one rebuilt meanwhile comes hidden.
TEST_F(ShowcaseTest, TheFightShowsOnlyWhileItsStageIsShown) {
    VisualMenu* v = Build(2);
    GameObject* holder = scene().CreateObject("Stage");
    holder->AddComponent<ShowcaseStage>()->showcase = v;
    Steps(5);
    Stickman* a = v->firstFighter.get();
    Stickman* b = v->secondFighter.get();
    ASSERT_TRUE(a && b && b->holder->currentWeapon);
    // The shield is a game object of its own, so hiding the fighter's object does not by itself
    // prove that the shield is gone too.
    GameObject* shield = b->holder->currentWeapon->gameObject();
    holder->SetActive(false);
    EXPECT_FALSE(v->FightShown());
    EXPECT_FALSE(a->gameObject()->activeSelf());
    EXPECT_FALSE(b->gameObject()->activeSelf());
    EXPECT_FALSE(shield->activeSelf());
    holder->SetActive(true);
    a->TakeDamage(b, 9999, nullptr);  // dies just before the menu hides the fight
    holder->SetActive(false);
    // The respawn delay has to run on while the fight is hidden; the new hero is then expected to
    // exist but to be inactive.
    Steps(static_cast<int>(v->respawnDelay / 0.02f) + 5);
    Stickman* fresh = v->firstFighter.get();
    ASSERT_TRUE(fresh && fresh != a);
    EXPECT_FALSE(fresh->gameObject()->activeSelf());
    holder->SetActive(true);
    EXPECT_TRUE(fresh->gameObject()->activeSelf());
    EXPECT_TRUE(b->gameObject()->activeSelf());
    EXPECT_EQ(fresh->brain->TargetStickman(), b);
    EXPECT_TRUE(shield->activeSelf());
}

// The real screens at the three shapes: the fight stands where the interface leaves room for it,
// and no end of the floor shows.
TEST_F(ShowcaseTest, TheViewFramesTheFightBesideTheInterface) {
    struct Case {
        const char* scene;
        int width, height;
    } cases[] = {
        {"Home", 1024, 768}, {"Home", 1280, 720}, {"Home", 2520, 1080},
        {"menu", 1024, 768}, {"menu", 1280, 720}, {"menu", 2520, 1080},
    };
    // The screen size is static and would carry over into other tests, so it is put back after the
    // last case.
    const int savedW = Screen::width, savedH = Screen::height;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " " + std::to_string(c.width) + "x" + std::to_string(c.height));
        Screen::width = c.width;
        Screen::height = c.height;
        // The size is set before loading, so that whatever the scene works out at its start
        // already sees the shape under test.
        engine->LoadScene(c.scene);
        engine->Frame(0);
        engine->Frame(0);
        if (MenuUI* ui = MenuUI::Instance()) ui->HideDailyPanel();  // the day's reward over the menu
        Steps(150);
        VisualMenu* v = scene().FindObjectOfType<VisualMenu>();
        ShowcaseCamera* view = View(scene());
        ASSERT_TRUE(v && view && v->firstFighter && v->secondFighter);
        ASSERT_TRUE(v->FightShown());
        Camera2D cam = view::SceneCamera(scene(), c.width, c.height);
        EXPECT_GE(cam.worldMin().x, view->floorLeft) << "the floor's left end shows";
        EXPECT_LE(cam.worldMax().x, view->floorRight) << "the floor's right end shows";
        // The interface keeps this share of the screen's width on the left.
        const float roomFrom = view->leftMargin / (1080.0f * c.width / c.height);
        // The midpoint between the hips stands for the fight, so one hero wandering off moves it
        // by only half that distance.
        const float mid = (Hip(v->firstFighter.get()).x + Hip(v->secondFighter.get()).x) * 0.5f;
        const float fx = cam.WorldToScreen({mid, view->floorTop}).x / static_cast<float>(c.width);
        EXPECT_GT(fx, roomFrom) << "the fight stands behind the interface on the left";
        EXPECT_LT(fx, 1.0f);
        // The fight should stand near the middle of the free room. With a left share of 0.25 the
        // room runs from 0.25 to 1, its middle is 0.625, and 0.425 to 0.825 is accepted.
        EXPECT_NEAR(fx, (roomFrom + 1) * 0.5f, 0.2f) << "the view lost the fight";
        const float roomWorld = (1 - roomFrom) * (cam.worldMax().x - cam.worldMin().x);
        EXPECT_GE(roomWorld, view->fightWidth - 0.01f) << "the room is too narrow for the fight";
        // Screen y grows downwards, while floorLine is measured up from the bottom on a screen
        // 1080 units high, hence the subtraction from 1.
        const float floorY = 1 - cam.WorldToScreen({mid, view->floorTop}).y / static_cast<float>(c.height);
        EXPECT_NEAR(floorY, view->floorLine / 1080.0f, 0.01f);
    }
    Screen::width = savedW;
    Screen::height = savedH;
}

}  // namespace
