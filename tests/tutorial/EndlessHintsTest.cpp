/*
 * Checks the hints of the first endless match: when they appear, which stored flags use them up,
 * how long they stay and where they are drawn. Open loads the gameplay scene in a chosen mode and
 * looks up the match and its hint components, and Step then drives the engine in frames of 0.02 s.
 * Fight and Arm bring the match to the two moments the hints depend on: the controls on screen,
 * and a weapon in the player's hands. Both need Open first, because they work through gc. The two
 * store keys outlast a match, so a test that opens several sets them before each one.
 */
#include <gtest/gtest.h>

#include "../support/GameFixture.h"
#include "fighter/Stickman.h"
#include "match/BoosterBar.h"
#include "match/Controller.h"
#include "match/GameplayController.h"
#include "match/HudBars.h"
#include "match/IngameUIController.h"
#include "match/MatchHud.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/UiCanvas.h"
#include "progress/GameConfig.h"
#include "progress/GameData.h"
#include "progress/Session.h"
#include "tutorial/EndlessHints.h"
#include "weapons/Weapon.h"

namespace rb {
namespace {

// A match of the gameplay scene in the mode asked for, with the hints of its first endless run.
class EndlessHintsTest : public test::GameTest {
  public:
    // Points into the loaded gameplay scene, as do the three hint components below; Open looks
    // them up again for each match.
    GameplayController* gc = nullptr;
    // These two sit in the persistent scene, so the pair made in SetUp serves all the matches a
    // test opens.
    GameConfig* cfg = nullptr;
    GameData* gd = nullptr;
    EndlessControlsHint* controls = nullptr;
    WeaponThrowHint* weapon = nullptr;
    EndlessHintPlacer* placer = nullptr;

    void SetUp() override {
        GameTest::SetUp();
        Input::Reset();
        cfg = engine->persistentScene().CreateObject("GameConfig")->AddComponent<GameConfig>();
        gd = engine->persistentScene().CreateObject("GameData")->AddComponent<GameData>();
        // No start weapon is requested, because Arm asserts that the player is still unarmed
        // before it uses the booster.
        Session::Current().request.startWeapon = -1;
        Session::Current().request.startWeaponPaid = false;
        GameConfig::SetUsingHero(-1);
    }
    void TearDown() override {
        Input::Reset();
        GameTest::TearDown();
    }
    void Open(GameMode mode) {
        cfg->selectingMode = static_cast<int>(mode);
        // An endless run has no world or level, so both are -1; other modes take the first of
        // each. The selection must be in place before LoadGameplay reads it.
        cfg->selectingWorld = mode == GameMode::ENDLESS ? -1 : 0;
        cfg->selectingLevel = mode == GameMode::ENDLESS ? -1 : 0;
        // Arm leaves this true, and a test may open another match afterwards, so it is reset here.
        armed = false;
        LoadGameplay();
        gc = GameplayController::Instance();
        ASSERT_NE(gc, nullptr);
        gc->spawner.enableAI = false;
        controls = scene().FindObjectOfType<EndlessControlsHint>(true);
        weapon = scene().FindObjectOfType<WeaponThrowHint>(true);
        placer = scene().FindObjectOfType<EndlessHintPlacer>(true);
        ASSERT_TRUE(controls && weapon && placer);
    }
    bool armed = false;  // until the test arms the player, no loose weapon lies within reach

    // Removes ownerless weapons before each frame, not once, so one that turns up during a run is
    // also gone before the player can pick it up. Held weapons stay.
    void Step() {
        if (!armed)
            for (auto& w : gc->weapons)
                if (Weapon* wp = w.get(); wp && !wp->HasOwner()) Destroy(wp->gameObject());
        engine->Frame(0.02f);
    }
    // Adding 0.5 before the cast rounds to the nearest frame: 5.8 s is 290 frames even if the
    // division gives 289.999.
    void Run(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / 0.02 + 0.5); ++i) Step();
    }
    // Seconds until the controls come on screen (the campaign waits for its start button).
    double UntilControls() {
        if (MatchMode() == GameMode::NORMAL && gc->State() == GameplayState::PREGAME) gc->StartGame();
        double waited = 0;
        // Gives up after about 12 s and still returns the time waited, so callers check
        // ControlsOnScreen themselves. The result is 0 if the controls are already there.
        for (; waited < 12 && !EndlessHintPlacer::ControlsOnScreen(); waited += 0.02) Step();
        return waited;
    }
    // Into the fight: the controls, then the countdown lets the fighters go.
    void Fight() {
        UntilControls();
        ASSERT_TRUE(EndlessHintPlacer::ControlsOnScreen());
        Run(3.2);
    }
    // The weapon booster puts a weapon in the player's hands.
    void Arm() {
        // Must come before the first Step below, which would otherwise destroy the booster's
        // weapon while it has no owner.
        armed = true;
        ASSERT_FALSE(gc->playerFighter->HasWeapon());
        gd->SetBooster(3, 3);
        ASSERT_TRUE(Controller::Instance()->UseBooster(3));
        // Up to 50 frames, one game second, for the weapon to reach the player's hands.
        for (int i = 0; i < 50 && !gc->playerFighter->HasWeapon(); ++i) Step();
        ASSERT_TRUE(gc->playerFighter->HasWeapon());
        // One more frame lets the hints react to the weapon before the caller looks at them.
        Step();
    }
    // Tells whether the object and its parents are active, not how opaque it is, so the tests
    // check the placer's root alpha separately. An empty reference counts as not shown.
    static bool On(const Ref<UiRect>& r) { return r && r->gameObject()->activeInHierarchy(); }
    bool MoveShown() const { return On(controls->tutoMove); }
    bool AttackShown() const { return On(controls->tutoAttack); }
    bool ThrowShown() const { return On(weapon->hdme); }
    KeyValueStore& store() { return KeyValueStore::instance(); }
};

TEST_F(EndlessHintsTest, TheFirstEndlessMatchShowsEachHintOnceAndStoresItsFlag) {
    Open(GameMode::ENDLESS);
    // Used up as the match opens, so leaving at once still counts.
    EXPECT_EQ(store().GetInt("chektutoEndLess", 0), 1);
    // The weapon hint has a flag of its own, which stays unspent until the player first holds a
    // weapon.
    EXPECT_EQ(store().GetInt("chektutonemvukhiEndLess", 0), 0);
    EXPECT_TRUE(MoveShown());
    EXPECT_TRUE(AttackShown());
    EXPECT_FALSE(ThrowShown());
    Fight();
    EXPECT_EQ(placer->root->alpha, 1.0f);
    Arm();
    EXPECT_TRUE(ThrowShown());
    EXPECT_EQ(store().GetInt("chektutonemvukhiEndLess", 0), 1);
    EXPECT_TRUE(MoveShown());
    EXPECT_FALSE(AttackShown()) << "the weapon hint takes the attack hint's place";
}

// What a later match, or a match of another mode, shows: nothing, and it stores nothing new.
TEST_F(EndlessHintsTest, NoHintsInASecondEndlessMatchOrInACampaignMatch) {
    struct Case {
        const char* name;
        GameMode mode;
        int storedBefore;  // both flags
    };
    // The first case proves that a spent flag silences the hints in endless mode. The second
    // leaves both flags at 0, so there it is the mode alone that keeps them away.
    const Case cases[] = {{"second endless match", GameMode::ENDLESS, 1},
                          {"campaign match", GameMode::NORMAL, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store().SetInt("chektutoEndLess", c.storedBefore);
        store().SetInt("chektutonemvukhiEndLess", c.storedBefore);
        Open(c.mode);
        EXPECT_FALSE(MoveShown());
        EXPECT_FALSE(AttackShown());
        Fight();
        Arm();
        EXPECT_FALSE(ThrowShown());
        EXPECT_FALSE(controls->Showing() || weapon->Showing());
        EXPECT_EQ(placer->root->alpha, 0.0f);
        // For the campaign this means still 0: that match must not use up the hints of the first
        // endless run.
        EXPECT_EQ(store().GetInt("chektutoEndLess", 0), c.storedBefore);
        EXPECT_EQ(store().GetInt("chektutonemvukhiEndLess", 0), c.storedBefore);
    }
}

// Game time on the controls' clock: 4 s before the pause and 5.8 s after it make 9.8 s, with the
// hint still up; another 0.4 s makes 10.2 s and it is gone.
TEST_F(EndlessHintsTest, HintsWaitTenGameSecondsAndAPauseStopsTheClock) {
    Open(GameMode::ENDLESS);
    // The run starts by itself a moment after the match opens; the clock starts with the controls.
    const double waited = UntilControls();
    ASSERT_TRUE(EndlessHintPlacer::ControlsOnScreen());
    // Without this gap the test could not tell when the clock starts. Counted from the opening of
    // the match, the 9.8 s check below would already lie past 10.3 s.
    ASSERT_GT(waited, 0.5) << "the controls must come some time after the match opens";
    Run(4);
    gc->PauseGame();
    Run(20);  // paused: no game time passes
    EXPECT_TRUE(controls->Showing());
    gc->ResumeGame();
    Run(5.8);
    EXPECT_TRUE(MoveShown()) << "9.8 s after the controls showed";
    Run(0.4);
    EXPECT_FALSE(MoveShown());
    EXPECT_FALSE(AttackShown());
    EXPECT_EQ(placer->root->alpha, 0.0f);
    Arm();
    EXPECT_TRUE(ThrowShown());
    EXPECT_EQ(placer->root->alpha, 1.0f);
    // The weapon hint gets its own ten seconds, counted from the moment the player is armed.
    Run(9.8);
    EXPECT_TRUE(ThrowShown());
    Run(0.4);
    EXPECT_FALSE(ThrowShown());
    EXPECT_EQ(placer->root->alpha, 0.0f);
}

// Where the hints are drawn: beside their controls, never over the health bars, the pause button,
// the boosters or a control, nor over one another; at three screen shapes and both control styles.
TEST_F(EndlessHintsTest, HintsKeepClearOfTheHudAndTheControls) {
    struct Size {
        int w, h;
    };
    // Width to height of about 1.78, 1.33 and 2.33: a common wide screen, a squarer one and a very
    // wide one.
    const Size sizes[] = {{1280, 720}, {1024, 768}, {2520, 1080}};
    for (int style : {0, 1}) {
        for (const Size& sz : sizes) {
            SCOPED_TRACE(std::to_string(sz.w) + "x" + std::to_string(sz.h) + " style " +
                         std::to_string(style));
            // Opening an endless match spends the flag, so both are cleared again for each of the
            // six combinations.
            store().SetInt("chektutoEndLess", 0);
            store().SetInt("chektutonemvukhiEndLess", 0);
            GameConfig::SetControl(style);
            Open(GameMode::ENDLESS);
            // Done after Open, since the canvases of the scene exist only once it is loaded.
            for (UiCanvas* c : UiCanvas::All()) c->SetScreenSize(sz.w, sz.h);
            Fight();
            Controller* ctl = Controller::Instance();
            auto* hud = IngameUIController::Instance();
            auto* matchHud = scene().FindObjectOfType<MatchHud>();
            ASSERT_TRUE(ctl && hud && matchHud);
            // The round controls as circles, the bars as boxes, in screen pixels.
            struct Circle {
                const char* name;
                Vec2 c;
                float r;
            };
            // Takes the circle that fits inside the element's box: 120 by 100 pixels gives a
            // radius of 50. A missing, hidden or not yet laid out control gets radius 0, which the
            // check below skips.
            auto circleOf = [](const char* name, Component* c) {
                UiRect* r = c ? c->GetComponent<UiRect>() : nullptr;
                if (!r || !r->laidOut() || !r->gameObject()->activeInHierarchy()) return Circle{name, {}, 0};
                ui::Rect b = r->screenRect();
                return Circle{name, b.center(), 0.5f * std::min(b.width(), b.height())};
            };
            auto boxOf = [](Component* c) {
                UiRect* r = c ? c->GetComponent<UiRect>() : nullptr;
                return r && r->gameObject()->activeInHierarchy() ? r->screenRect() : ui::Rect{};
            };
            // Clamps the point into the box to find the nearest spot, so a point inside gives 0.
            // For a box from (0,0) to (10,10), the point (13,14) clamps to (10,10) and lies 5
            // away.
            auto distanceToBox = [](Vec2 p, const ui::Rect& b) {
                Vec2 q{std::clamp(p.x, b.min.x, b.max.x), std::clamp(p.y, b.min.y, b.max.y)};
                return Vec2::Distance(p, q);
            };
            // Runs all the placement checks for one hint and returns the box of its text, so that
            // the caller can compare two hints with each other.
            auto check = [&](const Ref<UiRect>& hint, const char* what) {
                SCOPED_TRACE(what);
                for (UiCanvas* c : UiCanvas::All()) c->UpdateLayout();  // what a draw would do
                std::vector<Circle> round = {circleOf("pause", matchHud->pauseButton.get()),
                                             circleOf("jump", ctl->jumpButton.get()),
                                             circleOf("attack pad", ctl->touchAttackPad.get()),
                                             circleOf("aim stick", ctl->attackJoystick->background.get()),
                                             circleOf("move stick", ctl->movementJoystick->background.get()),
                                             circleOf("drop", ctl->DropButton())};
                for (UiButton* b : hud->boosterBar->group->gameObject()->GetComponentsInChildren<UiButton>())
                    round.push_back(circleOf("booster", b));
                const ui::Rect bars[] = {boxOf(hud->bars->playerBar.get()), boxOf(hud->bars->enemyBar.get())};
                UiRect* hand = hint->gameObject()->transform().Find("Hand")->GetComponent<UiRect>();
                UiRect* chip = hint->gameObject()->transform().Find("Chip")->GetComponent<UiRect>();
                EXPECT_TRUE(hand->laidOut() && chip->laidOut());
                const ui::Rect chipBox = chip->screenRect(), handBox = hand->screenRect();
                for (const ui::Rect& part : {chipBox, handBox}) {
                    EXPECT_GE(part.min.x, 0);
                    EXPECT_LE(part.max.x, sz.w);
                    EXPECT_GE(part.min.y, 0);
                    for (const ui::Rect& bar : bars) EXPECT_FALSE(part.Overlaps(bar));
                }
                // Turns distances measured in the hand's own units back into screen pixels, the
                // unit of the circles' radii.
                const float perUnit = hand->screenMatrix().UniformScale();
                for (const Circle& c : round) {
                    if (c.r <= 0) continue;
                    // Two pixels of overlap are tolerated: a control of radius 50 needs its centre
                    // at least 48 pixels from the text.
                    EXPECT_GE(distanceToBox(c.c, chipBox), c.r - 2) << "the text covers the " << c.name;
                    // The hand is a box turned with it: measure in its own space.
                    Vec2 local;
                    EXPECT_TRUE(hand->ScreenToLocal(c.c, local));
                    EXPECT_GE(distanceToBox(local, hand->rect()) * perUnit, c.r - 2)
                        << "the hand covers the " << c.name;
                }
                return chipBox;
            };
            Step();
            // Both control hints are measured before Arm, because the weapon hint then takes the
            // attack hint's place.
            const ui::Rect move = check(controls->tutoMove, "move hint");
            const ui::Rect attack = check(controls->tutoAttack, "attack hint");
            EXPECT_FALSE(move.Overlaps(attack)) << "the two texts meet";
            Arm();
            check(weapon->hdme, "weapon hint");
        }
    }
}

}  // namespace
}  // namespace rb
