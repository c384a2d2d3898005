/*
 * Checks how the attack key picks its direction, which side the facing marker stands on, and how
 * the hint texts change with the input device. The fixture runs a match past its countdown and
 * cuts the fighters down to the player and one bot, so that the nearest enemy is known. Input is
 * fed through the shared Input state and takes effect when the engine runs its next frame, so a
 * check on the fighter, the marker or the label comes after a frame.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "fighter/FacingMarker.h"
#include "fighter/Stickman.h"
#include "fighter/StickmanMovement.h"
#include "match/ControlHints.h"
#include "match/Controller.h"
#include "match/GameplayController.h"
#include "match/IngameUIController.h"
#include "match/PlayOverlay.h"
#include "platform/core/Input.h"
#include "platform/ui/UiLabel.h"
#include "progress/Localization.h"
#include "support/GameFixture.h"

using namespace rb;

namespace {

// A running match with one bot, both released and standing.
class AttackKeyTest : public test::MatchTest {
  public:
    Stickman* bot = nullptr;
    void SetUp() override {
        MatchTest::SetUp();
        if (HasFatalFailure()) return;
        gc->StartGame();
        engine->RunFor(3.1, 1 / 50.f);
        gc->DefreezeAndPlay();
        engine->RunFor(1.0, 1 / 50.f);
        // Keeps the first bot found. This has to happen before the erase below, which compares the
        // others with it.
        for (auto& p : gc->players)
            if (p && p->isBot && !bot) bot = p.get();
        ASSERT_NE(bot, nullptr);
        // Only that bot is an enemy from here on.
        std::erase_if(gc->players,
                      [this](const Ref<Stickman>& p) { return p && p->isBot && p.get() != bot; });
    }
    Stickman* me() { return gc->playerFighter.get(); }
    // Signed distance along x: with the bot at 5 and the player at 2 it is 3, and a negative value
    // means the bot stands to the left.
    float ToBot() { return bot->torso->transform().position().x - me()->torso->transform().position().x; }
    // Holds the attack key for one frame; the direction of the strike it started.
    Vec2 StrikeWithTheKey() {
        engine->RunFor(0.6, 1 / 50.f);  // the last strike is over
        // Cleared so that the direction of an earlier strike cannot be taken for the new one.
        me()->movement->lastAttackDir = {};
        Input::SetKey(Input::Key::Attack, true);
        engine->Frame(1 / 50.f);
        EXPECT_TRUE(me()->movement->nonWeaponAttack);
        Vec2 d = me()->movement->lastAttackDir;
        Input::SetKey(Input::Key::Attack, false);
        // A frame with the key up lets the release be seen, so the next call begins with a fresh
        // press.
        engine->Frame(1 / 50.f);
        return d;
    }
};

TEST_F(AttackKeyTest, StrikesTheNearestEnemyOrTheFacingSide) {
    // At a distance of 0 there would be no side to strike toward.
    ASSERT_NE(ToBot(), 0);
    const int toward = ToBot() > 0 ? 1 : -1;
    // The fighter is turned away first and toward the enemy second, and the strike must go to the
    // enemy both times. The product below is positive only when both signs agree: with the enemy
    // on the left, toward is -1 and a d.x of -0.8 gives 0.8.
    for (int facing : {-toward, toward}) {
        SCOPED_TRACE(facing == toward ? "facing the enemy" : "turned away from the enemy");
        me()->movement->SetLookSide(facing);
        Vec2 d = StrikeWithTheKey();
        EXPECT_GT(d.x * static_cast<float>(toward), 0) << "the strike went away from the only enemy";
    }
    // With the enemy gone the key strikes the way the fighter faces.
    std::erase_if(gc->players, [](const Ref<Stickman>& p) { return p && p->isBot; });
    for (int facing : {-1, 1}) {
        SCOPED_TRACE(facing);
        me()->movement->SetLookSide(facing);
        Vec2 d = StrikeWithTheKey();
        EXPECT_GT(d.x * static_cast<float>(facing), 0);
    }
}

TEST_F(AttackKeyTest, ThePlayersFighterCarriesAMarkerOnItsFacingSide) {
    FacingMarker* marker = ctl->facingMarker.get();
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->target.get(), me());
    for (int facing : {-1, 1}) {
        me()->movement->SetLookSide(facing);
        // The marker follows the look side during a frame, so it is read only after one has run.
        engine->Frame(1 / 50.f);
        EXPECT_TRUE(marker->Shown());
        EXPECT_EQ(marker->Side(), facing);
        const float fromHead = marker->transform().position().x - me()->head->transform().position().x;
        // Multiplying by the facing turns the offset into a distance on the faced side: at -0.8
        // from the head while facing -1 it counts as 0.8, which passes the 0.5 limit.
        EXPECT_GT(fromHead * static_cast<float>(facing), 0.5f);
    }
    // Bots have none.
    int markers = 0;
    for (auto* m : scene().FindObjectsOfType<FacingMarker>()) markers += m != nullptr;
    EXPECT_EQ(markers, 1);
}

// The hints name the keys or the controller's buttons once one is used, and the sticks again
// after a touch.
using HintDeviceTest = AttackKeyTest;

TEST_F(HintDeviceTest, HintTextsFollowTheLastInputDevice) {
    struct Case {
        const char* touch;
        const char* keys;
        const char* pad;
    };
    for (Case c : {Case{"joymoveleft", "keysmove", "padmove"}, Case{"joymoveright", "keysmove", "padmove"},
                   Case{"tutoattack", "keysattack", "padattack"}, Case{"dropit", "keysdrop", "paddrop"},
                   Case{"swipeup", "keysjump", "padjump"}, Case{"healboostertu", "keysheal", "padheal"}}) {
        SCOPED_TRACE(c.touch);
        EXPECT_EQ(HintKey(c.touch, Input::Device::Touch), c.touch);
        EXPECT_EQ(HintKey(c.touch, Input::Device::Keyboard), c.keys);
        EXPECT_EQ(HintKey(c.touch, Input::Device::Gamepad), c.pad);
        // A text equal to its own key is taken as a missing translation.
        for (const char* k : {c.keys, c.pad}) EXPECT_NE(Text(k), k) << "no text for " << k;
    }
    EXPECT_EQ(HintKey("fightenemy", Input::Device::Keyboard), "fightenemy");  // names no control

    // The match screen's pad hint, as the player switches devices.
    IngameUIController* ui = IngameUIController::Instance();
    ASSERT_TRUE(ui && ui->overlay->moveHint);
    UiLabel* label = nullptr;
    if (GameObject* t = ui->overlay->moveHint->gameObject()->transform().Find("Text"))
        label = t->GetComponent<UiLabel>();
    ASSERT_NE(label, nullptr);
    ASSERT_TRUE(label->gameObject()->activeInHierarchy()) << "the first world's hint is on screen";
    // Searches for a part of the label, since one label holds both the move hint and the attack
    // hint.
    auto shows = [&](const char* key) { return label->text.find(Text(key)) != std::string::npos; };
    EXPECT_TRUE(shows("joymoveleft"));
    // The key goes down and up again before the frame runs, so what changes the label is the
    // device last used and not a key still held.
    Input::SetKey(Input::Key::Left, true);  // a key
    Input::SetKey(Input::Key::Left, false);
    engine->Frame(1 / 50.f);
    EXPECT_TRUE(shows("keysmove") && shows("keysattack")) << label->text;
    EXPECT_FALSE(shows("joymoveleft"));
    Input::SetKey(Input::Key::Jump, true, Input::Device::Gamepad);  // a controller's button
    Input::SetKey(Input::Key::Jump, false, Input::Device::Gamepad);
    engine->Frame(1 / 50.f);
    EXPECT_TRUE(shows("padmove") && shows("padattack")) << label->text;
    Input::SetLastDevice(Input::Device::Touch);  // a finger on the screen
    engine->Frame(1 / 50.f);
    EXPECT_TRUE(shows("joymoveleft") && shows("joyattackright")) << label->text;
    // A key's release alone changes nothing.
    Input::SetKey(Input::Key::Left, true);
    // Touch is set between the press and the release, which makes the release the last keyboard
    // event before the frame. If a release counted as use, the label would name keys again.
    Input::SetLastDevice(Input::Device::Touch);
    Input::SetKey(Input::Key::Left, false);
    engine->Frame(1 / 50.f);
    EXPECT_TRUE(shows("joymoveleft"));
}

}  // namespace
