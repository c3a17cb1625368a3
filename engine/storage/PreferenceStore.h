#pragma once
// Persistent map from string keys to 32-bit ints, 32-bit floats and strings,
// kept in one SQLite file (the application uses <data-dir>/prefs.sqlite).
//
// Contract:
//  - Owner: whoever creates it (the application, or a test). Not copyable.
//    The game reaches it through its scene (SceneServices::prefs); the owner
//    keeps it alive longer than that scene.
//  - Thread: main thread only; no locks.
//  - Reads never touch the disk: every row is loaded once at open. Writes and
//    deletes are buffered in memory, seen by reads at once, and become durable
//    only on Save(), which commits all of them in one transaction. Destroying
//    the store without Save() drops them (the application saves at exit).
//  - Kinds: a key holds one kind at a time; a read of another kind returns
//    the caller's default (GetInt of a float key gives the default, it does
//    not convert). A write of another kind replaces the value and its kind.
//  - Damage: a file that is not a database, fails PRAGMA integrity_check,
//    has a prefs table that cannot be used, or holds rows whose kind or value
//    is invalid is renamed to <path>.damaged-YYYYMMDD-HHMMSS (or with -2, -3...
//    when that exists), never deleted; an error line names the new path and a
//    fresh store is started. A file found damaged by a Save is handled the
//    same way, and everything the store holds is written to the fresh one.
//  - Locks: a busy database is retried for busyTimeoutMs, then reported with
//    an error; the store goes on in memory and a later Save() tries again
//    (loading the file's rows first if the open itself was blocked: until
//    then reads of those keys give defaults).
//  - Journal: write-ahead log with synchronous=NORMAL, statements prepared
//    once per connection. A commit is a write() into the log, no fsync, so a
//    Save costs tens of microseconds on the main thread (a rollback journal
//    with FULL sync cost milliseconds a gem). Once Save() returns, a crash
//    of the process loses nothing; only a power cut may lose the last
//    commits, and the file stays consistent either way. SQLite folds the log
//    into the file every thousand pages and when the store closes; the log's
//    side files are moved aside with a damaged database.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class PreferenceStore {
public:
    static constexpr int DEFAULT_BUSY_TIMEOUT_MS = 1500;
    static constexpr const char* IN_MEMORY_PATH = ":memory:";

    // Opens (creating the file and its folders if needed) and loads the store.
    // Never throws: failures are logged and the store works in memory.
    explicit PreferenceStore(std::string path, int busyTimeoutMs = DEFAULT_BUSY_TIMEOUT_MS);
    // A store with no file behind it; Save() succeeds and keeps nothing.
    static PreferenceStore OpenInMemory() { return PreferenceStore(IN_MEMORY_PATH); }
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) const;
    float GetFloat(std::string_view key, float defaultValue) const;
    std::string GetString(std::string_view key, std::string_view defaultValue) const;

    void SetInt(std::string_view key, std::int32_t value);
    // NaN is refused with a warning (SQLite would store it as NULL).
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);

    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Commits every buffered change in one transaction. True when all of them
    // are durable; false (with an error line) when the database is locked or
    // unavailable, in which case the changes stay buffered for the next Save.
    bool Save();

    const std::string& Path() const { return path; }
    // True while a database connection is open behind the store.
    bool IsConnected() const { return db != nullptr; }
    // Buffered changes not yet committed (a DeleteAll counts as one).
    std::size_t PendingChangeCount() const;

private:
    using Value = std::variant<std::int32_t, float, std::string>;
    using Rows = std::map<std::string, Value, std::less<>>;
    enum class OpenResult { Ok, Damaged, Unavailable };

    void Write(std::string_view key, Value value);
    bool Connect(std::string& reason);
    OpenResult TryOpen(Rows& rows, std::string& reason);
    bool MoveAside(std::string& movedTo, std::string& error) const;
    void CloseDb();
    bool Commit(std::string& reason);

    std::string path;
    int busyTimeoutMs;
    sqlite3* db = nullptr;
    // Prepared on first use, finalized with the connection.
    sqlite3_stmt* beginStmt = nullptr;
    sqlite3_stmt* commitStmt = nullptr;
    sqlite3_stmt* upsertStmt = nullptr;
    sqlite3_stmt* removeStmt = nullptr;
    Rows values;                                                     // what reads see
    // Keys written since the store opened; only dirty ones reach the next
    // Save. Entries stay after a Save, so rewriting a key allocates nothing.
    struct Change {
        std::optional<Value> value;  // nullopt = delete
        bool dirty = true;
    };
    std::map<std::string, Change, std::less<>> pending;
    void Queue(std::string_view key, std::optional<Value> value);
    bool pendingDeleteAll = false;
};

}  // namespace engine
