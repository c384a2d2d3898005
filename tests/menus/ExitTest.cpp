#include <gtest/gtest.h>

#include "menus/MenuUI.h"
#include "platform/core/Engine.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiWindow.h"
#include "support/GameFixture.h"

using namespace rb;

namespace {

class ExitTest : public test::GameTest {};

// On this platform the game may quit itself: the options window has the button, and it ends the
// run the way closing the window does (the app then flushes the store).
TEST_F(ExitTest, TheExitButtonAsksTheAppToQuit) {
    ASSERT_TRUE(MenuUI::CanQuit());
    engine->LoadScene("menu");
    engine->Frame(0);
    engine->Frame(0);
    MenuUI* ui = MenuUI::Instance();
    ASSERT_NE(ui, nullptr);
    UiButton* exit = nullptr;
    for (UiButton* b : scene().FindObjectsOfType<UiButton>(true))
        if (b->traceName == "options.exit") exit = b;
    ASSERT_NE(exit, nullptr);
    EXPECT_FALSE(engine->quitRequested());
    exit->onClick.Raise();
    EXPECT_TRUE(engine->quitRequested());
    EXPECT_EQ(Events("quit").size(), 1u);
}

}  // namespace
