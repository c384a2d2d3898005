/*
 * Exercises saved player progress: what a new save reads as, how writes are clamped and encoded,
 * and how damaged rows and absent documents are survived. Most tests call Start() for the running
 * GameData, act through it or the static GameConfig calls, and then check the getter, the text
 * that reached the KeyValueStore, or both. Content files, stored settings and the system language
 * that a start must react to are put in place before Start(), while damaged rows are written into
 * the database of a running game. The last tests cover shuffling, screen size and music volume.
 */
#include <sqlite3.h>

#include <functional>

#include "progress/ListExtender.h"
#include "progress/ProgressFixture.h"

using namespace rb;
using rb::testing::ProgressTest;

namespace {

// Writes a row straight into the save database, bypassing the game, the way a damaged file or an
// old version could have left it.
void RawWrite(const std::string& db, const std::string& key, int type, const std::string& value) {
    // A failed ASSERT returns from this helper only, so the calling test goes on after it.
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &h), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    // The value is bound as text whatever the type column says, so a row can claim to be an
    // integer and still hold "12abc".
    ASSERT_EQ(sqlite3_prepare_v2(h, "INSERT OR REPLACE INTO kv(key, type, value) VALUES(?1, ?2, ?3);", -1,
                                 &st, nullptr),
              SQLITE_OK);
    // SQLITE_TRANSIENT has SQLite take its own copy of the text, and the length of -1 measures it
    // up to the first zero byte.
    sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(st, 2, type);
    sqlite3_bind_text(st, 3, value.c_str(), -1, SQLITE_TRANSIENT);
    // SQLITE_DONE is the result of a statement that yields no rows. This is an EXPECT, so the
    // statement and the connection are still closed when it fails.
    EXPECT_EQ(sqlite3_step(st), SQLITE_DONE);
    // The statement goes first: sqlite3_close refuses with SQLITE_BUSY while a prepared statement
    // is still open.
    sqlite3_finalize(st);
    sqlite3_close(h);
}

}  // namespace

// Reads a save in which no progress has been written. Each getter has to supply its own default,
// and those differ: a booster starts at 1, coins at 0, and the tutorial stage and the hero in use
// at -1.
TEST_F(ProgressTest, FreshInstallDefaults) {
    GameData& gd = Start();
    struct Case {
        const char* what;
        std::function<int()> read;
        int expected;
    };
    // Booleans are cast to int so that flags and numbers share one table. Level 0-0 is open
    // although nothing has been unlocked yet.
    const Case cases[] = {
        {"coins", [&] { return gd.Coin(); }, 0},
        {"heal boosters", [&] { return gd.HealBooster(); }, 1},
        {"shield boosters", [&] { return gd.ShieldBooster(); }, 1},
        {"buff boosters", [&] { return gd.BuffBooster(); }, 1},
        {"weapon boosters", [&] { return gd.WeaponBooster(); }, 1},
        {"level 0-0 open", [&] { return int(gd.CheckHasLevel(0, 0)); }, 1},
        {"level 0-1 open", [&] { return int(gd.CheckHasLevel(0, 1)); }, 0},
        {"world 1 owned", [&] { return int(gd.CheckHasWorld(1)); }, 0},
        {"stars of 0-0", [&] { return gd.GetLevelStar(0, 0); }, 0},
        {"tutorial stage", [&] { return gd.Tutorial(); }, -1},
        {"tutorial first time done", [&] { return int(gd.FirstTutorialDone()); }, 1},
        {"endless best", [&] { return gd.EndlessBest(); }, 0},
        {"daily mission stage", [&] { return gd.DailyMissionLastStage("HIT_HEAD"); }, -1},
        {"hero in use", [] { return GameConfig::UsingHero(); }, -1},
        {"control style", [] { return GameConfig::Control(); }, 1},
        {"particles", [] { return int(GameConfig::Particles()); }, 1},
        {"campaign world", [] { return GameConfig::CurrentHighestWorld(); }, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(c.read(), c.expected) << c.what;

    // The lists are not empty on a new save: prefab 0 and level 0-0 with no stars are there from
    // the start, while no hero is owned.
    EXPECT_EQ(gd.PrefabUnlocks(), std::vector<int>{0});
    EXPECT_EQ(gd.LevelStars(), (std::vector<LevelStar>{{0, 0, 0}}));
    EXPECT_TRUE(gd.HeroUnlocks().empty());
    // 18.12.1995 is the date read when none is stored; the test of damaged values below gets the
    // same one back.
    EXPECT_EQ(gd.CurrentDailyBonus(), (DailyBonus{{18, 12, 1995}, 0}));
    EXPECT_EQ(gd.DailyMissionDay(), (Date{18, 12, 1995}));
    // Absence is kept apart from zero here: no countdown has been stored, which is not the same as
    // a countdown that has run out.
    EXPECT_FALSE(gd.GiftTimerSeconds().has_value());
    EXPECT_FLOAT_EQ(GameConfig::Sound(), 1.0f);
    EXPECT_FLOAT_EQ(GameConfig::Music(), 1.0f);
    // Chosen from the system language at the first start, and stored.
    EXPECT_EQ(KeyValueStore::instance().GetInt("Language", -9), 0);
}

TEST_F(ProgressTest, BoosterWritesBelowZeroStoreZero) {
    GameData& gd = Start();
    const char* keys[] = {"HealBooster", "ShieldBooster", "BuffBooster", "WeaponBooster"};
    for (int i = 0; i < 4; ++i) {
        gd.SetBooster(i, -5);
        // Read from the store with a fallback of -1, so a 0 proves that the row was written and
        // not merely left out.
        EXPECT_EQ(KeyValueStore::instance().GetInt(keys[i], -1), 0) << keys[i];
        EXPECT_EQ(gd.Booster(i), 0) << keys[i];  // not the default of 1
        gd.SetBooster(i, 3);
        EXPECT_EQ(gd.Booster(i), 3) << keys[i];
    }
    // The valid indexes are 0 to 3. One past the end gives 0, not the default of 1.
    EXPECT_EQ(gd.Booster(4), 0);
}

// A star count only rises: the later 1 does not replace the 3.
TEST_F(ProgressTest, SaveStarKeepsTheBest) {
    GameData& gd = Start();
    gd.SaveStar(0, 2, 3);
    gd.SaveStar(0, 2, 1);
    EXPECT_EQ(gd.GetLevelStar(0, 2), 3);
    // Entries are world:level:stars joined by '-', which is why a negative number has no place in
    // them. The 0:0:0 in front comes from the default list, and a new level is appended in the
    // order of saving, not sorted.
    EXPECT_EQ(Stored("LevelStars"), "0:0:0-0:2:3");
    gd.SaveStar(0, 0, 2);
    gd.SaveStar(0, 1, 9);  // more than a level can have
    EXPECT_EQ(Stored("LevelStars"), "0:0:2-0:2:3-0:1:3");
    // 2 + 3 + 3 = 8, the 9 having been cut to 3 when it was saved.
    EXPECT_EQ(gd.GetWorldStar(0), 8);
    gd.SaveStar(-1, 0, 3);  // cannot be encoded; refused rather than corrupting the list
    EXPECT_EQ(Stored("LevelStars"), "0:0:2-0:2:3-0:1:3");
}

// The list holds one world:level entry per world, the level being the highest one unlocked there.
TEST_F(ProgressTest, WorldUnlockEncodings) {
    GameData& gd = Start();
    struct Step {
        int world, level;
        const char* stored;
    };
    // The steps build on each other. Unlocking 1:2 after 1:4 changes nothing, and 0:2 raises the
    // entry of world 0 in place instead of adding a second one.
    const Step steps[] = {{1, 0, "0:0-1:0"}, {1, 4, "0:0-1:4"}, {1, 2, "0:0-1:4"}, {0, 2, "0:2-1:4"}};
    for (const auto& s : steps) {
        gd.SaveNewWorldUnlock(s.world, s.level);
        EXPECT_EQ(Stored("WorldUnlocks"), s.stored) << "after unlocking " << s.world << ":" << s.level;
    }
    // A level is open when it is not above its world's entry, so with 1:4 stored level 4 is open
    // and level 5 is not.
    EXPECT_TRUE(gd.CheckHasLevel(1, 4));
    EXPECT_FALSE(gd.CheckHasLevel(1, 5));
    EXPECT_FALSE(gd.CheckHasLevel(3, 0));  // no entry for world 3 at all
}

TEST_F(ProgressTest, UnlockNextLevelAtWorldEnds) {
    // World 0 has levels 0 to 2, world 1 (the last) has 0 and 1. Each case wins a level that is
    // unlocked and is the campaign's current position.
    struct Case {
        int world, level;
        UnlockWorldData next;
        const char* unlocks;
        int posWorld, posLevel;
    };
    const Case cases[] = {
        {0, 0, {0, 1}, "0:1", 0, 1},
        {0, 2, {1, 0}, "0:2-1:0", 1, 0},  // the end of a world opens the next one
        {1, 1, {1, 1}, "0:0-1:1", 1, 1},  // the end of the campaign changes nothing
    };
    for (const auto& c : cases) {
        // Each case needs an empty save, and the store is emptied before Start() so that the new
        // game finds nothing of the previous case.
        KeyValueStore::instance().DeleteAll();
        GameData& gd = Start();
        // Unlock and position are set separately because they are stored separately: the first
        // says what may be played, the other two where the campaign stands.
        gd.SaveNewWorldUnlock(c.world, c.level);
        GameConfig::SetCurrentHighestWorld(c.world);
        GameConfig::SetCurrentHighestLevel(c.level);
        // Asked before the unlock. At the end of the campaign the next level is the level itself,
        // 1:1.
        EXPECT_EQ(gd.GetNextLevelInfo(c.world, c.level), c.next);
        gd.UnlockNextLevel(c.world, c.level);
        EXPECT_EQ(Stored("WorldUnlocks"), c.unlocks) << c.world << ":" << c.level;
        EXPECT_EQ(GameConfig::CurrentHighestWorld(), c.posWorld) << c.world << ":" << c.level;
        EXPECT_EQ(GameConfig::CurrentHighestLevel(), c.posLevel) << c.world << ":" << c.level;
    }
    // The campaign position only moves forward: replaying an early level leaves it.
    data->UnlockNextLevel(0, 0);
    // The last case left the position at 1:1. Winning 0:0 again opens 0:1, which lies behind that,
    // so only the unlock list is affected.
    EXPECT_EQ(GameConfig::CurrentHighestWorld(), 1);
    EXPECT_EQ(GameConfig::CurrentHighestLevel(), 1);
    EXPECT_TRUE(data->CheckNextLevelUnlocked(0, 0));
}

// The flag alters the answers about worlds and levels, even for ones outside the two worlds of the
// test content. Stars and hero ownership are still read from the save.
TEST_F(ProgressTest, UnlockAllOpensEverythingButKeepsStars) {
    GameData& gd = Start();
    gd.SaveStar(0, 1, 2);
    gd.unlockAll = true;
    EXPECT_TRUE(gd.CheckHasWorld(7));
    EXPECT_TRUE(gd.CheckHasLevel(5, 40));
    EXPECT_TRUE(gd.CheckNextLevelUnlocked(1, 1));
    EXPECT_EQ(gd.GetLevelStar(0, 1), 2);
    EXPECT_FALSE(gd.HasHero(3));
}

// A level index equal to the number of levels is accepted and gives the last level; anything above
// it, or below 0, gives no record.
TEST_F(ProgressTest, GetMapBoundsAndRecord) {
    GameData& gd = Start();
    EXPECT_EQ(gd.GetWorldCount(), 2);
    auto last = gd.GetMap(0, 3);  // level n of a world with n levels: the last one
    ASSERT_TRUE(last);
    EXPECT_EQ(last->mapID, 2);
    EXPECT_EQ(last->prefabs, std::vector<int>{2});
    // World 0 has 3 levels, so 3 still maps to the last one and 4 is the first index refused.
    EXPECT_FALSE(gd.GetMap(0, 4));
    EXPECT_FALSE(gd.GetMap(2, 0));
    EXPECT_FALSE(gd.GetMap(-1, 0));
    EXPECT_FALSE(gd.GetMap(0, -1));
    EXPECT_EQ(gd.GetWorldMapCount(-1), 0);
    EXPECT_EQ(gd.GetWorldMapCount(2), 0);
    EXPECT_EQ(gd.GetWorldMapCount(1), 2);

    auto first = gd.GetMap(0, 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->worldID, 0);
    // The prefab list keeps its order and its repeated entries.
    EXPECT_EQ(first->prefabs, (std::vector<int>{4, 9, 4}));
    EXPECT_EQ(first->player.health, 150);
    EXPECT_EQ(first->player.position, 0);
    // Colour channels run from 0 to 255 in the content and from 0 to 1 in the record, so 128
    // becomes 128/255, about 0.502.
    EXPECT_EQ(first->player.color, (Color{1.0f, 128 / 255.0f, 0.0f, 1.0f}));
    // ASSERT, because the next line indexes the list.
    ASSERT_EQ(first->weapons.size(), 1u);
    EXPECT_EQ(first->weapons[0].weaponID, 2);
    ASSERT_EQ(first->missions.size(), 3u);
    EXPECT_EQ(first->missions[0].missionText, "Kill all enemies");
    EXPECT_EQ(first->missions[1].missionText, "Keep over 50% health");
    EXPECT_EQ(first->missions[2].missionText, "Win within 60s");
}

TEST_F(ProgressTest, CoinChangeEventCarriesTheStoredBalance) {
    GameData& gd = Start();
    std::vector<std::pair<int, int>> seen;  // (event value, stored value when raised)
    // The handler reads the balance while the event is being raised, so it would see the old
    // amount if the event came before the write.
    gd.onChangeCoin.Add([&](int v) { seen.push_back({v, gd.Coin()}); });
    gd.SetCoin(250);
    gd.SetCoin(-40);  // callers check the balance before spending; a balance below 0 is stored as 0
    // The second event carries the clamped 0 and not the -40 that was passed in.
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{250, 250}, {0, 0}}));
}

// The index is 1 for Russian, 2 for Vietnamese and 0 for anything else. A valid stored index wins
// over the system language, as with ru_RU and 0; the 7 is out of range, so vi_VN decides and gives
// 2.
TEST_F(ProgressTest, LanguageIsChosenOnceFromTheSystem) {
    struct Case {
        const char* system;
        int stored;  // -1: never chosen; 7: damaged
        int expected;
    };
    const Case cases[] = {
        {"ru_RU", -1, 1}, {"vi", -1, 2}, {"de_DE", -1, 0}, {"ru_RU", 0, 0}, {"vi_VN", 7, 2}};
    for (const auto& c : cases) {
        KeyValueStore::instance().DeleteAll();
        // With -1 the key is left absent, which is the state of a first launch.
        if (c.stored != -1) KeyValueStore::instance().SetInt("Language", c.stored);
        // Must come before Start(), as the choice is made while the game starts.
        GameData::SetSystemLanguage(c.system);
        Start();
        EXPECT_EQ(KeyValueStore::instance().GetInt("Language", -9), c.expected)
            << c.system << " " << c.stored;
    }
}

// Ownership is stored as id:level:level. An upgrade with true raises the second field, one with
// false the third, so two and one of them give 3:2:1.
TEST_F(ProgressTest, HeroOwnershipAndUpgrades) {
    GameData& gd = Start();
    EXPECT_EQ(gd.GetHeroLevel(3, true), 0);
    gd.UpgradeHero(3, true);  // not owned: nothing
    // Stored() gives "<absent>" for a key without a row: the refused upgrade wrote nothing at all,
    // not even an empty list.
    EXPECT_EQ(Stored("HeroUnlocks"), "<absent>");
    gd.UnlockHero(3);
    gd.UpgradeHero(3, true);
    gd.UpgradeHero(3, true);
    gd.UpgradeHero(3, false);
    gd.UnlockHero(3);   // owned already: levels kept
    gd.UnlockHero(-1);  // the plain fighter cannot be owned
    gd.UnlockHero(5);
    EXPECT_EQ(Stored("HeroUnlocks"), "3:2:1-5:0:0");
    EXPECT_EQ(gd.GetHeroLevel(3, true), 2);
    EXPECT_EQ(gd.GetHeroLevel(3, false), 1);
    EXPECT_TRUE(gd.HasHero(5));

    auto hero = gd.GetHeroData(3);
    ASSERT_TRUE(hero);
    // The save has this hero at level 2 by now, yet the catalogue record shows 0. Owned levels
    // have to be asked for with GetHeroLevel.
    EXPECT_EQ(hero->healthLevel, 0);  // catalogue part only
    EXPECT_EQ(hero->VideoKey(), "VideoBuyHero3");
    hero->SetVideoWatched(4);
    EXPECT_EQ(KeyValueStore::instance().GetInt("VideoBuyHero3", 0), 4);
    // 10 videos buy this hero, and 4 of them have been watched.
    EXPECT_EQ(hero->VideosLeft(), 6);
}

TEST_F(ProgressTest, PricesFallBackWhenTheCatalogueHasNone) {
    GameData& gd = Start();
    EXPECT_EQ(gd.GetWorldPrice(1), 1500);
    EXPECT_EQ(gd.GetBoosterPrice(1), 160);
    EXPECT_EQ(gd.GetBoosterPriceAt(3), 100);
    // Five lookups that miss give the same 18121995 and not 0, so an item without a price does not
    // come out as free.
    for (int price : {gd.GetWorldPrice(9), gd.GetWorldPrice(-1), gd.GetBoosterPrice(4),
                      gd.GetBoosterPriceAt(-1), gd.GetBoosterPriceAt(4)})
        EXPECT_EQ(price, 18121995);
    EXPECT_FALSE(gd.GetHeroData(6));
}

// Each case damages one row, reads it through the game, expects a log line naming the key, then
// makes an ordinary write and checks the stored text. Damage costs as little as possible: a bad
// list entry is dropped alone, whereas a bad single value gives way to its default or to the
// nearest allowed value.
TEST_F(ProgressTest, DamagedStoredValuesReadAsDefaultsAndAreRepairedByTheNextWrite) {
    // These numbers go into the type column of the kv table.
    enum { kInt = 1, kFloat = 2, kString = 3 };
    GameData& gd = Start();
    struct Case {
        const char* key;
        int type;
        const char* raw;
        std::function<std::string()> read;  // what the game reads, as text
        std::string expected;
        std::function<void()> write;  // the next ordinary write of that key
        std::string repaired;         // the stored text afterwards
    };
    auto str = [](int v) { return std::to_string(v); };
    // A number below the range is not treated like unreadable text: -3 shields read as 0, while
    // "two" heal boosters read as the default 1. For the stars, 3 * 10 + 2 = 32 shows both good
    // entries at once. Of the heroes, "2:1" has too few fields and "4:0:0:9" too many, so only 6
    // is owned and the text is "1" followed by "0".
    const Case cases[] = {
        {"Coin", kInt, "12abc", [&] { return str(gd.Coin()); }, "0", [&] { gd.SetCoin(gd.Coin() + 5); }, "5"},
        {"HealBooster", kString, "two", [&] { return str(gd.HealBooster()); }, "1",
         [&] { gd.SetHealBooster(gd.HealBooster() - 1); }, "0"},
        {"ShieldBooster", kInt, "-3", [&] { return str(gd.ShieldBooster()); }, "0",
         [&] { gd.SetShieldBooster(2); }, "2"},
        // One damaged entry is left out; the good ones are kept.
        {"LevelStars", kString, "0:0:3-a:b-1:1:2",
         [&] { return str(gd.GetLevelStar(0, 0) * 10 + gd.GetLevelStar(1, 1)); }, "32",
         [&] { gd.SaveStar(0, 1, 1); }, "0:0:3-1:1:2-0:1:1"},
        {"WorldUnlocks", kString, "x:y", [&] { return str(gd.CheckHasLevel(0, 0)); }, "1",
         [&] { gd.SaveNewWorldUnlock(1, 0); }, "0:0-1:0"},
        {"PrefabUnlocks", kString, "3-", [&] { return str(int(gd.PrefabUnlocks().size())); }, "1",
         [&] { gd.AddPrefabUnlock(7); }, "3-7"},
        {"HeroUnlocks", kString, "2:1-4:0:0:9-6:0:1", [&] { return str(gd.HasHero(6)) + str(gd.HasHero(2)); },
         "10", [&] { gd.UnlockHero(1); }, "6:0:1-1:0:0"},
        {"DailyGoalDay", kString, "31:2:2024", [&] { return gd.DailyMissionDay().ToString(); }, "18:12:1995",
         [&] {
             // 31 February was refused above; 29 February is accepted here because 2024 is a leap
             // year.
             gd.SetDailyMissionDay({29, 2, 2024});
         },
         "29:2:2024"},
        {"ShowHelpDay", kString, "x:y:z", [&] { return gd.HeroHelpShownOn().ToString(); }, "18:12:1995",
         [&] {
             gd.SetHeroHelpShownOn({1, 1, 2025});
         },
         "1:1:2025"},
        {"DailyBonus", kString, "1:1:2020:9", [&] { return gd.CurrentDailyBonus().ToString(); },
         "18:12:1995:0",
         [&] {
             // The bad last field, 9, discarded the date along with it, so both are written anew.
             gd.SetCurrentDailyBonus({{2, 1, 2020}, 1});
         },
         "2:1:2020:1"},
        {"GameTutorial", kInt, "12", [&] { return str(gd.Tutorial()); }, "-1", [&] { gd.SetTutorial(0); },
         "0"},
        {"Control", kInt, "5", [] { return std::to_string(GameConfig::Control()); }, "1",
         [] { GameConfig::SetControl(0); }, "0"},
        {"UsingHero", kInt, "42", [] { return std::to_string(GameConfig::UsingHero()); }, "-1",
         [] { GameConfig::SetUsingHero(2); }, "2"},
        {"Music", kFloat, "loud", [] { return std::to_string(GameConfig::Music()); }, std::to_string(1.0f),
         [] { GameConfig::SetMusic(0.5f); }, std::to_string(0.5f)},
    };
    for (const auto& c : cases) {
        // Written after Start(), so the read below has to meet the row as it is now and not a
        // value kept from the start.
        RawWrite(dbPath().string(), c.key, c.type, c.raw);
        log::SetCapture(true);
        // Cleared for each case, otherwise an earlier line could satisfy the search for the key.
        log::ClearCaptured();
        EXPECT_EQ(c.read(), c.expected) << c.key << " = '" << c.raw << "'";
        EXPECT_NE(log::Captured().find(c.key), std::string::npos) << "no log line names " << c.key;
        log::SetCapture(false);
        c.write();
        auto& store = KeyValueStore::instance();
        // The row's type selects the getter. Floats go through std::to_string on both sides, so
        // they are compared with six decimals.
        std::string stored =
            store.TypeOf(c.key) == KeyValueStore::Type::Int     ? std::to_string(store.GetInt(c.key))
            : store.TypeOf(c.key) == KeyValueStore::Type::Float ? std::to_string(store.GetFloat(c.key))
                                                                : store.GetString(c.key);
        EXPECT_EQ(stored, c.repaired) << c.key;
    }
}

// Covers two kinds of loss, a file that is not there and one that is not JSON. Both are prepared
// before Start().
TEST_F(ProgressTest, MissingDocumentsLeaveAPlayableGame) {
    std::filesystem::remove(content() / "MapData.json");
    rb::testing::WriteFile(content() / "ShopData.json", "{ not json");
    GameData& gd = Start();
    EXPECT_EQ(gd.GetWorldCount(), 0);
    EXPECT_FALSE(gd.LevelsProblem().empty());
    EXPECT_FALSE(gd.ShopProblem().empty());
    EXPECT_FALSE(gd.GetMap(0, 0));
    EXPECT_EQ(gd.GetBoosterPriceAt(0), 18121995);
    gd.UnlockNextLevel(0, 0);  // nothing to unlock, nothing breaks
    // With no map data the unlock list stays at its default entry, and the call above adds no
    // world that does not exist.
    EXPECT_EQ(gd.WorldUnlocks(), (std::vector<UnlockWorldData>{{0, 0}}));
    EXPECT_EQ(gd.GetWorldStar(0), 0);
}

TEST_F(ProgressTest, OneProgressObjectSurvivesSceneLoads) {
    GameData& gd = Start();
    // The scene brings a GameData of its own, which finds the first one alive.
    engine->RegisterScene("menu", [](Scene& s) { s.CreateObject("GameData")->AddComponent<GameData>(); });
    engine->LoadScene("menu");
    engine->Frame(0.1f);
    engine->Frame(0.1f);
    // Compares addresses: the object from before the scene change is still the one in use.
    EXPECT_EQ(GameData::Instance(), &gd);
    EXPECT_EQ(engine->scene().FindObjectsOfType<GameData>().size(), 0u);  // the copy removed itself
}

// Shuffling leaves no element where it was, because the result is always one cycle through the
// whole list.
TEST(ListExtender, ShuffleIsASingleCycle) {
    Random random(7);
    std::vector<char> two{'a', 'b'};
    ListExtender::Shuffle(two, random);
    // With two elements the only such cycle is the swap, so this holds for any seed.
    EXPECT_EQ(two, (std::vector<char>{'b', 'a'}));

    // Every shuffle of 0..3 is one of the 6 cycles of length 4, each about equally often.
    std::map<std::vector<int>, int> counts;
    for (int run = 0; run < 6000; ++run) {
        std::vector<int> v{0, 1, 2, 3};
        ListExtender::Shuffle(v, random);
        int steps = 0;
        // Follows the values as positions, starting from 0. A full cycle takes 3 steps to return;
        // two separate swaps such as 1,0,3,2 would return after 1.
        for (int at = v[0]; at != 0; at = v[at]) ++steps;
        ASSERT_EQ(steps, 3) << "not one cycle";
        ++counts[v];
    }
    EXPECT_EQ(counts.size(), 6u);
    // 6000 runs over 6 cycles give about 1000 each. The standard deviation is near 29, so 150
    // leaves ample room, and the fixed seed makes the run repeatable.
    for (const auto& [perm, n] : counts) EXPECT_NEAR(n, 1000, 150);

    std::vector<int> one{5};
    ListExtender::Shuffle(one, random);
    EXPECT_EQ(one, std::vector<int>{5});
    std::vector<int> src{1, 2, 3};
    auto copy = ListExtender::ShadowCopy(src);
    copy.push_back(4);
    // The copy is a list of its own: growing it leaves the source at 3 elements.
    EXPECT_EQ(src.size(), 3u);
}

// The height is held to 1080 and the width scaled with it: 1920 * 1080 / 1200 = 1728. A screen
// already 1080 high is left as it is.
TEST(GameConfig, ScreenResolutionKeepsTheAspect) {
    EXPECT_EQ(GameConfig::ScreenResolution(2340, 1080), (std::pair<int, int>{2340, 1080}));
    EXPECT_EQ(GameConfig::ScreenResolution(1920, 1200), (std::pair<int, int>{1728, 1080}));
}

TEST_F(ProgressTest, MusicSettingDrivesThePlayerAtHalfVolume) {
    Start();
    auto* cfg = engine->scene().CreateObject("GameConfig")->AddComponent<GameConfig>();
    // Starts at a value no volume can have, so a handler that never ran would show.
    float played = -1;
    cfg->onMusicVolume.Add([&](float v) { played = v; });
    GameConfig::SetMusic(0.6f);
    EXPECT_FLOAT_EQ(GameConfig::Music(), 0.6f);
    // The setting keeps the player's 0.6; only the volume handed to the music is halved.
    EXPECT_FLOAT_EQ(played, 0.3f);
}
