/*
 * Checks the typed preference facade against the store that the fixture provides: defaults,
 * flushing, deletes, dates and the fallback when a scene has no store. Calls go through static
 * functions that find their store by way of the current scene, so the tests can write on one side
 * and read on the other. Reopening the store separates what was flushed from what was merely
 * buffered, which makes the order of writes before it matter.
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

// Just the stored integer 1 reads as true. 1010 counts as undefined and gives way to the caller's
// default, while other numbers read as false even when the default is true: 2 with default true
// gives false.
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
        // Without this, an absent row would read the value left by the row before it.
        store->DeleteAll();
        if (row.stored) store->SetInt("flag", std::stoi(row.stored));
        EXPECT_EQ(CustomPrefs::GetBool("flag", row.defaultValue), row.expected)
            << (row.stored ? row.stored : "absent") << " default " << row.defaultValue;
    }
    store->DeleteAll();
    EXPECT_FALSE(CustomPrefs::GetBool("flag"));
    // A string under the key is another kind: the integer read gives 1010.
    store->SetString("flag", "1");
    EXPECT_TRUE(CustomPrefs::GetBool("flag", true));
}

TEST_F(CustomPrefsTest, SetBoolWritesOneOrZero) {
    CustomPrefs::SetBool("a", true);
    CustomPrefs::SetBool("b", false);
    // The fallback -1 is neither 1 nor 0, so a key that was never written cannot pass for a stored
    // bool.
    EXPECT_EQ(store->GetInt("a", -1), 1);
    EXPECT_EQ(store->GetInt("b", -1), 0);
}

TEST_F(CustomPrefsTest, SettersFlushOnlyWhenAskedTo) {
    const std::vector<std::pair<const char*, std::function<void(const char*, bool)>>> setters = {
        {"int", [](const char* k, bool save) { CustomPrefs::SetInt(k, 4, save); }},
        {"float", [](const char* k, bool save) { CustomPrefs::SetFloat(k, 4.5f, save); }},
        {"string", [](const char* k, bool save) { CustomPrefs::SetString(k, "four", save); }},
        {"bool", [](const char* k, bool save) { CustomPrefs::SetBool(k, true, save); }},
        {"date", [](const char* k, bool save) { CustomPrefs::SetDate(k, DateTime::Now(), save); }},
    };
    // A flush writes everything buffered so far: all saving calls go first.
    for (const auto& [name, set] : setters) set((std::string(name) + "-saved").c_str(), true);
    for (const auto& [name, set] : setters) set((std::string(name) + "-buffered").c_str(), false);
    // Nothing may save between the buffered writes and this point, or they would reach the file
    // too.
    Reopen();
    for (const auto& [name, set] : setters) {
        EXPECT_TRUE(CustomPrefs::HasKey(std::string(name) + "-saved")) << name;
        EXPECT_FALSE(CustomPrefs::HasKey(std::string(name) + "-buffered")) << name;
    }
    EXPECT_EQ(CustomPrefs::GetFloat("float-saved"), 4.5f);
    EXPECT_EQ(CustomPrefs::GetString("string-saved"), "four");
}

TEST_F(CustomPrefsTest, TypedReadsFallBackToTheirDefaults) {
    EXPECT_EQ(CustomPrefs::GetInt("none"), CustomPrefs::DEFAULT_INT_VALUE);
    EXPECT_EQ(CustomPrefs::GetFloat("none"), CustomPrefs::DEFAULT_FLOAT_VALUE);
    EXPECT_EQ(CustomPrefs::GetString("none"), "");
    CustomPrefs::SetFloat("f", 2.0f);
    // The key exists but holds a float, and reads do not convert between kinds: the result is 9,
    // not 2.
    EXPECT_EQ(CustomPrefs::GetInt("f", 9), 9);
    EXPECT_EQ(CustomPrefs::GetString("f", "s"), "s");
}

TEST_F(CustomPrefsTest, DeletesAlwaysFlush) {
    CustomPrefs::SetInt("a", 1, true);
    CustomPrefs::SetInt("b", 2, true);
    // No save flag is passed here. Both keys are already on disk, so an unflushed delete would
    // bring "a" back after the reopen.
    CustomPrefs::DeleteKey("a");
    Reopen();
    EXPECT_FALSE(CustomPrefs::HasKey("a"));
    EXPECT_TRUE(CustomPrefs::HasKey("b"));
    CustomPrefs::DeleteAll();
    Reopen();
    EXPECT_FALSE(CustomPrefs::HasKey("b"));
}

TEST_F(CustomPrefsTest, DatesRoundTripExactlyAndBadTextGivesTheDefault) {
    const DateTime fallback = DateTime::FromTimePoint(std::chrono::sys_days{std::chrono::year{2001} / 2 / 3});
    const DateTime now = DateTime::Now();
    CustomPrefs::SetDate("local", now);
    CustomPrefs::SetDate("utc", DateTime::UtcNow());
    CustomPrefs::SetDate("min", DateTime::MinValue());
    EXPECT_EQ(CustomPrefs::GetDate("local", fallback), now);
    // Equality would not show a lost kind, so the kind is checked by itself.
    EXPECT_EQ(CustomPrefs::GetDate("utc", fallback).GetKind(), DateTime::Kind::Utc);
    // The smallest date is stored as the text 0, a real value that must not be taken for an absent
    // one.
    EXPECT_EQ(CustomPrefs::GetString("min"), "0");
    EXPECT_EQ(CustomPrefs::GetDate("min", fallback), DateTime::MinValue());

    EXPECT_EQ(CustomPrefs::GetDate("absent", fallback), fallback);
    CustomPrefs::SetString("empty", "");
    EXPECT_EQ(CustomPrefs::GetDate("empty", fallback), fallback);
    CustomPrefs::SetString("bad", "noon");
    // Must exist before the read below, whose warning it has to catch.
    engine::LogCapture cap;
    EXPECT_EQ(CustomPrefs::GetDate("bad", fallback), fallback);
    EXPECT_TRUE(cap.Contains(engine::LogLevel::Warning, "'bad'"));
}

TEST_F(CustomPrefsTest, ASceneWithoutAStoreGetsAnInMemoryStandIn) {
    scene.SetServices({});
    CustomPrefs::SetInt("standIn", 3, true);
    EXPECT_EQ(CustomPrefs::GetInt("standIn"), 3);
    // The write must not leak into the store the scene used before.
    EXPECT_FALSE(store->HasKey("standIn"));
    EXPECT_NE(&CustomPrefs::Store(), store.get());
}

}  // namespace
