/*
 * Keeps typed key-value rows in one SQLite file and lets the program run on when that file cannot
 * be used. Construction opens and checks the file; a damaged one is moved aside and replaced,
 * while other failures leave it in place and switch to an in-memory database filled from it.
 * Setters go through Write to a prepared upsert; a failed write sets stalled_, after which writes
 * and deletions of single keys collect in pending_ until a Flush or DeleteAll succeeds. Getters go
 * through Read, which looks in pending_ before the database. After construction mutex_ guards the
 * statements, pending_ and the problem fields; Put, Remove and Hold do not lock and rely on their
 * caller.
 */
#include "platform/store/KeyValueStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <set>

#include "platform/core/Log.h"

namespace rb {

namespace fs = std::filesystem;

namespace {
// The process-wide store behind instance(), Open and Close. No lock guards this pointer.
std::unique_ptr<KeyValueStore> g_store;
// OpenFile reads this when it connects, so a change does not reach a store that is already open.
int g_busyTimeoutMs = KeyValueStore::kDefaultBusyTimeoutMs;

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

// What an SQLite result code means for the file: only "not a database" and "malformed" say the
// file itself is bad; everything else is about the moment (a lock, the disk, the permissions).
KeyValueStore::Problem Classify(int rc, int systemErrno) {
    // The system error goes first: SQLite may report a failed write as a general I/O error, and
    // then only errno tells that the disk is full.
    if (systemErrno == ENOSPC || systemErrno == EDQUOT) return KeyValueStore::Problem::DiskFull;
    // The low byte is the primary code; extended codes add detail above it. SQLITE_BUSY_SNAPSHOT
    // is 517, and 517 & 0xff is 5, which is SQLITE_BUSY.
    switch (rc & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
            return KeyValueStore::Problem::Damaged;
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return KeyValueStore::Problem::Locked;
        case SQLITE_FULL:
            return KeyValueStore::Problem::DiskFull;
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
        case SQLITE_READONLY:
        case SQLITE_AUTH:
            return KeyValueStore::Problem::NoAccess;
        default:
            break;
    }
    // The permission errnos count only after the result code has decided nothing, so a lock or
    // damage keeps its own class.
    if (systemErrno == EACCES || systemErrno == EPERM || systemErrno == EROFS)
        return KeyValueStore::Problem::NoAccess;
    return KeyValueStore::Problem::Failed;
}

// The texts are fragments that follow a colon in problemText_, so they start in lower case and
// have no full stop.
const char* Describe(KeyValueStore::Problem p) {
    switch (p) {
        case KeyValueStore::Problem::Damaged:
            return "the file is damaged";
        case KeyValueStore::Problem::Locked:
            return "another program holds the file locked";
        case KeyValueStore::Problem::DiskFull:
            return "the disk is full";
        case KeyValueStore::Problem::NoAccess:
            return "the file or its folder may not be read or written (permissions)";
        case KeyValueStore::Problem::Failed:
            return "the file cannot be used";
        default:
            return "no problem";
    }
}

// A path as an SQLite URI: every byte that could be read as URI syntax is percent-encoded.
std::string FileUri(const std::string& path, bool immutable) {
    std::string out = "file:";
    const char* hex = "0123456789ABCDEF";
    // The byte must be unsigned: a negative char would be a bad argument for isalnum and would
    // give a negative index into hex below.
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            // A '?' (0x3F) becomes %3F; left as it is, it would end the path and start the URI's
            // parameters.
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    // With immutable=1 SQLite takes no locks and ignores the write-ahead log, so a file can be
    // read where locking fails, but rows that are still only in the log are not seen.
    out += immutable ? "?mode=ro&immutable=1" : "?mode=ro";
    return out;
}

std::string UtcStamp() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    // The fields have a fixed width and run from year to second, so sorting stamps as text sorts
    // them by time. The stamp holds no '-', which lets Backups cut a name at the first one.
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
    return buf;
}

bool Exists(const std::string& p) {
    std::error_code ec;
    // symlink_status does not follow links, so a link whose target is gone still counts as a name
    // in use.
    return fs::exists(fs::symlink_status(p, ec));
}

// Backups of one store: "<name>.corrupt-<stamp>" and "<name>.corrupt-<stamp>-<n>", oldest first.
std::vector<fs::path> Backups(const std::string& path) {
    const fs::path p(path);
    const std::string prefix = p.filename().string() + ".corrupt-";
    // The sort key is the stamp, then the number as an integer, so that -10 comes after -9 and not
    // before -2.
    std::vector<std::pair<std::pair<std::string, long>, fs::path>> found;
    std::error_code ec;
    fs::path dir = p.parent_path().empty() ? fs::path(".") : p.parent_path();
    // An error ends the scan and leaves what was found so far; a folder that cannot be opened
    // gives an empty list.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name.rfind(prefix, 0) != 0) continue;
        std::string rest = name.substr(prefix.size());
        // Log and shared-memory files belong to their backup. Counted on their own, they would use
        // up places among the kept backups.
        if (rest.ends_with("-wal") || rest.ends_with("-shm")) continue;
        std::string stamp = rest.substr(0, rest.find('-'));
        // A name without a number is the first of its second, so it sorts before -2.
        long n = 1;
        if (auto dash = rest.find('-'); dash != std::string::npos) {
            auto tail = rest.substr(dash + 1);
            auto [q, e] = std::from_chars(tail.data(), tail.data() + tail.size(), n);
            // The tail must be a number to its last character; a name ending in "-2x" is not taken
            // for a backup and so is never pruned.
            if (e != std::errc() || q != tail.data() + tail.size()) continue;
        }
        found.push_back({{stamp, n}, it->path()});
    }
    std::sort(found.begin(), found.end());
    std::vector<fs::path> out;
    for (auto& f : found) out.push_back(f.second);
    return out;
}

// Moves a damaged file (and its write-ahead log) to a fresh backup name. Returns the new name, or
// nothing (with why) when the file is still where it was.
std::optional<std::string> MoveAside(const std::string& path, std::string& why) {
    const std::string stamp = UtcStamp();
    const std::string base = path + ".corrupt-" + stamp;
    // Within one second the number goes on from the highest one there, never back to a gap that
    // pruning left: a reused lower name would sort as older than the rest and be pruned first.
    long next = 1;
    // With the bare name and -3 present, the first raises next to 2 and the second to 4, so the
    // new backup becomes -4.
    for (const auto& b : Backups(path)) {
        std::string name = b.filename().string();
        std::string own = fs::path(base).filename().string();
        if (name == own)
            next = std::max(next, 2L);
        else if (name.rfind(own + "-", 0) == 0)
            next = std::max(next, std::strtol(name.c_str() + own.size() + 1, nullptr, 10) + 1);
    }
    // Backups does not list a log whose main file is gone, so the loop below tests the disk as
    // well and counts up until both names are free.
    std::string aside = next == 1 ? base : base + "-" + std::to_string(next);
    while (Exists(aside) || Exists(aside + "-wal")) aside = base + "-" + std::to_string(++next);
    std::error_code ec;
    fs::rename(path, aside, ec);
    // The result is checked on disk too: the constructor opens a fresh store at path once this
    // succeeds, so the old file must really be gone from there.
    if (ec || Exists(path) || !Exists(aside)) {
        why = ec ? ec.message() : "the file did not move";
        return std::nullopt;
    }
    // The log belongs to the damaged file: left behind, it would be replayed into the fresh one.
    if (Exists(path + "-wal")) {
        fs::rename(path + "-wal", aside + "-wal", ec);
        // Deleting the log is the second choice. It loses the rows that were only in the log, but
        // it frees the path for a fresh file.
        if (ec) fs::remove(path + "-wal", ec);
        if (Exists(path + "-wal")) {
            why = "its log '" + path + "-wal' could not be moved: " + ec.message();
            return aside;  // the file moved; the caller must not start a fresh one over that log
        }
    }
    // The shared-memory file is only an index of the log, which SQLite rebuilds when needed, so it
    // is not kept with the backup.
    fs::remove(path + "-shm", ec);
    return aside;
}

void PruneBackups(const std::string& path) {
    auto backups = Backups(path);
    std::error_code ec;
    // The list is oldest first, so the front goes: with 7 backups, i = 0 and 1 are removed and 5
    // stay. Adding to i, instead of subtracting from the unsigned size, avoids a wrap-around when
    // there are fewer than 5.
    for (size_t i = 0; i + KeyValueStore::kKeptBackups < backups.size(); ++i) {
        std::string old = backups[i].string();
        fs::remove(old, ec);
        fs::remove(old + "-wal", ec);
        fs::remove(old + "-shm", ec);
        LogInfo("store: removed the old backup '", old, "' (the last ", KeyValueStore::kKeptBackups,
                " are kept)");
    }
}

}  // namespace

KeyValueStore::KeyValueStore() {
    // The database lives as long as the connection. fallback_ stays false, so saving() does not
    // report this store as failing.
    OpenFile(":memory:");
}

KeyValueStore::KeyValueStore(const std::string& path) {
    Opened first = OpenFile(path);
    if (first.problem == Problem::None) return;
    // The failed connection is let go first: the file is about to be renamed, and another OpenFile
    // would overwrite db_ and leak the old handle.
    CloseDb();
    problem_ = first.problem;

    if (first.problem == Problem::Damaged) {
        std::string why;
        std::optional<std::string> aside = MoveAside(path, why);
        // A name together with a reason means that the file moved but its log is still at path, so
        // no fresh store may be opened there.
        if (aside && why.empty()) {
            movedAside_ = *aside;
            Opened fresh = OpenFile(path);
            if (fresh.problem == Problem::None) {
                int copied = CopyRowsFrom(*aside, false);
                // Only -1 leads to the second try without locks and log. Zero means that the table
                // could be queried but gave no rows to keep.
                if (copied < 0) copied = CopyRowsFrom(*aside, true);
                // problem_ stays Damaged although the fresh store saves normally, so the caller
                // can still tell the player what happened. saving() does not depend on it.
                problemText_ =
                    "saved progress at '" + path + "' was unusable (" + first.why +
                    "); it was moved aside to '" + *aside + "' and a fresh store started" +
                    (copied > 0 ? ", with the " + std::to_string(copied) + " values that could still be read"
                                : "");
                LogError("store: ", problemText_);
                // Pruning waits until the fresh store works; a start that fails to replace the
                // file removes no older backup.
                PruneBackups(path);
                return;
            }
            CloseDb();
            problemText_ = "saved progress at '" + path + "' was unusable (" + first.why +
                           ") and was moved aside to '" + *aside + "', but a fresh store cannot be made (" +
                           fresh.why + "); progress is not saved this run";
            // From here on the run uses memory. The moved file is still the source of the rows,
            // because path no longer holds them.
            StartInMemory();
            int copied = CopyRowsFrom(*aside, false);
            if (copied < 0) CopyRowsFrom(*aside, true);
            LogError("store: ", problemText_);
            return;
        }
        // This is reached when the file could not be moved, or when it moved but its log did not;
        // aside tells the two apart.
        problemText_ = "saved progress at '" + path + "' is unusable (" + first.why +
                       (aside ? ") and was moved to '" + *aside + "', but " + why
                              : ") and could not be moved aside (" + why + ")") +
                       "; nothing was deleted and progress is not saved this run";
        StartInMemory();
        // The rows are read from wherever the file ended up.
        const std::string& source = aside ? *aside : path;
        if (CopyRowsFrom(source, false) < 0) CopyRowsFrom(source, true);
        LogError("store: ", problemText_);
        return;
    }

    // The file may be fine; it just cannot be used now. Leave it alone, play on with what can be
    // read, and try again at the next start.
    StartInMemory();
    // The first try is an ordinary read-only open, which respects locks and sees the log. The
    // second does neither and is the last resort.
    int copied = CopyRowsFrom(path, false);
    if (copied < 0) copied = CopyRowsFrom(path, true);
    problemText_ = std::string("saved progress at '") + path +
                   "' cannot be used now: " + Describe(first.problem) + " (" + first.why +
                   "). The file is left as it is; " +
                   (copied > 0 ? "its " + std::to_string(copied) + " values are played from memory, "
                               : std::string("it could not be read, ")) +
                   "progress made in this run is not saved, and the file is tried again at the next start";
    LogError("store: ", problemText_);
}

KeyValueStore::~KeyValueStore() {
    if (!db_) return;
    // This is the last try for waiting values; whatever is still in pending_ afterwards is lost
    // with the object, hence the error below. Flush takes the mutex itself, so it must not be held
    // here.
    Flush();
    if (!pending_.empty())
        LogError("store: closing with ", pending_.size(), " values that could not be saved (", problemText_,
                 ")");
    CloseDb();
}

void KeyValueStore::CloseDb() {
    // Statements go before the connection: sqlite3_close refuses to close, and leaves the
    // connection open, while a prepared statement exists.
    Finalize();
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

void KeyValueStore::StartInMemory() {
    // OpenFile sets path_ to ":memory:", so the real name is kept here and put back afterwards.
    const std::string file = path_;
    // Nothing sets this back. It keeps saving() false and stops Flush from clearing the problem,
    // since a commit to memory saves nothing to the file.
    fallback_ = true;
    OpenFile(":memory:");
    path_ = file;  // still the file the progress belongs to, for messages
}

std::string KeyValueStore::LastError() const {
    // The message belongs to the latest call on the connection, so it must be read before the next
    // one; Flush copies it before its ROLLBACK for this reason.
    return db_ ? sqlite3_errmsg(db_) : "cannot open";
}

KeyValueStore::Opened KeyValueStore::Fail(int rc, const std::string& what) {
    // The errno and codes are those of the connection's last failure, so Fail has to run before
    // other SQL on db_ replaces them.
    int sys = db_ ? sqlite3_system_errno(db_) : 0;
    int ext = db_ ? sqlite3_extended_errcode(db_) : rc;
    Opened o;
    // The extended code is the more exact one; rc stands in when the connection has recorded no
    // error.
    o.problem = Classify(ext ? ext : rc, sys);
    o.why = what + ": " + (db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
    if (sys) o.why += std::string(" [") + std::strerror(sys) + "]";
    return o;
}

KeyValueStore::Opened KeyValueStore::OpenFile(const std::string& path) {
    path_ = path;
    // A failed open usually still yields a handle. Fail takes its message from it, and CloseDb
    // must release it.
    int rc = sqlite3_open_v2(path.c_str(), &db_,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (rc != SQLITE_OK) return Fail(rc, "open");
    sqlite3_extended_result_codes(db_, 1);
    // Set before the first SQL statement, so that the schema check already waits for another
    // program's lock.
    sqlite3_busy_timeout(db_, g_busyTimeoutMs);
    // SQLite opens a write-protected file read-only without an error. Without this test the open
    // would succeed and the trouble would show up only at a write.
    if (path != ":memory:" && sqlite3_db_readonly(db_, "main") == 1)
        return {Problem::NoAccess, "the file can only be read"};
    // The schema first: it reads the file, so "not a database" and locks show here.
    if (Opened schema = CheckSchema(); schema.problem != Problem::None) return schema;
    // An in-memory database keeps its own journal mode, and SQLite does not treat that as an
    // error, so ":memory:" passes this step too.
    rc = sqlite3_exec(db_, "PRAGMA journal_mode=WAL;", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return Fail(rc, "journal");
    // In WAL mode NORMAL syncs at checkpoints, not at each commit: a power cut may lose the latest
    // commits but does not corrupt the file.
    rc = sqlite3_exec(db_, "PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return Fail(rc, "synchronous");
    // A quick integrity check catches damaged pages.
    sqlite3_stmt* st = nullptr;
    // The check returns one row "ok", or rows that describe the damage; the first row is enough to
    // decide.
    rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check;", -1, &st, nullptr);
    if (rc != SQLITE_OK) return Fail(rc, "integrity check");
    rc = sqlite3_step(st);
    std::string verdict;
    if (rc == SQLITE_ROW) {
        const unsigned char* r = sqlite3_column_text(st, 0);
        verdict = r ? reinterpret_cast<const char*>(r) : "";
    }
    // The statement is finalized before the returns below, because an open one would keep CloseDb
    // from closing the connection.
    sqlite3_finalize(st);
    if (rc != SQLITE_ROW) return Fail(rc, "integrity check");
    if (verdict != "ok") {
        std::replace(verdict.begin(), verdict.end(), '\n', ' ');  // one log line
        return {Problem::Damaged, "integrity check: " + verdict.substr(0, 200)};
    }
    // The statements come last, as preparing them needs the kv table that CheckSchema has found or
    // created.
    if (!Prepare()) return Fail(sqlite3_errcode(db_), "statements");
    return {};
}

// Ours is one table kv(key, type, value); an empty file gets it. Anything else is someone
// else's database (or ours damaged), which the game must not write into.
KeyValueStore::Opened KeyValueStore::CheckSchema() {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db_, "SELECT type, name FROM sqlite_master;", -1, &st, nullptr);
    if (rc != SQLITE_OK) return Fail(rc, "schema");
    bool hasKv = false;
    std::string foreign;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        auto text = [&](int i) {
            const unsigned char* v = sqlite3_column_text(st, i);
            return std::string(v ? reinterpret_cast<const char*>(v) : "");
        };
        std::string type = text(0), name = text(1);
        // Names starting with sqlite_ are SQLite's own, such as sqlite_autoindex_kv_1, which the
        // text primary key of kv creates. Other objects, extra indexes and views included, count
        // as foreign; the first one is named in the message.
        if (type == "table" && name == "kv")
            hasKv = true;
        else if (name.rfind("sqlite_", 0) != 0 && foreign.empty())
            foreign = type + " '" + name + "'";
    }
    sqlite3_finalize(st);
    // The loop also ends on an error, and then the list may be incomplete; only SQLITE_DONE shows
    // that the whole schema was seen.
    if (rc != SQLITE_DONE) return Fail(rc, "schema");
    // This comes before the CREATE below, so a database with other tables is refused without being
    // written to.
    if (!foreign.empty())
        return {Problem::Damaged, "it holds a " + foreign.substr(0, 80) + ", not saved progress"};
    if (!hasKv) {
        rc = sqlite3_exec(
            db_,
            "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value TEXT NOT NULL);",
            nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return Fail(rc, "create");
        return {};
    }
    std::vector<std::string> columns;
    rc = sqlite3_prepare_v2(db_, "SELECT name FROM pragma_table_info('kv');", -1, &st, nullptr);
    if (rc != SQLITE_OK) return Fail(rc, "schema");
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const unsigned char* v = sqlite3_column_text(st, 0);
        columns.emplace_back(v ? reinterpret_cast<const char*>(v) : "");
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) return Fail(rc, "schema");
    // Names, number and order must all match: (key, value, type) or a fourth column is refused as
    // well.
    if (columns != std::vector<std::string>{"key", "type", "value"}) {
        std::string list;
        for (auto& c : columns) list += (list.empty() ? "" : ", ") + c.substr(0, 40);
        return {Problem::Damaged,
                "its table kv has the columns (" + list.substr(0, 200) + "), not (key, type, value)"};
    }
    return {};
}

bool KeyValueStore::Prepare() {
    // The chain stops at the first failure and leaves the later pointers null, which Finalize
    // accepts. The upsert in the middle lets one statement both add a key and replace its type and
    // value.
    return sqlite3_prepare_v2(db_, "SELECT type, value FROM kv WHERE key = ?1;", -1, &get_, nullptr) ==
               SQLITE_OK &&
           sqlite3_prepare_v2(db_,
                              "INSERT INTO kv(key, type, value) VALUES(?1, ?2, ?3) "
                              "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value;",
                              -1, &put_, nullptr) == SQLITE_OK &&
           sqlite3_prepare_v2(db_, "DELETE FROM kv WHERE key = ?1;", -1, &del_, nullptr) == SQLITE_OK;
}

void KeyValueStore::Finalize() {
    sqlite3_finalize(get_);
    sqlite3_finalize(put_);
    sqlite3_finalize(del_);
    // Null pointers make a second call harmless and let Put, Remove and Read see that there is
    // nothing to run.
    get_ = put_ = del_ = nullptr;
}

// Copies every readable row of another store file into this one; -1 when nothing could be read.
// A damaged file may stop part way: what was read before the damage is kept.
int KeyValueStore::CopyRowsFrom(const std::string& path, bool immutable) {
    // Rows are written through Put, so this store must be open and prepared before anything can be
    // copied.
    if (!db_ || !put_) return -1;
    sqlite3* src = nullptr;
    if (sqlite3_open_v2(FileUri(path, immutable).c_str(), &src, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                        nullptr) != SQLITE_OK) {
        // The handle has to be closed even after a failed open.
        sqlite3_close(src);
        return -1;
    }
    sqlite3_stmt* st = nullptr;
    int copied = -1;
    if (sqlite3_prepare_v2(src, "SELECT key, type, value FROM kv;", -1, &st, nullptr) == SQLITE_OK) {
        // From here on the result is a count, and zero is no longer the -1 that makes callers try
        // again.
        copied = 0;
        // An error ends the loop just like the last row does, so rows copied before the damage
        // stay.
        while (sqlite3_step(st) == SQLITE_ROW) {
            const unsigned char* k = sqlite3_column_text(st, 0);
            const unsigned char* v = sqlite3_column_text(st, 2);
            int t = sqlite3_column_int(st, 1);
            // Only 1 to 3 (Int, Float, String) are stored types. A 0 would be Type::None, which
            // marks a deletion in pending_. A bad row is skipped and the copy goes on.
            if (!k || !v || t < 1 || t > 3) continue;
            if (Put(reinterpret_cast<const char*>(k), static_cast<Type>(t), reinterpret_cast<const char*>(v)))
                ++copied;
        }
    }
    sqlite3_finalize(st);
    sqlite3_close(src);
    return copied;
}

bool KeyValueStore::Put(const std::string& key, Type type, const std::string& text) {
    if (!db_ || !put_) return false;
    // A statement must be reset before new values can be bound to it.
    sqlite3_reset(put_);
    sqlite3_bind_text(put_, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(put_, 2, static_cast<int>(type));
    sqlite3_bind_text(put_, 3, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    bool done = sqlite3_step(put_) == SQLITE_DONE;
    // Resetting ends the run of the statement. After a failed step the connection still reports
    // that step's error, which Hold then reads.
    sqlite3_reset(put_);
    return done;
}

bool KeyValueStore::Remove(const std::string& key) {
    if (!db_ || !del_) return false;
    sqlite3_reset(del_);
    sqlite3_bind_text(del_, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    // Deleting a key that has no row also ends in SQLITE_DONE, so it counts as success.
    bool done = sqlite3_step(del_) == SQLITE_DONE;
    sqlite3_reset(del_);
    return done;
}

std::optional<std::pair<KeyValueStore::Type, std::string>> KeyValueStore::Read(const std::string& key) const {
    std::lock_guard lock(mutex_);
    // A value still waiting to be written is the current one.
    if (auto it = pending_.find(key); it != pending_.end()) {
        // A waiting deletion hides the row that is still in the database, so the key reads as
        // missing at once.
        if (it->second.type == Type::None) return std::nullopt;
        return std::make_pair(it->second.type, it->second.text);
    }
    if (!db_ || !get_) return std::nullopt;
    // The getters share this one statement, which is why even a read needs the mutex.
    sqlite3_reset(get_);
    sqlite3_bind_text(get_, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    std::optional<std::pair<Type, std::string>> out;
    int rc = sqlite3_step(get_);
    if (rc == SQLITE_ROW) {
        int t = sqlite3_column_int(get_, 0);
        const unsigned char* v = sqlite3_column_text(get_, 1);
        // The text is copied here because the pointer from SQLite is no longer valid after the
        // reset below. The type is taken as stored; a getter that finds another type than its own
        // returns the default.
        out = std::make_pair(static_cast<Type>(t), std::string(v ? reinterpret_cast<const char*>(v) : ""));
    } else if (rc != SQLITE_DONE) {
        // A failed read ends up as an empty result, so callers cannot tell it from a missing key;
        // only the log shows the difference.
        LogError("store: reading '", key, "' failed: ", sqlite3_errmsg(db_), "; reading the default");
    }
    // Without this reset the read would stay open after a row and hold back checkpoints of the
    // log.
    sqlite3_reset(get_);
    return out;
}

// Keeps a value that could not be written; reads see it and the next flush writes it.
void KeyValueStore::Hold(const std::string& key, Pending p, const char* action) {
    // Taken before stalled_ is set: the first failure is logged as an error.
    bool first = !stalled_;
    stalled_ = true;
    const std::string error = LastError();
    pending_[key] = std::move(p);
    if (problem_ == Problem::None || first) {
        // This replaces the problem recorded at the start of the run, so problem() and
        // problemText() describe the latest failure.
        problem_ = Classify(sqlite3_extended_errcode(db_), sqlite3_system_errno(db_));
        problemText_ =
            std::string("saving to '") + path_ + "' fails: " + Describe(problem_) + " (" + error + ")";
    }
    if (first)
        LogError("store: ", action, " '", key, "' failed (", error,
                 "); it is kept in memory and written at the next flush");
    else
        LogWarning("store: '", key, "' waits for the next flush (", pending_.size(), " values waiting)");
}

void KeyValueStore::Write(const std::string& key, Type type, const std::string& text) {
    std::lock_guard lock(mutex_);
    if (!db_ || !put_) return;
    // After a failure the rest wait too, so that each write does not wait out the lock again.
    if (!stalled_ && Put(key, type, text)) {
        pending_.erase(key);
        return;
    }
    if (stalled_) {
        // The map keeps one entry per key, so a later value replaces an earlier one and the flush
        // writes just the final state.
        pending_[key] = {type, text};
        return;
    }
    Hold(key, {type, text}, "writing");
}

int KeyValueStore::GetInt(const std::string& key, int fallback) const {
    auto v = Read(key);
    if (!v) return fallback;
    if (v->first != Type::Int) {
        LogWarning("store: '", key, "' holds a ", TypeName(v->first), ", not an int; reading the default");
        return fallback;
    }
    // The text is parsed into a wider type first, so that "3000000000" is seen as too large and
    // not as damaged.
    long long wide = 0;
    const char* b = v->second.data();
    const char* e = b + v->second.size();
    // "12abc" stops at the 'a', so p != e and the default is returned; an empty text fails too.
    // Twenty nines overflow even long long but consist of digits to the end, so they become
    // LLONG_MAX and then INT_MAX.
    auto [p, ec] = std::from_chars(b, e, wide);
    if (ec == std::errc::result_out_of_range && p == e)
        wide = (v->second[0] == '-') ? LLONG_MIN : LLONG_MAX;
    else if (ec != std::errc() || p != e) {
        LogWarning("store: '", key, "' holds a damaged int '", v->second.substr(0, 40),
                   "'; reading the default");
        return fallback;
    }
    // A number beyond the int range reads as the nearest int, not as the default: a balance too
    // large to hold must not turn into nothing.
    if (wide > INT_MAX || wide < INT_MIN) {
        int near = wide > 0 ? INT_MAX : INT_MIN;
        LogWarning("store: '", key, "' holds ", v->second.substr(0, 40), ", beyond the int range; reading ",
                   near);
        return near;
    }
    return static_cast<int>(wide);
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
    // Empty text needs its own test, because end then points at the terminator as after a full
    // parse. "1.5x" leaves end at the 'x', and "1e99" overflows to infinity; both read as the
    // default.
    if (v->second.empty() || *end != '\0' || !std::isfinite(out)) {
        LogWarning("store: '", key, "' holds a damaged float '", v->second.substr(0, 40),
                   "'; reading the default");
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
    // A value of any type counts, even one that is still waiting in pending_; a waiting deletion
    // does not.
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
    // GetFloat would reject such a value as damaged, so it is refused here and the value stored
    // before stays.
    if (!std::isfinite(value)) {
        LogWarning("store: refusing to write a non-finite value to '", key, "'");
        return;
    }
    char buf[32];
    // Nine significant digits are enough to get the same float back: 0.1f is written as
    // 0.100000001. The longest results are well under the 32 bytes.
    std::snprintf(buf, sizeof buf, "%.9g", value);
    Write(key, Type::Float, buf);
}

void KeyValueStore::SetString(const std::string& key, const std::string& value) {
    Write(key, Type::String, value);
}

void KeyValueStore::DeleteKey(const std::string& key) {
    std::lock_guard lock(mutex_);
    if (!db_ || !del_) return;
    if (!stalled_ && Remove(key)) {
        pending_.erase(key);
        return;
    }
    if (stalled_) {
        // An empty Pending has Type::None: reads treat the key as missing, and Flush calls Remove
        // for it.
        pending_[key] = {};
        return;
    }
    Hold(key, {}, "deleting");
}

void KeyValueStore::DeleteAll() {
    std::lock_guard lock(mutex_);
    if (!db_) return;
    // Unlike Write and DeleteKey, this tries the database even while writes are stalled.
    if (sqlite3_exec(db_, "DELETE FROM kv;", nullptr, nullptr, nullptr) != SQLITE_OK) {
        LogError("store: clearing '", path_, "' failed: ", sqlite3_errmsg(db_));
        // The waiting values turn into deletions, so the next flush does not write them back.
        for (auto& [key, p] : pending_) p = {};
        return;
    }
    // The waiting values are older than this clearing; if they stayed, the next flush would bring
    // them back.
    pending_.clear();
    stalled_ = false;
}

void KeyValueStore::Flush() {
    std::lock_guard lock(mutex_);
    if (!db_) return;
    if (!pending_.empty()) {
        // IMMEDIATE takes the write lock at once, so a lock held elsewhere is waited for here, one
        // time, and not at the first write.
        bool ok = sqlite3_exec(db_, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr) == SQLITE_OK;
        for (auto it = pending_.begin(); ok && it != pending_.end(); ++it)
            ok = it->second.type == Type::None ? Remove(it->first)
                                               : Put(it->first, it->second.type, it->second.text);
        // One transaction covers the whole batch, and pending_ is cleared only after the commit,
        // so a failure part way leaves every entry for the next try.
        if (ok) ok = sqlite3_exec(db_, "COMMIT;", nullptr, nullptr, nullptr) == SQLITE_OK;
        if (ok) {
            LogInfo("store: ", pending_.size(), " values that an earlier failure held back are saved");
            pending_.clear();
            stalled_ = false;
            // In the fallback the commit only reached memory, so the problem with the real file
            // still stands.
            if (!fallback_) {
                problem_ = Problem::None;
                problemText_.clear();
            }
        } else {
            const std::string error = LastError();
            // A failure after BEGIN can leave the transaction open, and it has to end before later
            // statements run. If BEGIN itself failed, this does nothing useful and its result is
            // ignored.
            sqlite3_exec(db_, "ROLLBACK;", nullptr, nullptr, nullptr);
            LogError("store: ", pending_.size(), " values are still not saved (", error,
                     "); they stay in memory and are tried again at the next flush");
        }
    }
    // A passive checkpoint moves what it can without waiting for other connections. Its result is
    // not needed: committed rows are already in the log.
    sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

bool KeyValueStore::saving() const {
    std::lock_guard lock(mutex_);
    // Waiting values make this false; it turns true again once a flush has written them, unless
    // the store runs on the fallback.
    return db_ && !fallback_ && pending_.empty();
}

KeyValueStore::Problem KeyValueStore::problem() const {
    std::lock_guard lock(mutex_);
    return problem_;
}

std::string KeyValueStore::problemText() const {
    std::lock_guard lock(mutex_);
    // A copy made under the lock, so the caller's text does not change when a later write fails.
    return problemText_;
}

size_t KeyValueStore::pendingWrites() const {
    std::lock_guard lock(mutex_);
    return pending_.size();
}

void KeyValueStore::SetBusyTimeoutMs(int ms) {
    // A negative value becomes 0, which means not waiting for a lock at all.
    g_busyTimeoutMs = std::max(0, ms);
}

void KeyValueStore::SetPageLimitForTesting(int pages) {
    std::lock_guard lock(mutex_);
    if (!db_) return;
    // SQLite does not set the limit below the current size, so a small number stops growth where
    // the file is now. The limit belongs to this connection and is not stored in the file.
    std::string sql = "PRAGMA max_page_count=" + std::to_string(pages) + ";";
    sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr);
}

KeyValueStore& KeyValueStore::instance() {
    // Without an earlier Open this is an empty in-memory store. The reference becomes invalid at
    // the next Open or Close.
    if (!g_store) g_store = std::make_unique<KeyValueStore>();
    return *g_store;
}

void KeyValueStore::Open(const std::string& path) {
    // The old store goes first: its destructor flushes and closes the file, which may be the very
    // one opened next.
    g_store.reset();
    g_store = path.empty() ? std::make_unique<KeyValueStore>() : std::make_unique<KeyValueStore>(path);
}

void KeyValueStore::Close() {
    g_store.reset();
}

}  // namespace rb
