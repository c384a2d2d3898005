#pragma once
#include <memory>
#include <mutex>
#include <optional>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace rb {

// The persistent key-value store of progress and settings: one SQLite file in WAL mode, each
// write committed at once. Values are typed (int, float, string); a missing key reads as the
// caller's default. A value stored with another type reads as the default too, with a log line.
class KeyValueStore {
  public:
    enum class Type { None = 0, Int = 1, Float = 2, String = 3 };

    // Opens (or creates) the database at path. An unreadable or corrupt file is moved aside
    // to path + ".corrupt" and a fresh one is started, so the game always runs.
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
    // Checkpoints the write-ahead log into the main file (on pause, background and quit).
    void Flush();

    const std::string& path() const { return path_; }
    bool ok() const { return db_ != nullptr; }

    // The store the game uses; set up by the app (or a test) with Open.
    static KeyValueStore& instance();
    static void Open(const std::string& path);  // "" opens an in-memory store
    static void Close();

  private:
    bool OpenFile(const std::string& path);
    void Prepare();
    void Finalize();
    std::optional<std::pair<Type, std::string>> Read(const std::string& key) const;
    void Write(const std::string& key, Type type, const std::string& text);

    std::string path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* get_ = nullptr;
    sqlite3_stmt* put_ = nullptr;
    sqlite3_stmt* del_ = nullptr;
    mutable std::mutex mutex_;
};

}  // namespace rb
