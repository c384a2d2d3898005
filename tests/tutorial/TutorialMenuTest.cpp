#include <gtest/gtest.h>

#include <map>

#include "../menus/MenuUIFixture.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiReport.h"
#include "progress/Session.h"
#include "tutorial/TutorialMenu.h"

namespace rb {
namespace {

// The menu scene before and after the first tutorial, with the guide that leads a new player to it.
class TutorialMenuTest : public test::MenuTest {
  protected:
    TutorialMenuOverlay* overlay = nullptr;
    TutorialPointer* pointer = nullptr;

    void TearDown() override {
        Session::Current().tutorialDeclined = false;
        MenuTest::TearDown();
    }
    // Opens the menu with the first tutorial done or not, at a phone's screen size.
    void Visit(bool tutorialDone) {
        store().SetInt("TutorialFirstTime", tutorialDone ? 1 : 0);
        Load();
        for (UiCanvas* c : UiCanvas::All()) c->SetScreenSize(1280, 720);
        Frames(2);
        overlay = scene().FindObjectOfType<TutorialMenuOverlay>(true);
        pointer = scene().FindObjectOfType<TutorialPointer>(true);
        ASSERT_TRUE(overlay && pointer);
    }
    // A real press and release at an element's middle.
    void Tap(Component* c) {
        for (UiCanvas* cv : UiCanvas::All()) cv->UpdateLayout();
        Vec2 at = c->GetComponent<UiRect>()->screenRect().center();
        ui::PointerDown(0, at.x, at.y);
        ui::PointerUp(0, at.x, at.y);
    }
    UiButton* Named(const std::string& name) {
        for (UiButton* b : scene().FindObjectsOfType<UiButton>())
            if (b->gameObject()->name == name) return b;
        return nullptr;
    }
    // How each faded widget looks and acts, by object name.
    std::map<std::string, std::pair<float, bool>> Widgets() const {
        std::map<std::string, std::pair<float, bool>> out;
        for (auto& w : overlay->tutWidget)
            if (UiRect* r = w.get()) out[r->gameObject()->name] = {r->alpha, r->interactable};
        return out;
    }
};

TEST_F(TutorialMenuTest, BeforeTheTutorialOnlyItAndLaterArePressable) {
    Visit(false);
    ASSERT_TRUE(overlay->Applied());
    EXPECT_FALSE(overlay->tutWidget.empty());
    // What the interface report sees: every other element disabled or covered.
    const ui::Report report = ui::Snapshot();
    bool sawTutorial = false, sawLater = false;
    for (const ui::ReportedElement& e : report.buttons) {
        SCOPED_TRACE(e.name);
        const bool live = e.enabled && e.reachable;
        if (e.handler == ui->tutorialButton.get()) {
            sawTutorial = true;
            EXPECT_TRUE(live);
        } else if (e.name == "tutorial.menu.later") {
            sawLater = true;
            EXPECT_TRUE(live);
        } else {
            EXPECT_FALSE(live);
        }
    }
    EXPECT_TRUE(sawTutorial && sawLater);
    // And what real presses do: the campaign button is dead, the tutorial button opens the tutorial.
    Tap(Named("Continue"));
    Tap(Named("Endless"));
    engine->RunFor(1.2, 0.05f);
    EXPECT_TRUE(loads.empty());
    Tap(ui->tutorialButton.get());
    EXPECT_EQ(store().GetInt("GameTutorial", -1), 0);
    engine->RunFor(1.2, 0.05f);
    EXPECT_EQ(loads, std::vector<std::string>{"tutorial"});
}

TEST_F(TutorialMenuTest, LaterRestoresTheMenuAndTheGuideStaysAway) {
    Visit(true);
    EXPECT_FALSE(overlay->Pending());
    EXPECT_FALSE(overlay->Applied());
    const auto asAfterTheTutorial = Widgets();
    ASSERT_FALSE(asAfterTheTutorial.empty());
    const bool listScrolls = ui->worldScrollView->interactable;

    Visit(false);
    ASSERT_TRUE(overlay->Applied());
    for (auto& [name, state] : Widgets()) {
        SCOPED_TRACE(name);
        EXPECT_NEAR(state.first, TutorialMenuOverlay::kFadedAlpha, 1e-6);
        EXPECT_FALSE(state.second);
    }
    EXPECT_FALSE(ui->worldScrollView->interactable);
    Tap(Named("Later"));
    Frames(1);
    EXPECT_FALSE(overlay->Applied());
    EXPECT_EQ(Widgets(), asAfterTheTutorial);
    EXPECT_EQ(ui->worldScrollView->interactable, listScrolls);

    Visit(false);
    EXPECT_FALSE(overlay->Applied()) << "declined for this run of the game";
    EXPECT_EQ(store().GetInt("TutorialFirstTime", -1), 0) << "the tutorial still waits, with its reward";
}

TEST_F(TutorialMenuTest, EnteringTheMenuEndsAStoredTutorialStage) {
    for (int stage : {0, 2}) {
        SCOPED_TRACE(stage);
        store().SetInt("GameTutorial", stage);
        Visit(false);
        EXPECT_EQ(store().GetInt("GameTutorial", 7), -1);
    }
}

// Back from a campaign match the menu opens on the level select: the guide waits for the main panel.
TEST_F(TutorialMenuTest, TheGuideStandsAsideWhileTheLevelSelectIsOpen) {
    Visit(false);  // makes the kept settings object
    cfg->fromGameplay = true;
    cfg->selectingMode = static_cast<int>(GameMode::NORMAL);
    cfg->selectingWorld = 0;
    Visit(false);
    ASSERT_GT(ui->MenuLevel(), 0);
    EXPECT_TRUE(overlay->Pending());
    EXPECT_FALSE(overlay->Applied());
    EXPECT_TRUE(ui->worldScrollView->interactable) << "the world list scrolls while the guide is away";
    ui->BackToMenu();
    Frames(1);
    EXPECT_TRUE(overlay->Applied());
    EXPECT_FALSE(ui->worldScrollView->interactable);
}

TEST_F(TutorialMenuTest, PointerSlidesInAPressBurstsItAndItReturns) {
    Visit(false);
    UiMoveTween* slide = pointer->starter.get();
    ASSERT_NE(slide, nullptr);
    GameObject* hand = slide->gameObject();
    GameObject* burst = pointer->paticle.get();
    ASSERT_NE(burst, nullptr);
    EXPECT_FALSE(hand->activeSelf());
    engine->RunFor(pointer->delay + 0.05, 1.0f / 60);
    EXPECT_TRUE(hand->activeSelf());
    EXPECT_TRUE(slide->playing());
    engine->RunFor(slide->duration + 0.1, 1.0f / 60);
    EXPECT_FALSE(slide->playing());
    EXPECT_FALSE(burst->activeSelf());
    pointer->OnClickDone();
    EXPECT_TRUE(burst->activeSelf());
    engine->RunFor(pointer->again - 0.1, 1.0f / 60);
    EXPECT_FALSE(slide->playing());
    engine->RunFor(0.15, 1.0f / 60);
    EXPECT_TRUE(slide->playing()) << "the hand comes in again";
    // The tutorial button is what reports the press (its own press then leaves the menu).
    burst->SetActive(false);
    ui->tutorialButton->Click();
    EXPECT_TRUE(burst->activeSelf());
}

}  // namespace
}  // namespace rb
