/*
 * Checks the panel that offers an unowned hero for one match: how many offers a day allows, which
 * hero is picked and what accepting changes. SetUp creates the config, the game data and the
 * panel, then replaces the panel's date and restart with hooks onto day and restarts. The offer
 * count and its date live in GameData, while an accepted hero goes into the Session as pending
 * help.
 */
#include <gtest/gtest.h>

#include "match/GameplayController.h"
#include "menus/HeroHelp.h"
#include "platform/ui/UiLabel.h"
#include "progress/GameConfig.h"
#include "progress/GameData.h"
#include "progress/Localization.h"
#include "progress/Session.h"
#include "support/GameFixture.h"

using namespace rb;

namespace {

class HeroHelpTest : public rb::test::GameTest {
  public:
    Date day{5, 3, 2024};
    int restarts = 0;
    HeroHelpUI* help = nullptr;
    GameData* gd = nullptr;
    void SetUp() override {
        GameTest::SetUp();
        scene().CreateObject("GameConfig")->AddComponent<GameConfig>();
        gd = scene().CreateObject("GameData")->AddComponent<GameData>();
        help = BuildHeroHelpUI(scene());
        // Reads the member at each call, so a test passes to another day just by assigning day.
        help->today = [this] { return day; };
        help->restart = [this] { ++restarts; };
        engine->Frame(0);
    }
    // Leaves one hero unowned; -1 matches no index and so unlocks all eight.
    void OwnAllBut(int hero) {
        for (int i = 0; i < 8; ++i)
            if (i != hero) gd->UnlockHero(i);
    }
};

TEST_F(HeroHelpTest, ThreeOffersADayThenNoneAndTheCountStays) {
    const bool expected[] = {true, true, true, false, false};
    for (bool e : expected) {
        // The two refused calls must not be counted, so the total below is 3 and not 5.
        EXPECT_EQ(help->ShowHeroHelp(), e);
        help->CancelHelp();
    }
    EXPECT_EQ(gd->HeroHelpOffersShown(), 3);
    // The next day the count starts again at the first match start.
    day = {6, 3, 2024};
    help->RollDay();
    EXPECT_EQ(gd->HeroHelpOffersShown(), 0);
    EXPECT_TRUE(help->ShowHeroHelp());
    EXPECT_EQ(gd->HeroHelpShownOn(), day);
}

TEST_F(HeroHelpTest, AClockSetBackStartsANewCountInsteadOfBlockingOffers) {
    // The stored date lies years after day. If only a later day restarted the count, the stored 3
    // would block offers until 2030.
    gd->SetHeroHelpShownOn({1, 1, 2030});
    gd->SetHeroHelpOffersShown(3);
    help->RollDay();
    EXPECT_EQ(gd->HeroHelpOffersShown(), 0);
    EXPECT_TRUE(help->ShowHeroHelp());
}

TEST_F(HeroHelpTest, WithEveryHeroOwnedNoPanelYetTheDayCountRises) {
    OwnAllBut(-1);
    EXPECT_FALSE(help->ShowHeroHelp());
    EXPECT_FALSE(help->Shown());
    EXPECT_EQ(gd->HeroHelpOffersShown(), 1);
}

TEST_F(HeroHelpTest, OnlyUnownedHeroesAreOfferedByNameWithTheirPreview) {
    // With a single candidate left, the pick is certain and can be checked by index.
    OwnAllBut(2);
    ASSERT_TRUE(help->ShowHeroHelp());
    EXPECT_TRUE(help->Shown());
    EXPECT_EQ(help->showHelpID, 2);
    const std::string line = help->lbName->text;
    EXPECT_NE(line.find(Text("hulk")), std::string::npos) << line;
    EXPECT_EQ(line.find("{0}"), std::string::npos) << line;
    const std::string pattern = Text("gethelpfromhero");
    // The words before the placeholder must survive, which shows that the name was put into the
    // pattern and did not replace it.
    EXPECT_NE(line.find(pattern.substr(0, pattern.find("{0}"))), std::string::npos) << line;
    for (int i = 0; i < 8; ++i) EXPECT_EQ(help->groupSpine[i]->activeSelf(), i == 2) << "preview " << i;
}

TEST_F(HeroHelpTest, TryingTheHeroRestartsWithItForOneMatchAndChangesNoOwnership) {
    // The Session outlives the panel, so the flag is cleared before the test and again at its end
    // to keep the tests apart.
    Session::Current().help.pending = false;
    OwnAllBut(5);
    ASSERT_TRUE(help->ShowHeroHelp());
    help->HelpMeNow();
    EXPECT_TRUE(Session::Current().help.pending);
    EXPECT_EQ(Session::Current().help.hero, 5);
    EXPECT_EQ(restarts, 1);
    EXPECT_FALSE(help->Shown());
    EXPECT_FALSE(gd->HasHero(5));
    Session::Current().help.pending = false;
}

TEST_F(HeroHelpTest, ACorruptCountReadsAsNone) {
    KeyValueStore::instance().SetInt("ShowHelpCount", -7);
    EXPECT_TRUE(help->ShowHeroHelp());
    // The -7 is read as 0 before the offer is added, which gives 1 and not -6.
    EXPECT_EQ(gd->HeroHelpOffersShown(), 1);
}

}  // namespace
