// Home says so when progress is not reaching the save file, and says nothing while it is.
#include <filesystem>

#include "menus/SaveNotice.h"
#include "platform/ui/UiLabel.h"
#include "progress/GameData.h"
#include "progress/Localization.h"
#include "progress/ProgressFixture.h"
#include "support/GameFixture.h"

using namespace rb;

namespace {

class SaveNoticeTest : public rb::test::GameTest {
  protected:
    rb::testing::TempFolder folder;
    std::filesystem::path db() const { return folder.path() / "progress.db"; }

    SaveNotice* LoadHome() {
        GameData::SetSystemLanguage("en_GB");
        engine->LoadScene("Home");
        engine->Frame(0);
        engine->Frame(0);
        return scene().FindObjectOfType<SaveNotice>();
    }
    static bool Shown(SaveNotice* n) {
        GameObject* plate = n ? n->plate.get() : nullptr;
        return plate && plate->activeInHierarchy();
    }
    static std::string TextOf(SaveNotice* n) {
        UiLabel* l = n ? n->label.get() : nullptr;
        return l ? l->text : "<none>";
    }
};

}  // namespace

TEST_F(SaveNoticeTest, HiddenWhileSaving) {
    KeyValueStore::Open(db().string());
    SaveNotice* notice = LoadHome();
    ASSERT_NE(notice, nullptr);
    EXPECT_FALSE(Shown(notice));
}

TEST_F(SaveNoticeTest, ShownInTheGamesLanguageWhenTheFileCannotBeUsed) {
    std::filesystem::create_directories(db());  // a folder where the file should be: cannot be opened
    log::SetLevel(LogLevel::Silent);
    KeyValueStore::Open(db().string());
    log::SetLevel(LogLevel::Info);
    ASSERT_FALSE(KeyValueStore::instance().saving());
    SaveNotice* notice = LoadHome();
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(Shown(notice));
    EXPECT_EQ(TextOf(notice), "[b]" + Text("savefailed"));
    EXPECT_EQ(TextOf(notice), "[b]Progress can't be saved right now");
    GameData::Instance()->SetLanguage(1);
    engine->Frame(0.02f);
    EXPECT_EQ(TextOf(notice), "[b]Сейчас прогресс не сохраняется");
    GameData::Instance()->SetLanguage(0);
}

// Saving that starts to fail during the run shows the notice; once a flush gets the held values
// into the file it goes again.
TEST_F(SaveNoticeTest, ComesWithAFailedWriteAndGoesWhenTheRetrySucceeds) {
    KeyValueStore::Open(db().string());
    SaveNotice* notice = LoadHome();
    ASSERT_NE(notice, nullptr);
    KeyValueStore& store = KeyValueStore::instance();
    log::SetLevel(LogLevel::Silent);
    store.SetPageLimitForTesting(1);
    GameData::Instance()->AddCoin(25);
    store.SetString("LevelStars", std::string(8000, '1'));
    engine->Frame(0.02f);
    EXPECT_TRUE(Shown(notice));
    store.SetPageLimitForTesting(1 << 20);
    store.Flush();
    log::SetLevel(LogLevel::Info);
    engine->Frame(0.02f);
    EXPECT_FALSE(Shown(notice));
    EXPECT_EQ(GameData::Instance()->Coin(), 25);
}
