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
//  - Read-only: a file that can be read but not written (a read-only folder
//    or disk, or no room left for the log's side files) is loaded read-only,
//    with one error line; saves then fail and keep the changes in memory,
//    and a later Save() tries to open it for writing again.
//  - Failed saves: the first failure of a run of them is logged with its
//    reason and raised once through SaveFailed; the ones after it are only
//    counted, and the count is logged when a save succeeds again or the store
//    closes. A full disk first folds the log into the file to make room and
//    tries once more.
//  - Journal: write-ahead log with synchronous=NORMAL, statements prepared
//    once per connection. A commit is a write() into the log, no fsync, so a
//    Save costs tens of microseconds on the main thread (a rollback journal
//    with FULL sync cost milliseconds a gem). Once Save() returns, a crash
//    of the process loses nothing; only a power cut may lose the last
//    commits, and the file stays consistent either way. The log is folded
//    into the file and cut back to WAL_SIZE_LIMIT bytes: every thousand
//    pages on a roomy disk, every WAL_CHECKPOINT_PAGES pages (a 64 KB log)
//    on one with less than 16 MB free (looked at every 32 saves and after a
//    failed one), so a nearly full disk is not filled by the log; the log's
//    side files are moved aside with a damaged database.
//  - Bad rows: a row whose kind or value is invalid (even one that breaks the
//    table's CHECK constraint) costs its own key only: it is dropped with a
//    warning, the other rows are kept.

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "engine/core/Event.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class PreferenceStore {
public:
    static constexpr int DEFAULT_BUSY_TIMEOUT_MS = 1500;
    // A read-only or full disk is not reopened at every save: that reads the whole file.
    static constexpr int DEFAULT_REOPEN_INTERVAL_MS = 2000;
    static constexpr const char* IN_MEMORY_PATH = ":memory:";
    // The log is folded into the file every WAL_CHECKPOINT_PAGES pages while
    // the disk has less than TIGHT_WAL_BELOW_FREE_BYTES free, every
    // ROOMY_WAL_CHECKPOINT_PAGES pages otherwise; after that it is cut back
    // to WAL_SIZE_LIMIT bytes.
    static constexpr int WAL_CHECKPOINT_PAGES = 16;
    static constexpr int ROOMY_WAL_CHECKPOINT_PAGES = 1000;
    static constexpr unsigned long long TIGHT_WAL_BELOW_FREE_BYTES = 16ULL * 1024 * 1024;
    static constexpr int WAL_SIZE_LIMIT = 64 * 1024;

    // Why the last save failed; None once a save has succeeded.
    enum class SaveProblem { None, DiskFull, ReadOnly, Unavailable };

    // Opens (creating the file and its folders if needed) and loads the store.
    // Never throws: failures are logged and the store works in memory.
    explicit PreferenceStore(std::string path, int busyTimeoutMs = DEFAULT_BUSY_TIMEOUT_MS,
                             int reopenIntervalMs = DEFAULT_REOPEN_INTERVAL_MS);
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
    // True while a database connection is open behind the store (read-only or not).
    bool IsConnected() const { return db != nullptr; }
    // True while the file behind the store could only be opened for reading.
    bool IsReadOnly() const { return db != nullptr && readOnly; }
    SaveProblem Problem() const { return problem; }
    // Saves that failed over the store's life.
    std::size_t FailedSaveCount() const { return failedSaves; }
    // Raised with the reason when a save fails after one that succeeded (or
    // after the open): once per run of failures, not once per failed save.
    Event<SaveProblem, const std::string&> SaveFailed;
    // Buffered changes not yet committed (a DeleteAll counts as one).
    std::size_t PendingChangeCount() const;

private:
    using Value = std::variant<std::int32_t, float, std::string>;
    using Rows = std::map<std::string, Value, std::less<>>;
    enum class OpenResult { Ok, Damaged, Unavailable };
    enum class OpenMode { ReadWrite, Immutable };

    void Write(std::string_view key, Value value);
    bool Connect(std::string& reason);
    bool ConnectReadOnly(std::string& reason);
    void LoadRows(Rows& rows);
    OpenResult TryOpen(Rows& rows, std::string& reason, OpenMode mode);
    bool SaveFailure(SaveProblem why, const std::string& reason);
    void SaveSucceeded();
    void FitLogToDisk();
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
    bool readOnly = false;
    int lastCode = 0;            // SQLite's code of the last failed open or commit
    std::string lastReason;
    SaveProblem problem = SaveProblem::None;
    std::size_t failedSaves = 0;
    std::size_t failedInARow = 0;
    int walPages = 0;  // the autocheckpoint in force
    int savesSinceSpaceCheck = 0;
    std::chrono::milliseconds reopenInterval;
    std::chrono::steady_clock::time_point nextReopen{};
};

}  // namespace engine
