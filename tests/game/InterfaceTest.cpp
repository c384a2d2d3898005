// Every screen as the game builds it: each pressable element has a stable name of its own, every
// window is reported as the top layer while it is open, and back does what the screen says.
#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "match/GameplayController.h"
#include "match/IngameUIController.h"
#include "menus/DailyMissionPanel.h"
#include "menus/HeroHelp.h"
#include "menus/HomeScreen.h"
#include "menus/LuckySpinUI.h"
#include "menus/MenuUI.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/UiReport.h"
#include "platform/ui/UiWindow.h"
#include "progress/GiftTimer.h"
#include "progress/Session.h"
#include "shop/ShopAllUI.h"
#include "shop/ShopHeroesUI.h"
#include "support/GameFixture.h"
#include "tutorial/TutorialController.h"
#include "widgets/MenuLinks.h"

using namespace rb;

namespace {

// The two naming tests walk this list, so a new scene has to be added here to have its names
// checked.
const char* const kScenes[] = {"Home", "SelectLv", "SelectPlayer", "menu", "gameplay", "tutorial"};

class InterfaceTest : public test::GameTest {
  public:
    void SetUp() override {
        GameTest::SetUp();
        // A player who has played the tutorial: no first-start offers over the screens.
        KeyValueStore::instance().SetInt("TutorialFirstTime", 1);
        // The report is reached through free functions and not through the engine, so it is
        // cleared before each test.
        ui::ResetReport();
    }
    void TearDown() override {
        // The rating case raises this count, and the session is shared, so it would otherwise
        // reach the next test.
        Session::Current().matchesPlayed = 0;
        GameTest::TearDown();
    }
    void Run(double seconds) { engine->RunFor(seconds, 0.05f); }
    // Brings a scene to rest so that a test can start from its bare screen. It may be called
    // repeatedly within one test, and pointers taken from the previous scene should not be used
    // after it.
    void Load(const std::string& name) {
        engine->LoadScene(name);
        engine->Frame(0);
        engine->Frame(0);
        Run(0.6);  // opening tweens
        // What the menu opens by itself on a visit (the day's reward, a hero offer) is closed first.
        for (int i = 0; i < 4; ++i) {
            // Stops at the first layer that is not one of these two windows, or that refuses to
            // close. The limit of four keeps a window that reopens itself from looping forever.
            UiWindow* w = ui::TopWindow();
            if (!w || (w->name != "daily" && w->name != "offer") || !w->Back()) break;
            Run(0.6);
        }
    }
    std::string Top() { return ui::Snapshot().top; }
    // Every pointer element of the scene and of the kept objects, shown or not.
    std::vector<std::pair<GameObject*, UiPointerHandler*>> AllHandlers() {
        // Goes through the components directly and not through the report, so hidden elements are
        // included. An object with two handlers appears twice.
        std::vector<std::pair<GameObject*, UiPointerHandler*>> out;
        for (Scene* s : {&engine->scene(), &engine->persistentScene()})
            for (GameObject* o : s->AllObjects())
                for (auto& c : o->components())
                    if (auto* h = dynamic_cast<UiPointerHandler*>(c.get())) out.push_back({o, h});
        return out;
    }
    // Builds what a screen makes only when it is opened: world cards, level tiles, mission rows.
    void OpenLazyParts(const std::string& scene) {
        // The other scenes need nothing opened. A failed check in here ends this helper but not
        // the test that called it.
        if (scene != "menu") return;
        MenuUI* m = MenuUI::Instance();
        ASSERT_NE(m, nullptr);
        m->SelectLevels();
        m->ShowLevels(0);
        Run(0.2);
        ASSERT_NE(DailyMissionPanel::Instance(), nullptr);
        DailyMissionPanel::Instance()->OpenPanel();
        Run(0.2);
    }
    // Returns null when the scene has no controller, which callers check before going on.
    GameplayController* StartMatch() {
        GameplayController* gc = GameplayController::Instance();
        if (!gc) return nullptr;
        gc->StartGame();
        Run(0.5);
        return gc;
    }
};

}  // namespace

TEST_F(InterfaceTest, EveryElementOnEveryScreenHasAnExplicitLowercaseName) {
    // Lowercase letters and digits in groups joined by single dots: "pause.resume" passes, while
    // "Pause", "pause_resume" and "pause..resume" do not.
    const std::regex dotted("[a-z0-9]+(\\.[a-z0-9]+)*");
    for (const char* scene : kScenes) {
        SCOPED_TRACE(scene);
        Load(scene);
        // Without this, a scene that failed to load would let the previous one be checked in its
        // place.
        ASSERT_EQ(engine->scene().name(), scene);
        OpenLazyParts(scene);
        int checked = 0;
        for (auto& [obj, h] : AllHandlers()) {
            SCOPED_TRACE(obj->name);
            EXPECT_FALSE(h->traceName.empty()) << "an element without a name of its own";
            EXPECT_NE(h->traceName, obj->name) << "the object's name is not a stable name";
            EXPECT_TRUE(std::regex_match(h->traceName, dotted)) << h->traceName;
            ++checked;
        }
        // An empty list would pass the loop without testing anything.
        EXPECT_GT(checked, 0);
    }
}

TEST_F(InterfaceTest, WhatEachScreenReportsIsUniqueAndFullyNamed) {
    for (const char* scene : kScenes) {
        SCOPED_TRACE(scene);
        Load(scene);
        OpenLazyParts(scene);
        // Here the names are those given out in the report, which covers the layer on top and may
        // differ from an element's own traceName.
        ui::Report r = ui::Snapshot();
        EXPECT_FALSE(r.buttons.empty()) << r.top;
        std::set<std::string> seen;
        for (const ui::ReportedElement& e : r.buttons) {
            // A '#' in a reported name marks one that occurs more than once; the set below catches
            // plain duplicates as well.
            EXPECT_EQ(e.name.find('#'), std::string::npos) << e.name << " is repeated on " << r.top;
            EXPECT_TRUE(seen.insert(e.name).second) << e.name;
            EXPECT_FALSE(e.handler->traceName.empty()) << e.name;
        }
    }
}

TEST_F(InterfaceTest, EveryScreenSaysWhatBackDoesWithNoWindowOpen) {
    struct Case {
        const char* scene;
        const char* after;  // the scene back leads to; the same scene when back does nothing there
        bool acts;
    };
    // The match and the tutorial are left out because their answer to back depends on their state;
    // they have tests of their own below.
    const Case cases[] = {
        {"Home", "Home", false},
        {"SelectLv", "Home", true},
        {"SelectPlayer", "Home", true},
        {"menu", "Home", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        Load(c.scene);
        // With a window open, back would be answered by the window and say nothing about the
        // screen.
        ASSERT_EQ(ui::TopWindow(), nullptr) << Top();
        EXPECT_NE(engine->scene().FindObjectOfType<UiScreen>(true), nullptr);
        EXPECT_EQ(ui::Back(), c.acts);
        Run(1.5);  // the fade out and in
        EXPECT_EQ(engine->scene().name(), c.after);
    }
}

TEST_F(InterfaceTest, BackPausesARunningMatchAndTheSecondBackResumesIt) {
    Load("gameplay");
    EXPECT_EQ(Top(), "pregame");
    EXPECT_FALSE(ui::Back()) << "the pre-game card is answered with its own buttons";
    GameplayController* gc = StartMatch();
    ASSERT_NE(gc, nullptr);
    ASSERT_EQ(gc->State(), GameplayState::PLAYING);
    EXPECT_EQ(Top(), "gameplay");
    EXPECT_TRUE(ui::Back());
    EXPECT_EQ(gc->State(), GameplayState::PAUSE);
    // The state changes within the call to Back, but the window needs a moment before it is
    // reported as the top.
    Run(0.3);
    EXPECT_EQ(Top(), "pause");
    ASSERT_NE(ui::Snapshot().Find("pause.resume"), nullptr);
    EXPECT_TRUE(ui::Back());
    EXPECT_EQ(gc->State(), GameplayState::PLAYING);
    Run(0.3);
    EXPECT_EQ(Top(), "gameplay");
}

TEST_F(InterfaceTest, BackInTheTutorialLeavesForTheMenu) {
    struct Case {
        const char* top;
        std::function<void()> open;
    };
    // The card is up as soon as the scene loads, so its row opens nothing. The other two rows go
    // straight to their state without playing the lesson through.
    const Case cases[] = {
        {"tutorial.card", [] {}},
        {"tutorial.done", [] { TutorialController::Instance()->ToDoneTutorial(); }},
        {"tutorial", [] { TutorialController::Instance()->StartTutorial(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.top);
        // Loaded again for every row, since the row before ended in the menu.
        Load("tutorial");
        ASSERT_NE(TutorialController::Instance(), nullptr);
        c.open();
        Run(0.5);
        EXPECT_EQ(Top(), c.top);
        EXPECT_TRUE(ui::Back());
        Run(1.5);
        EXPECT_EQ(engine->scene().name(), "menu");
    }
}

// Each window opened the way the game opens it is the top layer, and back takes it away again.
TEST_F(InterfaceTest, EachWindowIsTheTopWhileOpenAndBackClosesIt) {
    struct Case {
        const char* scene;
        const char* top;    // while open
        // This may be another window or card and not the bare screen: levels go back to worlds,
        // and the rating goes back to the result.
        const char* after;  // after back
        std::function<void(InterfaceTest&)> open;
    };
    const Case cases[] = {
        {"Home", "settings", "Home",
         [](InterfaceTest& t) { t.scene().FindObjectOfType<HomeScreen>()->ClickSetting(); }},
        {"Home", "gift", "Home",
         [](InterfaceTest& t) {
             HomeScreen* home = t.scene().FindObjectOfType<HomeScreen>();
             // Cuts the wait for the gift to 0.01 s, and the run of 0.1 s lets it expire before
             // the click.
             home->timer->timer = 0.01f;
             t.Run(0.1);
             home->ClickGift();
         }},
        {"Home", "shop.home", "Home", [](InterfaceTest&) { menus::openPackShop(); }},
        {"Home", "shop", "Home", [](InterfaceTest&) { menus::openBoosterShop(); }},
        {"Home", "shop.heroes", "Home", [](InterfaceTest&) { menus::openHeroShop(); }},
        {"menu", "worlds", "menu", [](InterfaceTest&) { MenuUI::Instance()->SelectLevels(); }},
        {"menu", "levels", "worlds",
         [](InterfaceTest&) {
             // The levels open on top of the worlds, so one back must uncover the worlds and not
             // the menu.
             MenuUI::Instance()->SelectLevels();
             MenuUI::Instance()->ShowLevels(0);
         }},
        {"menu", "options", "menu", [](InterfaceTest&) { MenuUI::Instance()->Options(); }},
        {"menu", "daily", "menu", [](InterfaceTest&) { MenuUI::Instance()->ShowDaily(2); }},
        {"menu", "spin", "menu", [](InterfaceTest&) { LuckySpinUI::Instance()->ShowLuckySpin(); }},
        {"menu", "missions", "menu", [](InterfaceTest&) { DailyMissionPanel::Instance()->OpenPanel(); }},
        {"menu", "shop.heroes", "menu", [](InterfaceTest&) { MenuUI::Instance()->ShopHeroes(); }},
        {"menu", "offer", "menu", [](InterfaceTest&) { ShopAllUI::Instance()->saleOffUI->ShowPanel(true); }},
        {"gameplay", "pause", "gameplay",
         [](InterfaceTest& t) {
             // The match is started first, because pausing is meant to return to a running game
             // and not to the pre-game card.
             t.StartMatch();
             GameplayController::Instance()->PauseGame();
         }},
        {"gameplay", "herohelp", "pregame", [](InterfaceTest&) { HeroHelpUI::Instance()->ShowHeroHelp(); }},
        {"gameplay", "rating", "result",
         [](InterfaceTest& t) {
             // Jumps to the end of the match without playing it, and lets the result card come up
             // so that the rating has something to lie over.
             GameplayController::Instance()->SetState(GameplayState::POSTGAME);
             t.Run(1.5);
             // Set after the scene has loaded and just before the dialog is asked for, so nothing
             // in between can change the count; TearDown puts it back to 0.
             Session::Current().matchesPlayed = 4;
             IngameUIController::Instance()->ShowRateDialog();
             t.Run(2.1);  // held off against stray taps for 2 s
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " " + c.top);
        Load(c.scene);
        c.open(*this);
        Run(1.0);
        // Fatal, because pressing back on the wrong layer would make the rest of the row
        // meaningless. It also ends the test, so later rows are not run.
        ASSERT_EQ(Top(), c.top);
        EXPECT_NE(ui::TopWindow(), nullptr);
        EXPECT_TRUE(ui::Back());
        Run(1.0);
        EXPECT_EQ(Top(), c.after);
    }
}

TEST_F(InterfaceTest, TheResultCardIsAnsweredWithItsButtons) {
    Load("gameplay");
    GameplayController* gc = StartMatch();
    ASSERT_NE(gc, nullptr);
    // The match is ended directly as a win.
    gc->results.PostGame(true);
    Run(3.0);
    ASSERT_EQ(gc->State(), GameplayState::POSTGAME);
    ui::Report r = ui::Snapshot();
    EXPECT_EQ(r.top, "result");
    for (const char* name : {"result.home", "result.restart", "result.next"})
        EXPECT_NE(r.Find(name), nullptr) << name;
    // Back is refused and the card stays, so a player cannot dismiss the result without choosing
    // one of the three buttons.
    EXPECT_FALSE(ui::Back());
    EXPECT_EQ(Top(), "result");
}
