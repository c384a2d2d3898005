/*
 * Drives a carousel of rects through engine frames and checks which item is active, where the
 * items sit and when a press counts. Make builds the canvas, hands the items to the carousel and
 * runs one frame; a step is then started by a call and finished by Settle. The tests look at
 * currentID, canMove and positions before and after that wait, because presses are ignored until
 * the running slide ends.
 */
#include <gtest/gtest.h>

#include "menus/CircleUI.h"
#include "platform/core/Engine.h"
#include "platform/ui/UiBuild.h"

using namespace rb;

namespace {

class CircleUITest : public ::testing::Test {
  protected:
    Engine engine;
    CircleUI* carousel = nullptr;
    std::vector<GameObject*> items;

    void Make(int count) {
        GameObject* canvas = ui::CreateCanvas(engine.scene(), "Canvas");
        for (int i = 0; i < count; ++i)
            items.push_back(
                ui::AddRect(canvas, "Item" + std::to_string(i), ui::Anchor::Center, {}, {100, 100})
                    ->gameObject());
        carousel = canvas->AddComponent<CircleUI>();
        // With a gap of 300 and content at x = 10, the item in view rests at 10, one about to
        // enter from the right stands at 310, and one that left to the left ends at -290.
        carousel->gap = 300;
        carousel->content = {10, 0};
        for (GameObject* o : items) carousel->childs.push_back(o);
        engine.Frame(0);
    }
    // Outlasts one slide, which is still under way after 0.25 s.
    void Settle() { engine.RunFor(0.6, 0.05f); }
    std::vector<bool> Shown() const {
        std::vector<bool> out;
        for (GameObject* o : items) out.push_back(o->activeSelf());
        return out;
    }
    float X(int i) const { return CircleUI::ItemPosition(items[static_cast<size_t>(i)]).x; }
};

TEST_F(CircleUITest, OnlyTheFirstItemIsShownAtStart) {
    Make(3);
    EXPECT_EQ(Shown(), (std::vector<bool>{true, false, false}));
}

TEST_F(CircleUITest, AStepSlidesTheShownItemOutAndTheNextInAndIgnoresPressesMeanwhile) {
    Make(3);
    carousel->GoRight();
    EXPECT_FALSE(carousel->canMove);
    EXPECT_EQ(carousel->currentID, 1);
    EXPECT_FLOAT_EQ(X(1), 10 + 300);
    engine.RunFor(0.25, 0.05f);
    EXPECT_LT(X(1), 310);
    EXPECT_GT(X(1), 10);
    carousel->GoRight();  // ignored while moving
    carousel->GoLeft();
    EXPECT_EQ(carousel->currentID, 1);
    Settle();
    EXPECT_TRUE(carousel->canMove);
    EXPECT_FLOAT_EQ(X(1), 10);
    EXPECT_FLOAT_EQ(X(0), 10 - 300);
    EXPECT_EQ(Shown(), (std::vector<bool>{false, true, false}));
}

TEST_F(CircleUITest, StepsWrapAtBothEnds) {
    const struct {
        int start;
        int dir;
        int expected;
    } cases[] = {{2, 1, 0}, {0, -1, 2}, {1, 1, 2}, {1, -1, 0}};
    for (const auto& c : cases) {
        // The list still points at the previous case's items; without clearing it, the new
        // carousel would get six childs instead of three.
        items.clear();
        Make(3);
        if (c.start > 0) {
            // SetIDStart(n) lands on n + 1, so start 2 is reached with 1. Start 0 needs no jump,
            // as a new carousel begins there.
            carousel->SetIDStart(c.start - 1);
            Settle();
        }
        ASSERT_EQ(carousel->currentID, c.start);
        carousel->Turn(c.dir);
        Settle();
        EXPECT_EQ(carousel->currentID, c.expected);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(items[static_cast<size_t>(i)]->activeSelf(), i == c.expected);
    }
}

TEST_F(CircleUITest, SetIDStartJumpsToTheItemAfterItsIdAndRefusesIdsOutOfRange) {
    Make(4);
    carousel->SetIDStart(-1);
    carousel->SetIDStart(4);  // there is no item 5
    EXPECT_TRUE(carousel->canMove);
    EXPECT_EQ(carousel->currentID, 0);
    carousel->SetIDStart(2);
    Settle();
    EXPECT_EQ(carousel->currentID, 3);
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false, false, true}));
}

TEST_F(CircleUITest, ASingleItemStaysShownWhenStepped) {
    Make(1);
    // With one item the step wraps to the same item, which is then both the one leaving and the
    // one entering; it must not end up hidden.
    carousel->GoRight();
    Settle();
    EXPECT_TRUE(items[0]->activeSelf());
    EXPECT_TRUE(carousel->canMove);
}

}  // namespace
