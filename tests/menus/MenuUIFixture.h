/*
 * Builds a menu scene for a test over a temporary copy of the content and hands the test pointers
 * to what stands in it. SetUp writes that folder, points Paths::contentDir at it and registers
 * "menuTest"; Load enters the scene, so it comes after SetUp and before the pointers are used.
 * Load may be called again for a second visit, which finds the kept GameConfig and GameData
 * instead of creating them. The stub match scenes append their names to loads, so a test sees
 * which match was started without running it.
 */
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "menus/DailyMissionPanel.h"
#include "menus/LuckySpinUI.h"
#include "menus/MenuUI.h"
#include "platform/core/Engine.h"
#include "platform/core/Paths.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/UiBuild.h"
#include "progress/DailyMission.h"
#include "progress/GameConfig.h"
#include "progress/GameData.h"
#include "progress/Localization.h"
#include "sound/GameMusicPlayer.h"
#include "support/GameFixture.h"
#include "widgets/MenuLinks.h"

namespace rb::test {

// The menu scene over the shipped content, with a date the test sets.
class MenuTest : public GameTest {
  protected:
    // The date source set in SetUp reads this field at each call, so a test can change the day by
    // assigning to it.
    Date today{10, 3, 2024};
    MenuUI* ui = nullptr;
    LuckySpinUI* spin = nullptr;
    DailyMissionPanel* missions = nullptr;
    GameData* gd = nullptr;
    GameConfig* cfg = nullptr;

    std::filesystem::path content;
    std::vector<std::string> loads;  // the scenes a fade loaded

    void SetUp() override {
        GameTest::SetUp();
        // The shipped content with three worlds of 10, 5 and 3 levels.
        namespace fs = std::filesystem;
        // Read before contentDir is redirected below, since the copies come from the folder it
        // names now.
        const fs::path shipped = Paths::contentDir;
        std::string tmpl = (fs::temp_directory_path() / "ragbrawl-menu-XXXXXX").string();
        // mkdtemp writes the final name over the XXXXXX in tmpl itself, hence the non-const
        // string.
        content = mkdtemp(tmpl.data());
        fs::copy(shipped / "lang", content / "lang", fs::copy_options::recursive);
        fs::copy_file(shipped / "ShopData.json", content / "ShopData.json");
        nlohmann::json maps = nlohmann::json::parse(std::ifstream(shipped / "MapData.json"));
        nlohmann::json w = maps.at(0);
        // The first world must have at least 5 levels, or begin() + 5 would run past its end.
        nlohmann::json three = nlohmann::json::array(
            {w, nlohmann::json(w.begin(), w.begin() + 5), nlohmann::json(w.begin(), w.begin() + 3)});
        std::ofstream(content / "MapData.json") << three.dump();
        Paths::contentDir = content.string();
        // The scenes the menu starts only record that they were asked for.
        for (const char* name : {"gameplay", "tutorial"})
            engine->RegisterScene(name, [this, n = std::string(name)](Scene&) { loads.push_back(n); });
        daily::SetDateSource([this] { return today; });
        daily::SetMissions(daily::DefaultMissions());
        engine->RegisterScene("menuTest", [](Scene& s) {
            if (!Engine::current().FindPersistent<GameConfig>())
                s.CreateObject("GameConfig")->AddComponent<GameConfig>();
            if (!Engine::current().FindPersistent<GameData>())
                s.CreateObject("GameData")->AddComponent<GameData>();
            BuildMenuUIScene(s);
        });
    }
    void TearDown() override {
        // The lambda holds this fixture's address and must be gone before the fixture is.
        daily::SetDateSource(nullptr);
        daily::SetMissions(daily::DefaultMissions());
        // A test's lambda here may refer to locals that no longer exist.
        menus::openHeroShop.fn = nullptr;
        GameTest::TearDown();
        std::error_code ec;
        // With an error code given, a failed removal does not throw.
        std::filesystem::remove_all(content, ec);
    }
    // Loads the menu and runs its first frame.
    void Load() {
        engine->LoadScene("menuTest");
        engine->Frame(0);
        engine->Frame(0);
        ui = MenuUI::Instance();
        spin = LuckySpinUI::Instance();
        missions = DailyMissionPanel::Instance();
        gd = GameData::Instance();
        cfg = GameConfig::Instance();
        ASSERT_NE(ui, nullptr);
        ASSERT_NE(spin, nullptr);
        ASSERT_NE(missions, nullptr);
        ASSERT_NE(gd, nullptr);
    }
    void Frames(int n, float dt = 1.0f / 60) {
        for (int i = 0; i < n; ++i) engine->Frame(dt);
    }
    static bool Shown(const Ref<UiRect>& r) { return r && r->gameObject()->activeInHierarchy(); }
    // Switched on itself, whether or not the screen holding it is open.
    static bool On(const Ref<UiRect>& r) { return r && r->gameObject()->activeSelf(); }
    // A missing label gives a text that fails the comparison instead of a null access.
    static std::string TextOf(const Ref<UiLabel>& l) { return l ? l->text : "<none>"; }
    KeyValueStore& store() { return KeyValueStore::instance(); }
};

}  // namespace rb::test
