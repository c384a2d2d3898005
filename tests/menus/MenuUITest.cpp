/*
 * Drives the menu through the calls behind its buttons and checks coins, panels, captions,
 * settings and the match chosen. Positions and settings with static GameConfig setters can be
 * stored before Load, while coins and unlocks go through gd and so need Load first. Starting a
 * match is checked in two stages: the selection is in GameConfig right after the press, but the
 * scene's name reaches loads only once the fade has run. Scrolling likewise needs frames before a
 * card is at rest.
 */
#include "menus/MenuUIFixture.h"

using namespace rb;

namespace {

class MenuUITest : public test::MenuTest {
  protected:
    void SetUp() override {
        MenuTest::SetUp();
        store().SetInt("TutorialFirstTime", 1);
        // The value begins with the same day, month and year as the fixture's today, so a change
        // to one calls for a change to the other.
        store().SetString("DailyBonus", "10:3:2024:1");
    }
    void LoadAndWatch() {
        Load();
        // Drops anything recorded so far, so that the test counts just the loads its own presses
        // cause.
        loads.clear();
    }
    // Lets a fade run to its load.
    void RunFade() { engine->RunFor(1.2, 0.05f); }
};

// The balance has to be above the price, not equal to it. With exactly the price the sale is
// refused, the coins stay and onNotEnoughCoin fires once; with price + 1 it goes through and
// leaves 1 coin.
TEST_F(MenuUITest, AWorldNeedsMoreCoinsThanItsPriceAndIsChargedOnce) {
    Load();
    ui->SelectLevels();
    Frames(5);
    ASSERT_GE(ui->WorldCards().size(), 2u);
    // Cards are indexed by world, so card 1 carries the price that GetWorldPrice(1) gives.
    WorldItem* w = ui->WorldCards()[1].get();
    ASSERT_TRUE(w->Locked());
    const int price = gd->GetWorldPrice(1);
    ASSERT_EQ(w->price, price);
    EXPECT_EQ(TextOf(w->lbprice), "[b]" + std::to_string(price));
    int refused = 0;
    ui->onNotEnoughCoin.Add([&](int) { ++refused; });

    gd->SetCoin(price);
    EXPECT_FALSE(ui->UnlockLevel(1, price, w));
    EXPECT_EQ(gd->Coin(), price);
    EXPECT_FALSE(gd->CheckHasWorld(1));
    EXPECT_TRUE(w->Locked());
    EXPECT_EQ(refused, 1);

    gd->SetCoin(price + 1);
    EXPECT_TRUE(ui->UnlockLevel(1, price, w));
    EXPECT_EQ(gd->Coin(), 1);
    EXPECT_TRUE(gd->CheckHasWorld(1));
    // Buying a world opens its first level too; without that the new world would have nothing to
    // play.
    EXPECT_TRUE(gd->CheckHasLevel(1, 0));
    EXPECT_FALSE(w->Locked());
    EXPECT_EQ(TextOf(ui->lbSelect), "[b]" + Text("selectitem"));
    EXPECT_FALSE(ui->UnlockLevel(1, price, w)) << "an owned world is not sold again";
    EXPECT_EQ(gd->Coin(), 1);
}

// The balance is close to the largest 32-bit int, so the refusal has to hold however rich the
// player is. World 50 has no card, which is why null is passed for it.
TEST_F(MenuUITest, AWorldTheCatalogueDoesNotSellCannotBeBoughtAtAnyBalance) {
    Load();
    gd->SetCoin(2000000000);
    EXPECT_FALSE(ui->UnlockLevel(50, ShopCatalogue::kMissingPrice, nullptr));
    EXPECT_EQ(gd->Coin(), 2000000000);
    EXPECT_FALSE(gd->CheckHasWorld(50));
}

// Levels are stored from zero and shown from one. With the 10 levels of the fixture's first world,
// the stored 500 becomes 9 and the label reads 10.
TEST_F(MenuUITest, AStoredLevelPastTheWorldIsPulledBackToItsLastMap) {
    GameConfig::SetCurrentHighestWorld(0);
    GameConfig::SetCurrentHighestLevel(500);
    Load();
    const int maps = gd->GetWorldMapCount(0);
    ASSERT_GT(maps, 0);
    EXPECT_EQ(GameConfig::CurrentHighestLevel(), maps - 1);
    EXPECT_EQ(TextOf(ui->currLevel),
              Text("world") + " 1 " + Text("level") + " [b]" + std::to_string(maps) + "[/b]");
    gd->SetEndlessBest(17);
    // The record was set after the menu had written its captions, so they are written again before
    // the check.
    ui->ShowLanguage();
    EXPECT_EQ(TextOf(ui->bestEndless), Text("best") + ": [b]17[/b]");
}

// A try is told apart by tryFreeHero: -1 means a world was tried and leads back to the list of
// worlds, while a hero's index leads to the hero shop over the main menu. A normal match returns
// to the levels of its world, an endless one to the main menu.
TEST_F(MenuUITest, ReturningFromAMatchOpensWhatThatMatchCameFrom) {
    struct Case {
        GameMode mode;
        int tryHero;
        bool levels, heroShop, mainMenu;
    };
    const Case cases[] = {
        {GameMode::NORMAL, -1, true, false, false},
        {GameMode::TRYFREE, -1, false, false, false},
        {GameMode::TRYFREE, 3, false, true, true},
        {GameMode::ENDLESS, -1, false, false, true},
    };
    for (const Case& c : cases) {
        int heroShops = 0;
        // Set anew for each case because it refers to that round's counter.
        menus::openHeroShop.fn = [&] { ++heroShops; };
        // This first Load is there to have cfg; GameConfig is kept between scenes, so the fields
        // written next are what the second Load finds on its return from the match.
        Load();
        cfg->fromGameplay = true;
        cfg->selectingMode = static_cast<int>(c.mode);
        cfg->selectingWorld = 1;
        cfg->tryFreeHero = c.tryHero;
        Load();
        Frames(6);
        const int mode = static_cast<int>(c.mode);
        // The flag is used up by the return, so a later visit to the menu is not taken for another
        // one.
        EXPECT_FALSE(cfg->fromGameplay) << mode;
        EXPECT_EQ(Shown(ui->levelsPanel), c.levels) << mode;
        EXPECT_EQ(heroShops, c.heroShop ? 1 : 0) << mode;
        EXPECT_EQ(Shown(ui->menuPanel), c.mainMenu) << mode;
        if (c.levels) {
            EXPECT_EQ(ui->LevelButtons().size(), static_cast<size_t>(gd->GetWorldMapCount(1)));
            // World index 1 is shown as 2.
            EXPECT_EQ(TextOf(ui->lbWorldName), "[b]" + Text("world") + " 2");
        }
        if (c.mode == GameMode::TRYFREE && c.tryHero == -1) {
            EXPECT_TRUE(Shown(ui->worldsPanel));
        }
    }
}

TEST_F(MenuUITest, ACardPlaysTheDragTickOnlyWhenItsScaleCrossesThreeQuartersComingIn) {
    Load();
    ui->SelectLevels();
    Frames(2);
    WorldItem* w = ui->WorldCards().front().get();
    struct Case {
        float from, to;
        bool tick;
    };
    for (Case c : {Case{0.75f, 0.76f, true}, Case{0.76f, 0.8f, false}, Case{0.5f, 1.0f, true},
                   Case{1.0f, 0.7f, false}, Case{0.7f, 0.75f, false}}) {
        // This call just sets the scale to start from; its own result does not matter.
        w->ApplyScale(c.from);
        EXPECT_EQ(w->ApplyScale(c.to), c.tick) << c.from << " -> " << c.to;
    }
    // The scale falls with the distance from the centre, from 1 down to a floor of 0.5. At 0.35 it
    // is about 0.748, just under the tick's mark, so a card coming in ticks a little nearer than
    // that.
    EXPECT_FLOAT_EQ(w->ScaleAt(0), 1.0f);
    EXPECT_FLOAT_EQ(w->ScaleAt(10), 0.5f);
    EXPECT_NEAR(w->ScaleAt(0.35f), 0.748f, 1e-3f);
}

TEST_F(MenuUITest, SlidingToAnotherWorldTicksAndTheCaptionFollowsTheCardAtRest) {
    Load();
    ui->SelectLevels();
    Frames(30);
    ASSERT_GE(ui->WorldCards().size(), 2u);
    EXPECT_EQ(ui->CenteredWorld(), ui->WorldCards()[0].get());
    EXPECT_EQ(TextOf(ui->lbSelect), "[b]" + Text("selectitem"));
    const int ticks = ui->dragSounds;
    ui->WorldCards()[1]->Select();  // not the centred one: it slides to the middle
    // 90 frames at 1/60 make 1.5 seconds, time for the slide to come to rest before the scales are
    // compared.
    Frames(90);
    EXPECT_EQ(ui->CenteredWorld(), ui->WorldCards()[1].get());
    EXPECT_GT(ui->dragSounds, ticks);
    // World 1 was never bought here, so its caption offers the unlock where world 0 offers to
    // select.
    EXPECT_EQ(TextOf(ui->lbSelect), "[b]" + Text("unlock"));
    EXPECT_NEAR(ui->WorldCards()[1]->transform().localScale.x, 1.0f, 0.01f);
    EXPECT_NEAR(ui->WorldCards()[0]->transform().localScale.x, 0.5f, 0.01f);
}

// World 1 is both unlocked and the highest reached, which would centre it as the next test shows;
// tutorial stage 0 has to win over that. It is set before SelectLevels, which opens the list.
TEST_F(MenuUITest, DuringTheTutorialTheListShowsWorldOneAndCannotBeDragged) {
    GameConfig::SetCurrentHighestWorld(1);
    Load();
    gd->SetTutorial(0);
    gd->SaveNewWorldUnlock(1, 0);
    ui->SelectLevels();
    Frames(60);
    EXPECT_EQ(ui->CenteredWorld(), ui->WorldCards()[0].get());
    EXPECT_FALSE(ui->worldScrollView->interactable);
    EXPECT_FALSE(ui->WorldCards()[0]->dragger);
}

// The same set-up as the test above but for the tutorial stage, so the difference in the centred
// card comes from that stage alone.
TEST_F(MenuUITest, WithoutTheTutorialTheListCentresTheHighestWorld) {
    GameConfig::SetCurrentHighestWorld(1);
    Load();
    gd->SaveNewWorldUnlock(1, 0);
    ui->SelectLevels();
    Frames(60);
    EXPECT_EQ(ui->CenteredWorld(), ui->WorldCards()[1].get());
    EXPECT_TRUE(ui->worldScrollView->interactable);
}

TEST_F(MenuUITest, LevelButtonsStartOnlyUnlockedLevels) {
    LoadAndWatch();
    ui->SelectLevels();
    Frames(5);
    ui->ShowLevels(0);
    ASSERT_GE(ui->LevelButtons().size(), 2u);
    LevelItem* first = ui->LevelButtons()[0].get();
    LevelItem* second = ui->LevelButtons()[1].get();
    EXPECT_FALSE(first->Locked());
    EXPECT_TRUE(second->Locked());
    // The locked button is pressed first and given a whole fade's time, so a start it caused by
    // mistake would already be in loads.
    second->SelectItem();
    RunFade();
    EXPECT_TRUE(loads.empty());
    first->SelectItem();
    EXPECT_EQ(cfg->selectingMode, static_cast<int>(GameMode::NORMAL));
    EXPECT_EQ(cfg->selectingWorld, 0);
    EXPECT_EQ(cfg->selectingLevel, 0);
    RunFade();
    EXPECT_EQ(loads, (std::vector<std::string>{"gameplay"}));
}

TEST_F(MenuUITest, ShowingTheWorldsAgainDropsTheLevelButtonsAndKeepsTheCards) {
    Load();
    ui->SelectLevels();
    Frames(3);
    const size_t cards = ui->WorldCards().size();
    ui->ShowLevels(0);
    Frames(1);
    ui->ShowWorlds();
    Frames(1);
    EXPECT_TRUE(ui->LevelButtons().empty());
    EXPECT_EQ(ui->gridLevels->transform().childCount(), 0u);
    EXPECT_EQ(ui->WorldCards().size(), cards);
    // The scroll view keeps a count of its own, which would grow if coming back added the cards a
    // second time.
    EXPECT_EQ(ui->worldScrollView->itemCount(), static_cast<int>(cards));
    ui->ShowLevels(-3);  // no such world: nothing changes
    EXPECT_TRUE(Shown(ui->worldsPanel));
}

// The world is still locked here, and trying it needs no purchase. Its index goes into both
// tryFreeMap and selectingWorld, while tryFreeHero stays at -1 to mark a world's try rather than a
// hero's.
TEST_F(MenuUITest, TryingAWorldForFreeStartsItsFirstLevel) {
    LoadAndWatch();
    ui->SelectLevels();
    Frames(3);
    ui->WorldCards()[1]->TryForFree();
    EXPECT_EQ(cfg->selectingMode, static_cast<int>(GameMode::TRYFREE));
    EXPECT_EQ(cfg->tryFreeHero, -1);
    EXPECT_EQ(cfg->tryFreeMap, 1);
    EXPECT_EQ(cfg->selectingWorld, 1);
    EXPECT_EQ(cfg->selectingLevel, 0);
    RunFade();
    EXPECT_EQ(loads, (std::vector<std::string>{"gameplay"}));
}

// There are two styles, 0 with one joystick and 1 with two. Next from 1 wraps to 0, and Prev from
// 0 wraps back to 1.
TEST_F(MenuUITest, ControlStylesWrapBothWaysAndTheOptionsShowTheSettings) {
    Load();
    GameConfig::SetControl(1);
    GameConfig::SetParticles(true);
    ui->Options();
    EXPECT_TRUE(Shown(ui->optionsPanel));
    EXPECT_EQ(ui->MenuLevel(), 1);
    EXPECT_TRUE(ui->onoroff->isOn);
    EXPECT_EQ(TextOf(ui->lbControl), "[b]" + Text("twojoystick"));
    ui->NextControl();
    EXPECT_EQ(GameConfig::Control(), 0);
    EXPECT_EQ(TextOf(ui->lbControl), "[b]" + Text("onejoystick"));
    ui->PrevControl();
    EXPECT_EQ(GameConfig::Control(), 1);
    ui->Particles();
    EXPECT_FALSE(GameConfig::Particles());
    EXPECT_FALSE(ui->onoroff->isOn);
    // Moving a slider stores the setting at once; closing the options is not needed for it.
    ui->slideSound->SetValue(0.3f);
    EXPECT_NEAR(GameConfig::Sound(), 0.3f, 1e-4f);
    ui->slideMusic->SetValue(0.6f);
    EXPECT_NEAR(GameConfig::Music(), 0.6f, 1e-4f);
    ui->HideOptions();
    EXPECT_EQ(ui->MenuLevel(), 0);
    EXPECT_FLOAT_EQ(cfg->soundMultiplier, 0.25f);
}

TEST_F(MenuUITest, ChangingTheLanguageRewritesTheMenu) {
    Load();
    ui->Options();
    // The captions are compared right after each language call with no frame between, so the
    // rewrite has to happen within the call.
    const std::string english = TextOf(ui->currLevel);
    ui->NextLanguage();
    EXPECT_EQ(gd->Language(), 1);
    EXPECT_EQ(TextOf(ui->lbLanguage), "[b]" + gd->languageList[1]);
    EXPECT_NE(TextOf(ui->currLevel), english);
    ui->PrevLanguage();
    EXPECT_EQ(gd->Language(), 0);
    EXPECT_EQ(TextOf(ui->currLevel), english);
}

TEST_F(MenuUITest, TheMainButtonsStartTheRightMatch) {
    struct Case {
        // Takes the menu as an argument because each case loads a new one and ui changes with it.
        std::function<void(MenuUI&)> press;
        GameMode mode;
        int world, level;
        const char* scene;
    };
    GameConfig::SetCurrentHighestWorld(0);
    GameConfig::SetCurrentHighestLevel(2);
    const Case cases[] = {{[](MenuUI& m) { m.Continue(); }, GameMode::NORMAL, 0, 2, "gameplay"},
                          {[](MenuUI& m) { m.Endless(); }, GameMode::ENDLESS, -1, -1, "gameplay"},
                          {[](MenuUI& m) { m.LoadTutorial(); }, GameMode::NORMAL, 0, 0, "tutorial"}};
    for (const Case& c : cases) {
        loads.clear();
        LoadAndWatch();
        // GameConfig outlives the load, so the last case's selection would still be there. From
        // zero, Continue has to write level 2 and Endless has to write both -1s itself.
        cfg->selectingWorld = 0;
        cfg->selectingLevel = 0;
        cfg->selectingMode = 0;
        c.press(*ui);
        EXPECT_EQ(cfg->selectingMode, static_cast<int>(c.mode)) << c.scene;
        EXPECT_EQ(cfg->selectingWorld, c.world) << c.scene;
        EXPECT_EQ(cfg->selectingLevel, c.level) << c.scene;
        RunFade();
        ASSERT_EQ(loads.size(), 1u);
        EXPECT_EQ(loads[0], c.scene);
    }
    // Holds because the tutorial is the last case pressed.
    EXPECT_EQ(gd->Tutorial(), 0) << "the tutorial starts at its first stage";
}

}  // namespace
