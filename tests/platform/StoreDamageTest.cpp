// The save store under damaged files and hostile conditions: what it says, where the file ends up,
// that nothing saved is lost, and that a later start with the fault gone reads the progress.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "platform/core/Log.h"
#include "platform/store/KeyValueStore.h"
#include "progress/ProgressFixture.h"

using namespace rb;
namespace fs = std::filesystem;

namespace {

constexpr int kSavedCoins = 1234;
constexpr int kRunCoins = 2000;  // what the damaged run earns

std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void Exec(sqlite3* db, const char* sql) {
    char* err = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
    EXPECT_EQ(rc, SQLITE_OK) << sql << ": " << (err ? err : "");
    sqlite3_free(err);
}

// A raw database written by someone else (or an old build), bypassing the store.
void RawDatabase(const fs::path& p, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(p.c_str(), &db), SQLITE_OK);
    Exec(db, sql);
    sqlite3_close(db);
}

void SaveProgress(const fs::path& db) {
    KeyValueStore store(db.string());
    store.SetInt("Coin", kSavedCoins);
    store.SetString("LevelStars", "0:0:3-0:1:2");
}

// What one start of the store with the fault in place showed.
struct StartRun {
    int coinsAtStart = -1;
    int coinsAfterWrite = -1;
    bool savingAtStart = true;
    bool savingAfterWrite = true;
    std::string movedAside;
    std::string log;
    std::string problemText;
    int problem = 0;
    int laterCoins = -1;  // filled by runs that must heal inside the child
    std::string skip;

    nlohmann::json ToJson() const {
        return {{"a", coinsAtStart},  {"b", coinsAfterWrite},
                {"c", savingAtStart}, {"d", savingAfterWrite},
                {"e", movedAside},    {"f", log},
                {"g", problemText},   {"h", problem},
                {"i", laterCoins},    {"j", skip}};
    }
    static StartRun FromJson(const nlohmann::json& j) {
        StartRun r;
        r.coinsAtStart = j["a"];
        r.coinsAfterWrite = j["b"];
        r.savingAtStart = j["c"];
        r.savingAfterWrite = j["d"];
        r.movedAside = j["e"];
        r.log = j["f"];
        r.problemText = j["g"];
        r.problem = j["h"];
        r.laterCoins = j["i"];
        r.skip = j["j"];
        return r;
    }
};

// Starts the store on the damaged file, reads, earns coins, and closes (which flushes).
StartRun StartDamaged(const fs::path& db) {
    StartRun r;
    log::SetCapture(true);
    log::ClearCaptured();
    {
        KeyValueStore store(db.string());
        r.coinsAtStart = store.GetInt("Coin", -1);
        r.savingAtStart = store.saving();
        store.SetInt("Coin", kRunCoins);
        r.coinsAfterWrite = store.GetInt("Coin", -1);
        r.savingAfterWrite = store.saving();
        r.movedAside = store.movedAsideTo();
        r.problemText = store.problemText();
        r.problem = static_cast<int>(store.problem());
    }
    r.log = log::Captured();
    log::SetCapture(false);
    return r;
}

int LaterStart(const fs::path& db) {
    KeyValueStore store(db.string());
    EXPECT_TRUE(store.saving()) << store.problemText();
    EXPECT_TRUE(store.movedAsideTo().empty());
    return store.GetInt("Coin", -1);
}

// Runs fn in a child process and hands back its StartRun; as root the child first gives up root (so
// that file modes mean something) when asked.
StartRun InChild(const fs::path& folder, bool dropRoot, const std::function<StartRun()>& fn) {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        StartRun r;
        bool ready = true;
        if (dropRoot && geteuid() == 0) {
            // nobody owns the test folder, then the child becomes nobody.
            std::error_code ec;
            for (auto& e : fs::recursive_directory_iterator(folder, ec))
                (void)!chown(e.path().c_str(), 65534, 65534);
            ready = chown(folder.c_str(), 65534, 65534) == 0 && setgid(65534) == 0 && setuid(65534) == 0;
            if (!ready) r.skip = "cannot become an unprivileged user";
        }
        if (ready) r = fn();
        std::string out = r.ToJson().dump();
        (void)!write(fds[1], out.data(), out.size());
        close(fds[1]);
        _exit(0);
    }
    close(fds[1]);
    std::string text;
    char buf[4096];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) text.append(buf, n);
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child died";
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        StartRun r;
        r.skip = "the child reported nothing";
        return r;
    }
    return StartRun::FromJson(j);
}

enum class Where { MovedAside, LeftInPlace };

struct DamageCase {
    const char* name;
    // Makes the fault; the returned function takes it away again.
    std::function<std::function<void()>(const fs::path& folder, const fs::path& db)> fault;
    Where where;
    KeyValueStore::Problem problem;
    const char* message;    // a phrase of the log line
    bool progressReadable;  // the damaged run still shows the saved coins
    bool dropRoot = false;  // file modes: run as an ordinary user
    int laterCoins;         // what a start after the fault reads
};

// A second connection holding the file, as another copy of the game or a backup tool would.
struct Holder {
    sqlite3* db = nullptr;
    explicit Holder(const fs::path& p, const std::vector<const char*>& sql) {
        EXPECT_EQ(sqlite3_open(p.c_str(), &db), SQLITE_OK);
        for (const char* s : sql) Exec(db, s);
    }
    ~Holder() {
        sqlite3_exec(db, "ROLLBACK;", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
};

std::function<void()> Hold(const fs::path& db, std::vector<const char*> sql) {
    auto h = std::make_shared<Holder>(db, sql);
    return [h]() mutable { h.reset(); };
}

const DamageCase kCases[] = {
    {"NotADatabase",
     [](const fs::path&, const fs::path& db) {
         rb::testing::WriteFile(db, std::string(8192, 'x') + "this is no database");
         return std::function<void()>([] {});
     },
     Where::MovedAside, KeyValueStore::Problem::Damaged, "moved aside to", false, false, kRunCoins},
    {"MalformedPage",
     [](const fs::path&, const fs::path& db) {
         {
             KeyValueStore store(db.string());
             for (int i = 0; i < 300; ++i)
                 store.SetString("filler" + std::to_string(i), std::string(200, 'f'));
         }
         // Scribble over the middle of the file: pages of the table, not its header.
         std::fstream f(db, std::ios::binary | std::ios::in | std::ios::out);
         f.seekp(4096 * 6);
         f << std::string(4096 * 3, '\x5a');
         return std::function<void()>([] {});
     },
     // The rows on the pages before the damage (the coins among them) come along.
     Where::MovedAside, KeyValueStore::Problem::Damaged, "values that could still be read", true, false,
     kRunCoins},
    {"ForeignSchema",
     [](const fs::path&, const fs::path& db) {
         fs::remove(db);
         RawDatabase(db, "CREATE TABLE scores(name TEXT, points INT); INSERT INTO scores VALUES('ann', 9);");
         return std::function<void()>([] {});
     },
     Where::MovedAside, KeyValueStore::Problem::Damaged, "table 'scores'", false, false, kRunCoins},
    {"KvWithOtherColumns",
     [](const fs::path&, const fs::path& db) {
         fs::remove(db);
         RawDatabase(
             db, "CREATE TABLE kv(name TEXT PRIMARY KEY, data TEXT); INSERT INTO kv VALUES('Coin', '1234');");
         return std::function<void()>([] {});
     },
     Where::MovedAside, KeyValueStore::Problem::Damaged, "columns (name, data)", false, false, kRunCoins},
    // Ours with one column more: the rows are still read, so the coins come along to the fresh file.
    {"KvWithAnExtraColumn",
     [](const fs::path&, const fs::path& db) {
         fs::remove(db);
         RawDatabase(db,
                     "CREATE TABLE kv(key TEXT PRIMARY KEY, type INT, value TEXT, stamp INT NOT NULL);"
                     "INSERT INTO kv VALUES('Coin', 1, '1234', 5);");
         return std::function<void()>([] {});
     },
     Where::MovedAside, KeyValueStore::Problem::Damaged, "with the 1 values that could still be read", true,
     false, kRunCoins},
    {"Mode000",
     [](const fs::path&, const fs::path& db) {
         chmod(db.c_str(), 0);
         return std::function<void()>([db] { chmod(db.c_str(), 0644); });
     },
     Where::LeftInPlace, KeyValueStore::Problem::NoAccess, "permissions", false, true, kSavedCoins},
    {"ReadOnlyFolder",
     [](const fs::path& folder, const fs::path&) {
         chmod(folder.c_str(), 0555);
         return std::function<void()>([folder] { chmod(folder.c_str(), 0755); });
     },
     Where::LeftInPlace, KeyValueStore::Problem::NoAccess, "permissions", true, true, kSavedCoins},
    // Another program in a write transaction: the store opens and reads, but its write waits
    // for the lock, fails, and is held until a flush.
    {"WriteLockHeld",
     [](const fs::path&, const fs::path& db) {
         return Hold(db, {"BEGIN IMMEDIATE;", "UPDATE kv SET value='1' WHERE key='x';"});
     },
     Where::LeftInPlace, KeyValueStore::Problem::Locked, "kept in memory and written at the next flush", true,
     false, kSavedCoins},
    {"ExclusiveLockingMode",
     [](const fs::path&, const fs::path& db) {
         return Hold(db, {"PRAGMA locking_mode=EXCLUSIVE;", "BEGIN EXCLUSIVE;",
                          "INSERT OR REPLACE INTO kv VALUES('Other', 1, '1');"});
     },
     Where::LeftInPlace, KeyValueStore::Problem::Locked, "another program holds the file locked", true, false,
     kSavedCoins},
    {"ExclusiveLockOnARollbackJournal",
     [](const fs::path&, const fs::path& db) {
         return Hold(db, {"PRAGMA journal_mode=DELETE;", "BEGIN EXCLUSIVE;",
                          "INSERT OR REPLACE INTO kv VALUES('Other', 1, '1');"});
     },
     Where::LeftInPlace, KeyValueStore::Problem::Locked, "another program holds the file locked", true, false,
     kSavedCoins},
};

void PrintTo(const DamageCase& c, std::ostream* os) {
    *os << c.name;
}

class StoreDamage : public ::testing::TestWithParam<DamageCase> {
  protected:
    void SetUp() override { KeyValueStore::SetBusyTimeoutMs(50); }
    void TearDown() override {
        KeyValueStore::SetBusyTimeoutMs(KeyValueStore::kDefaultBusyTimeoutMs);
        log::SetCapture(false);
    }
    rb::testing::TempFolder folder;
    fs::path db() const { return folder.path() / "progress.db"; }
};

}  // namespace

TEST_P(StoreDamage, ReportsAndLosesNothing) {
    const DamageCase& c = GetParam();
    SaveProgress(db());
    std::function<void()> heal = c.fault(folder.path(), db());
    const std::string damagedBytes = ReadBytes(db());

    StartRun r =
        c.dropRoot ? InChild(folder.path(), true, [&] { return StartDamaged(db()); }) : StartDamaged(db());
    if (!r.skip.empty()) {
        heal();
        GTEST_SKIP() << r.skip;
    }
    SCOPED_TRACE(r.log);
    EXPECT_EQ(r.problem, static_cast<int>(c.problem)) << r.problemText;
    EXPECT_NE(r.log.find(c.message), std::string::npos) << "expected: " << c.message;
    EXPECT_EQ(r.coinsAtStart, c.progressReadable ? kSavedCoins : -1);
    // Whatever happens to the file, the run goes on with what it earns.
    EXPECT_EQ(r.coinsAfterWrite, kRunCoins);

    if (c.where == Where::MovedAside) {
        // A fresh file takes over and saves; the damaged one is kept byte for byte.
        EXPECT_TRUE(r.savingAtStart);
        EXPECT_TRUE(r.savingAfterWrite);
        ASSERT_FALSE(r.movedAside.empty());
        EXPECT_EQ(fs::path(r.movedAside).parent_path(), folder.path());
        EXPECT_EQ(fs::path(r.movedAside).filename().string().rfind("progress.db.corrupt-", 0), 0u)
            << r.movedAside;
        EXPECT_EQ(ReadBytes(r.movedAside), damagedBytes);
        EXPECT_NE(r.log.find(r.movedAside), std::string::npos);
    } else {
        // The file is not touched, the run says it is not saving, and the log says nothing moved.
        EXPECT_TRUE(r.movedAside.empty());
        EXPECT_FALSE(r.savingAfterWrite);
        EXPECT_EQ(r.log.find("moved"), std::string::npos);
        for (auto& e : fs::directory_iterator(folder.path()))
            EXPECT_EQ(e.path().filename().string().find("corrupt"), std::string::npos) << e.path();
    }

    heal();
    EXPECT_EQ(LaterStart(db()), c.laterCoins);
    if (c.where == Where::LeftInPlace) {
        KeyValueStore later(db().string());
        EXPECT_EQ(later.GetString("LevelStars"), "0:0:3-0:1:2");
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, StoreDamage, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {
class StoreFaults : public ::testing::Test {
  protected:
    void SetUp() override { KeyValueStore::SetBusyTimeoutMs(50); }
    void TearDown() override {
        KeyValueStore::SetBusyTimeoutMs(KeyValueStore::kDefaultBusyTimeoutMs);
        log::SetCapture(false);
    }
    rb::testing::TempFolder folder;
    fs::path db() const { return folder.path() / "progress.db"; }
};
}  // namespace

// A write that fails is not dropped: reads see it, the store says it is not saving, and the next
// flush after the fault has gone writes it.
TEST_F(StoreFaults, AFailedWriteIsHeldAndWrittenAtTheNextFlush) {
    SaveProgress(db());
    struct Fault {
        const char* name;
        std::function<std::function<void()>(KeyValueStore&)> make;
        const char* message;
    };
    const Fault faults[] = {
        {"page limit (a full disk)",
         [](KeyValueStore& s) {
             s.SetPageLimitForTesting(1);
             return std::function<void()>([&s] { s.SetPageLimitForTesting(1 << 20); });
         },
         "full"},
        {"write lock",
         [this](KeyValueStore&) {
             return Hold(db(), {"BEGIN IMMEDIATE;", "DELETE FROM kv WHERE key='none';"});
         },
         "locked"},
    };
    int coins = kSavedCoins;
    for (const Fault& f : faults) {
        SCOPED_TRACE(f.name);
        log::SetCapture(true);
        log::ClearCaptured();
        {
            KeyValueStore store(db().string());
            ASSERT_TRUE(store.saving());
            std::function<void()> heal = f.make(store);
            store.SetString("LevelStars", std::string(5000, '1'));  // grows the file past any page limit
            store.SetInt("Coin", ++coins);
            store.DeleteKey("Missing");
            EXPECT_EQ(store.GetInt("Coin"), coins);
            EXPECT_EQ(store.GetString("LevelStars").size(), 5000u);
            EXPECT_FALSE(store.saving());
            EXPECT_EQ(store.pendingWrites(), 3u);
            EXPECT_NE(store.problemText().find(f.message), std::string::npos) << store.problemText();
            EXPECT_NE(log::Captured().find("written at the next flush"), std::string::npos)
                << log::Captured();
            store.Flush();  // the fault is still there: nothing is lost, it waits on
            EXPECT_EQ(store.pendingWrites(), 3u);
            EXPECT_NE(log::Captured().find("still not saved"), std::string::npos);
            heal();
            store.Flush();
            EXPECT_EQ(store.pendingWrites(), 0u);
            EXPECT_TRUE(store.saving());
            store.SetString("LevelStars", "0:0:3-0:1:2");
        }
        log::SetCapture(false);
        KeyValueStore later(db().string());
        EXPECT_EQ(later.GetInt("Coin"), coins);
        EXPECT_EQ(later.GetString("LevelStars"), "0:0:3-0:1:2");
    }
}

// A disk that is full when the game starts: a small tmpfs in a private mount namespace, so only
// this test's child sees it. Needs root (or the right to make namespaces); skips otherwise.
TEST_F(StoreFaults, AFullDiskAtStartLeavesTheFileAndTheNextStartReadsIt) {
    const fs::path mnt = folder.path() / "disk";
    fs::create_directories(mnt);
    StartRun r = InChild(folder.path(), false, [&] {
        StartRun out;
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", mnt.c_str(), "tmpfs", 0, "size=256k") != 0) {
            out.skip = "no private tmpfs here (needs root and mount namespaces)";
            return out;
        }
        const fs::path db = mnt / "progress.db";
        SaveProgress(db);
        {
            // Fill the disk to the last byte.
            int fd = open((mnt / "filler").c_str(), O_WRONLY | O_CREAT, 0644);
            std::string block(4096, 'z');
            while (write(fd, block.data(), block.size()) > 0) {
            }
            (void)!write(fd, block.data(), 1);
            close(fd);
        }
        out = StartDamaged(db);
        out.skip.clear();
        // Nothing was moved or deleted.
        for (auto& e : fs::directory_iterator(mnt))
            if (e.path().filename().string().find("corrupt") != std::string::npos) out.movedAside = e.path();
        fs::remove(mnt / "filler");
        log::SetCapture(true);
        {
            KeyValueStore later(db.string());
            out.laterCoins = later.saving() ? later.GetInt("Coin", -1) : -2;
        }
        log::SetCapture(false);
        umount(mnt.c_str());
        return out;
    });
    if (!r.skip.empty()) GTEST_SKIP() << r.skip;
    SCOPED_TRACE(r.log);
    EXPECT_NE(r.log.find("disk is full"), std::string::npos);
    EXPECT_EQ(r.log.find("moved"), std::string::npos);
    EXPECT_TRUE(r.movedAside.empty()) << r.movedAside;
    EXPECT_EQ(r.coinsAtStart, kSavedCoins);
    EXPECT_EQ(r.coinsAfterWrite, kRunCoins);
    EXPECT_FALSE(r.savingAfterWrite);
    EXPECT_EQ(r.problem, static_cast<int>(KeyValueStore::Problem::DiskFull));
    EXPECT_EQ(r.laterCoins, kSavedCoins);  // the saved progress, read again once there is room
}

// Each damaged start keeps its own backup; only the newest few are kept.
TEST_F(StoreFaults, BackupsHaveUniqueNamesAndOnlyTheLastFewAreKept) {
    std::vector<std::string> asides;
    log::SetCapture(true);
    for (int i = 0; i < KeyValueStore::kKeptBackups + 2; ++i) {
        rb::testing::WriteFile(db(), "junk number " + std::to_string(i) + std::string(5000, '#'));
        KeyValueStore store(db().string());
        ASSERT_FALSE(store.movedAsideTo().empty());
        asides.push_back(store.movedAsideTo());
    }
    log::SetCapture(false);
    std::set<std::string> unique(asides.begin(), asides.end());
    EXPECT_EQ(unique.size(), asides.size());
    for (size_t i = 0; i < asides.size(); ++i) {
        const bool kept = i + KeyValueStore::kKeptBackups >= asides.size();
        EXPECT_EQ(fs::exists(asides[i]), kept) << asides[i];
        if (kept) {
            EXPECT_EQ(ReadBytes(asides[i]).rfind("junk number " + std::to_string(i), 0), 0u);
        }
    }
}

// Values beyond int, as a build with wider counters or a hand edit could leave them, read as the
// nearest int rather than as the default.
TEST_F(StoreFaults, IntsBeyondTheRangeReadAsTheNearestInt) {
    KeyValueStore store(db().string());
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(db().c_str(), &raw), SQLITE_OK);
    Exec(raw,
         "INSERT INTO kv VALUES('Big', 1, '99999999999'), ('Small', 1, '-99999999999'), ('Bad', 1, '12x');");
    sqlite3_close(raw);
    EXPECT_EQ(store.GetInt("Big", 7), 2147483647);
    EXPECT_EQ(store.GetInt("Small", 7), -2147483647 - 1);
    EXPECT_EQ(store.GetInt("Bad", 7), 7);
}
