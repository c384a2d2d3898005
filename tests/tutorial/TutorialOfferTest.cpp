/*
 * Follows a first start from the home screen: which stores count as new, where each answer to the
 * tutorial offer leads, and what ends the offer and the menu's guide. MarkNewInstall has to judge
 * the store before Home loads the screen and looks up the offer. GuidePending then loads the menu
 * to ask whether its overlay still leads to the tutorial. The screens share their state through
 * the store and through Session flags that outlive a scene, so a test that repeats a case has to
 * reset both.
 */
#include <gtest/gtest.h>

#include "../support/GameFixture.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/UiReport.h"
#include "platform/ui/UiWindow.h"
#include "progress/GameData.h"
#include "progress/GiftTimer.h"
#include "progress/Session.h"
#include "tutorial/TutorialController.h"
#include "tutorial/TutorialMenu.h"
#include "tutorial/TutorialOffer.h"

namespace rb {
namespace {

// The home screen of a first start, its tutorial offer, and where each answer leads.
class TutorialOfferTest : public test::GameTest {
  protected:
    // Belongs to the home scene that Home loaded last; not to be used once another scene has been
    // opened.
    TutorialOffer* offer = nullptr;

    void SetUp() override {
        GameTest::SetUp();
        // The gift is long due: its dialog is not what these tests look at.
        EnergyTimer::now = [] { return EnergyTimer::Clock::time_point{std::chrono::hours{24 * 20000}}; };
    }
    void TearDown() override {
        // The clock override and the session flags are static state that outlasts the engine, so
        // they are cleared for the tests that follow.
        EnergyTimer::now = nullptr;
        Session::Current().tutorialSkipped = false;
        Session::Current().tutorialDeclined = false;
        GameTest::TearDown();
    }
    KeyValueStore& store() { return KeyValueStore::instance(); }
    void Open(const char* name) {
        // The two frames of length zero bring the scene up without any game time passing.
        engine->LoadScene(name);
        engine->Frame(0);
        engine->Frame(0);
    }
    // The home screen, a second after it opened.
    void Home() {
        Open("Home");
        offer = scene().FindObjectOfType<TutorialOffer>(true);
        ASSERT_NE(offer, nullptr);
        engine->RunFor(1.0, 0.05f);
    }
    // Leaves the home screen for the menu, so it comes last in a test or before another Home. A
    // menu without the overlay counts as not pending.
    bool GuidePending() {
        Open("menu");
        auto* o = scene().FindObjectOfType<TutorialMenuOverlay>(true);
        return o && o->Pending();
    }
};

TEST_F(TutorialOfferTest, OnlyAStoreWithNoTraceOfAnEarlierRunIsMarkedNew) {
    struct Case {
        const char* name;
        const char* key;  // stored before; nullptr: nothing
        int value;
        bool marked;
        bool doneAfter;
    };
    // An earlier run shows by any of these keys. With 40 coins but no tutorial flag, the player is
    // taken as past the tutorial and gets no offer; a stored flag of 0 is not marked again, yet
    // the offer still appears.
    const Case cases[] = {{"new install", nullptr, 0, true, false},
                          {"a language was chosen", "Language", 1, false, true},
                          {"coins were earned", "Coin", 40, false, true},
                          {"the tutorial was finished", "TutorialFirstTime", 1, false, true},
                          {"the tutorial is still due", "TutorialFirstTime", 0, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case from an empty store, so keys from the case before cannot pass for an
        // earlier run.
        store().DeleteAll();
        if (c.key) store().SetInt(c.key, c.value);
        EXPECT_EQ(MarkNewInstall(store()), c.marked);
        Home();
        EXPECT_EQ(GameData::Instance()->FirstTutorialDone(), c.doneAfter);
        EXPECT_EQ(offer->Shown(), !c.doneAfter);
    }
}

TEST_F(TutorialOfferTest, ANewPlayerIsOfferedTheTutorialInAWindowOverTheHomeScreen) {
    MarkNewInstall(store());
    Home();
    ASSERT_TRUE(offer->Shown());
    UiWindow* top = ui::TopWindow();
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->name, "tutorial.offer");
    const ui::Report report = ui::Snapshot();
    EXPECT_EQ(report.top, "tutorial.offer");
    for (const char* name : {"tutorial.offer.play", "tutorial.offer.skip"}) {
        const ui::ReportedElement* e = report.Find(name);
        ASSERT_NE(e, nullptr) << name;
        // Enabled alone is not enough: a button covered by something else could not be pressed.
        EXPECT_TRUE(e->enabled && e->reachable) << name;
    }
}

TEST_F(TutorialOfferTest, PlayOpensTheTutorialAsTheMenuDoes) {
    MarkNewInstall(store());
    Home();
    offer->playButton->Click();
    // The stage is stored by the click itself, before the scene changes; the 1.2 s below leave
    // time for the change.
    EXPECT_EQ(store().GetInt("GameTutorial", -1), 0);
    engine->RunFor(1.2, 0.05f);
    EXPECT_EQ(scene().name(), "tutorial");
    TutorialController* tc = TutorialController::Instance();
    ASSERT_NE(tc, nullptr);
    EXPECT_TRUE(tc->preTut && tc->preTut->activeInHierarchy());
}

// Later (the button or the back key) closes the offer, keeps everything stored as it was, and the
// tutorial with its first-time reward still waits in the menu.
TEST_F(TutorialOfferTest, LaterClosesItForThisRunAndLosesNothing) {
    struct Case {
        const char* name;
        bool backKey;
    };
    for (const Case& c : {Case{"later button", false}, Case{"back key", true}}) {
        SCOPED_TRACE(c.name);
        // The previous case's answer is remembered here, and the offer would not appear a second
        // time.
        Session::Current().tutorialSkipped = false;
        store().DeleteAll();
        MarkNewInstall(store());
        Home();
        ASSERT_TRUE(offer->Shown());
        GameData::Instance()->SetCoin(120);
        // Read back from the store, so that stored values are compared with each other before and
        // after the answer.
        const int coins = store().GetInt("Coin", -1);
        if (c.backKey)
            EXPECT_TRUE(ui::Back());
        else
            offer->skipButton->Click();
        EXPECT_FALSE(offer->Shown());
        EXPECT_EQ(scene().name(), "Home");
        // A stored 0 means the tutorial is still due. The fallback of -1 tells that apart from a
        // key that was lost.
        EXPECT_EQ(store().GetInt("TutorialFirstTime", -1), 0);
        EXPECT_EQ(store().GetInt("Coin", -1), coins);
        EXPECT_EQ(store().GetInt("GameTutorial", -1), -1);
        Home();
        EXPECT_FALSE(offer->Shown()) << "not asked again in this run";
        EXPECT_TRUE(GuidePending()) << "the menu still leads to the tutorial";
    }
}

TEST_F(TutorialOfferTest, FinishingTheTutorialPaysOnceAndEndsTheOfferAndTheGuide) {
    MarkNewInstall(store());
    Home();
    // From zero, the balance at the end is exactly the reward.
    GameData::Instance()->SetCoin(0);
    offer->playButton->Click();
    engine->RunFor(1.2, 0.05f);
    TutorialController* tc = TutorialController::Instance();
    ASSERT_NE(tc, nullptr);
    tc->StartTutorial();
    // Straight to the last checkpoint: where the stages lead.
    GameData::Instance()->SetTutorial(2);
    // A report counts only if stage, checkpoint and stored stage all agree with it, so the three
    // are set together before the last one is reported.
    tc->playingstage = 2;
    tc->playingcheckpoint = 4;
    tc->CompleteCheckPoint(2, 4);
    engine->RunFor(2.2, 0.05f);
    EXPECT_EQ(GameData::Instance()->Coin(), TutorialController::kFirstTimeReward);
    EXPECT_TRUE(tc->continuebutton && tc->continuebutton->activeInHierarchy());
    EXPECT_TRUE(GameData::Instance()->FirstTutorialDone());
    Home();
    EXPECT_FALSE(offer->Shown());
    EXPECT_FALSE(GuidePending());
}

}  // namespace
}  // namespace rb
