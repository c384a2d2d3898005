/*
 * Plays the tutorial from its opening panel to its reward, partly through real key and stick input
 * and partly by reporting checkpoints straight to the controller. Progress is the pair
 * playingstage and playingcheckpoint plus the stage kept in the store, and a report moves it on
 * only when all three agree. Stage 0 teaches movement, stage 1 a punch and a first kill, and stage
 * 2 a fight with four booster lessons. Open must come first, since it fills tc and gd;
 * StartTutorial then spawns the player that me() returns.
 */
#include <gtest/gtest.h>

#include "../support/GameFixture.h"
#include "ai/StickmanAI.h"
#include "fighter/Stickman.h"
#include "fighter/StickmanMovement.h"
#include "match/ControlHints.h"
#include "match/Controller.h"
#include "match/GameplayController.h"
#include "platform/core/Input.h"
#include "platform/store/KeyValueStore.h"
#include "progress/DailyMission.h"
#include "progress/GameConfig.h"
#include "progress/GameData.h"
#include "progress/Localization.h"
#include "progress/Session.h"
#include "tutorial/TutorialController.h"
#include "tutorial/TutorialScene.h"

namespace rb {
namespace {

// Opens the real tutorial scene and offers two ways forward: holding keys as a player would, or
// skipping ahead by CompleteCheckPoint and Kill when the earlier lessons are not what a test looks
// at.
class TutorialTest : public test::GameTest {
  public:
    TutorialController* tc = nullptr;
    GameData* gd = nullptr;

    void SetUp() override {
        GameTest::SetUp();
        // Held keys are global state, so they are cleared on both sides of a test.
        Input::Reset();
        RegisterTutorialScene(*engine, [](Scene& s) {
            // Both objects persist across scene loads, and some tests open the tutorial more than
            // once; without the checks each visit would add another pair.
            if (!Engine::current().FindPersistent<GameConfig>())
                s.CreateObject("GameConfig")->AddComponent<GameConfig>();
            if (!Engine::current().FindPersistent<GameData>())
                s.CreateObject("GameData")->AddComponent<GameData>();
        });
    }
    void TearDown() override {
        Input::Reset();
        GameTest::TearDown();
    }
    void Open() {
        engine->LoadScene("tutorial");
        engine->Frame(0);
        engine->Frame(0);
        tc = TutorialController::Instance();
        gd = GameData::Instance();
        ASSERT_NE(tc, nullptr);
        ASSERT_NE(gd, nullptr);
    }
    // Asks the match anew on each call, because a player who dies is replaced by a new fighter. A
    // pointer kept across a death would be stale.
    Stickman* me() const { return tc->Match()->playerFighter.get(); }
    // The first bot in the match's list, or null if there is none; references to fighters that are
    // gone are passed over.
    Stickman* Bot() const {
        for (auto& p : tc->Match()->players)
            if (Stickman* s = p.get(); s && s->isBot) return s;
        return nullptr;
    }
    int Bots() const {
        int n = 0;
        for (auto& p : tc->Match()->players)
            if (Stickman* s = p.get(); s && s->isBot) ++n;
        return n;
    }
    // Frames of one physics step each, for a number of game seconds.
    void Run(double seconds) {
        // Rounds to the nearest whole frame, so 2.1 s is 105 frames whatever the division leaves
        // behind the point.
        for (int i = 0; i < static_cast<int>(seconds / 0.02 + 0.5); ++i) engine->Frame(0.02f);
    }
    // Holds a key through the real controls until the awaited checkpoint moves on.
    bool HoldUntilNext(Input::Key key, double limit) {
        // A change in either number counts as moving on, so this also works where a stage ends:
        // from (0, 3) to (1, 0).
        const int stage = tc->playingstage, cp = tc->playingcheckpoint;
        Input::SetKey(key, true);
        bool moved = false;
        // The limit is in game seconds: 6 allows about 300 frames before the result is false.
        for (int i = 0; i < static_cast<int>(limit / 0.02) && !moved; ++i) {
            engine->Frame(0.02f);
            moved = tc->playingstage != stage || tc->playingcheckpoint != cp;
        }
        // Released on a timeout as well, with one more frame for the controls to notice, so the
        // next lesson does not begin with the key still down.
        Input::SetKey(key, false);
        engine->Frame(0.02f);
        return moved;
    }
    // The lessons come in this fixed order, and each hold must complete its own. Afterwards the
    // tutorial awaits (1, 0), the punch.
    void PlayStageZero() {
        ASSERT_TRUE(HoldUntilNext(Input::Key::Right, 6));
        ASSERT_TRUE(HoldUntilNext(Input::Key::Left, 8));
        Run(1);
        ASSERT_TRUE(HoldUntilNext(Input::Key::Up, 3));
        // Time to land from the jump, since a landing must not be taken for the crouch asked for
        // next.
        Run(1.5);
        ASSERT_TRUE(HoldUntilNext(Input::Key::Down, 3));
    }
    void Kill(Stickman* s) {
        ASSERT_NE(s, nullptr);
        // Far above the 200 health of the player or the 50 of the stronger bot, so one hit is
        // enough. The player is named as the attacker, as in a real kill.
        s->TakeDamage(me(), 100000, nullptr);
        engine->Frame(0.02f);
    }
    bool Shown(const Ref<GameObject>& o) const { return o && o->activeInHierarchy(); }
    // Daily-mission progress reported so far.
    int Daily(DailyMission m) const {
        // Sums the amounts over all events since the test began, so callers compare a value from
        // before with one from after.
        int n = 0;
        for (auto& e : Events("daily"))
            if (e.value("mission", "") == DailyMissionName(m)) n += e.value("amount", 0);
        return n;
    }
    // Gives -1 both for a key that was never stored and for a tutorial that has ended.
    int StoredStage() const { return KeyValueStore::instance().GetInt("GameTutorial", -1); }
};

TEST_F(TutorialTest, OpensOnThePanelBeforeTheTutorialWithNoFighterAndNothingStored) {
    Open();
    EXPECT_TRUE(Shown(tc->preTut));
    EXPECT_FALSE(Shown(tc->playingTut));
    EXPECT_FALSE(Shown(tc->postTut));
    EXPECT_EQ(tc->Match()->players.size(), 0u);
    EXPECT_EQ(StoredStage(), -1);
    EXPECT_FALSE(tc->lbtut1->text.empty());
    EXPECT_NE(tc->lbstart->text.find(Text("start")), std::string::npos);
}

TEST_F(TutorialTest, RunsInTheMatchBesideItWithTheTutorialsRulesAndStartUp) {
    Open();
    GameplayController* gc = GameplayController::Instance();
    ASSERT_NE(gc, nullptr);
    EXPECT_EQ(gc, tc->Match());
    // The tutorial's controller and the match sit on one object, so the lessons run inside an
    // ordinary match with different rules.
    EXPECT_EQ(gc->gameObject(), tc->gameObject());
    EXPECT_FALSE(gc->rules.countsForMissions);
    EXPECT_TRUE(gc->rules.keepsControlLayout);
    EXPECT_TRUE(gc->rules.boostersFree);
    // The tutorial's start-up ran instead of the match's: nothing was built from the selection
    // and no countdown began.
    EXPECT_EQ(gc->State(), GameplayState::PREGAME);
    EXPECT_TRUE(gc->buildFailure.empty());
    EXPECT_TRUE(Events("unbuilt").empty());
    EXPECT_TRUE(Events("beat").empty());
    EXPECT_TRUE(Events("spawn").empty());
}

TEST_F(TutorialTest, StartSpawnsTheWhitePlayerAtTheFirstMarkerAndStoresStageZero) {
    Open();
    tc->StartTutorial();
    engine->Frame(0.02f);
    ASSERT_NE(me(), nullptr);
    EXPECT_EQ(me()->maxHealth, 200);
    EXPECT_FALSE(me()->HasWeapon());
    EXPECT_FALSE(me()->movement->freeze);
    EXPECT_EQ(StoredStage(), 0);
    EXPECT_TRUE(Shown(tc->playingTut));
    EXPECT_FALSE(Shown(tc->preTut));
    // The attack controls stay hidden through the movement lessons and appear with stage one.
    EXPECT_FALSE(Shown(tc->rightJoyStick));
    EXPECT_FALSE(Shown(tc->touchAttackObject));
    // The hint group of the awaited lesson is up while that of the next one is still hidden.
    EXPECT_TRUE(Shown(tc->groupMoveRight));
    EXPECT_FALSE(Shown(tc->groupMoveLeft));
    EXPECT_EQ(tc->lbStage->text, "[b]" + Text("swiperight"));
}

// The lesson names the controls the player is on: the sticks, the keys or a controller's buttons.
TEST_F(TutorialTest, TheLessonsNameTheKeysOrButtonsOfTheDeviceUsedLast) {
    Open();
    tc->StartTutorial();
    ASSERT_EQ(tc->lbStage->text, "[b]" + Text("swiperight"));
    ASSERT_TRUE(tc->lbright);
    // Kept so the last step can check that going back to touch restores the very same text.
    const std::string touchPunch = tc->lbright->text;
    // Pressed and released with no frame between, so what changes is the device used last and not
    // what the fighter does. Without a device argument the key counts as the keyboard's.
    Input::SetKey(Input::Key::Block, true);
    Input::SetKey(Input::Key::Block, false);
    engine->Frame(0.02f);
    EXPECT_EQ(tc->lbStage->text, "[b]" + Text("keysright"));
    EXPECT_EQ(tc->lbright->text, Text("keysattack"));
    Input::SetKey(Input::Key::Block, true, Input::Device::Gamepad);
    Input::SetKey(Input::Key::Block, false, Input::Device::Gamepad);
    engine->Frame(0.02f);
    EXPECT_EQ(tc->lbStage->text, "[b]" + Text("padright"));
    EXPECT_EQ(tc->lbright->text, Text("padattack"));
    Input::SetLastDevice(Input::Device::Touch);
    engine->Frame(0.02f);
    EXPECT_EQ(tc->lbStage->text, "[b]" + Text("swiperight"));
    EXPECT_EQ(tc->lbright->text, touchPunch);
}

// The four movement lessons, walked, jumped and crouched through the real controls.
TEST_F(TutorialTest, StageZeroIsPlayedByMovingRightLeftJumpingAndCrouching) {
    Open();
    tc->StartTutorial();
    struct Step {
        Input::Key key;
        double limit;
        // The text expected after this lesson is done, which is the one that introduces the
        // following lesson.
        const char* nextKey;
        // A pointer to member lets the table name a hint group of the controller. It is null for
        // the last row, because stage one follows and has no movement group.
        Ref<GameObject> TutorialController::*group;
    };
    const Step steps[] = {
        {Input::Key::Right, 6, "swipeleft", &TutorialController::groupMoveLeft},
        {Input::Key::Left, 8, "swipeup", &TutorialController::groupJump},
        {Input::Key::Up, 3, "swipedown", &TutorialController::groupCrounch},
        {Input::Key::Down, 3, "rightjoy", nullptr},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.nextKey);
        Run(1.5);  // settle: a landing must not count as a crouch
        ASSERT_TRUE(HoldUntilNext(s.key, s.limit));
        EXPECT_EQ(tc->lbStage->text, "[b]" + HintText(s.nextKey));  // played on keys: named by keys
        if (s.group) {
            EXPECT_TRUE(Shown(tc->*s.group));
        }
    }
    EXPECT_EQ(StoredStage(), 1);
    EXPECT_TRUE(Shown(tc->rightJoyStick));
    EXPECT_TRUE(Shown(tc->touchAttackObject));
    EXPECT_TRUE(Shown(tc->rightstick));
    // With the stage over, none of the four movement hints may be left on screen.
    for (auto* g : {&tc->groupMoveRight, &tc->groupMoveLeft, &tc->groupJump, &tc->groupCrounch})
        EXPECT_FALSE(Shown(*g));
}

TEST_F(TutorialTest, StandingStillOrWalkingCountsNeitherAsAJumpNorAsACrouch) {
    Open();
    tc->StartTutorial();
    // Skips the two walking lessons by moving the checkpoint directly; the stored stage is already
    // 0, so it still agrees.
    tc->playingcheckpoint = 2;  // awaiting the jump, then the crouch
    const int awaited[] = {2, 3};
    for (int cp : awaited) {
        SCOPED_TRACE(cp);
        tc->playingcheckpoint = cp;
        // Standing, walking right, walking left and standing again, 6.5 s in all: none of it may
        // move the checkpoint.
        Run(2);
        Input::SetKey(Input::Key::Right, true);
        Run(1.5);
        Input::SetKey(Input::Key::Right, false);
        Input::SetKey(Input::Key::Left, true);
        Run(1.5);
        Input::SetKey(Input::Key::Left, false);
        Run(1.5);
        EXPECT_EQ(tc->playingcheckpoint, cp);
        EXPECT_EQ(tc->playingstage, 0);
    }
}

TEST_F(TutorialTest, ReportsOutOfTurnAreIgnored) {
    Open();
    tc->StartTutorial();
    tc->CompleteCheckPoint(0, 0);  // now awaiting (0, 1)
    struct Report {
        int stage, checkpoint;
    };
    // Covers lessons still ahead such as (0, 2), the one just finished (0, 0), the right
    // checkpoint in the wrong stage (1, 1), the final one (2, 4) and the values that stand for no
    // tutorial.
    const Report wrong[] = {{0, 2}, {0, 0}, {0, 3}, {1, 1}, {1, 0}, {2, 4}, {-1, -1}};
    for (const Report& r : wrong) {
        tc->CompleteCheckPoint(r.stage, r.checkpoint);
        EXPECT_EQ(tc->playingstage, 0);
        EXPECT_EQ(tc->playingcheckpoint, 1) << r.stage << "," << r.checkpoint;
    }
    EXPECT_EQ(tc->lbStage->text, "[b]" + Text("swipeleft"));
    // The right pair whose stage is not the stored one is ignored too.
    gd->SetTutorial(1);
    // This pair was the awaited one until the stored stage was changed to 1 above, so the store
    // alone is what blocks it.
    tc->CompleteCheckPoint(0, 1);
    EXPECT_EQ(tc->playingcheckpoint, 1);
}

TEST_F(TutorialTest, StageOneBotHas20HealthStageTwoBot50AndNoPay) {
    Open();
    gd->SetCoin(40);
    // Taken before the start, so the comparison at the end covers the kill and everything before
    // it.
    int killsBefore = Daily(DailyMission::KILL_CAMPAIGN_MODE);
    tc->StartTutorial();
    PlayStageZero();
    ASSERT_EQ(StoredStage(), 1);
    // Reports the punch instead of throwing it; completing this checkpoint is what brings in the
    // bot.
    tc->CompleteCheckPoint(1, 0);
    engine->Frame(0.02f);
    ASSERT_EQ(Bots(), 1);
    Stickman* bot = Bot();
    EXPECT_EQ(bot->maxHealth, 20);
    // The stage-one bot does not act, so a new player can practise on it; the one in stage two
    // fights back.
    EXPECT_FALSE(bot->brain->enabled());
    EXPECT_FALSE(bot->HasWeapon());
    EXPECT_EQ(tc->lbStage->text, "[b]" + Text("attackenemy"));
    Kill(bot);
    EXPECT_EQ(StoredStage(), 2);
    EXPECT_EQ(tc->lbStage->text, "[b]" + Text("fightenemy"));
    // The second bot replaces the first within the single frame that Kill runs, so the count is
    // still one.
    ASSERT_EQ(Bots(), 1);
    EXPECT_EQ(Bot()->maxHealth, 50);
    EXPECT_TRUE(Bot()->brain->enabled());
    EXPECT_EQ(gd->Coin(), 40);  // a tutorial kill pays nothing
    EXPECT_EQ(Daily(DailyMission::KILL_CAMPAIGN_MODE), killsBefore);
}

// Punches through the right stick: the stage-one bot falls to the player's own fists.
TEST_F(TutorialTest, StageOneStartsWithAPunchThatBringsTheBotIn) {
    Open();
    tc->StartTutorial();
    PlayStageZero();
    ASSERT_EQ(StoredStage(), 1);
    EXPECT_EQ(tc->lbStage->text, "[b]" + HintText("rightjoy"));
    // A second without a strike shows that the bot waits for the punch and not for a timer.
    Run(1);
    EXPECT_EQ(Bots(), 0) << "no bot before the punch";
    // The player's own strike, through the real controls, is what the lesson waits for.
    EXPECT_TRUE(HoldUntilNext(Input::Key::Attack, 3));
    EXPECT_EQ(tc->playingstage, 1);
    EXPECT_EQ(tc->playingcheckpoint, 1);
    EXPECT_EQ(tc->lbStage->text, "[b]" + Text("attackenemy"));
    EXPECT_EQ(Bots(), 1);
    EXPECT_FALSE(Shown(tc->rightstick));
}

TEST_F(TutorialTest, TheRightStickKillsTheStageOneBot) {
    Open();
    tc->StartTutorial();
    PlayStageZero();
    tc->CompleteCheckPoint(1, 0);
    engine->Frame(0.02f);
    Stickman* bot = Bot();
    ASSERT_NE(bot, nullptr);
    bool done = false;
    // At most 1500 frames, 30 game seconds, and done as soon as the kill has stored stage 2.
    for (int i = 0; i < 1500 && !done; ++i) {
        // Signed distance from the player's torso to the bot's: positive means the bot stands to
        // the right. With no bot torso to measure, 1 keeps the player standing and punching to the
        // right.
        float dx = bot && bot->torso
                       ? bot->torso->transform().position().x - me()->torso->transform().position().x
                       : 1.0f;
        // Walks only from further than 2.5 units and punches all the while. At a distance of 3 the
        // right key is held; at -1 neither key is, and the stick points left.
        Input::SetKey(Input::Key::Right, dx > 2.5f);
        Input::SetKey(Input::Key::Left, dx < -2.5f);
        Input::SetRightStick({dx > 0 ? 1.0f : -1.0f, 0.1f});
        engine->Frame(0.02f);
        done = StoredStage() == 2;
    }
    // Lets go of the keys and the stick, whichever way the loop ended.
    Input::Reset();
    EXPECT_TRUE(done);
}

TEST_F(TutorialTest, TheBoosterLessonsRunInTurnFreeOfChargeAndEndTheTutorial) {
    Open();
    gd->SetCoin(0);
    // Empty stocks show that a lesson needs none, and the two shields show that a stock the player
    // has is left untouched.
    gd->SetHealBooster(0);
    gd->SetShieldBooster(2);
    gd->SetBuffBooster(0);
    gd->SetWeaponBooster(0);
    int usesBefore = Daily(DailyMission::USE_BOOSTER);
    // Marks the first tutorial as still due, so finishing it below pays the reward.
    KeyValueStore::instance().SetInt("TutorialFirstTime", 0);
    tc->StartTutorial();
    PlayStageZero();
    tc->CompleteCheckPoint(1, 0);
    engine->Frame(0.02f);
    Kill(Bot());
    ASSERT_EQ(StoredStage(), 2);
    // The booster lessons begin a set delay after the stage-two fight does; 0.1 s more makes sure
    // it has passed.
    Run(tc->boosterLessonDelay + 0.1);
    struct Lesson {
        const char* key;
        Ref<GameObject> TutorialController::*button;
    };
    // In the order of the booster indices that UseTutorialBooster takes, from 0 for heal to 3 for
    // the weapon.
    const Lesson lessons[] = {{"healboostertu", &TutorialController::healb},
                              {"shieldboostertu", &TutorialController::shieldb},
                              {"buffboostertu", &TutorialController::buffb},
                              {"weapboostertu", &TutorialController::weaponb}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(lessons[i].key);
        // Checkpoint 0 of this stage is the fight before the boosters, so lesson i awaits
        // checkpoint i + 1.
        ASSERT_EQ(tc->playingcheckpoint, i + 1);
        EXPECT_EQ(tc->lbStage->text, "[b]" + HintText(lessons[i].key));
        EXPECT_TRUE(Shown(tc->*lessons[i].button));
        // Both fighters stand frozen until the right button is pressed, so reading the lesson
        // costs the player nothing.
        EXPECT_TRUE(me()->movement->freeze);
        EXPECT_TRUE(Bot()->movement->freeze);
        // Another booster's button does not skip the lesson.
        tc->UseTutorialBooster((i + 1) % 4);
        EXPECT_TRUE(me()->movement->freeze);
        (tc->*lessons[i].button)->GetComponent<UiButton>()->Click();
        engine->Frame(0.02f);
        EXPECT_FALSE(Shown(tc->*lessons[i].button));
        EXPECT_FALSE(me()->movement->freeze);
        if (i < 3) {
            // Half a second short of the delay the checkpoint must not have moved; the 0.6 s that
            // follow go 0.1 s past it, ready for the next round.
            Run(tc->nextBoosterDelay - 0.5);
            EXPECT_EQ(tc->playingcheckpoint, i + 1);  // the next one waits its six seconds
            Run(0.6);
        }
    }
    EXPECT_TRUE(me()->HasWeapon());
    // Left by the buff lesson, as the weapon in hand is by the last one: the free boosters really
    // take effect.
    EXPECT_EQ(me()->hitMultiplier, 2);
    EXPECT_EQ(gd->HealBooster(), 0);
    EXPECT_EQ(gd->ShieldBooster(), 2);
    EXPECT_EQ(gd->Coin(), 0);
    EXPECT_EQ(Daily(DailyMission::USE_BOOSTER), usesBefore);
    // Any death now ends the tutorial: the first time pays and continues the campaign.
    Kill(Bot());
    EXPECT_EQ(StoredStage(), -1);
    EXPECT_EQ(tc->playingstage, -1);
    // The balance was set to zero at the start, so this is the reward alone, with nothing added
    // for the two kills.
    EXPECT_EQ(gd->Coin(), 500);
    EXPECT_TRUE(gd->FirstTutorialDone());
    EXPECT_EQ(tc->lbfinal->text, "[b]" + Text("tutcompleted"));
    EXPECT_TRUE(tc->lbStage->text.empty());
    EXPECT_FALSE(Shown(tc->postTut));
    // The end panel comes about two seconds after the last kill, although the reward and the
    // stored stage change at once.
    Run(2.1);
    EXPECT_TRUE(Shown(tc->postTut));
    EXPECT_FALSE(Shown(tc->playingTut));
    EXPECT_TRUE(Shown(tc->continuebutton));
    EXPECT_FALSE(Shown(tc->tomenubutton));
    EXPECT_FALSE(Shown(tc->leftJoystick));
    EXPECT_FALSE(Shown(tc->rightJoyStick));
}

// The whole run from any stored first-time flag: whether it pays, and which button ends it.
TEST_F(TutorialTest, OnlyTheFirstFinishPays) {
    struct Case {
        const char* name;
        int stored;  // -1: never stored (a fresh install)
        int coins;
        bool continueShown;
    };
    const Case cases[] = {
        {"fresh install", -1, 500, true}, {"not yet done", 0, 500, true}, {"done before", 1, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removing the key, not writing 0, is what sets a fresh install apart from a tutorial not
        // yet done.
        KeyValueStore::instance().DeleteKey("TutorialFirstTime");
        if (c.stored >= 0) KeyValueStore::instance().SetInt("TutorialFirstTime", c.stored);
        Open();
        gd->SetCoin(0);
        tc->StartTutorial();
        // Straight to the last checkpoint: the stage and checkpoint the match would reach.
        gd->SetTutorial(2);
        // Together with the stored stage set above, this makes (2, 4) the awaited pair; otherwise
        // the report below would be ignored.
        tc->playingstage = 2;
        tc->playingcheckpoint = 4;
        tc->CompleteCheckPoint(2, 4);
        Run(2.1);
        EXPECT_EQ(gd->Coin(), c.coins);
        EXPECT_EQ(Shown(tc->continuebutton), c.continueShown);
        // The two buttons exclude each other: a first finish leads on to the campaign, a repeat
        // goes back to the menu.
        EXPECT_EQ(Shown(tc->tomenubutton), !c.continueShown);
        EXPECT_EQ(Shown(tc->rewardGroup), c.continueShown);
        EXPECT_TRUE(gd->FirstTutorialDone());
    }
}

TEST_F(TutorialTest, APlayerWhoDiesComesBackSoTheStageCanStillBeFinished) {
    Open();
    tc->StartTutorial();
    // Counted by spawn: a new fighter may well be built where the old one's memory was.
    auto playerSpawns = [this] {
        int n = 0;
        for (auto& e : Events("spawn"))
            if (e.value("name", "") == "Player") ++n;
        return n;
    };
    ASSERT_EQ(playerSpawns(), 1);
    // A counted reference and not a plain pointer, since it tests false once the fighter is
    // destroyed.
    Ref<Stickman> first = me();
    first->TakeDamage(nullptr, 100000, nullptr);
    Run(tc->playerRespawnDelay + 0.2);
    ASSERT_NE(me(), nullptr);
    EXPECT_EQ(playerSpawns(), 2);
    EXPECT_FALSE(first && first->IsAlive()) << "the first fighter is gone or lies dead";
    EXPECT_TRUE(me()->IsAlive());
    EXPECT_EQ(me()->maxHealth, 200);
    // The controls have to be handed to the new fighter, or the keys would go on steering the dead
    // one.
    EXPECT_EQ(Controller::Instance()->currentStickmanMovement.get(), me()->movement.get());
    ASSERT_EQ(Bots(), 1);  // every death brings a sparring bot
    EXPECT_EQ(Bot()->brain->targets.size(), 1u);
    // The bot must hunt the new fighter and not the one that died.
    EXPECT_EQ(Bot()->brain->targets[0].get(), me());
    EXPECT_EQ(StoredStage(), 0);
    // The unfinished lesson can still be completed by the new fighter through the real controls.
    ASSERT_TRUE(HoldUntilNext(Input::Key::Right, 6));
}

TEST_F(TutorialTest, LeftoverStageIsClearedAndLeavingEndsTheTutorial) {
    gd = nullptr;
    // A stage left over from a run that stopped in mid-tutorial; opening the scene clears it
    // before anything starts.
    KeyValueStore::instance().SetInt("GameTutorial", 2);
    Open();
    EXPECT_EQ(StoredStage(), -1);
    tc->StartTutorial();
    tc->CompleteCheckPoint(0, 0);
    // Still 0, because finishing a checkpoint within a stage does not change the stored number.
    EXPECT_EQ(StoredStage(), 0);
    engine->LoadScene("gameplay");
    engine->Frame(0);
    engine->Frame(0);
    // Loading another scene must end the tutorial, or the match there would start with a tutorial
    // stage stored.
    EXPECT_EQ(StoredStage(), -1);
}

TEST_F(TutorialTest, AStoredStageOutOfRangeReadsAsNoTutorial) {
    // Stages run from 0 to 2, so 7 is read as -1, and the start below begins at stage 0 as usual.
    KeyValueStore::instance().SetInt("GameTutorial", 7);
    Open();
    EXPECT_EQ(TutorialController::Stage(), -1);
    tc->StartTutorial();
    EXPECT_EQ(StoredStage(), 0);
    ASSERT_NE(me(), nullptr);
}

TEST_F(TutorialTest, AStartWeaponBoughtForTheNextMatchIsNeitherChargedNorGivenHere) {
    // Set before Open, so the request is already waiting when the tutorial builds its match and
    // its player.
    Session::Current().request.startWeapon = 2;
    Session::Current().request.startWeaponPaid = true;
    Open();
    // A balance this high could pay for a weapon, so an unchanged sum shows that nothing was
    // charged.
    gd->SetCoin(10000);
    tc->StartTutorial();
    EXPECT_FALSE(me()->HasWeapon());
    EXPECT_EQ(gd->Coin(), 10000);
    EXPECT_EQ(Session::Current().request.startWeapon, 2);  // still the next match's
}

TEST_F(TutorialTest, TheAttackPadStrikesWhileTheTutorialRuns) {
    Open();
    tc->StartTutorial();
    Run(1);
    Controller* ctl = Controller::Instance();
    ctl->PressAttackPad();
    bool struck = false;
    for (int i = 0; i < 30 && !struck; ++i) {
        engine->Frame(0.02f);
        // Looked at after each frame and remembered, because the strike may be over before the 30
        // frames are.
        struck = me()->movement->nonWeaponAttack;
    }
    ctl->ReleaseAttackPad();
    EXPECT_TRUE(struck);
}

}  // namespace
}  // namespace rb
