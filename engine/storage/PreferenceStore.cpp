#include "engine/storage/PreferenceStore.h"

#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/platform/Persist.h"
#include "engine/storage/SqliteHeap.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// One prepared statement, finalized on scope exit.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) { rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr); }
    ~Statement() { sqlite3_finalize(stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool Ok() const { return rc == SQLITE_OK; }
    int PrepareCode() const { return rc; }
    sqlite3_stmt* Get() const { return stmt; }

private:
    sqlite3_stmt* stmt = nullptr;
    int rc = SQLITE_OK;
};

// Whether the file still starts as an SQLite database. With a write-ahead log
// a commit may never read the main file, so one overwritten under a running
// game would go unnoticed until the next start: looked at before each commit
// (a 16-byte read, no allocation). A missing file is SQLite's to report.
bool HeaderIntact(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return true;
    char header[16] = {};
    const ssize_t got = ::pread(fd, header, sizeof header, 0);
    ::close(fd);
    return got == 0 || (got == static_cast<ssize_t>(sizeof header) && std::memcmp(header, "SQLite format 3", 16) == 0);
}

bool IsDamageCode(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Below this much room the side files of the log cannot be made: a failure
// to open them is the disk being full, not the folder being read-only.
constexpr unsigned long long NEARLY_FULL_BYTES = 256 * 1024;

bool NearlyFull(const std::string& path, unsigned long long below = NEARLY_FULL_BYTES) {
    // The file's folder, in a buffer kept between calls: asked every few
    // saves during play, which must not allocate.
    thread_local std::string folder;
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) folder.assign(".");
    else folder.assign(path, 0, slash == 0 ? 1 : slash);
    struct statvfs fs {};
    if (::statvfs(folder.c_str(), &fs) != 0) return false;
    return static_cast<unsigned long long>(fs.f_bavail) * fs.f_frsize < below;
}

// Free space is looked at again after this many saves (a statvfs call).
constexpr int SAVES_PER_SPACE_CHECK = 32;

// What a failed open or commit means to the player.
PreferenceStore::SaveProblem ProblemOf(int rc, const std::string& path) {
    switch (rc & 0xff) {
        case SQLITE_FULL: return PreferenceStore::SaveProblem::DiskFull;
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_CANTOPEN:
            return NearlyFull(path) ? PreferenceStore::SaveProblem::DiskFull : PreferenceStore::SaveProblem::ReadOnly;
        case SQLITE_IOERR:
            return NearlyFull(path) ? PreferenceStore::SaveProblem::DiskFull : PreferenceStore::SaveProblem::Unavailable;
        default: return PreferenceStore::SaveProblem::Unavailable;
    }
}

// Failures that reading without writing may get past: not a lock, not damage.
bool WriteSideFailure(int rc) {
    switch (rc & 0xff) {
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_CANTOPEN:
        case SQLITE_IOERR:
        case SQLITE_FULL: return true;
        default: return false;
    }
}

// "file:" URI of a path, for the immutable open.
std::string FileUri(const std::string& path) {
    std::string uri = "file:";
    for (const char c : path) {
        if (c == '%' || c == '?' || c == '#') uri += fmt::format("%{:02X}", static_cast<unsigned char>(c));
        else uri += c;
    }
    return uri + "?immutable=1";
}

std::string ErrorText(sqlite3* db, int rc) {
    if (db && sqlite3_errcode(db) == rc) return sqlite3_errmsg(db);
    return sqlite3_errstr(rc);
}

// Deletes rows that failed their kind, so the warning is not repeated at every
// start; a store we cannot write keeps them, and they stay unread.
void DropRows(sqlite3* db, const std::string& path, const std::vector<std::optional<std::string>>& keys) {
    if (keys.empty()) return;
    Statement byKey(db, "DELETE FROM prefs WHERE key = ?1");
    for (const auto& key : keys) {
        int rc = SQLITE_OK;
        if (!key) {
            rc = sqlite3_exec(db, "DELETE FROM prefs WHERE key IS NULL", nullptr, nullptr, nullptr);
        } else if (byKey.Ok()) {
            sqlite3_reset(byKey.Get());
            rc = sqlite3_bind_text(byKey.Get(), 1, key->data(), static_cast<int>(key->size()), SQLITE_TRANSIENT);
            if (rc == SQLITE_OK) rc = sqlite3_step(byKey.Get()) == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(db);
        } else {
            rc = byKey.PrepareCode();
        }
        if (rc != SQLITE_OK)
            LogWarning("Preference store '{}': could not delete the bad row of key '{}' ({})", path,
                       key ? *key : "(null)", ErrorText(db, rc));
    }
}

const char* KindName(std::size_t index) {
    switch (index) {
        case 0: return "int";
        case 1: return "float";
        default: return "string";
    }
}

std::string LocalStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// Not copied: the text outlives the step, and the next use clears the bindings first.
bool BindText(sqlite3_stmt* stmt, int index, std::string_view text) {
    return sqlite3_bind_text64(stmt, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8) == SQLITE_OK;
}

}  // namespace

PreferenceStore::PreferenceStore(std::string path_, int busyTimeoutMs_, int reopenIntervalMs)
    : path(std::move(path_)), busyTimeoutMs(busyTimeoutMs_), reopenInterval(reopenIntervalMs) {
    std::string reason;
    if (!Connect(reason)) {
        problem = ProblemOf(lastCode, path);
        LogError("Preference store '{}' cannot be opened ({}); preferences are kept in memory until a save succeeds",
                 path, reason);
    } else if (readOnly) {
        problem = ProblemOf(lastCode, path);
    }
}

PreferenceStore::~PreferenceStore() {
    if (failedInARow > 0) {
        LogError("Preference store '{}': {} save(s) failed in a row; the last {} change(s) were not saved", path,
                 failedInARow, PendingChangeCount());
    }
    CloseDb();
}

std::int32_t PreferenceStore::GetInt(std::string_view key, std::int32_t defaultValue) const {
    const auto it = values.find(key);
    if (it == values.end()) return defaultValue;
    const auto* v = std::get_if<std::int32_t>(&it->second);
    return v ? *v : defaultValue;
}

float PreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
    const auto it = values.find(key);
    if (it == values.end()) return defaultValue;
    const auto* v = std::get_if<float>(&it->second);
    return v ? *v : defaultValue;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
    const auto it = values.find(key);
    if (it == values.end()) return std::string(defaultValue);
    const auto* v = std::get_if<std::string>(&it->second);
    return v ? *v : std::string(defaultValue);
}

void PreferenceStore::SetInt(std::string_view key, std::int32_t value) { Write(key, value); }

void PreferenceStore::SetFloat(std::string_view key, float value) {
    if (std::isnan(value)) {
        LogWarning("Preference store: refused NaN for key '{}'; the old value stays", key);
        return;
    }
    Write(key, value);
}

void PreferenceStore::SetString(std::string_view key, std::string_view value) { Write(key, std::string(value)); }

void PreferenceStore::Write(std::string_view key, Value value) {
    // Keys already known are updated in place: a counter written on every
    // landing allocates nothing once it has been written and saved once.
    const auto it = values.find(key);
    if (it != values.end()) it->second = value;
    else values.emplace(std::string(key), value);
    Queue(key, std::move(value));
}

void PreferenceStore::Queue(std::string_view key, std::optional<Value> value) {
    const auto queued = pending.find(key);
    if (queued != pending.end()) queued->second = Change{std::move(value), true};
    else pending.emplace(std::string(key), Change{std::move(value), true});
}

bool PreferenceStore::HasKey(std::string_view key) const { return values.find(key) != values.end(); }

void PreferenceStore::DeleteKey(std::string_view key) {
    const auto it = values.find(key);
    if (it != values.end()) values.erase(it);
    Queue(key, std::nullopt);
}

void PreferenceStore::DeleteAll() {
    values.clear();
    pending.clear();
    pendingDeleteAll = true;
}

std::size_t PreferenceStore::PendingChangeCount() const {
    std::size_t dirty = pendingDeleteAll ? 1 : 0;
    for (const auto& entry : pending) dirty += entry.second.dirty ? 1 : 0;
    return dirty;
}

bool PreferenceStore::Save() {
    std::string reason;
    if (!db || readOnly) {
        if (db && PendingChangeCount() == 0) return true;
        const auto now = std::chrono::steady_clock::now();
        const bool waiting = readOnly || problem == SaveProblem::DiskFull || problem == SaveProblem::ReadOnly;
        if (waiting && now < nextReopen) return SaveFailure(problem, lastReason);
        nextReopen = now + reopenInterval;
        // Rows already loaded stay: reconnecting only adds what is not held.
        CloseDb();
        if (!Connect(reason)) return SaveFailure(ProblemOf(lastCode, path), reason);
        if (readOnly) return SaveFailure(ProblemOf(lastCode, path), lastReason);
    }
    if (PendingChangeCount() == 0) {
        SaveSucceeded();
        return true;
    }
    bool committed = Commit(reason);
    // A full disk may still take the commit once the log is folded into the
    // file and cut back.
    if (!committed && db && (lastCode & 0xff) == SQLITE_FULL) {
        sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
        committed = Commit(reason);
    }
    // Commit closes the connection when the file turned out damaged under us:
    // reconnecting moves it aside and writes everything we hold to a fresh one.
    if (!committed && !db) committed = Connect(reason) && !readOnly && Commit(reason);
    if (!committed) return SaveFailure(ProblemOf(lastCode, path), reason);
    for (auto& entry : pending) entry.second.dirty = false;
    pendingDeleteAll = false;
    SaveSucceeded();
    if (++savesSinceSpaceCheck >= SAVES_PER_SPACE_CHECK) FitLogToDisk();
    platform::PersistDataFolder();
    return true;
}

bool PreferenceStore::SaveFailure(SaveProblem why, const std::string& reason) {
    ++failedSaves;
    FitLogToDisk();
    if (failedInARow++ == 0) {
        LogError("Preference store '{}': could not save {} change(s) ({}); they stay in memory and later saves "
                 "try again",
                 path, PendingChangeCount(), reason);
        problem = why;
        SaveFailed.Raise(why, reason);
    }
    problem = why;
    return false;
}

void PreferenceStore::SaveSucceeded() {
    if (failedInARow > 0) LogInfo("Preference store '{}': saved again after {} failed save(s)", path, failedInARow);
    failedInARow = 0;
    problem = SaveProblem::None;
}

bool PreferenceStore::Commit(std::string& reason) {
    if (path != IN_MEMORY_PATH && !HeaderIntact(path)) {
        reason = "file is not a database";
        // Closed as it is: a checkpoint would write the log into the damaged
        // file, and the log goes aside with it.
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        CloseDb();
        return false;
    }
    int failed = SQLITE_OK;
    auto check = [&](int rc, int okCode = SQLITE_OK) {
        if (rc != okCode && failed == SQLITE_OK) {
            failed = rc;
            reason = ErrorText(db, rc);
        }
        return failed == SQLITE_OK;
    };

    const auto prepared = [&](sqlite3_stmt*& stmt, const char* sql) {
        if (!stmt && !check(sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr))) return false;
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        return true;
    };
    // IMMEDIATE takes the write lock up front, so a busy database fails here
    // (after the busy timeout) rather than halfway through.
    if (prepared(beginStmt, "BEGIN IMMEDIATE") && check(sqlite3_step(beginStmt), SQLITE_DONE)) {
        if (pendingDeleteAll) check(sqlite3_exec(db, "DELETE FROM prefs", nullptr, nullptr, nullptr));
        for (const auto& [key, queued] : pending) {
            if (failed != SQLITE_OK) break;
            if (!queued.dirty) continue;
            const std::optional<Value>& change = queued.value;
            const bool ok = change ? prepared(upsertStmt, "INSERT OR REPLACE INTO prefs(key, kind, value) VALUES (?1, ?2, ?3)")
                                   : prepared(removeStmt, "DELETE FROM prefs WHERE key = ?1");
            if (!ok) break;
            sqlite3_stmt* stmt = change ? upsertStmt : removeStmt;
            bool bound = BindText(stmt, 1, key);
            if (change) {
                bound = bound && BindText(stmt, 2, KindName(change->index()));
                if (const auto* i = std::get_if<std::int32_t>(&*change)) {
                    bound = bound && sqlite3_bind_int(stmt, 3, *i) == SQLITE_OK;
                } else if (const auto* f = std::get_if<float>(&*change)) {
                    bound = bound && sqlite3_bind_double(stmt, 3, static_cast<double>(*f)) == SQLITE_OK;
                } else {
                    bound = bound && BindText(stmt, 3, std::get<std::string>(*change));
                }
            }
            if (!bound) {
                const int rc = sqlite3_errcode(db);
                check(rc != SQLITE_OK ? rc : SQLITE_ERROR);
                break;
            }
            check(sqlite3_step(stmt), SQLITE_DONE);
            sqlite3_reset(stmt);
        }
        if (failed == SQLITE_OK && prepared(commitStmt, "COMMIT")) check(sqlite3_step(commitStmt), SQLITE_DONE);
    }
    // A statement left mid-step would hold the transaction open.
    for (sqlite3_stmt* stmt : {beginStmt, commitStmt, upsertStmt, removeStmt})
        if (stmt) sqlite3_reset(stmt);
    if (failed == SQLITE_OK) return true;

    lastCode = failed;
    if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    if (IsDamageCode(failed)) CloseDb();
    return false;
}

bool PreferenceStore::Connect(std::string& reason) {
    readOnly = false;
    Rows rows;
    OpenResult result = TryOpen(rows, reason, OpenMode::ReadWrite);
    if (result == OpenResult::Damaged) {
        const std::string damage = reason;
        CloseDb();
        std::string movedTo;
        std::string error;
        if (!MoveAside(movedTo, error)) {
            reason = "damaged (" + damage + ") and could not be moved aside: " + error;
            return false;
        }
        LogError("Preference store '{}' is damaged ({}); moved it to '{}' and started a fresh store", path, damage,
                 movedTo);
        // Everything we hold now has to reach the fresh (empty) file.
        pendingDeleteAll = false;
        pending.clear();
        for (const auto& [key, value] : values) pending.emplace(key, Change{value, true});
        rows.clear();
        result = TryOpen(rows, reason, OpenMode::ReadWrite);
        if (result == OpenResult::Damaged) reason = "fresh store unusable: " + reason;
    }
    if (result == OpenResult::Unavailable && WriteSideFailure(lastCode) && path != IN_MEMORY_PATH) {
        // A folder we cannot write (or a disk with no room for the log's side
        // files) still holds the player's progress: read it without them.
        const int writeCode = lastCode;
        const std::string writeReason = reason;
        CloseDb();
        rows.clear();
        if (TryOpen(rows, reason, OpenMode::Immutable) == OpenResult::Ok) {
            readOnly = true;
        } else {
            reason = writeReason;
        }
        lastCode = writeCode;
        lastReason = writeReason;
        result = readOnly ? OpenResult::Ok : OpenResult::Unavailable;
    } else if (result == OpenResult::Ok && sqlite3_db_readonly(db, "main") == 1) {
        // SQLite opens a file it may not write read-only without a word.
        readOnly = true;
        lastCode = SQLITE_READONLY;
        lastReason = "the file or its folder is read-only";
    }
    if (result != OpenResult::Ok) {
        CloseDb();
        return false;
    }
    if (readOnly) {
        LoadRows(rows);
        // Said once: a save retrying the open is already counted as failed.
        if (failedInARow == 0 && problem == SaveProblem::None)
            LogError("Preference store '{}' is opened read-only ({}); progress is read but not saved until the file "
                 "can be written",
                 path, lastReason);
        return true;
    }
    // Only a file found sound is switched over: a damaged one is moved aside
    // exactly as it was. Commits then go to the write-ahead log without a
    // sync each (see the header).
    sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    // Folded back often and cut back after that: on a nearly full disk the log
    // would otherwise grow into the last free bytes.
    walPages = 0;
    FitLogToDisk();
    sqlite3_exec(db, fmt::format("PRAGMA journal_size_limit={}", WAL_SIZE_LIMIT).c_str(), nullptr, nullptr, nullptr);
    // Our writes always carry a valid kind (and loading checks every row):
    // unchecked, an upsert builds no temporary table for the list of kinds.
    sqlite3_exec(db, "PRAGMA ignore_check_constraints=ON", nullptr, nullptr, nullptr);
    LoadRows(rows);
    return true;
}

void PreferenceStore::FitLogToDisk() {
    savesSinceSpaceCheck = 0;
    if (!db || readOnly || path == IN_MEMORY_PATH) return;
    // Folding the log back costs a sync of both files (milliseconds), so it
    // is done often only where the disk has little room for the log.
    const int pages = NearlyFull(path, TIGHT_WAL_BELOW_FREE_BYTES) ? WAL_CHECKPOINT_PAGES : ROOMY_WAL_CHECKPOINT_PAGES;
    if (pages == walPages) return;
    sqlite3_exec(db, fmt::format("PRAGMA wal_autocheckpoint={}", pages).c_str(), nullptr, nullptr, nullptr);
    walPages = pages;
}

void PreferenceStore::LoadRows(Rows& rows) {
    // Rows loaded late (after a blocked open) never override buffered writes.
    if (pendingDeleteAll) return;
    for (auto& [key, value] : rows) {
        const auto queued = pending.find(key);
        if (queued == pending.end() || !queued->second.dirty) values.insert_or_assign(key, std::move(value));
    }
}

PreferenceStore::OpenResult PreferenceStore::TryOpen(Rows& rows, std::string& reason, OpenMode mode) {
    auto fail = [&](int rc) {
        reason = ErrorText(db, rc);
        lastCode = rc;
        lastReason = reason;
        return IsDamageCode(rc) ? OpenResult::Damaged : OpenResult::Unavailable;
    };

    const bool immutable = mode == OpenMode::Immutable;
    if (path != IN_MEMORY_PATH && !immutable) {
        std::error_code ec;
        const fs::path parent = fs::path(path).parent_path();
        if (!parent.empty()) fs::create_directories(parent, ec);
    }
    UseRecyclingSqliteHeap();
    // Immutable: no locks and no side files, for a file nothing can change
    // while we read it (we cannot write beside it, and neither can a second game).
    const int openRc =
        immutable ? sqlite3_open_v2(FileUri(path).c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr)
                  : sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (openRc != SQLITE_OK) return fail(openRc);
    sqlite3_busy_timeout(db, busyTimeoutMs);
    // A row that breaks the kind's CHECK is the loader's to drop, one row at a
    // time; the integrity check would call the whole file damaged for it.
    sqlite3_exec(db, "PRAGMA ignore_check_constraints=ON", nullptr, nullptr, nullptr);


    // A file that is not a database fails already here, with SQLITE_NOTADB.
    {
        Statement check(db, "PRAGMA integrity_check");
        if (!check.Ok()) return fail(check.PrepareCode());
        std::string verdict;
        int rc;
        while ((rc = sqlite3_step(check.Get())) == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check.Get(), 0));
            const std::string_view line = text ? text : "";
            // NULLs in a row are the loader's too.
            if (line == "ok" || line.starts_with("NULL value in prefs.")) continue;
            verdict += (verdict.empty() ? "" : ";") + std::string(line);
        }
        if (rc != SQLITE_DONE) return fail(rc);
        if (!verdict.empty()) {
            // The report can run to many lines; its start says enough for the log.
            for (char& c : verdict) c = (c == '\n') ? ';' : c;
            if (verdict.size() > 160) verdict = verdict.substr(0, 160) + "...";
            reason = "integrity check: " + verdict;
            return OpenResult::Damaged;
        }
    }

    // The table is usable when it has exactly our three columns with key as
    // its primary key; any other object named prefs is in the way.
    {
        Statement object(db, "SELECT type FROM sqlite_master WHERE name = 'prefs'");
        if (!object.Ok()) return fail(object.PrepareCode());
        const int orc = sqlite3_step(object.Get());
        if (orc == SQLITE_DONE && (immutable || sqlite3_db_readonly(db, "main") == 1)) return OpenResult::Ok;
        if (orc == SQLITE_DONE) {
            const int crc = sqlite3_exec(db,
                                         "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL "
                                         "CHECK (kind IN ('int','float','string')), value NOT NULL)",
                                         nullptr, nullptr, nullptr);
            return crc == SQLITE_OK ? OpenResult::Ok : fail(crc);
        }
        if (orc != SQLITE_ROW) return fail(orc);
        const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(object.Get(), 0));
        if (!type || std::string_view(type) != "table") {
            reason = std::string("wrong schema: 'prefs' is a ") + (type ? type : "(null)");
            return OpenResult::Damaged;
        }

        Statement info(db, "SELECT name, pk FROM pragma_table_info('prefs')");
        if (!info.Ok()) return fail(info.PrepareCode());
        std::set<std::string> columns;
        bool keyIsPrimary = false;
        int rc;
        while ((rc = sqlite3_step(info.Get())) == SQLITE_ROW) {
            const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(info.Get(), 0));
            columns.insert(name ? name : "");
            if (name && std::string_view(name) == "key" && sqlite3_column_int(info.Get(), 1) == 1) keyIsPrimary = true;
        }
        if (rc != SQLITE_DONE) return fail(rc);
        if (columns != std::set<std::string>{"key", "kind", "value"} || !keyIsPrimary) {
            std::string list;
            for (const auto& c : columns) list += (list.empty() ? "" : ", ") + c;
            reason = "wrong schema: prefs has columns (" + list + ")" +
                     (keyIsPrimary ? "" : " without key as primary key");
            return OpenResult::Damaged;
        }
    }

    Statement select(db, "SELECT key, kind, value FROM prefs");
    if (!select.Ok()) return fail(select.PrepareCode());
    std::vector<std::optional<std::string>> badRows;
    sqlite3_stmt* s = select.Get();
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        std::string key = keyText ? std::string(keyText, static_cast<std::size_t>(sqlite3_column_bytes(s, 0))) : "";
        const auto* kindText = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
        const std::string kind = kindText ? kindText : "(null)";
        const int type = sqlite3_column_type(s, 2);
        std::optional<Value> value;
        if (kind == "int" && type == SQLITE_INTEGER) {
            const sqlite3_int64 v = sqlite3_column_int64(s, 2);
            if (v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max())
                value = static_cast<std::int32_t>(v);
        } else if (kind == "float" && (type == SQLITE_FLOAT || type == SQLITE_INTEGER)) {
            const double v = sqlite3_column_double(s, 2);
            if (std::isinf(v) || std::fabs(v) <= std::numeric_limits<float>::max()) value = static_cast<float>(v);
        } else if (kind == "string" && type == SQLITE_TEXT) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 2));
            value = std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(s, 2)));
        }
        if (!keyText || !value) {
            // One bad row costs that key only, never the player's other progress.
            const bool knownKind = kind == "int" || kind == "float" || kind == "string";
            LogWarning("Preference store '{}': dropped the row of key '{}': {}", path, keyText ? key : "(null)",
                       knownKind ? "its value is not a valid " + kind : "unknown kind '" + kind + "'");
            badRows.push_back(keyText ? std::optional<std::string>(std::move(key)) : std::nullopt);
            continue;
        }
        rows.insert_or_assign(std::move(key), std::move(*value));
    }
    if (rc != SQLITE_DONE) return fail(rc);
    sqlite3_reset(s);
    if (!immutable && sqlite3_db_readonly(db, "main") != 1) DropRows(db, path, badRows);
    return OpenResult::Ok;
}

bool PreferenceStore::MoveAside(std::string& movedTo, std::string& error) const {
    const std::string base = path + ".damaged-" + LocalStamp();
    std::error_code ec;
    movedTo = base;
    for (int n = 2; fs::exists(movedTo, ec) || fs::exists(movedTo + "-journal", ec); ++n) {
        movedTo = base + "-" + std::to_string(n);
    }
    fs::rename(path, movedTo, ec);
    if (ec) {
        error = ec.message();
        return false;
    }
    // A hot journal left beside the file belongs to it; left behind, SQLite
    // would try to play it into the fresh store.
    for (const char* side : {"-journal", "-wal", "-shm"}) {
        if (fs::exists(path + side, ec)) fs::rename(path + side, movedTo + side, ec);
    }
    return true;
}

void PreferenceStore::CloseDb() {
    for (sqlite3_stmt** stmt : {&beginStmt, &commitStmt, &upsertStmt, &removeStmt}) {
        sqlite3_finalize(*stmt);
        *stmt = nullptr;
    }
    if (db) sqlite3_close(db);
    db = nullptr;
}

}  // namespace engine
