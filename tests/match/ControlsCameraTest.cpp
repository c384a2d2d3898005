/*
 * Drives a running match through stick, pad, keys and fingers, then tests the camera, time,
 * particle and sound helpers on their own. The control tests set an input, let the engine run
 * frames so that the controller passes it on, and read the result from the fighter's movement. The
 * later tests build just the objects they need in an otherwise plain scene or call a function
 * directly. Input, Screen and the settings are shared state, so a test that goes on after an input
 * puts it back to neutral first.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "fighter/Stickman.h"
#include "fighter/StickmanHolder.h"
#include "fighter/StickmanMovement.h"
#include "fx/CameraShake.h"
#include "fx/Effects.h"
#include "match/Camera.h"
#include "match/Controller.h"
#include "match/GameplayController.h"
#include "platform/core/Input.h"
#include "platform/core/Screen.h"
#include "platform/render/Particles.h"
#include "platform/render/View.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiRect.h"
#include "progress/GameConfig.h"
#include "sound/GameMusicPlayer.h"
#include "support/GameFixture.h"
#include "weapons/Weapon.h"

using namespace rb;

namespace {

// A running match, released and with everyone awake, driven through the on-screen controls.
class ControlsTest : public test::MatchTest {
  public:
    // The order matters: the match starts, 3.1 seconds run the countdown out, the fighters are
    // released, and one more second lets them land before a test measures positions.
    void SetUp() override {
        MatchTest::SetUp();
        if (HasFatalFailure()) return;
        gc->StartGame();
        engine->RunFor(3.1, 1 / 60.f);
        gc->DefreezeAndPlay();
        engine->RunFor(1.0, 1 / 60.f);  // settle on the ground
    }
    StickmanMovement* me() { return gc->playerFighter->movement.get(); }
};

// The first two sticks differ only in height, 0.5 against 0.3, so the jump threshold has to lie
// between them while the sideways movement stays the same.
TEST_F(ControlsTest, TheMovementStickMovesJumpsAndCrouchesByItsValue) {
    struct Case {
        Vec2 stick;
        bool jumps;
        float direction;
    };
    for (Case c :
         {Case{{0.7f, 0.5f}, true, 1}, Case{{0.7f, 0.3f}, false, 1}, Case{{-0.8f, 0.2f}, false, -1}}) {
        SCOPED_TRACE(testing::Message() << "stick " << c.stick.x << "," << c.stick.y);
        engine->RunFor(1.0, 1 / 60.f);  // back on the ground, jump cooldown over
        float x0 = gc->playerFighter->hip->transform().position().x;
        Input::SetLeftStick(c.stick);  // a game controller's stick: the same path as the screen's
        bool jumped = false;
        for (int i = 0; i < 30; ++i) {
            engine->Frame(1 / 60.f);
            // The flag is gathered over all 30 frames, because a jump may begin and end within
            // that half second.
            jumped = jumped || me()->jumping;
        }
        Input::SetLeftStick({});
        float moved = gc->playerFighter->hip->transform().position().x - x0;
        EXPECT_EQ(jumped, c.jumps);
        // A move of -0.5 with direction -1 gives 0.5, so one check covers both sides.
        EXPECT_GT(moved * c.direction, 0.3f);
        EXPECT_EQ(me()->look, static_cast<int>(c.direction));
    }
}

TEST_F(ControlsTest, TheAttackStickAttacksPastItsThresholdOnlyAimsWithAGun) {
    Input::SetRightStick({0.7f, 0});
    engine->Frame(1 / 60.f);
    EXPECT_TRUE(me()->Attacking());
    Input::SetRightStick({});
    // Lets the unarmed strike end, so that it is not still set when the gun is tested.
    engine->RunFor(1.0, 1 / 60.f);

    // With a ranged weapon 0.7 only aims; past 0.9 it would fire.
    GameObject* g = scene().CreateObject("Gun");
    g->AddComponent<Rigidbody>();
    g->AddComponent<BoxCollider>();
    auto* gun = g->AddComponent<Weapon>();
    gun->type = WeaponType::Ranged;
    // Puts the gun straight into the holder without a pickup, as the attack stick only needs to
    // find a ranged weapon there.
    gc->playerFighter->holder->currentWeapon = gun;
    Input::SetRightStick({0.7f, 0});
    engine->Frame(1 / 60.f);
    EXPECT_FALSE(me()->nonWeaponAttack);
}

TEST_F(ControlsTest, HoldingThePadWithNobodyLeftStillStrikesTheWayTheFighterFaces) {
    for (auto& p : gc->players)
        if (p && p->isBot) {
            // A copy of the reference is needed: p refers to an element of the list, and
            // std::remove moves elements while it compares, so comparing with p itself could
            // change the value halfway. The loop has to stop after the erase, which invalidates
            // its iterators.
            Ref<Stickman> bot = p;
            gc->players.erase(std::remove(gc->players.begin(), gc->players.end(), bot), gc->players.end());
            break;
        }
    ctl->PressAttackPad();
    engine->Frame(1 / 60.f);
    EXPECT_TRUE(me()->nonWeaponAttack);
    // Positive when the strike and the look point to the same side, whichever side that is.
    EXPECT_GT(me()->lastAttackDir.x * me()->look, 0);
    ctl->ReleaseAttackPad();
}

TEST_F(ControlsTest, TheKeyboardDrivesTheSameCommands) {
    float x0 = gc->playerFighter->hip->transform().position().x;
    Input::SetKey(Input::Key::Left, true);
    engine->RunFor(0.5, 1 / 60.f);
    Input::SetKey(Input::Key::Left, false);
    EXPECT_LT(gc->playerFighter->hip->transform().position().x, x0 - 0.3f);
    Input::SetKey(Input::Key::Attack, true);
    engine->Frame(1 / 60.f);
    EXPECT_TRUE(me()->Attacking());
    Input::SetKey(Input::Key::Attack, false);
    // Pause comes last, since it takes the match out of play and the other keys could no longer be
    // tested.
    Input::SetKey(Input::Key::Pause, true);
    engine->Frame(1 / 60.f);
    EXPECT_EQ(gc->State(), GameplayState::PAUSE);
}

TEST_F(ControlsTest, SwitchingTheLayoutMirrorsTheControls) {
    // An anchor at 0 is the left edge of the parent and 1 is the right edge.
    auto anchorX = [](Component* c) { return c->GetComponent<UiRect>()->anchorMin.x; };
    GameConfig::SetControl(1);
    // The setting alone moves nothing; the controls take their new places when ChangeControl reads
    // it.
    ctl->ChangeControl();
    // Shown before the layout is switched, so that there is a visible drop button that has to
    // change sides.
    ctl->ShowDropWeapon(true);
    EXPECT_EQ(anchorX(ctl->movementJoystick.get()), 0);
    EXPECT_EQ(anchorX(ctl->touchAttackPad.get()), 1);
    EXPECT_TRUE(ctl->throwWeaponRightButton->gameObject()->activeSelf());
    GameConfig::SetControl(0);
    ctl->ChangeControl();
    EXPECT_EQ(anchorX(ctl->movementJoystick.get()), 1);
    EXPECT_EQ(anchorX(ctl->touchAttackPad.get()), 0);
    // The drop button that was showing moves to the other side.
    EXPECT_FALSE(ctl->throwWeaponRightButton->gameObject()->activeSelf());
    EXPECT_TRUE(ctl->throwWeaponLeftButton->gameObject()->activeSelf());
}

TEST_F(ControlsTest, FingersOnTheStickAndThePadDriveTheFighter) {
    UiCanvas* canvas = ctl->group->gameObject()->GetComponentInParent<UiCanvas>();
    ASSERT_NE(canvas, nullptr);
    // The size is fixed and the layout redone before the centers are read, because the pointer
    // calls below use positions on this screen.
    canvas->SetScreenSize(1920, 1080);
    canvas->UpdateLayout();
    Vec2 stick = ctl->movementJoystick->GetComponent<UiRect>()->screenRect().center();
    Vec2 pad = ctl->touchAttackPad->GetComponent<UiRect>()->screenRect().center();
    EXPECT_EQ(ui::PointerDown(7, stick.x, stick.y), ui::PointerResult::Consumed);
    // Far beyond the stick's travel: an offset of (500, 20) has a length of about 500.4, and cut
    // down to length 1 it gives an x of about 0.999.
    ui::PointerMove(7, stick.x + 500, stick.y + 20);
    Vec2 v = ctl->movementJoystick->value();
    EXPECT_NEAR(v.Length(), 1.0f, 1e-3);  // held at the edge of its travel
    EXPECT_GT(v.x, 0.9f);
    // A second finger on the pad attacks while the first keeps the stick.
    ui::PointerDown(8, pad.x, pad.y);
    EXPECT_TRUE(ctl->attackPadDown);
    engine->Frame(1 / 60.f);
    EXPECT_TRUE(me()->nonWeaponAttack);
    // The second finger has its own id, so its press must not move or release the stick held by
    // finger 7.
    EXPECT_GT(ctl->movementJoystick->value().x, 0.9f);
    ui::PointerUp(8, pad.x, pad.y);
    EXPECT_FALSE(ctl->attackPadDown);
    ui::PointerUp(7, stick.x, stick.y);
    EXPECT_EQ(ctl->movementJoystick->value(), Vec2{});
}

TEST(CameraTarget, FramesTheFightersHips) {
    struct Case {
        std::vector<Vec2> hips;
        Vec2 center;
        float size;
    };
    // The expected size grows with the spread plus 12. Hips 100 apart sideways give 0.45 * 0.85 *
    // 112 = 42.84, and 60 apart in height give 0.45 * 1.5 * 72 = 48.6. A single fighter has no
    // spread and gets 22, centered on its own hip.
    const std::vector<Case> cases = {
        {{{-50, 0}, {50, 0}}, {0, 0}, 0.45f * 0.85f * 112},
        {{{3, 4}}, {3, 4}, 22},
        {{{0, 0}, {0, 60}}, {0, 30}, 0.45f * 1.5f * 72},
    };
    for (const Case& c : cases) {
        Vec2 center;
        float size;
        CameraFollow::Target(c.hips, &center, &size);
        EXPECT_NEAR(center.x, c.center.x, 1e-4);
        EXPECT_NEAR(center.y, c.center.y, 1e-4);
        EXPECT_NEAR(size, c.size, 1e-3);
    }
}

TEST(SmoothDampTest, MovesTowardTheTargetAndStandsStillWithNoTime) {
    float v = 0;
    float x = SmoothDamp(0, 10, v, 0.1f, 600, 1 / 60.f);
    EXPECT_GT(x, 0);
    EXPECT_LT(x, 10);
    // The velocity is passed by reference and carries over between calls, so it is cleared before
    // the second case. There, smoothing time and step are both 0, and the result must be exactly
    // the starting 3.
    v = 0;
    EXPECT_EQ(SmoothDamp(3, 10, v, 0, 600, 0), 3);
}

class EffectsTest : public test::GameTest {};

TEST_F(EffectsTest, ShakeSuspendsFollowingAndASecondHurtAddsNothing) {
    GameObject* rig = scene().CreateObject("Rig");
    auto* shake = rig->AddComponent<CameraShake>();
    // The camera is a child of the rig, so shaking the rig moves the view without touching the
    // camera's own position.
    GameObject* cam = scene().CreateObject("Cam", rig);
    cam->AddComponent<ViewCamera>();
    auto* follow = cam->AddComponent<CameraFollow>();
    engine->Frame(0);
    shake->AddShake({-1, 1}, 1.5f);
    shake->AddShake({1, 1}, 1.9f);
    // The second call arrives while the first shake runs and is dropped, not added or queued.
    EXPECT_EQ(shake->shakes, 1);
    EXPECT_TRUE(follow->WaitingForShake());
    engine->RunFor(0.3, 1 / 60.f);
    EXPECT_GT(rig->transform().localPosition.Length(), 0);
    // This brings the time to 0.55 seconds, by which the shake is over, following resumes and the
    // rig is back at exactly zero, so that no offset builds up from shake to shake.
    engine->RunFor(0.25, 1 / 60.f);
    EXPECT_FALSE(follow->WaitingForShake());
    EXPECT_TRUE(shake->canShake);
    EXPECT_EQ(rig->transform().localPosition, Vec2{});
}

TEST_F(EffectsTest, ANarrowScreenWidensTheView) {
    // The size of the screen is static and outlives the test, so it is saved here and put back at
    // the end. The check in between is an EXPECT, which does not return early and skip that.
    int w = Screen::width, h = Screen::height;
    Screen::width = 1024;
    Screen::height = 768;
    GameObject* cam = scene().CreateObject("Cam");
    auto* vc = cam->AddComponent<ViewCamera>();
    vc->orthographicSize = 22;
    cam->AddComponent<MainCameraScript>();
    engine->Frame(0);
    // 1024 by 768 is 4:3, so the size grows by the ratio of 16:9 to 4:3, from 22 to about 29.33.
    // This keeps the visible width of a 16:9 screen.
    EXPECT_NEAR(vc->orthographicSize, 22 * 1.7777778f / 1.3333333f, 1e-3);
    Screen::width = w;
    Screen::height = h;
}

TEST_F(EffectsTest, SlowMotionKeepsThePhysicsStepsPerRealSecond) {
    auto* tm = scene().CreateObject("Time")->AddComponent<GameTimeManager>();
    tm->slowTimeFactor = 0.25f;
    tm->slowTimeDuration = 1;
    engine->Frame(0);
    long steps0 = Time::fixedStepCount();
    double real0 = Time::unscaledTime();
    tm->SlowTime();
    EXPECT_EQ(Time::timeScale(), 0.25f);
    while (Time::timeScale() != 1 && Time::unscaledTime() - real0 < 10) engine->Frame(1 / 60.f);
    double real = Time::unscaledTime() - real0;
    // One second of game time at a quarter of the speed lasts 1 / 0.25 = 4 real seconds. The loop
    // above gives up after 10 real seconds, so a time scale that stays slow fails here and does
    // not hang the test.
    EXPECT_NEAR(real, 4.0, 0.05);
    // About 200 steps in 4 seconds. With a fixed step left at its normal length there would be
    // only 12.5 per real second, and slow motion would look jerky.
    EXPECT_NEAR(static_cast<double>(Time::fixedStepCount() - steps0) / real, 50, 1.5);
}

TEST_F(EffectsTest, ParticlesOnlyWhenTheSettingIsOne) {
    auto* pm = scene().CreateObject("Fx")->AddComponent<GameParticlesManager>();
    // Setting 1 comes last, so the two systems counted after the loop are the ones it has just
    // made.
    for (int setting : {0, 2, 1}) {
        KeyValueStore::instance().SetInt("Particles", setting);
        int before = pm->played;
        pm->ShowHitParticle({0, 0}, 30, Color::Red());
        pm->ShowHealParticle({0, 0});
        engine->Frame(1 / 60.f);
        EXPECT_EQ(pm->played - before, setting == 1 ? 2 : 0) << "setting " << setting;
    }
    EXPECT_EQ(scene().FindObjectsOfType<ParticleSystem>().size(), 2u);
    engine->RunFor(3.1, 1 / 60.f);
    EXPECT_TRUE(scene().FindObjectsOfType<ParticleSystem>().empty());  // each lives out its time
}

TEST_F(EffectsTest, MusicPlaysAtHalfItsSettingAndSoundZeroSilencesEffects) {
    engine->persistentScene().CreateObject("GameConfig")->AddComponent<GameConfig>();
    auto* music = scene().CreateObject("Music")->AddComponent<GameMusicPlayer>();
    GameConfig::SetMusic(0.6f);
    // Sound is off before the music starts, which shows that the two settings are separate: the
    // music still plays, at 0.6 / 2 = 0.3, while the button sound is not played at all.
    GameConfig::SetSound(0);
    music->StartBgMenu();
    EXPECT_NEAR(music->Volume(), 0.3f, 1e-5);
    EXPECT_TRUE(music->source->isPlaying());
    music->PlayButtonSound();
    EXPECT_EQ(music->soundSource->playCount(), 0);
    GameConfig::SetSound(1);
    music->PlayButtonSound();
    EXPECT_EQ(music->soundSource->playCount(), 1);
}

}  // namespace
