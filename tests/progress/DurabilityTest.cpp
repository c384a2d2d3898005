#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "platform/core/Random.h"
#include "progress/ProgressFixture.h"

using namespace rb;

namespace {

std::string QueryOne(const std::string& db, const char* sql) {
    sqlite3* h = nullptr;
    std::string out = "<no row>";
    if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(h, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
    }
    sqlite3_close(h);
    return out;
}

// The child: the game's progress object adding one coin at a time, reporting each balance on the
// pipe once the write has returned. It runs until it is killed.
[[noreturn]] void WriteCoinsForever(const std::string& db, int reportFd) {
    log::SetLevel(LogLevel::Silent);
    KeyValueStore::Open(db);
    Engine engine;
    auto* gd = engine.scene().CreateObject("GameData")->AddComponent<GameData>();
    for (int coins = gd->Coin() + 1; coins < 100000000; ++coins) {
        gd->SetCoin(coins);
        if (write(reportFd, &coins, sizeof coins) != sizeof coins) break;
    }
    _exit(0);
}

}  // namespace

// A killed game never loses a coin balance it had written, and never leaves a damaged file.
TEST(Durability, KilledWhileWritingCoins) {
    rb::testing::TempFolder folder;
    const std::string db = (folder.path() / "progress.db").string();
    Paths::contentDir = RAGBRAWL_SOURCE_DIR "/content";
    Random random(20240229);
    int committed = 0;
    for (int round = 0; round < 20; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            WriteCoinsForever(db, fds[1]);
        }
        close(fds[1]);
        // Once it is writing, let it write for a random while.
        int reported = committed, v = 0;
        ASSERT_EQ(read(fds[0], &reported, sizeof reported), static_cast<ssize_t>(sizeof reported));
        std::this_thread::sleep_for(std::chrono::milliseconds(random.Range(1, 60)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round << ": the writer ended by itself";
        while (read(fds[0], &v, sizeof v) == sizeof v) reported = v;
        close(fds[0]);

        EXPECT_EQ(QueryOne(db, "PRAGMA integrity_check;"), "ok") << "round " << round;
        std::string coin = QueryOne(db, "SELECT value FROM kv WHERE key = 'Coin';");
        ASSERT_NE(coin, "<no row>") << "round " << round << ": a reported write was lost";
        int stored = std::stoi(coin);
        // The kill may land between a commit and its report, never before a reported commit.
        EXPECT_GE(stored, reported) << "round " << round << ": a reported write was lost";
        EXPECT_LE(stored, reported + 1) << "round " << round;
        committed = stored;
    }
    EXPECT_GT(committed, 20);  // the writers did write
    Paths::contentDir = "content";
}
