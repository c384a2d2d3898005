#include "platform/store/KeyValueStore.h"

#include <sqlite3.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "platform/core/Log.h"

namespace rb {

namespace {
std::unique_ptr<KeyValueStore> g_store;

const char* TypeName(KeyValueStore::Type t) {
    switch (t) {
        case KeyValueStore::Type::Int:
            return "int";
        case KeyValueStore::Type::Float:
            return "float";
        case KeyValueStore::Type::String:
            return "string";
        default:
            return "none";
    }
}
}  // namespace

KeyValueStore::KeyValueStore() {
    OpenFile(":memory:");
}

KeyValueStore::KeyValueStore(const std::string& path) {
    if (OpenFile(path)) return;
    // Keep the damaged file for inspection and start again, rather than refuse to run.
    std::error_code ec;
    std::string aside = path + ".corrupt";
    std::filesystem::rename(path, aside, ec);
    std::filesystem::remove(path + "-wal", ec);
    std::filesystem::remove(path + "-shm", ec);
    LogError("saved progress at '", path, "' could not be opened; moved aside to '", aside,
             "' and started fresh");
    if (!OpenFile(path)) {
        LogError("cannot create '", path, "'; progress is kept in memory for this run");
        OpenFile(":memory:");
    }
}

KeyValueStore::~KeyValueStore() {
    if (!db_) return;
    Flush();
    Finalize();
    sqlite3_close(db_);
}

bool KeyValueStore::OpenFile(const std::string& path) {
    path_ = path;
    if (sqlite3_open_v2(path.c_str(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        if (db_) sqlite3_close(db_);
        db_ = nullptr;
        return false;
    }
    sqlite3_busy_timeout(db_, 2000);
    const char* setup =
        "PRAGMA journal_mode=WAL;"
        "PRAGMA synchronous=NORMAL;"
        "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value TEXT NOT "
        "NULL);";
    char* err = nullptr;
    if (sqlite3_exec(db_, setup, nullptr, nullptr, &err) != SQLITE_OK) {
        LogError("store '", path, "': ", err ? err : "setup failed");
        sqlite3_free(err);
        sqlite3_close(db_);
        db_ = nullptr;
        return false;
    }
    // A quick integrity check catches a file that is not a database or is damaged.
    sqlite3_stmt* st = nullptr;
    bool healthy = false;
    if (sqlite3_prepare_v2(db_, "PRAGMA quick_check;", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW) {
        const unsigned char* r = sqlite3_column_text(st, 0);
        healthy = r && std::string(reinterpret_cast<const char*>(r)) == "ok";
    }
    sqlite3_finalize(st);
    if (!healthy) {
        sqlite3_close(db_);
        db_ = nullptr;
        return false;
    }
    Prepare();
    return true;
}

void KeyValueStore::Prepare() {
    sqlite3_prepare_v2(db_, "SELECT type, value FROM kv WHERE key = ?1;", -1, &get_, nullptr);
    sqlite3_prepare_v2(db_,
                       "INSERT INTO kv(key, type, value) VALUES(?1, ?2, ?3) "
                       "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value;",
                       -1, &put_, nullptr);
    sqlite3_prepare_v2(db_, "DELETE FROM kv WHERE key = ?1;", -1, &del_, nullptr);
}

void KeyValueStore::Finalize() {
    sqlite3_finalize(get_);
    sqlite3_finalize(put_);
    sqlite3_finalize(del_);
    get_ = put_ = del_ = nullptr;
}

std::optional<std::pair<KeyValueStore::Type, std::string>> KeyValueStore::Read(const std::string& key) const {
    std::lock_guard lock(mutex_);
    if (!db_ || !get_) return std::nullopt;
    sqlite3_reset(get_);
    sqlite3_bind_text(get_, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    std::optional<std::pair<Type, std::string>> out;
    if (sqlite3_step(get_) == SQLITE_ROW) {
        int t = sqlite3_column_int(get_, 0);
        const unsigned char* v = sqlite3_column_text(get_, 1);
        out = std::make_pair(static_cast<Type>(t), std::string(v ? reinterpret_cast<const char*>(v) : ""));
    }
    sqlite3_reset(get_);
    return out;
}

void KeyValueStore::Write(const std::string& key, Type type, const std::string& text) {
    std::lock_guard lock(mutex_);
    if (!db_ || !put_) return;
    sqlite3_reset(put_);
    sqlite3_bind_text(put_, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(put_, 2, static_cast<int>(type));
    sqlite3_bind_text(put_, 3, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(put_) != SQLITE_DONE)
        LogError("store: writing '", key, "' failed: ", sqlite3_errmsg(db_));
    sqlite3_reset(put_);
}

int KeyValueStore::GetInt(const std::string& key, int fallback) const {
    auto v = Read(key);
    if (!v) return fallback;
    if (v->first != Type::Int) {
        LogWarning("store: '", key, "' holds a ", TypeName(v->first), ", not an int; reading the default");
        return fallback;
    }
    int out = 0;
    auto [p, ec] = std::from_chars(v->second.data(), v->second.data() + v->second.size(), out);
    if (ec != std::errc() || p != v->second.data() + v->second.size()) {
        LogWarning("store: '", key, "' holds a damaged int '", v->second, "'; reading the default");
        return fallback;
    }
    return out;
}

float KeyValueStore::GetFloat(const std::string& key, float fallback) const {
    auto v = Read(key);
    if (!v) return fallback;
    if (v->first != Type::Float) {
        LogWarning("store: '", key, "' holds a ", TypeName(v->first), ", not a float; reading the default");
        return fallback;
    }
    char* end = nullptr;
    float out = std::strtof(v->second.c_str(), &end);
    if (v->second.empty() || *end != '\0' || !std::isfinite(out)) {
        LogWarning("store: '", key, "' holds a damaged float '", v->second, "'; reading the default");
        return fallback;
    }
    return out;
}

std::string KeyValueStore::GetString(const std::string& key, const std::string& fallback) const {
    auto v = Read(key);
    if (!v) return fallback;
    if (v->first != Type::String) {
        LogWarning("store: '", key, "' holds a ", TypeName(v->first), ", not a string; reading the default");
        return fallback;
    }
    return v->second;
}

bool KeyValueStore::HasKey(const std::string& key) const {
    return Read(key).has_value();
}

KeyValueStore::Type KeyValueStore::TypeOf(const std::string& key) const {
    auto v = Read(key);
    return v ? v->first : Type::None;
}

void KeyValueStore::SetInt(const std::string& key, int value) {
    Write(key, Type::Int, std::to_string(value));
}

void KeyValueStore::SetFloat(const std::string& key, float value) {
    if (!std::isfinite(value)) {
        LogWarning("store: refusing to write a non-finite value to '", key, "'");
        return;
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", value);
    Write(key, Type::Float, buf);
}

void KeyValueStore::SetString(const std::string& key, const std::string& value) {
    Write(key, Type::String, value);
}

void KeyValueStore::DeleteKey(const std::string& key) {
    std::lock_guard lock(mutex_);
    if (!db_ || !del_) return;
    sqlite3_reset(del_);
    sqlite3_bind_text(del_, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_step(del_);
    sqlite3_reset(del_);
}

void KeyValueStore::DeleteAll() {
    std::lock_guard lock(mutex_);
    if (db_) sqlite3_exec(db_, "DELETE FROM kv;", nullptr, nullptr, nullptr);
}

void KeyValueStore::Flush() {
    std::lock_guard lock(mutex_);
    if (db_) sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

KeyValueStore& KeyValueStore::instance() {
    if (!g_store) g_store = std::make_unique<KeyValueStore>();
    return *g_store;
}

void KeyValueStore::Open(const std::string& path) {
    g_store.reset();
    g_store = path.empty() ? std::make_unique<KeyValueStore>() : std::make_unique<KeyValueStore>(path);
}

void KeyValueStore::Close() {
    g_store.reset();
}

}  // namespace rb
