#pragma once
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace rb {

// The persistent key-value store of progress and settings: one SQLite file in WAL mode, each
// write committed at once. Values are typed (int, float, string); a missing key reads as the
// caller's default. A value stored with another type reads as the default too, with a log line.
//
// Progress is never thrown away because the file could not be used for a moment:
// - only a file that SQLite reports as not a database or malformed, or whose tables are not ours,
//   is moved aside (under a unique time-stamped name, the last kKeptBackups kept) and replaced by
//   a fresh one, into which whatever rows can still be read are copied;
// - a lock held by another program, a full disk or a permission problem leaves the file where it
//   is: the run plays on with an in-memory copy of what could be read, saving() is false so the
//   screens can say so, and the next start tries the file again;
// - a write that fails is kept in memory (reads see it), logged, and written at the next Flush.
class KeyValueStore {
  public:
    enum class Type { None = 0, Int = 1, Float = 2, String = 3 };
    // Why the file is not being saved to (or was replaced).
    enum class Problem { None, Damaged, Locked, DiskFull, NoAccess, Failed };

    static constexpr int kKeptBackups = 5;
    static constexpr int kDefaultBusyTimeoutMs = 2000;

    // Opens (or creates) the database at path; see above for what happens when it cannot.
    explicit KeyValueStore(const std::string& path);
    // An in-memory store (tests, and the fallback when no folder is writable).
    KeyValueStore();
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    int GetInt(const std::string& key, int fallback = 0) const;
    float GetFloat(const std::string& key, float fallback = 0) const;
    std::string GetString(const std::string& key, const std::string& fallback = "") const;
    bool HasKey(const std::string& key) const;
    Type TypeOf(const std::string& key) const;

    void SetInt(const std::string& key, int value);
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, const std::string& value);
    void DeleteKey(const std::string& key);
    void DeleteAll();
    // Writes what an earlier failure left waiting, then checkpoints the write-ahead log into the
    // main file (on pause, background and quit).
    void Flush();

    const std::string& path() const { return path_; }
    bool ok() const { return db_ != nullptr; }
    // False while progress does not reach the file: the run uses an in-memory copy, or writes
    // are waiting after a failure. A store asked to live in memory counts as saving.
    bool saving() const;
    bool inMemoryFallback() const { return fallback_; }
    // The latest problem with the file (None when all went well) and its log text.
    Problem problem() const;
    std::string problemText() const;
    // Where a damaged file was moved at this start; empty when nothing was moved.
    const std::string& movedAsideTo() const { return movedAside_; }
    size_t pendingWrites() const;

    // How long a lock held by another program is waited for, per statement (tests shorten it).
    static void SetBusyTimeoutMs(int ms);
    // Caps the file at this many pages, so that tests can make writes fail as on a full disk.
    void SetPageLimitForTesting(int pages);

    // The store the game uses; set up by the app (or a test) with Open.
    static KeyValueStore& instance();
    static void Open(const std::string& path);  // "" opens an in-memory store
    static void Close();

  private:
    struct Opened {
        Problem problem = Problem::None;
        std::string why;
    };
    struct Pending {
        Type type = Type::None;  // None: a deletion
        std::string text;
    };

    Opened OpenFile(const std::string& path);
    Opened Fail(int rc, const std::string& what);
    Opened CheckSchema();
    bool Prepare();
    void Finalize();
    void CloseDb();
    void StartInMemory();
    int CopyRowsFrom(const std::string& path, bool immutable);
    bool Put(const std::string& key, Type type, const std::string& text);
    bool Remove(const std::string& key);
    std::optional<std::pair<Type, std::string>> Read(const std::string& key) const;
    void Write(const std::string& key, Type type, const std::string& text);
    void Hold(const std::string& key, Pending p, const char* action);
    std::string LastError() const;

    std::string path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* get_ = nullptr;
    sqlite3_stmt* put_ = nullptr;
    sqlite3_stmt* del_ = nullptr;
    bool fallback_ = false;
    bool stalled_ = false;  // a write failed: the rest wait for the next flush
    Problem problem_ = Problem::None;
    std::string problemText_;
    std::string movedAside_;
    std::map<std::string, Pending> pending_;
    mutable std::mutex mutex_;
};

}  // namespace rb
