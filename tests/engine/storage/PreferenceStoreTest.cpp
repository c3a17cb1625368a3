/*
 * Writes preferences through a PreferenceStore, reopens its file and checks what survived in
 * normal use, under locks, after damage, on a full disk and in a read-only folder. A write is
 * visible in memory at once and reaches the file at Save, so many tests close one store and open
 * another to see what is durable. RawDb looks at or locks the same file through a second SQLite
 * connection. A LogCapture has to exist before the call whose messages it checks, which is why it
 * often stands just above Open or Save. The disk tests skip themselves where the small disk cannot
 * be mounted.
 */
#include "engine/storage/PreferenceStore.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "engine/core/Log.h"
#include "tests/engine/storage/SmallDisk.h"
#include "tests/engine/storage/TempPrefsDir.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;
using engine::PreferenceStore;
using upsling_test::SmallDisk;
using upsling_test::TempPrefsDir;

// A second connection to the same file, as another process would hold it.
class RawDb {
public:
    // Creates the file at the first write if there is none, which MakeWithSql relies on. The
    // result is not checked here; a failed open shows up as an error from the first Exec or as the
    // failure text from Column.
    explicit RawDb(const std::string& path) { sqlite3_open(path.c_str(), &db); }
    ~RawDb() { sqlite3_close(db); }
    // A copy would close the same handle a second time.
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;

    // Accepts several statements separated by semicolons and stops at the first error. The result
    // code goes back to the caller, since some tests expect a refusal.
    int Exec(const std::string& sql) { return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr); }
    // First column of every row, as text.
    std::vector<std::string> Column(const std::string& sql) {
        std::vector<std::string> out;
        sqlite3_stmt* stmt = nullptr;
        // A marker instead of an empty list, so a query that failed to compile cannot pass for one
        // that found no rows. SQLite leaves stmt null on this path, so nothing needs finalizing.
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) return {"<prepare failed>"};
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            // The byte count keeps text with embedded NULs whole. It is asked for after the text,
            // because fetching the text may convert the value and change its length. An SQL NULL
            // gives a null pointer and becomes "<null>".
            out.emplace_back(text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0))) : "<null>");
        }
        // Needed before the destructor runs: sqlite3_close refuses to close a connection that
        // still has an unfinalized statement.
        sqlite3_finalize(stmt);
        return out;
    }

private:
    sqlite3* db = nullptr;
};

// Builds n letters in which a lost or shifted stretch shows. The text starts a, h, o, v, c; since
// 7 and 26 share no factor, 26 letters in a row from a multiple of 26 are all different. The i /
// 26 term moves the next run on by one, so index 26 gives 'b', and the text repeats after 676
// letters.
std::string Pattern(std::size_t n) {
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>('a' + (i * 7 + i / 26) % 26);
    return s;
}

class PreferenceStoreTest : public ::testing::Test {
protected:
    // Short, so lock tests do not wait the production timeout.
    static constexpr int TEST_BUSY_MS = 50;

    // Each call makes a new store with its own connection to the same path, so closing one and
    // calling this again reads back what reached the file.
    std::unique_ptr<PreferenceStore> Open() { return std::make_unique<PreferenceStore>(temp.PrefsPath(), TEST_BUSY_MS); }

    TempPrefsDir temp{"prefs"};
};

TEST_F(PreferenceStoreTest, WritesAreSeenAtOnceAndDurableOnlyAfterSave) {
    {
        auto store = Open();
        store->SetInt("i", 7);
        store->SetFloat("f", 2.5f);
        store->SetString("s", "text");
        EXPECT_EQ(store->GetInt("i", 0), 7);
        EXPECT_EQ(store->GetFloat("f", 0.0f), 2.5f);
        EXPECT_EQ(store->GetString("s", ""), "text");
        EXPECT_TRUE(store->HasKey("i"));
    }  // dropped without Save
    {
        auto store = Open();
        EXPECT_FALSE(store->HasKey("i"));
        EXPECT_FALSE(store->HasKey("f"));
        EXPECT_FALSE(store->HasKey("s"));
        // A missing key gives the caller's default.
        EXPECT_EQ(store->GetInt("i", -1), -1);
        store->SetInt("i", 7);
        store->SetString("s", "text");
        EXPECT_TRUE(store->Save());
        EXPECT_EQ(store->PendingChangeCount(), 0u);
        store->SetInt("i", 8);  // after the save: lost again
    }
    // 7 and not 8: closing a store does not save what is still pending.
    auto store = Open();
    EXPECT_EQ(store->GetInt("i", 0), 7);
    EXPECT_EQ(store->GetString("s", ""), "text");
}

TEST_F(PreferenceStoreTest, EveryKindRoundTripsExactlyAndIsStoredWithItsSqlType) {
    using Value = std::variant<std::int32_t, float, std::string>;
    // The variant's type picks the setter and getter, and the key doubles as the name of the case
    // in failure messages.
    const std::vector<std::pair<std::string, Value>> cases = {
        {"int min", std::numeric_limits<std::int32_t>::min()},
        {"int max", std::numeric_limits<std::int32_t>::max()},
        {"int zero", 0},
        {"float tenth", 0.1f},
        {"float huge", -std::numeric_limits<float>::max()},
        {"float denormal", std::numeric_limits<float>::denorm_min()},
        {"float inf", std::numeric_limits<float>::infinity()},
        {"string empty", std::string()},
        {"string utf8", std::string("gem \xF0\x9F\x92\x8E ok")},
        {"string nul", std::string("a\0b", 3)},
        {"string long", std::string(20000, 'x')},
        // Around and past SQLite's largest recycled block (64 KiB): every byte
        // its own, so a short copy when a block grows shows.
        {"string 64 KiB", Pattern(65536)},
        {"string 300 KB", Pattern(300000)},
    };
    {
        auto store = Open();
        for (const auto& [key, value] : cases) {
            if (auto* i = std::get_if<std::int32_t>(&value)) store->SetInt(key, *i);
            else if (auto* f = std::get_if<float>(&value)) store->SetFloat(key, *f);
            else store->SetString(key, std::get<std::string>(value));
        }
        ASSERT_TRUE(store->Save());
    }
    auto store = Open();
    // The defaults 12345 and "absent" match none of the cases, so a lost key cannot pass as a hit.
    // Floats are compared exactly because SQLite keeps reals as doubles, and a float survives the
    // trip to double and back unchanged.
    for (const auto& [key, value] : cases) {
        SCOPED_TRACE(key);
        if (auto* i = std::get_if<std::int32_t>(&value)) EXPECT_EQ(store->GetInt(key, 12345), *i);
        else if (auto* f = std::get_if<float>(&value)) EXPECT_EQ(store->GetFloat(key, 12345.0f), *f);
        else EXPECT_EQ(store->GetString(key, "absent"), std::get<std::string>(value));
    }

    RawDb raw(temp.PrefsPath());
    // Joins the kind label and SQLite's own storage type in one text, so a value stored in the
    // wrong form fails even if the store could read it back.
    EXPECT_EQ(raw.Column("SELECT kind || ':' || typeof(value) FROM prefs WHERE key = 'int max'"),
              std::vector<std::string>{"int:integer"});
    EXPECT_EQ(raw.Column("SELECT kind || ':' || typeof(value) FROM prefs WHERE key = 'float tenth'"),
              std::vector<std::string>{"float:real"});
    EXPECT_EQ(raw.Column("SELECT kind || ':' || typeof(value) FROM prefs WHERE key = 'string utf8'"),
              std::vector<std::string>{"string:text"});
    // The table guards its kinds and values itself.
    EXPECT_NE(raw.Exec("INSERT INTO prefs VALUES ('b', 'bool', 1)"), SQLITE_OK);
    EXPECT_NE(raw.Exec("INSERT INTO prefs VALUES ('n', 'int', NULL)"), SQLITE_OK);
}

TEST_F(PreferenceStoreTest, ReadOfAnotherKindGivesTheDefaultAndWriteReplacesTheKind) {
    auto store = Open();
    store->SetInt("k", 5);
    EXPECT_EQ(store->GetFloat("k", 1.5f), 1.5f);
    EXPECT_EQ(store->GetString("k", "d"), "d");
    store->SetString("k", "5");
    // The text "5" could be read as a number, but the store goes by the kind last written and does
    // not convert.
    EXPECT_EQ(store->GetInt("k", -1), -1);
    ASSERT_TRUE(store->Save());

    auto reopened = Open();
    EXPECT_EQ(reopened->GetString("k", ""), "5");
    // Checked again after reopening, because the kind now comes from the file and not from memory.
    EXPECT_EQ(reopened->GetInt("k", -1), -1);
}

TEST_F(PreferenceStoreTest, DeletesAreBufferedAndDurableOnSave) {
    {
        auto store = Open();
        store->SetInt("a", 1);
        store->SetInt("b", 2);
        store->SetInt("c", 3);
        ASSERT_TRUE(store->Save());
        // Two kinds of pending delete are dropped together here, and the next block finds the file
        // unchanged.
        store->DeleteKey("a");
        store->DeleteAll();
        EXPECT_FALSE(store->HasKey("b"));
    }
    {
        auto store = Open();  // neither delete was saved
        EXPECT_EQ(store->GetInt("a", 0), 1);
        EXPECT_EQ(store->GetInt("c", 0), 3);
        store->DeleteKey("a");
        ASSERT_TRUE(store->Save());
    }
    {
        auto store = Open();
        EXPECT_FALSE(store->HasKey("a"));
        EXPECT_EQ(store->GetInt("b", 0), 2);
        // The order matters: a save that applied the pending DeleteAll after the pending writes
        // would lose "d".
        store->DeleteAll();
        store->SetInt("d", 4);  // a write after DeleteAll survives it
        ASSERT_TRUE(store->Save());
    }
    auto store = Open();
    EXPECT_FALSE(store->HasKey("b"));
    EXPECT_FALSE(store->HasKey("c"));
    EXPECT_EQ(store->GetInt("d", 0), 4);
}

// Catches a NaN reaching SQLite: bound as NULL, the table refuses it and every
// later Save would fail.
TEST_F(PreferenceStoreTest, NanIsRefusedSoSavesKeepWorking) {
    auto store = Open();
    store->SetFloat("f", 1.0f);
    LogCapture cap;
    store->SetFloat("f", std::nanf(""));
    EXPECT_TRUE(cap.Contains(LogLevel::Warning, "NaN"));
    // The refused write leaves the earlier value in place, and the Save below still has that value
    // to write.
    EXPECT_EQ(store->GetFloat("f", 0.0f), 1.0f);
    EXPECT_TRUE(store->Save());
}

TEST_F(PreferenceStoreTest, KeysAndValuesWithQuotesAreStoredVerbatim) {
    // Each key would break or change a statement built by pasting text together, or be mistaken
    // for a wildcard or a placeholder. The last one is the empty key, which is stored like the
    // others.
    const std::vector<std::string> keys = {
        "it's", "say \"hi\"", "'; DROP TABLE prefs; --", "back\\slash", "%_wild", "?1", "",
    };
    {
        auto store = Open();
        // The value contains its key, so two keys mixed up with each other would show.
        for (const auto& key : keys) store->SetString(key, "v:" + key);
        ASSERT_TRUE(store->Save());
    }
    auto store = Open();
    for (const auto& key : keys) EXPECT_EQ(store->GetString(key, "absent"), "v:" + key) << key;

    RawDb raw(temp.PrefsPath());
    auto stored = raw.Column("SELECT key FROM prefs ORDER BY key");
    auto expected = keys;
    // SQLite orders text by its bytes unless told otherwise, which matches std::string's order, so
    // the lists can be compared directly. Equality also shows that the table still exists and
    // holds no extra rows.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(stored, expected);
}

TEST_F(PreferenceStoreTest, UnopenablePathKeepsWorkingInMemoryAndSaveReportsFailure) {
    // A folder where the file should be: SQLite cannot open it.
    std::filesystem::create_directories(temp.PrefsPath());
    LogCapture cap;
    auto store = Open();
    EXPECT_FALSE(store->IsConnected());
    EXPECT_TRUE(cap.Contains(LogLevel::Error, temp.PrefsPath()));
    store->SetInt("x", 3);
    EXPECT_EQ(store->GetInt("x", 0), 3);
    // Drops the error from opening, so the next check can be met only by a message from Save.
    cap.Clear();
    EXPECT_FALSE(store->Save());
    EXPECT_TRUE(cap.Contains(LogLevel::Error, "could not save 1 change(s)"));
    // Nothing was taken for damage and moved.
    EXPECT_TRUE(temp.FilesStartingWith("prefs.sqlite.damaged").empty());
}

// --- Locks -------------------------------------------------------------------

TEST_F(PreferenceStoreTest, LockedSaveFailsWithAnErrorAndSucceedsOnceReleased) {
    // Opened before the lock is taken, so it is connected and it is the save that gets blocked.
    auto store = Open();
    ASSERT_TRUE(store->IsConnected());
    store->SetInt("gems", 7);

    RawDb other(temp.PrefsPath());
    ASSERT_EQ(other.Exec("BEGIN EXCLUSIVE"), SQLITE_OK);
    {
        LogCapture cap;
        // Save waits up to the 50 ms given in Open and then gives up.
        EXPECT_FALSE(store->Save());
        EXPECT_TRUE(cap.Contains(LogLevel::Error, "locked")) << (cap.Lines().empty() ? "" : cap.Lines()[0].message);
        EXPECT_TRUE(cap.Contains(LogLevel::Error, temp.PrefsPath()));
    }
    EXPECT_EQ(store->GetInt("gems", 0), 7);
    // A change made after the failed save joins the one still pending, and the next save writes
    // both.
    store->SetInt("more", 1);
    ASSERT_EQ(other.Exec("ROLLBACK"), SQLITE_OK);

    EXPECT_TRUE(store->Save());
    // Closed first, so the values below can come only from the file.
    store.reset();
    auto reopened = Open();
    EXPECT_EQ(reopened->GetInt("gems", 0), 7);
    EXPECT_EQ(reopened->GetInt("more", 0), 1);
}

TEST_F(PreferenceStoreTest, OpenBlockedByALockLoadsTheFileAtTheNextSave) {
    {
        auto store = Open();
        store->SetInt("old", 1);
        store->SetInt("both", 1);
        ASSERT_TRUE(store->Save());
    }
    // Readers of a write-ahead log pass an ordinary write lock; a connection
    // in exclusive locking mode shuts them out until it closes.
    auto other = std::make_unique<RawDb>(temp.PrefsPath());
    ASSERT_EQ(other->Exec("PRAGMA locking_mode=EXCLUSIVE"), SQLITE_OK);
    ASSERT_EQ(other->Exec("BEGIN EXCLUSIVE"), SQLITE_OK);
    LogCapture cap;
    auto store = Open();
    EXPECT_FALSE(store->IsConnected());
    EXPECT_TRUE(cap.Contains(LogLevel::Error, "locked"));
    EXPECT_EQ(store->GetInt("old", 0), 0);  // not loaded yet
    // Written without knowing that the file holds 1 for the same key. The save later has to merge
    // the two.
    store->SetInt("both", 5);
    store->SetInt("new", 2);
    EXPECT_TRUE(temp.FilesStartingWith("prefs.sqlite.damaged").empty()) << "a lock is not damage";
    // Ending the transaction is not enough: in exclusive locking mode the lock is held until the
    // connection closes, hence the reset below.
    ASSERT_EQ(other->Exec("ROLLBACK"), SQLITE_OK);
    other.reset();

    // This one call connects, loads the file and writes the buffered changes over it. The result
    // is "old" 1 from the file, "both" 5 and "new" 2 from memory.
    EXPECT_TRUE(store->Save());
    EXPECT_EQ(store->GetInt("old", 0), 1);
    EXPECT_EQ(store->GetInt("both", 0), 5);  // the buffered write wins over the file
    store.reset();
    auto reopened = Open();
    EXPECT_EQ(reopened->GetInt("old", 0), 1);
    EXPECT_EQ(reopened->GetInt("both", 0), 5);
    EXPECT_EQ(reopened->GetInt("new", 0), 2);
}

// --- Damage ------------------------------------------------------------------

struct DamageCase {
    const char* name;
    // Leaves a damaged file at the path and has to be finished with it on return, since the test
    // reads the bytes next.
    std::function<void(const std::string& path)> make;
};
// GoogleTest finds this through the type's namespace. Without it, failure messages would show the
// parameter as raw bytes.
void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

void MakeWithSql(const std::string& path, const std::string& sql) {
    RawDb raw(path);
    // A failed assertion leaves this helper but not the test that called it; the test goes on with
    // whatever file is there.
    ASSERT_EQ(raw.Exec(sql), SQLITE_OK) << sql;
}

std::string Repeat(const std::string& piece, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i) out += piece;
    return out;
}

class PreferenceStoreDamageTest : public PreferenceStoreTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(PreferenceStoreDamageTest, DamagedFileIsMovedAsideIntactAndAFreshStoreStarts) {
    GetParam().make(temp.PrefsPath());
    // Read before the store opens the file, so the copy that was moved aside can be compared byte
    // for byte.
    const std::string original = TempPrefsDir::ReadBytes(temp.PrefsPath());
    ASSERT_FALSE(original.empty());

    {
        LogCapture cap;
        auto store = Open();
        const auto moved = temp.FilesStartingWith("prefs.sqlite.damaged-");
        ASSERT_EQ(moved.size(), 1u);
        EXPECT_EQ(TempPrefsDir::ReadBytes(moved[0]), original);
        // The log has to name the new path, so that someone can find the old data.
        EXPECT_TRUE(cap.Contains(LogLevel::Error, moved[0].string()));
        EXPECT_TRUE(store->IsConnected());
        EXPECT_FALSE(store->HasKey("gems"));
        store->SetInt("gems", 9);
        EXPECT_TRUE(store->Save());
    }
    // A second open must accept the fresh file: no error is logged and no further file is moved
    // aside.
    LogCapture cap;
    auto store = Open();
    EXPECT_EQ(store->GetInt("gems", 0), 9);
    EXPECT_EQ(cap.Count(LogLevel::Error), 0);
    EXPECT_EQ(temp.FilesStartingWith("prefs.sqlite.damaged-").size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Files, PreferenceStoreDamageTest,
    ::testing::Values(
        DamageCase{"ShortText", [](const std::string& p) { TempPrefsDir::WriteBytes(p, "hello"); }},
        DamageCase{"Binary",
                   [](const std::string& p) {
                       std::string bytes;
                       // 131 is odd, so each run of 256 bytes holds each byte value once. The
                       // bytes start 7, 138, 13, which is not how an SQLite file begins.
                       for (int i = 0; i < 8192; ++i) bytes.push_back(static_cast<char>((i * 131 + 7) & 0xff));
                       TempPrefsDir::WriteBytes(p, bytes);
                   }},
        DamageCase{"HeaderThenGarbage",
                   [](const std::string& p) {
                       // The explicit length 16 keeps the NUL that ends SQLite's file signature.
                       // With 4080 more bytes the file is 4096 long, and only its signature is
                       // valid.
                       TempPrefsDir::WriteBytes(p, std::string("SQLite format 3\0", 16) + Repeat("\xA5", 4080));
                   }},
        DamageCase{"WrongColumns",
                   [](const std::string& p) { MakeWithSql(p, "CREATE TABLE prefs(a, b); INSERT INTO prefs VALUES (1, 2)"); }},
        DamageCase{"KeyNotPrimary",
                   [](const std::string& p) { MakeWithSql(p, "CREATE TABLE prefs(key TEXT, kind TEXT, value)"); }},
        DamageCase{"PrefsIsAView",
                   [](const std::string& p) { MakeWithSql(p, "CREATE VIEW prefs AS SELECT 1 AS key"); }},
        DamageCase{"CorruptTablePage",
                   [](const std::string& p) {
                       {
                           // Closing the store at the end of this block folds the log into the
                           // main file, so the bytes read next include the rows.
                           PreferenceStore store(p);
                           for (int i = 0; i < 200; ++i) store.SetString("key" + std::to_string(i), std::string(100, 'v'));
                           ASSERT_TRUE(store.Save());
                       }
                       std::string bytes = TempPrefsDir::ReadBytes(p);
                       // 200 values of 100 characters need several pages. This makes sure that
                       // page 2 exists and is not the last one.
                       ASSERT_GT(bytes.size(), 3u * 4096u);
                       // Page 2 is the root of prefs, the first table created.
                       for (std::size_t i = 4096; i < 2 * 4096; ++i) bytes[i] = '\x5A';
                       TempPrefsDir::WriteBytes(p, bytes);
                   }}),
    [](const ::testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

// --- A bad row costs only its own key ------------------------------------------

struct BadRowCase {
    const char* name;
    // Run after the good rows are in, as part of the same script.
    const char* insert;  // rows beside ('gems', 'int', 700)
    const char* key;     // as the warning names it
};
void PrintTo(const BadRowCase& c, std::ostream* os) { *os << c.name; }

class PreferenceStoreBadRowTest : public PreferenceStoreTest, public ::testing::WithParamInterface<BadRowCase> {};

TEST_P(PreferenceStoreBadRowTest, IsDroppedWithAWarningAndEveryOtherRowIsKept) {
    // This table has no CHECK on kind, so the bad rows can be inserted at all. SQLite also lets a
    // TEXT primary key be NULL, which the NullKey case uses.
    MakeWithSql(temp.PrefsPath(),
                std::string("CREATE TABLE prefs(key TEXT PRIMARY KEY, kind TEXT NOT NULL, value NOT NULL);"
                            "INSERT INTO prefs VALUES ('gems', 'int', 700), ('name', 'string', 'ada');") +
                    GetParam().insert);
    {
        LogCapture cap;
        auto store = Open();
        EXPECT_TRUE(temp.FilesStartingWith("prefs.sqlite.damaged").empty()) << "one bad row is not a damaged file";
        EXPECT_TRUE(store->IsConnected());
        EXPECT_EQ(store->GetInt("gems", 0), 700);
        EXPECT_EQ(store->GetString("name", ""), "ada");
        // For the row with a NULL key this asks for the literal text "(null)", which must not have
        // become a key either.
        EXPECT_FALSE(store->HasKey(GetParam().key));
        EXPECT_TRUE(cap.Contains(LogLevel::Warning, std::string("key '") + GetParam().key + "'"));
        EXPECT_EQ(cap.Count(LogLevel::Error), 0);
    }
    LogCapture cap;
    auto reopened = Open();
    EXPECT_EQ(reopened->GetInt("gems", 0), 700);
    EXPECT_EQ(cap.Count(LogLevel::Warning), 0) << "the bad row was deleted, not warned about at every start";
    // The test never calls Save, so opening the store was enough to remove the bad row from the
    // file.
    RawDb raw(temp.PrefsPath());
    EXPECT_EQ(raw.Column("SELECT key FROM prefs ORDER BY key"), (std::vector<std::string>{"gems", "name"}));
}

// The value column declares no type, so SQLite keeps 'seven' as text and 12 as an integer instead
// of converting them. 4294967296 is 2 to the power of 32; cut down to 32 bits it would read as 0,
// so it has to be refused and not narrowed.
INSTANTIATE_TEST_SUITE_P(
    Rows, PreferenceStoreBadRowTest,
    ::testing::Values(BadRowCase{"UnknownKind", "INSERT INTO prefs VALUES ('b', 'bool', 1)", "b"},
                      BadRowCase{"IntOutOfRange", "INSERT INTO prefs VALUES ('gemsBig', 'int', 4294967296)", "gemsBig"},
                      BadRowCase{"TextWhereAnIntBelongs", "INSERT INTO prefs VALUES ('stage', 'int', 'seven')", "stage"},
                      BadRowCase{"NumberWhereTextBelongs", "INSERT INTO prefs VALUES ('a', 'string', 12)", "a"},
                      BadRowCase{"NullKey", "INSERT INTO prefs VALUES (NULL, 'int', 3)", "(null)"}),
    [](const ::testing::TestParamInfo<BadRowCase>& info) { return std::string(info.param.name); });

TEST_F(PreferenceStoreTest, FileDamagedWhileOpenIsMovedAsideAtSaveAndEverythingHeldIsWritten) {
    auto store = Open();
    store->SetInt("a", 1);
    store->SetString("b", "two");
    ASSERT_TRUE(store->Save());
    // Overwrites the file while the store has it open. "a" and "b" now exist only in the store's
    // memory.
    TempPrefsDir::WriteBytes(temp.PrefsPath(), std::string(8192, '\x33'));
    store->SetInt("c", 3);
    LogCapture cap;
    // The same call finds the damage, moves the file aside and writes a new one. Saving just the
    // pending "c" would lose "a" and "b".
    EXPECT_TRUE(store->Save());
    const auto moved = temp.FilesStartingWith("prefs.sqlite.damaged-");
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_TRUE(cap.Contains(LogLevel::Error, moved[0].string()));
    store.reset();

    auto reopened = Open();
    EXPECT_EQ(reopened->GetInt("a", 0), 1);
    EXPECT_EQ(reopened->GetString("b", ""), "two");
    EXPECT_EQ(reopened->GetInt("c", 0), 3);
}

TEST_F(PreferenceStoreTest, EachDamagedFileGetsItsOwnName) {
    TempPrefsDir::WriteBytes(temp.PrefsPath(), "first garbage");
    // Opening alone moves the file aside; the store is closed at once so that the path can be
    // overwritten again.
    Open().reset();
    TempPrefsDir::WriteBytes(temp.PrefsPath(), "second garbage");
    Open().reset();
    const auto moved = temp.FilesStartingWith("prefs.sqlite.damaged-");
    ASSERT_EQ(moved.size(), 2u);
    std::vector<std::string> contents = {TempPrefsDir::ReadBytes(moved[0]), TempPrefsDir::ReadBytes(moved[1])};
    // The order in which the files are listed does not matter here, so the contents are sorted
    // before they are compared.
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"first garbage", "second garbage"}));
}

TEST_F(PreferenceStoreTest, AnEmptyDatabaseWithOtherTablesIsUsedNotMovedAside) {
    // A valid database that merely lacks the prefs table. The store adds its own table instead of
    // treating the file as damaged.
    MakeWithSql(temp.PrefsPath(), "CREATE TABLE unrelated(x)");
    LogCapture cap;
    auto store = Open();
    store->SetInt("a", 1);
    EXPECT_TRUE(store->Save());
    EXPECT_EQ(cap.Count(LogLevel::Error), 0);
    EXPECT_TRUE(temp.FilesStartingWith("prefs.sqlite.damaged").empty());
}

}  // namespace

namespace {

// A save is one write into the log: another connection (a process started
// after a crash of this one) reads it while the store is still open, and
// later saves rewrite the same keys through the same cached statements.
TEST_F(PreferenceStoreTest, SavesGoToTheWriteAheadLogAndAreReadableAtOnceByAnotherConnection) {
    auto store = Open();
    for (int gems = 1; gems <= 3; ++gems) {
        store->SetInt("gems", gems);
        store->SetString("skin", "s" + std::to_string(gems));
        // Set and deleted before the same save, so the delete, coming last, has to win over both
        // this value and the one saved in the round before.
        if (gems == 3) store->DeleteKey("skin");
        ASSERT_TRUE(store->Save());
        RawDb other(temp.PrefsPath());
        // The log mode is recorded in the file itself, so a new connection reports it too.
        EXPECT_EQ(other.Column("PRAGMA journal_mode"), std::vector<std::string>{"wal"});
        EXPECT_EQ(other.Column("SELECT value FROM prefs WHERE key = 'gems'"),
                  std::vector<std::string>{std::to_string(gems)});
        // In the third round an empty list means that the row is gone, since a failed query would
        // give the "<prepare failed>" marker.
        EXPECT_EQ(other.Column("SELECT value FROM prefs WHERE key = 'skin'"),
                  gems == 3 ? std::vector<std::string>{} : std::vector<std::string>{"s" + std::to_string(gems)});
    }
}

}  // namespace

namespace {

// --- A row the table's own rules refuse --------------------------------------

// Written past the CHECK on kind, as a damaged or hand-edited file would hold
// it: the integrity check flags the table, but the row alone is at fault.
TEST_F(PreferenceStoreTest, ARowOfUnknownKindUnderTheStoresOwnSchemaCostsOnlyThatRow) {
    {
        auto store = Open();
        store->SetInt("gems", 15);
        store->SetInt("c_stage", 2);
        ASSERT_TRUE(store->Save());
    }
    {
        RawDb raw(temp.PrefsPath());
        ASSERT_EQ(raw.Exec("PRAGMA ignore_check_constraints=ON; INSERT INTO prefs VALUES ('odd', 'bool', 1)"),
                  SQLITE_OK);
        // Switched off again because SQLite's integrity check passes over CHECK rules while they
        // are ignored.
        ASSERT_EQ(raw.Exec("PRAGMA ignore_check_constraints=OFF"), SQLITE_OK);
        // Confirms that the file really fails the integrity check; otherwise the test would not
        // show that the store looks past that result to the single row.
        EXPECT_NE(raw.Column("PRAGMA integrity_check"), std::vector<std::string>{"ok"});
    }
    LogCapture cap;
    auto store = Open();
    EXPECT_TRUE(temp.FilesStartingWith("prefs.sqlite.damaged").empty());
    EXPECT_EQ(store->GetInt("gems", 0), 15);
    EXPECT_EQ(store->GetInt("c_stage", 1), 2);
    EXPECT_FALSE(store->HasKey("odd"));
    EXPECT_TRUE(cap.Contains(LogLevel::Warning, "unknown kind 'bool'"));
    EXPECT_EQ(cap.Count(LogLevel::Error), 0);
}

// --- A full disk -------------------------------------------------------------

class PreferenceStoreSmallDiskTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping in SetUp also keeps the test body from running. The disk is a member, so it has
        // been built by this point.
        if (!disk.Mounted()) GTEST_SKIP() << disk.Why();
    }
    // Reopened at every save: the test frees the disk at once.
    std::unique_ptr<PreferenceStore> Open() { return std::make_unique<PreferenceStore>(disk.PrefsPath(), 50, 0); }

    SmallDisk disk{512};
};

// With 100 KB free the log, folded back every thousand pages, filled the disk
// after about twenty saves and every later save failed.
TEST_F(PreferenceStoreSmallDiskTest, With100KBFreeTheLogStaysSmallAndEverySaveSucceeds) {
    auto store = Open();
    store->SetInt("gemsVal", 0);
    // Creates the file and its table while there is still plenty of room.
    ASSERT_TRUE(store->Save());
    disk.Fill(100 * 1024);
    std::uintmax_t largest = 0;
    for (int i = 0; i < 600; ++i) {
        store->SetInt("gemsVal", i);
        store->SetInt("floors_count_per_death", i % 40);
        // Lengths run from 200 to 499, so the row keeps changing size as it is rewritten.
        store->SetString("purchaseKey", Pattern(200 + static_cast<std::size_t>(i % 300)));
        ASSERT_TRUE(store->Save()) << "save " << i << " with " << disk.FreeBytes() << " bytes free";
        // If the log file were missing, file_size would return the largest possible value instead
        // of throwing, and the bound below would fail.
        std::error_code ec;
        largest = std::max<std::uintmax_t>(largest, std::filesystem::file_size(disk.PrefsPath() + "-wal", ec));
    }
    // A frame is a page and its 24-byte header; the bound is passed by at most one commit.
    const std::uintmax_t bound = 32 + (PreferenceStore::WAL_CHECKPOINT_PAGES + 4) * (4096 + 24);
    EXPECT_LE(largest, bound);
    store.reset();
    EXPECT_EQ(Open()->GetInt("gemsVal", 0), 599);
}

TEST_F(PreferenceStoreSmallDiskTest, AFullDiskKeepsEveryChangeInMemoryTellsOnceAndSavesWhenThereIsRoomAgain) {
    auto store = Open();
    for (int i = 0; i < 40; ++i) store->SetString("early" + std::to_string(i), Pattern(300));
    store->SetInt("gemsVal", 45);
    // These 41 values are on disk before it fills, and "early7" is used at the end to show that
    // the failures did not harm them.
    ASSERT_TRUE(store->Save());

    int raised = 0;
    PreferenceStore::SaveProblem raisedWith = PreferenceStore::SaveProblem::None;
    // Counts the notices and keeps the last reason, to compare with the number of failed saves.
    store->SaveFailed.Subscribe([&](PreferenceStore::SaveProblem why, const std::string&) {
        ++raised;
        raisedWith = why;
    });
    disk.Fill(0);
    LogCapture cap;
    int failed = 0;
    for (int i = 0; i < 300; ++i) {
        // The last round writes 46 + 299 = 345, and its text goes to "late29", as 299 % 30 is 29.
        store->SetInt("gemsVal", 46 + i);
        store->SetString("late" + std::to_string(i % 30), Pattern(400 + static_cast<std::size_t>(i)));
        failed += store->Save() ? 0 : 1;
    }
    // Below 300 because the first saves may still fit into space the files already hold.
    ASSERT_GT(failed, 250) << "the disk did not fill: the test proves nothing";
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(raisedWith, PreferenceStore::SaveProblem::DiskFull);
    EXPECT_EQ(store->Problem(), PreferenceStore::SaveProblem::DiskFull);
    EXPECT_EQ(cap.Count(LogLevel::Error), 1) << "one line for the whole run of failures";
    // Reads see the newest value although it could not be saved.
    EXPECT_EQ(store->GetInt("gemsVal", 0), 345);

    disk.Free();
    cap.Clear();
    // One successful save has to write the changes held back over the whole run of failures.
    ASSERT_TRUE(store->Save());
    EXPECT_EQ(store->Problem(), PreferenceStore::SaveProblem::None);
    // The count in the message has to match the failures counted by the test.
    EXPECT_TRUE(cap.Contains(LogLevel::Info, "saved again after " + std::to_string(failed) + " failed save(s)"));
    store.reset();

    auto reopened = Open();
    EXPECT_EQ(reopened->GetInt("gemsVal", 0), 345);
    EXPECT_EQ(reopened->GetString("early7", ""), Pattern(300));
    // Written in the last round with 400 + 299 = 699 letters, so an older value of the same key
    // would differ in length.
    EXPECT_EQ(reopened->GetString("late29", ""), Pattern(400 + 299));
}

TEST_F(PreferenceStoreSmallDiskTest, WithNoRoomForTheLogsSideFilesTheStoredProgressIsStillRead) {
    {
        auto store = Open();
        store->SetInt("gemsVal", 7525);
        store->SetInt("c_stage", 96);
        ASSERT_TRUE(store->Save());
    }
    // The store was closed cleanly, so the rows are in the main file. Opening it in write-ahead
    // mode normally creates two side files, and there is no room for them now.
    disk.Fill(0);
    LogCapture cap;
    auto store = Open();
    EXPECT_EQ(store->GetInt("gemsVal", 0), 7525);
    EXPECT_EQ(store->GetInt("c_stage", 1), 96);
    EXPECT_TRUE(store->IsReadOnly());
    // The store is read-only, yet the reason it gives is the full disk and not a read-only folder.
    EXPECT_EQ(store->Problem(), PreferenceStore::SaveProblem::DiskFull);
    store->SetInt("gemsVal", 7526);
    EXPECT_FALSE(store->Save());
    EXPECT_EQ(store->GetInt("gemsVal", 0), 7526);

    disk.Free();
    // The same store goes back to writing within this call; it does not have to be reopened by the
    // caller.
    EXPECT_TRUE(store->Save());
    EXPECT_FALSE(store->IsReadOnly());
    store.reset();
    EXPECT_EQ(Open()->GetInt("gemsVal", 0), 7526);
}

// --- A read-only folder ------------------------------------------------------

struct ReadOnlyCase {
    const char* name;
    bool logLeftBehind;  // killed while open: the log and its index stay beside the file
};
void PrintTo(const ReadOnlyCase& c, std::ostream* os) { *os << c.name; }

class PreferenceStoreReadOnlyTest : public PreferenceStoreSmallDiskTest,
                                    public ::testing::WithParamInterface<ReadOnlyCase> {};

TEST_P(PreferenceStoreReadOnlyTest, StoredProgressIsReadAndSavesFailWithoutLosingChanges) {
    // The file is made in a normal folder first and copied, since the store under test must find
    // it already there when the disk turns read-only.
    TempPrefsDir elsewhere{"prefs-ro-source"};
    {
        PreferenceStore source(elsewhere.PrefsPath());
        source.SetInt("gemsVal", 15);
        source.SetInt("c_stage", 2);
        ASSERT_TRUE(source.Save());
        // The suffix names the file to copy: "" for the database itself, "-wal" for the log and
        // "-shm" for its index. Failure is returned so that the caller can assert on it.
        const auto copy = [&](const char* side) {
            std::error_code ec;
            std::filesystem::copy_file(elsewhere.PrefsPath() + side, disk.PrefsPath() + side, ec);
            return !ec;
        };
        if (GetParam().logLeftBehind) {
            // Copied while the source is still open, because closing it would fold the log into
            // the database and remove the side files.
            ASSERT_TRUE(copy("") && copy("-wal") && copy("-shm"));
        }
    }
    if (!GetParam().logLeftBehind) {
        // The source is closed by now, so the main file alone holds both values. This form of
        // copy_file throws on failure, which fails the test.
        std::filesystem::copy_file(elsewhere.PrefsPath(), disk.PrefsPath());
    }
    ASSERT_TRUE(disk.SetReadOnly(true));

    LogCapture cap;
    auto store = Open();
    EXPECT_EQ(store->GetInt("gemsVal", 0), 15);
    EXPECT_EQ(store->GetInt("c_stage", 1), 2);
    EXPECT_TRUE(store->IsReadOnly());
    EXPECT_EQ(store->Problem(), PreferenceStore::SaveProblem::ReadOnly);
    EXPECT_TRUE(cap.Contains(LogLevel::Error, "read-only"));
    for (int i = 0; i < 20; ++i) {
        store->SetInt("gemsVal", 16 + i);
        EXPECT_FALSE(store->Save());
    }
    // The last write was 16 + 19 = 35, and it is still held in memory after 20 failed saves.
    EXPECT_EQ(store->GetInt("gemsVal", 0), 35);
    // Exactly the 20 calls to Save; the trouble met while opening is not counted as a failed save.
    EXPECT_EQ(store->FailedSaveCount(), 20u);
    EXPECT_LE(cap.Count(LogLevel::Error), 2) << "the open and the first failed save, not one line a save";
    store.reset();

    ASSERT_TRUE(disk.SetReadOnly(false));
    auto writable = Open();
    EXPECT_FALSE(writable->IsReadOnly());
    // Back to 15: the changes lived in the closed store's memory, and none of them reached the
    // file.
    EXPECT_EQ(writable->GetInt("gemsVal", 0), 15);
    writable->SetInt("gemsVal", 16);
    EXPECT_TRUE(writable->Save());
}

// Both ways a file can be left behind are covered: with its contents folded in, and with the
// latest save possibly still in the log beside it.
INSTANTIATE_TEST_SUITE_P(Folders, PreferenceStoreReadOnlyTest,
                         ::testing::Values(ReadOnlyCase{"ClosedCleanly", false}, ReadOnlyCase{"LogLeftBehind", true}),
                         [](const ::testing::TestParamInfo<ReadOnlyCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
