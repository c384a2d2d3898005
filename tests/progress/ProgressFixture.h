/*
 * Gives each progress test a private world to run in: a temporary folder holding small content
 * documents and a save database, with the program-wide content path and key-value store pointed at
 * them. Start then builds a new Engine with a GameData component on top. The store stays open
 * between calls to Start, so a test can call it twice to see what survives a restart. TearDown
 * undoes the setup in reverse: first the engine, then the store, then the path.
 */
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/store/KeyValueStore.h"
#include "progress/GameConfig.h"
#include "progress/GameData.h"

namespace rb::testing {

// Two worlds (3 levels, then 2) and a catalogue; small enough to read at a glance.
inline const char* kTwoWorlds = R"([
 [
  {"prefab": "4-9-4", "time": 60, "star": [{"sid": 0, "number": 0}, {"sid": 2, "number": 50}, {"sid": 3, "number": 60}],
   "players": [{"color": "FF8000", "costume": 1, "weapon": -1, "positionid": 0, "hp": 150}],
   "boss": [{"status": 1, "order": 0, "color": "000000", "costume": 0, "weapon": -1, "positionid": -1, "hp": 50, "difficult": 1, "money": 10}],
   "weapons": [{"wid": 2, "positionid": 1}]},
  {"prefab": "1", "time": 60, "star": [{"sid": 0, "number": 0}, {"sid": 1, "number": 0}, {"sid": 5, "number": 3}],
   "players": [{"color": "FFFFFF", "costume": 0, "weapon": -1, "positionid": -1, "hp": 100}],
   "boss": [{"status": 1, "order": 0, "color": "000000", "costume": 0, "weapon": -1, "positionid": -1, "hp": 50, "difficult": 1, "money": 10}],
   "weapons": []},
  {"prefab": "2", "time": 60, "star": [{"sid": 0, "number": 0}, {"sid": 1, "number": 0}, {"sid": 4, "number": 30}],
   "players": [{"color": "FFFFFF", "costume": 0, "weapon": -1, "positionid": -1, "hp": 100}],
   "boss": [{"status": 1, "order": 0, "color": "000000", "costume": 0, "weapon": -1, "positionid": -1, "hp": 50, "difficult": 1, "money": 10}],
   "weapons": []}
 ],
 [
  {"prefab": "3", "time": 60, "star": [{"sid": 0, "number": 0}, {"sid": 1, "number": 0}, {"sid": 1, "number": 0}],
   "players": [{"color": "FFFFFF", "costume": 0, "weapon": -1, "positionid": -1, "hp": 100}],
   "boss": [{"status": 1, "order": 0, "color": "000000", "costume": 0, "weapon": -1, "positionid": -1, "hp": 50, "difficult": 1, "money": 10}],
   "weapons": []},
  {"prefab": "3", "time": 60, "star": [{"sid": 0, "number": 0}, {"sid": 1, "number": 0}, {"sid": 1, "number": 0}],
   "players": [{"color": "FFFFFF", "costume": 0, "weapon": -1, "positionid": -1, "hp": 100}],
   "boss": [{"status": 1, "order": 0, "color": "000000", "costume": 0, "weapon": -1, "positionid": -1, "hp": 50, "difficult": 1, "money": 10}],
   "weapons": []}
 ]
])";

// Booster ids equal their positions in the list, as the catalogue expects. Hero -1 costs nothing
// and has equal base and maximum values, while hero 3 has a price and room for upgrades: its
// health upgrade starts at 500 and rises by 250 a level.
inline const char* kShop = R"({
 "worlds": [{"id": 1, "price": 1500}, {"id": 2, "price": 2500}],
 "boosters": [{"id": 0, "price": 150}, {"id": 1, "price": 160}, {"id": 2, "price": 200}, {"id": 3, "price": 100}],
 "heroes": [
  {"id": -1, "coin": 0, "video": 0, "healthupgrade": 0, "healthupgradeinc": 0, "damageupgrade": 0, "damageupgradeinc": 0, "health": 100, "maxhealth": 100, "damage": 1, "maxdamage": 1},
  {"id": 3, "coin": 4200, "video": 10, "healthupgrade": 500, "healthupgradeinc": 250, "damageupgrade": 400, "damageupgradeinc": 100, "health": 95, "maxhealth": 200, "damage": 3, "maxdamage": 10}
 ]
})";

// One text for each mission type used in the levels above; {0} is where the mission's number goes.
inline const char* kEnglish = R"({"mapkillall": "Kill all enemies", "mapnobooster": "Use no booster",
 "maphealthleft": "Keep over {0}% health", "mapdonein": "Win within {0}s", "mapsurvive": "Survive {0}s",
 "mapkillnum": "Kill {0} enemies"})";

inline void WriteFile(const std::filesystem::path& p, const std::string& text) {
    // Binary mode keeps line ends as written. The stream is a temporary, so the file is flushed
    // and closed before the function returns and can be read straight away. An existing file is
    // replaced, which lets a test swap a document before Start.
    std::ofstream(p, std::ios::binary) << text;
}

// A fresh folder with its own save database and content documents, removed afterwards.
class TempFolder {
  public:
    TempFolder() {
        // mkdtemp overwrites the six X's in place with a unique suffix, so it needs a writable
        // string that ends in them.
        std::string tmpl = (std::filesystem::temp_directory_path() / "ragbrawl-test-XXXXXX").string();
        path_ = mkdtemp(tmpl.data());
    }
    ~TempFolder() {
        std::error_code ec;
        // The error_code overload reports trouble through ec instead of throwing, which a
        // destructor must not do.
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// GoogleTest makes a new fixture object for every test, so neither folder nor database is shared
// between tests.
class ProgressTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Must come before the WriteFile calls, since opening a file does not create its folder.
        std::filesystem::create_directories(content());
        WriteFile(content() / "MapData.json", kTwoWorlds);
        WriteFile(content() / "ShopData.json", kShop);
        WriteFile(content() / "langEnglish.json", kEnglish);
        // Program-wide state that outlives this object, so TearDown has to set it back.
        Paths::contentDir = content().string();
        // Opened once per test and not again in Start; a second Start therefore finds what the
        // first run saved.
        KeyValueStore::Open(dbPath().string());
        GameData::SetSystemLanguage("en_GB");
    }
    void TearDown() override {
        // The engine goes before the store is closed, so that no game object outlives the store it
        // may still use.
        engine.reset();
        KeyValueStore::Close();
        Paths::contentDir = "content";
    }
    // Starts the game's progress object the way the first scene does.
    GameData& Start() {
        engine.reset();  // the previous run's objects go first, as when the game quits
        // Without the reset above, the new engine would be built while the old one was still
        // alive, because assignment destroys the old object last.
        engine = std::make_unique<Engine>();
        data = engine->scene().CreateObject("GameData")->AddComponent<GameData>();
        return *data;
    }
    std::filesystem::path content() const { return folder.path() / "content"; }
    std::filesystem::path dbPath() const { return folder.path() / "progress.db"; }
    // Reads the store directly, past GameData, to show what was really saved. The "<absent>"
    // fallback tells a missing key from one stored as an empty string.
    std::string Stored(const std::string& key) {
        return KeyValueStore::instance().GetString(key, "<absent>");
    }

    // Declared first and so destroyed last, after the engine.
    TempFolder folder;
    std::unique_ptr<Engine> engine;
    // Not owned: it belongs to the engine's scene. The next Start or TearDown ends its life, and
    // that of references returned earlier.
    GameData* data = nullptr;
};

}  // namespace rb::testing
