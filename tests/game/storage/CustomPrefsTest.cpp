/*
 * Checks typed reads and writes of preferences against the store that a scene carries. Values go
 * in through CustomPrefs and are then read back through it, looked up in the raw store, or looked
 * for after Reopen, which keeps only what had been flushed. Reads hand back the caller's default
 * when the key is absent or holds something of another kind. The last test takes the store away
 * from the scene to see where the values go instead.
 */
#include "game/storage/CustomPrefs.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "tests/game/storage/StorageFixture.h"

namespace {

using game::CustomPrefs;
using game::DateTime;

class CustomPrefsTest : public upsling_test::StorageFixture {};

// A stored 1 is true and 1010 stands for undefined, which gives the default just as an absent key
// does. The other integers tried, 0, 2 and -1, are false even when the default is true.
TEST_F(CustomPrefsTest, GetBoolUsesTheCallersDefaultForAbsentAndUndefinedValues) {
    struct Row {
        const char* stored;  // nullptr: absent
        bool defaultValue;
        bool expected;
    };
    const std::vector<Row> rows = {
        {nullptr, true, true}, {nullptr, false, false}, {"1010", true, true}, {"1010", false, false},
        {"1", false, true},    {"0", true, false},      {"2", true, false},   {"-1", true, false},
    };
    for (const auto& row : rows) {
        store->DeleteAll();
        // The text is turned into an integer first, so the row is stored as the kind that GetBool
        // reads; a null row leaves the key absent.
        if (row.stored) store->SetInt("flag", std::stoi(row.stored));
        EXPECT_EQ(CustomPrefs::GetBool(scene, "flag", row.defaultValue), row.expected)
            << (row.stored ? row.stored : "absent") << " default " << row.defaultValue;
    }
    store->DeleteAll();
    EXPECT_FALSE(CustomPrefs::GetBool(scene, "flag"));
    // A string under the key is another kind: the integer read gives 1010.
    store->SetString("flag", "1");
    EXPECT_TRUE(CustomPrefs::GetBool(scene, "flag", true));
}

TEST_F(CustomPrefsTest, SetBoolWritesOneOrZero) {
    CustomPrefs::SetBool(scene, "a", true);
    CustomPrefs::SetBool(scene, "b", false);
    // The default of -1 tells a missing key apart from a written 0.
    EXPECT_EQ(store->GetInt("a", -1), 1);
    EXPECT_EQ(store->GetInt("b", -1), 0);
}

TEST_F(CustomPrefsTest, SettersFlushOnlyWhenAskedTo) {
    // Wrapping each setter in the same signature lets one loop try them all with saving on and
    // off.
    const std::vector<std::pair<const char*, std::function<void(const char*, bool)>>> setters = {
        {"int", [this](const char* k, bool save) { CustomPrefs::SetInt(scene, k, 4, save); }},
        {"float", [this](const char* k, bool save) { CustomPrefs::SetFloat(scene, k, 4.5f, save); }},
        {"string", [this](const char* k, bool save) { CustomPrefs::SetString(scene, k, "four", save); }},
        {"bool", [this](const char* k, bool save) { CustomPrefs::SetBool(scene, k, true, save); }},
        {"date", [this](const char* k, bool save) { CustomPrefs::SetDate(scene, k, DateTime::Now(), save); }},
    };
    // A flush writes everything buffered so far: all saving calls go first.
    for (const auto& [name, set] : setters) set((std::string(name) + "-saved").c_str(), true);
    for (const auto& [name, set] : setters) set((std::string(name) + "-buffered").c_str(), false);
    // Nothing has flushed since the buffered writes, so reopening must lose them and keep the
    // saved ones.
    Reopen();
    for (const auto& [name, set] : setters) {
        EXPECT_TRUE(CustomPrefs::HasKey(scene, std::string(name) + "-saved")) << name;
        EXPECT_FALSE(CustomPrefs::HasKey(scene, std::string(name) + "-buffered")) << name;
    }
    EXPECT_EQ(CustomPrefs::GetFloat(scene, "float-saved"), 4.5f);
    EXPECT_EQ(CustomPrefs::GetString(scene, "string-saved"), "four");
}

TEST_F(CustomPrefsTest, TypedReadsFallBackToTheirDefaults) {
    EXPECT_EQ(CustomPrefs::GetInt(scene, "none"), CustomPrefs::DEFAULT_INT_VALUE);
    EXPECT_EQ(CustomPrefs::GetFloat(scene, "none"), CustomPrefs::DEFAULT_FLOAT_VALUE);
    EXPECT_EQ(CustomPrefs::GetString(scene, "none"), "");
    CustomPrefs::SetFloat(scene, "f", 2.0f);
    // The stored 2.0 is not converted to 2: a value of another kind counts as absent, so the 9
    // comes back.
    EXPECT_EQ(CustomPrefs::GetInt(scene, "f", 9), 9);
    EXPECT_EQ(CustomPrefs::GetString(scene, "f", "s"), "s");
}

TEST_F(CustomPrefsTest, DeletesAlwaysFlush) {
    // Both keys are saved first. Otherwise they would be gone after Reopen anyway, and the deletes
    // would prove nothing.
    CustomPrefs::SetInt(scene, "a", 1, true);
    CustomPrefs::SetInt(scene, "b", 2, true);
    CustomPrefs::DeleteKey(scene, "a");
    Reopen();
    EXPECT_FALSE(CustomPrefs::HasKey(scene, "a"));
    EXPECT_TRUE(CustomPrefs::HasKey(scene, "b"));
    CustomPrefs::DeleteAll(scene);
    Reopen();
    EXPECT_FALSE(CustomPrefs::HasKey(scene, "b"));
}

TEST_F(CustomPrefsTest, DatesRoundTripExactlyAndBadTextGivesTheDefault) {
    // A fixed date in 2001 that none of the stored dates can equal, so getting it back can only
    // mean the default was used.
    const DateTime fallback = DateTime::FromTimePoint(std::chrono::sys_days{std::chrono::year{2001} / 2 / 3});
    // Kept in a variable because a second call to Now() could give a later moment and break the
    // exact comparison.
    const DateTime now = DateTime::Now();
    CustomPrefs::SetDate(scene, "local", now);
    CustomPrefs::SetDate(scene, "utc", DateTime::UtcNow());
    CustomPrefs::SetDate(scene, "min", DateTime::MinValue());
    EXPECT_EQ(CustomPrefs::GetDate(scene, "local", fallback), now);
    EXPECT_EQ(CustomPrefs::GetDate(scene, "utc", fallback).GetKind(), DateTime::Kind::Utc);
    // The smallest date is stored as the text "0", which must read back as that date and not as a
    // missing value.
    EXPECT_EQ(CustomPrefs::GetString(scene, "min"), "0");
    EXPECT_EQ(CustomPrefs::GetDate(scene, "min", fallback), DateTime::MinValue());

    EXPECT_EQ(CustomPrefs::GetDate(scene, "absent", fallback), fallback);
    CustomPrefs::SetString(scene, "empty", "");
    EXPECT_EQ(CustomPrefs::GetDate(scene, "empty", fallback), fallback);
    CustomPrefs::SetString(scene, "bad", "noon");
    engine::LogCapture cap;
    EXPECT_EQ(CustomPrefs::GetDate(scene, "bad", fallback), fallback);
    // The quoted word is the key, not the stored text "noon": the warning has to say which
    // preference was unreadable.
    EXPECT_TRUE(cap.Contains(engine::LogLevel::Warning, "'bad'"));
}

TEST_F(CustomPrefsTest, ASceneWithoutAStoreGetsAnInMemoryStandIn) {
    // Empty services leave the scene without a store, although the fixture's own store still
    // exists and can be checked for stray writes.
    scene.SetServices({});
    CustomPrefs::SetInt(scene, "standIn", 3, true);
    EXPECT_EQ(CustomPrefs::GetInt(scene, "standIn"), 3);
    EXPECT_FALSE(store->HasKey("standIn"));
    EXPECT_NE(&CustomPrefs::Store(scene), store.get());
}

}  // namespace
