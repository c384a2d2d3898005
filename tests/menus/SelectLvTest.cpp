/*
 * Checks what the level select shows for open and locked levels, what playing a level stores, and
 * how rows outside the visible band are switched off. Progress has to be saved before the chapter
 * is built, so Load enters the scene once to get GameData, lets the test write to it and enters
 * again. PlayGame changes GameConfig and the Session request at once, whereas the move to the next
 * scene takes a fade.
 */
#include <gtest/gtest.h>

#include "menus/LevelSelectScreen.h"
#include "menus/ShopPlayer.h"
#include "platform/core/Engine.h"
#include "platform/ui/UiBuild.h"
#include "progress/GameConfig.h"
#include "progress/GameData.h"
#include "progress/Session.h"
#include "support/GameFixture.h"

using namespace rb;

namespace {

class SelectLvTest : public test::GameTest {
  protected:
    // Set by Load to the first chapter; Button reads through it, so Load has to come first.
    LevelSelectChapter* chapter = nullptr;
    GameData* gd = nullptr;

    // Loads the level select once to have the progress object, stores what `before` writes, then
    // loads it again so the chapter shows it.
    void Load(const std::function<void(GameData&)>& before = {}) {
        engine->LoadScene("SelectLv");
        engine->Frame(0);
        gd = GameData::Instance();
        ASSERT_NE(gd, nullptr);
        if (before) {
            before(*gd);
            engine->LoadScene("SelectLv");
            engine->Frame(0);
        }
        engine->Frame(0);
        AutoScroll* scroll = AutoScroll::Instance();
        ASSERT_NE(scroll, nullptr);
        ASSERT_FALSE(scroll->chapterlist.empty());
        chapter = scroll->chapterlist[0].get();
        ASSERT_NE(chapter, nullptr);
        // With one button for each level of world 0, Button(i) stands for level i.
        ASSERT_EQ(static_cast<int>(chapter->levelButtons.size()), gd->GetLevelCount(0));
    }
    // There is no range check: i must be from 0 to one less than the level count.
    LevelSelectButton* Button(int i) { return chapter->levelButtons[static_cast<size_t>(i)].get(); }
};

TEST_F(SelectLvTest, AnOpenLevelShowsItsNumberAndLightsAsManyStarsAsItEarned) {
    Load([](GameData& d) {
        d.SaveNewWorldUnlock(0, 2);
        d.SaveStar(0, 0, 2);
        d.SaveStar(0, 1, 3);
    });
    // Level 2 is open but has no stars saved, so it shows the star group with none lit.
    const struct {
        int level;
        int lit;
    } cases[] = {{0, 2}, {1, 3}, {2, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        LevelSelectButton* b = Button(c.level);
        ASSERT_NE(b, nullptr);
        EXPECT_TRUE(b->GetComponent<UiButton>()->interactable);
        EXPECT_TRUE(b->starsGroup->activeSelf());
        EXPECT_FALSE(b->lockIcon->activeSelf());
        EXPECT_EQ(b->levelLabel->text, "[b]" + std::to_string(c.level + 1));
        ASSERT_EQ(b->starShow.size(), 3u);
        // Stars light from the first on: with 2 earned, stars 0 and 1 are lit and star 2 is not.
        for (int s = 0; s < 3; ++s) {
            Color col = b->starShow[static_cast<size_t>(s)]->color;
            // Alpha is left out, so a star's transparency does not decide whether it counts as
            // lit.
            bool lit = col.r == chapter->starlight.color.r && col.g == chapter->starlight.color.g &&
                       col.b == chapter->starlight.color.b;
            EXPECT_EQ(lit, s < c.lit) << "star " << s;
        }
    }
}

TEST_F(SelectLvTest, ALockedLevelOnlyHasItsButtonSwitchedOff) {
    Load();
    ASSERT_FALSE(gd->CheckHasLevel(0, 5));
    LevelSelectButton* b = Button(5);
    EXPECT_FALSE(b->GetComponent<UiButton>()->interactable);
    EXPECT_FALSE(b->starsGroup->activeSelf());
    EXPECT_TRUE(b->lockIcon->activeSelf());
    EXPECT_EQ(b->levelLabel->text, "");
}

TEST_F(SelectLvTest, PlayingALevelMakesItTheCurrentPositionAndOpensTheFighterSelect) {
    Load([](GameData& d) { d.SaveNewWorldUnlock(0, 4); });
    // Set to another origin first, so that LevelSelect below can only come from PlayGame.
    Session::Current().request.from = MatchOrigin::Home;
    chapter->PlayGame(4);
    EXPECT_EQ(GameConfig::CurrentHighestWorld(), 0);
    EXPECT_EQ(GameConfig::CurrentHighestLevel(), 4);
    EXPECT_EQ(GameConfig::Instance()->selectingMode, static_cast<int>(GameMode::NORMAL));
    EXPECT_EQ(Session::Current().request.from, MatchOrigin::LevelSelect);
    engine->RunFor(1.2, 0.05f);
    EXPECT_EQ(scene().name(), "SelectPlayer");
}

TEST_F(SelectLvTest, ALockedOrMissingLevelCannotBePlayed) {
    Load();
    // Level 7 exists but is locked; 99 and -1 lie outside the world on either side.
    for (int level : {7, 99, -1}) {
        chapter->PlayGame(level);
        EXPECT_NE(GameConfig::CurrentHighestLevel(), level);
    }
    engine->RunFor(1.2, 0.05f);
    // The time run is the same that takes an open level to SelectPlayer, so a wrongly started fade
    // would have changed the scene by now.
    EXPECT_EQ(scene().name(), "SelectLv");
}

TEST_F(SelectLvTest, ButtonsOutsideTheBandAreSwitchedOffAndBackOn) {
    Load();
    ASSERT_GE(chapter->lstLevel.size(), 10u);
    // Positions come from the layout, which headless tests do not draw.
    UiCanvas* canvas = scene().FindObjectOfType<UiCanvas>();
    ASSERT_NE(canvas, nullptr);
    canvas->UpdateLayout();
    GameObject* firstRow = chapter->lstLevel[0].get();
    GameObject* secondRow = chapter->lstLevel[5].get();
    // Halfway between the rows, a top edge leaves the first row above the band and the second
    // inside it.
    const float split = (firstRow->transform().position().y + secondRow->transform().position().y) / 2;
    ASSERT_GT(firstRow->transform().position().y, secondRow->transform().position().y);
    // Lower the band's top between the two rows.
    UiRect* top = chapter->top.get();
    const Vec2 kept = top->anchoredPosition;
    // Moves the edge by the wanted height less its present one: from 10 to a split of 3 is a shift
    // of -7.
    top->anchoredPosition.y += split - top->gameObject()->transform().position().y;
    canvas->UpdateLayout();
    // Rows are switched during a frame, so one has to follow each layout update.
    engine->Frame(1 / 60.f);
    EXPECT_FALSE(firstRow->activeSelf());
    EXPECT_TRUE(secondRow->activeSelf());
    top->anchoredPosition = kept;
    canvas->UpdateLayout();
    engine->Frame(1 / 60.f);
    // A row that was switched off must still be checked against the band, or it would never
    // return.
    EXPECT_TRUE(firstRow->activeSelf());
}

// World 7 has no chapter to scroll to, so the target becomes index 0 instead of an index past the
// list.
TEST_F(SelectLvTest, ACurrentWorldWithoutAChapterFallsBackToTheFirst) {
    GameConfig::SetCurrentHighestWorld(7);
    GameConfig::SetCurrentHighestLevel(3);
    Load();
    EXPECT_EQ(AutoScroll::Instance()->scrollRect->targetIndex(), 0);
}

}  // namespace
