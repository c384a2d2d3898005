// Feeds arbitrary bytes to the decoders of saved progress: the store's reading of the text behind
// each typed value (as a damaged or hand-edited save file holds it) and the encodings of lists,
// records and dates on top of it. A crash, a sanitizer report, a hang or a broken invariant
// (checked below) is a finding.
//
// Input: rows separated by '\n', each "<type byte><key>\x1f<value text>".
#include <sqlite3.h>
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Log.h"
#include "platform/store/KeyValueStore.h"
#include "progress/HeroData.h"
#include "progress/StoredValue.h"
#include "StoredRoundTrip.h"

using namespace rb;
using rb::fuzz::Require;

namespace {

struct Row {
    int type;
    std::string key, value;
};

std::vector<Row> Rows(std::string_view text) {
    std::vector<Row> rows;
    size_t start = 0;
    while (start < text.size() && rows.size() < 16) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (line.empty()) continue;
        size_t sep = line.find('\x1f');
        std::string_view key =
            line.substr(1, sep == std::string_view::npos ? std::string_view::npos : sep - 1);
        std::string_view value = sep == std::string_view::npos ? std::string_view{} : line.substr(sep + 1);
        // Types 0 to 3 are the store's; anything else is what a damaged file may hold.
        rows.push_back({static_cast<unsigned char>(line[0]) % 6, std::string(key), std::string(value)});
    }
    return rows;
}

// A save file holding exactly these rows, written past the store as a damaged file would be.
bool WriteFile(const std::string& path, const std::vector<Row>& rows) {
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) std::filesystem::remove(path + suffix, ec);
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    sqlite3_exec(db, "PRAGMA synchronous=OFF; PRAGMA journal_mode=MEMORY;", nullptr, nullptr, nullptr);
    sqlite3_exec(
        db, "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value TEXT NOT NULL);",
        nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO kv(key, type, value) VALUES(?1, ?2, ?3);", -1, &st,
                       nullptr);
    for (const auto& r : rows) {
        sqlite3_bind_text(st, 1, r.key.data(), static_cast<int>(r.key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 2, r.type);
        sqlite3_bind_text(st, 3, r.value.data(), static_cast<int>(r.value.size()), SQLITE_TRANSIENT);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (log::SetLevel(LogLevel::Silent), true);
    (void)quiet;
    // One file, rewritten for every input, in the scratch folder that run.sh makes and removes.
    static const std::string path = [] {
        const char* scratch = std::getenv("RAGBRAWL_FUZZ_SCRATCH");
        std::filesystem::path dir = scratch && *scratch ? scratch : std::filesystem::temp_directory_path();
        return (dir / ("store-" + std::to_string(getpid()) + ".db")).string();
    }();
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<Row> rows = Rows(text);
    if (!WriteFile(path, rows)) return 0;
    {
        KeyValueStore store(path);
        for (const auto& r : rows) {
            const auto type = store.TypeOf(r.key);
            const int i = store.GetInt(r.key, 7);
            const float f = store.GetFloat(r.key, 0.5f);
            const std::string s = store.GetString(r.key, "fallback");
            Require(std::isfinite(f));
            if (type != KeyValueStore::Type::Int) Require(i == 7);
            if (type != KeyValueStore::Type::Float) Require(f == 0.5f);
            if (type != KeyValueStore::Type::String) Require(s == "fallback");
            fuzz::CheckStoredRoundTrip(s);
            // What the game writes back reads as written.
            store.SetInt(r.key, i);
            Require(store.GetInt(r.key, 8) == i);
            // (Texts are C strings to the store: one with a NUL byte reads back up to it.)
            store.SetString(r.key, r.value);
            if (r.value.find('\0') == std::string::npos) Require(store.GetString(r.key) == r.value);
        }
    }
    fuzz::CheckStoredRoundTrip(text);
    return 0;
}
