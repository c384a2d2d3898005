/*
 * Tests the language packs, from choosing and loading one to the captions that screens show. The
 * fixture writes three small packs with deliberate gaps, and most tests then set a stored index or
 * system language, call Start() and read texts. SetLanguage() loads a pack and raises
 * lang::OnChanged(), to which the caption components listen in order to rewrite their labels.
 * Because the language state is global, it is reset around each test. The tests at the end check
 * the shipped packs themselves.
 */
#include <gtest/gtest.h>

#include "platform/render/Font.h"
#include "platform/ui/UiBuild.h"
#include "progress/Localization.h"
#include "progress/ProgressFixture.h"
#include "support/ShippedContent.h"

namespace rb::testing {
namespace {

// Three small packs; the Russian one lacks "music" and the Vietnamese one "sound".
const char* kEn = R"({"back": "Back", "sound": "Sound", "music": "Music", "restart": "RESTART",
 "time": "Time", "highscorez": "Best: ", "selectlevel": "Campaign", "usehero": "Use",
 "killcampaign": "Defeat {0} enemies, {0} at least"})";
const char* kRu = R"({"back": "Назад", "sound": "Звук", "restart": "ЗАНОВО", "time": "Время",
 "highscorez": "Рекорд: ", "selectlevel": "Кампания", "usehero": "Выбрать"})";
const char* kVi = R"({"back": "Quay lại", "music": "Nhạc", "restart": "CHƠI LẠI", "time": "Thời gian",
 "highscorez": "Kỷ lục: ", "selectlevel": "Chiến dịch", "usehero": "Dùng"})";

// Advances by one character after a match, so overlapping matches count too. The text searched for
// must not be empty.
size_t Occurrences(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// Adds the packs to the progress fixture and captures the log. The files are written before
// lang::Reset(), so the first load after it finds them.
class Localization : public ProgressTest {
  protected:
    void SetUp() override {
        ProgressTest::SetUp();
        std::filesystem::create_directories(content() / "lang");
        WritePack(0, kEn);
        WritePack(1, kRu);
        WritePack(2, kVi);
        lang::Reset();
        log::SetCapture(true);
        log::ClearCaptured();
    }
    void TearDown() override {
        log::SetCapture(false);
        ProgressTest::TearDown();
        // The loaded texts belong to no fixture object and would otherwise reach the next test.
        lang::Reset();
    }
    void WritePack(int id, const std::string& text) {
        WriteFile(content() / "lang" / (std::string(lang::PackName(id)) + ".json"), text);
    }
    UiLabel* Label(const std::string& name) {
        GameObject* canvas = ui::CreateCanvas(engine->scene(), "UI " + name);
        // The label starts as "-", so a caption that was never written is recognisable.
        return ui::AddLabel(canvas, name, ui::Anchor::Center, {}, {400, 80}, "-");
    }
};

// The match takes "vi_VN" as well as a bare upper-case "RU". An unsupported or empty system
// language gives English.
TEST_F(Localization, FirstLaunchTakesTheSystemLanguageAndShowsItsTexts) {
    struct Case {
        const char* system;
        int stored;
        const char* back;
    };
    const Case cases[] = {
        {"vi_VN", 2, "Quay lại"}, {"de_DE", 0, "Back"}, {"RU", 1, "Назад"}, {"", 0, "Back"}};
    for (const auto& c : cases) {
        KeyValueStore::instance().DeleteAll();
        // Drops the pack of the previous case, as the loop starts the game several times.
        lang::Reset();
        GameData::SetSystemLanguage(c.system);
        Start();
        EXPECT_EQ(KeyValueStore::instance().GetInt("Language", -9), c.stored) << c.system;
        EXPECT_EQ(Text("back"), c.back) << c.system;
    }
}

TEST_F(Localization, AChoiceOnceStoredOutlivesTheSystemLanguage) {
    KeyValueStore::instance().SetInt("Language", 1);
    GameData::SetSystemLanguage("vi_VN");
    Start();
    EXPECT_EQ(Text("back"), "Назад");
    EXPECT_EQ(lang::Current(), 1);
}

// The indexes run from 0 to 2. The 9 is logged, then replaced as on a first launch, so ru_RU gives
// 1 and that is stored.
TEST_F(Localization, ADamagedStoredIndexIsReportedAndChosenAgain) {
    KeyValueStore::instance().SetInt("Language", 9);
    GameData::SetSystemLanguage("ru_RU");
    Start();
    EXPECT_NE(log::Captured().find("'Language' holds 9"), std::string::npos) << log::Captured();
    EXPECT_EQ(KeyValueStore::instance().GetInt("Language", -9), 1);
    EXPECT_EQ(Text("back"), "Назад");
}

TEST_F(Localization, AMissingTextFallsBackToEnglishThenToTheKeyLoggingOnce) {
    KeyValueStore::instance().SetInt("Language", 1);
    Start();
    // Asked three times, so that a warning repeated on each lookup would show in the counts below.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Text("music"), "Music");          // not in Russian
        EXPECT_EQ(Text("nosuchkey"), "nosuchkey");  // in no pack
    }
    const std::string logged = log::Captured();
    // The quotes are part of the search, so it counts the key as named in a warning.
    EXPECT_EQ(Occurrences(logged, "'music'"), 1u) << logged;
    EXPECT_EQ(Occurrences(logged, "'nosuchkey'"), 1u) << logged;
    EXPECT_EQ(Text("useHero"), "Выбрать");  // the pack's keys are lower case
    EXPECT_EQ(GameData::Text("sound"), "Звук");
}

// The value is put in for each {0} in one pass over the pattern; text that came in with a value is
// not searched.
TEST_F(Localization, EveryPlaceholderOfAPatternGetsTheValue) {
    Start();
    EXPECT_EQ(TextFormat("killcampaign", 20), "Defeat 20 enemies, 20 at least");
    EXPECT_EQ(lang::Format("{0}{0}", "{0}"), "{0}{0}");  // a value holding the marker is not expanded again
    EXPECT_EQ(lang::Format("no marker", "7"), "no marker");
}

// The last broken pack but one is valid JSON with a number where a text belongs, and it is refused
// as a whole like the others.
TEST_F(Localization, ABrokenPackKeepsTheTextsLoadedBefore) {
    const char* broken[] = {"", "{\"back\": ", "[\"Back\"]", "{\"back\": 3}", "   "};
    for (const char* text : broken) {
        // Puts each round back to Russian loaded from a good file before the broken one is tried.
        lang::Reset();
        WritePack(2, text);
        KeyValueStore::instance().SetInt("Language", 1);
        Start();
        ASSERT_EQ(Text("back"), "Назад");
        // Only what SetLanguage() logs should count below.
        log::ClearCaptured();
        data->SetLanguage(2);
        EXPECT_EQ(lang::Current(), 1) << text;
        EXPECT_EQ(Text("back"), "Назад") << text;
        EXPECT_NE(log::Captured().find("langVietnamese"), std::string::npos) << text;
    }
}

// With no earlier texts to keep, English is loaded. The language in use is then 0 while the stored
// index remains 1.
TEST_F(Localization, ABrokenPackAtFirstStartShowsEnglish) {
    WritePack(1, "{not json");
    KeyValueStore::instance().SetInt("Language", 1);
    Start();
    EXPECT_EQ(lang::Current(), 0);
    EXPECT_EQ(Text("back"), "Back");
    EXPECT_EQ(KeyValueStore::instance().GetInt("Language", -9), 1);  // the player's choice stays
}

TEST_F(Localization, WithNoPackAtAllScreensShowTheKeys) {
    // Packs are looked for in two places, so both must go before Start().
    std::filesystem::remove_all(content() / "lang");
    std::filesystem::remove(content() / "langEnglish.json");
    Start();
    EXPECT_EQ(lang::Current(), -1);
    EXPECT_EQ(Text("back"), "back");
    // Callers still get a JSON object to look into, not a null value.
    EXPECT_TRUE(GameData::UsingLanguage().is_object());
}

TEST_F(Localization, PacksInTheOlderFlatPlaceAreStillRead) {
    std::filesystem::remove_all(content() / "lang");  // the fixture's flat English pack remains
    Start();
    EXPECT_EQ(lang::Current(), 0);
    ASSERT_TRUE(data->GetMap(0, 0));
    EXPECT_EQ(data->GetMap(0, 0)->missions[0].missionText, "Kill all enemies");
}

TEST_F(Localization, CyclingWrapsAtBothEndsAndStoresTheChoice) {
    struct Case {
        int from, step, to;
        const char* back;
    };
    // The step is added and wrapped over the 3 languages: 2 + 1 gives 0, and 0 - 1 gives 2.
    const Case cases[] = {{0, 1, 1, "Назад"}, {2, 1, 0, "Back"}, {0, -1, 2, "Quay lại"}, {1, -1, 0, "Back"}};
    Start();
    for (const auto& c : cases) {
        data->SetLanguage(c.from);
        EXPECT_EQ(data->CycleLanguage(c.step), c.to);
        EXPECT_EQ(data->Language(), c.to);
        EXPECT_EQ(Text("back"), c.back);
    }
    // The wrap now happens at 2, so 1 + 1 gives 0 although a third pack exists.
    data->languageList.resize(2);  // fewer names than packs: only those are offered
    data->SetLanguage(1);
    EXPECT_EQ(data->CycleLanguage(1), 0);
}

TEST_F(Localization, SettingAnUnknownLanguageChangesNothing) {
    Start();
    data->SetLanguage(1);
    int events = 0;
    int id = lang::OnChanged().Add([&](int) { ++events; });
    // 3 is the first index past the end. None of these may raise the event, even though the
    // language would stay the same.
    for (int bad : {-1, 3, 42}) data->SetLanguage(bad);
    // The handler refers to a local variable, so it must be removed before the test ends.
    lang::OnChanged().Remove(id);
    EXPECT_EQ(events, 0);
    EXPECT_EQ(data->Language(), 1);
    EXPECT_EQ(Text("back"), "Назад");
}

TEST_F(Localization, TheChangeEventComesAfterTheNewPackIsInPlace) {
    Start();
    std::vector<std::pair<int, std::string>> seen;
    // The handler looks up a text during the event, which would still be in the old language if
    // the event came first.
    int id = lang::OnChanged().Add([&](int l) { seen.push_back({l, Text("back")}); });
    data->SetLanguage(2);
    data->SetLanguage(0);
    lang::OnChanged().Remove(id);
    EXPECT_EQ(seen, (std::vector<std::pair<int, std::string>>{{2, "Quay lại"}, {0, "Back"}}));
}

TEST(LocalizationCase, TxtshowLowersAllAndRaisesTheFirstLetter) {
    // Tags in square brackets are skipped before the first letter is looked for. In "3 LIVES" the
    // first character is a digit, so nothing is raised. The stray byte is a literal of its own
    // because a hex escape would otherwise swallow the A and B after it.
    const std::pair<const char*, const char*> cases[] = {
        {"RESTART", "Restart"},
        {"gAME pAUSED", "Game paused"},
        {"x", "X"},
        {"", ""},
        {"ЗАНОВО", "Заново"},
        {"ёЛКА", "Ёлка"},
        {"TIẾP TỤC", "Tiếp tục"},
        {"đANG DÙNG ƯU ĐÃI ƠN", "Đang dùng ưu đãi ơn"},
        {"[b]MENU", "[b]Menu"},
        {"[FFFD00FF]ÂM THANH[-]", "[FFFD00FF]Âm thanh[-]"},
        {"3 LIVES", "3 lives"},
        {"\xff"
         "AB",
         "\xff"
         "ab"},  // a stray byte is kept, the rest still lowered
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(lang::Txtshow(in), out) << in;
}

TEST(LocalizationCase, CycleWrapsAnyStep) {
    // Each row is index, step, count and result. 1 - 4 = -3 wraps to 0, an index of 5 is brought
    // back to 2 even without a step, and a count of 0 gives 0.
    const int cases[][4] = {{0, 1, 3, 1},  {2, 1, 3, 0}, {0, -1, 3, 2},
                            {1, -4, 3, 0}, {5, 0, 3, 2}, {1, 1, 0, 0}};
    for (const auto& c : cases) EXPECT_EQ(lang::Cycle(c[0], c[1], c[2]), c[3]) << c[0] << " " << c[1];
}

// One pack text can be shown in different forms: "restart" appears as "Restart" on one label and
// as "[b]RESTART" on another.
TEST_F(Localization, CaptionsAreWrittenAtStartAndOnEveryChange) {
    Start();
    auto* holder = engine->scene().CreateObject("Captions");
    auto* captions = holder->AddComponent<IngameMultiLanguage>();
    UiLabel* pause = Label("lbreplaypause");
    UiLabel* post = Label("lbreplaypost");
    UiLabel* time = Label("lbtime");
    UiLabel* own = Label("own");
    EXPECT_TRUE(captions->Bind("lbreplaypause", pause));
    EXPECT_TRUE(captions->Bind("lbreplaypost", post));
    EXPECT_TRUE(captions->Bind("lbtime", time));
    captions->Add(own, "sound");
    std::vector<std::string> banner;
    captions->endlessKillSpine = [&](const std::string& a) { banner.push_back(a); };
    // The first frame starts the component, which writes its captions. The labels were bound
    // before that.
    engine->Frame(1.0f / 60);
    EXPECT_EQ(pause->text, "Restart");
    EXPECT_EQ(post->text, "[b]RESTART");
    EXPECT_EQ(time->text, "[b]Time:");
    EXPECT_EQ(own->text, "Sound");

    // No frame follows: the labels are rewritten inside the change event.
    data->SetLanguage(2);
    EXPECT_EQ(pause->text, "Chơi lại");
    EXPECT_EQ(post->text, "[b]CHƠI LẠI");
    EXPECT_EQ(time->text, "[b]Thời gian:");
    EXPECT_EQ(own->text, "Sound");  // English where the pack has none
    // One call came from the start and one from the change, each with the attachment for its
    // language.
    EXPECT_EQ(banner, (std::vector<std::string>{"Text/eng", "Text/vn"}));
}

// Counts the handlers of the global event. One left behind would be called for a screen that is
// gone.
TEST_F(Localization, AGoneScreenStopsListening) {
    Start();
    size_t before = lang::OnChanged().Count();
    auto* holder = engine->scene().CreateObject("Captions");
    auto* captions = holder->AddComponent<SelectLvMultiLanguage>();
    UiLabel* title = Label("NameScene");
    captions->Bind("NameScene", title);
    engine->Frame(1.0f / 60);
    EXPECT_EQ(lang::OnChanged().Count(), before + 1);
    // The screen still holds this label when the language changes next.
    Destroy(title->gameObject());  // a label dropped before its screen
    engine->Frame(1.0f / 60);
    data->SetLanguage(1);  // must skip the dead label
    Destroy(holder);
    engine->Frame(1.0f / 60);
    EXPECT_EQ(lang::OnChanged().Count(), before);

    // A screen still open when its scene goes away lets go as well.
    engine->scene().CreateObject("Open")->AddComponent<MenuMultiLanguage>();
    engine->Frame(1.0f / 60);
    EXPECT_EQ(lang::OnChanged().Count(), before + 1);
    // Destroys the engine with its scene, so nothing of the scene may be used after this.
    engine.reset();
    EXPECT_EQ(lang::OnChanged().Count(), before);
}

TEST_F(Localization, UnknownCaptionNamesAreRefusedWithAWarning) {
    Start();
    auto* captions = engine->scene().CreateObject("Captions")->AddComponent<SelectPlayerMultiLanguage>();
    // An unknown name returns false. A null label returns true, whatever the name, but is not
    // counted as bound.
    EXPECT_FALSE(captions->Bind("lbNoSuch", Label("x")));
    EXPECT_NE(log::Captured().find("lbNoSuch"), std::string::npos);
    EXPECT_TRUE(captions->Bind("none", static_cast<UiLabel*>(nullptr)));  // the screen left it out
    EXPECT_EQ(captions->BoundCount(), 0u);
}

// This caption is pack text followed by a number, and both parts must be there again after a
// change of language.
TEST_F(Localization, TheHomeBestScoreFollowsItsCaption) {
    Start();
    data->SetEndlessBest(37);
    auto* captions = engine->scene().CreateObject("Captions")->AddComponent<MenuNewMultiLanguage>();
    UiLabel* best = Label("txtbestscore");
    captions->Bind("txtbestscore", best);
    engine->Frame(1.0f / 60);
    EXPECT_EQ(best->text, "Best: 37");
    data->SetLanguage(1);
    EXPECT_EQ(best->text, "Рекорд: 37");
}

TEST_F(Localization, CaptionsFromATemplateFindTheirLabelsByPath) {
    Start();
    GameObject* canvas = ui::CreateCanvas(engine->scene(), "Menu");
    UiButton* back = ui::AddButton(canvas, "Back", ui::Anchor::Center, {}, {200, 80}, "-");
    UiLabel* title = ui::AddLabel(canvas, "Title", ui::Anchor::Center, {}, {200, 80}, "-");
    auto* captions = canvas->AddComponent<MenuMultiLanguage>();
    // "labels" ties the screen's own captions to label paths, and "captions" adds further ones.
    // The path "Nowhere" and the entry without a label are there to be reported while the rest
    // still works.
    captions->Configure(nlohmann::json::parse(R"({"labels": {"lbbackworld": "Back", "lbsound": "Nowhere"},
        "captions": [{"label": "Title", "key": "selectlevel", "form": "bold", "suffix": "!"}, {"key": "x"}]})"));
    engine->Frame(1.0f / 60);
    // The path names a button, and the text goes to the label inside it.
    EXPECT_EQ(back->label->text, "Back");
    EXPECT_EQ(title->text, "[b]Campaign!");
    const std::string logged = log::Captured();
    EXPECT_NE(logged.find("'Nowhere'"), std::string::npos) << logged;
    EXPECT_NE(logged.find("\"label\""), std::string::npos) << logged;
}

TEST(LocalizationTables, EveryScreenCaptionHasAKeyInThePacks) {
    const auto keys = lang::Keys();
    // Takes the key by value and lowers it, since the packs hold lower-case keys.
    auto known = [&](std::string k) {
        for (auto& c : k) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return std::find(keys.begin(), keys.end(), k) != keys.end();
    };
    MenuNewMultiLanguage home;
    MenuMultiLanguage menu;
    SelectLvMultiLanguage chapters;
    SelectPlayerMultiLanguage fighters;
    IngameMultiLanguage match;
    for (const MultiLanguage* screen :
         std::initializer_list<const MultiLanguage*>{&home, &menu, &chapters, &fighters, &match}) {
        EXPECT_FALSE(screen->Table().empty());
        for (const auto& e : screen->Table()) EXPECT_TRUE(known(e.key)) << e.field << " " << e.key;
    }
    EXPECT_EQ(IngameMultiLanguage::KillBannerAttachment(1), "Text/rus");
    // 3 is past the last language and gives an empty name.
    EXPECT_EQ(IngameMultiLanguage::KillBannerAttachment(3), "");
}

TEST(LocalizationContent, TheShippedPacksAreCompleteAndConsistent) {
    auto issues = lang::CheckPacks(RAGBRAWL_SOURCE_DIR "/content");
    // One failure for each issue, so a single run lists them all.
    for (const auto& i : issues) ADD_FAILURE() << i.ToString();
}

TEST(LocalizationContent, TheCheckFindsWhatIsWrongWithAPack) {
    TempFolder folder;
    std::filesystem::create_directories(folder.path() / "lang");
    // English complete; Russian with a lost placeholder, an upper-case key, a key English lacks and
    // a missing one; Vietnamese absent.
    nlohmann::json en = nlohmann::json::object();
    // Builds English from the full key list, with a placeholder in "mapsurvive" for the Russian
    // pack to lose.
    for (const char* k : lang::Keys())
        en[k] = std::string("text of ") + k + (std::string(k) == "mapsurvive" ? " {0}" : "");
    nlohmann::json ru = en;
    ru["mapsurvive"] = "Продержитесь";
    ru.erase("back");
    ru["Sound"] = "Звук";
    ru["extra"] = "лишнее";
    WriteFile(folder.path() / "lang" / "langEnglish.json", en.dump());
    WriteFile(folder.path() / "lang" / "langRussian.json", ru.dump());
    std::vector<std::string> found;
    for (const auto& i : lang::CheckPacks(folder.path().string())) found.push_back(i.document + " " + i.path);
    // An entry is the document and the path in it. The missing Vietnamese pack has no path, so its
    // entry ends in a space.
    const std::vector<std::string> expected = {"langRussian Sound", "langVietnamese ", "langRussian back",
                                               "langRussian extra", "langRussian mapsurvive"};
    // Looks each entry up, so the order of the findings does not matter.
    for (const auto& e : expected) EXPECT_NE(std::find(found.begin(), found.end(), e), found.end()) << e;
    // rfind from position 0 matches only at the start: no finding may be laid to English, the pack
    // the others are measured against.
    for (const auto& f : found) EXPECT_EQ(f.rfind("langEnglish", 0), std::string::npos) << f;
}

TEST(LocalizationContent, TheInterfaceFontDrawsEveryShippedText) {
    FontSet& fonts = ui::Fonts();
    // Without a font there is nothing to measure, so the test is skipped and not failed.
    if (!fonts.available()) GTEST_SKIP() << "no system font installed";
    for (int id = 0; id < lang::kCount; ++id) {
        // The last argument turns exceptions off. Bad JSON then gives a discarded value, which the
        // is_object() check catches by pack name.
        auto pack = nlohmann::json::parse(
            test::ShippedContent("lang/" + std::string(lang::PackName(id)) + ".json"), nullptr, false);
        ASSERT_TRUE(pack.is_object()) << lang::PackName(id);
        for (auto it = pack.begin(); it != pack.end(); ++it)
            for (bool bold : {false, true})
                EXPECT_TRUE(fonts.Covers(it->get<std::string>(), bold))
                    << lang::PackName(id) << " " << it.key();
    }
}

}  // namespace
}  // namespace rb::testing
