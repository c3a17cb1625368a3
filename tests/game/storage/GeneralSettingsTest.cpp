/*
 * Exercises the saved player settings against a preference store in a temporary folder. Tests
 * either write through GeneralSettings and inspect the raw keys, or plant raw values in the store
 * and read them back through GeneralSettings. Reopen swaps in a new store on the same path and
 * clears the purchases cache, so a value found after it must have been flushed, and a missing one
 * was only pending. Purchases need extra care: they are cached after parsing, so a test that
 * plants a new record has to reset the cache before reading it.
 */
#include "game/storage/GeneralSettings.h"

#include <chrono>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "game/storage/CustomPrefs.h"
#include "tests/game/storage/StorageFixture.h"

namespace {

using game::DateTime;
using game::GeneralSettings;
using game::PurchasedItems;

class GeneralSettingsTest : public upsling_test::StorageFixture {};

// The record written when no purchases are stored: skin 0 with themes 0 and 8. It is compared as
// exact text, so field order and spacing matter too.
const std::string DEFAULT_PURCHASES_JSON = R"({"skinIds":[0],"themeIds":[0,8]})";

TEST_F(GeneralSettingsTest, FreshInstallReadsTheDefaultsAndWritesNothing) {
    struct Row {
        const char* name;
        std::function<int(const engine::Scene&)> read;
        int expected;
    };
    // The boolean getters are read through an int-returning function, so 1 means true here. The
    // stage starts at 1, unlike the other counters, which start at 0.
    const std::vector<Row> rows = {
        {"GemsCount", GeneralSettings::GemsCount, 0},
        {"HighScore", GeneralSettings::HighScore, 0},
        {"CurrentStage", GeneralSettings::CurrentStage, 1},
        {"ThemeId", GeneralSettings::ThemeId, 0},
        {"VibrationEnabled", GeneralSettings::VibrationEnabled, 0},
        {"GiftsCollected", GeneralSettings::GiftsCollected, 0},
        {"IsFirstLaunch", GeneralSettings::IsFirstLaunch, 1},
        {"IsFirstGameSession", GeneralSettings::IsFirstGameSession, 1},
        {"IsFirstDeath", GeneralSettings::IsFirstDeath, 1},
        {"IsFirstVideo", GeneralSettings::IsFirstVideo, 1},
        {"DeathCount", GeneralSettings::DeathCount, 0},
        {"DeathCountPerStage", GeneralSettings::DeathCountPerStage, 0},
        {"FloorCountPerDeath", GeneralSettings::FloorCountPerDeath, 0},
        {"BallSkinId", GeneralSettings::BallSkinId, 0},
    };
    for (const auto& row : rows) EXPECT_EQ(row.read(scene), row.expected) << row.name;
    EXPECT_EQ(GeneralSettings::GiftCollectTime(scene), DateTime::MinValue());
    EXPECT_EQ(GeneralSettings::GiftCollectTime(scene).ToBinaryText(), "0");
    // Checked last, after all the reads, so a getter that stored its default would show up here.
    // Purchased is left out of this test because its first read does write a record.
    EXPECT_EQ(store->PendingChangeCount(), 0u) << "a missing key is not written back";
}

TEST_F(GeneralSettingsTest, PropertiesWriteTheirOwnKeysWithoutFlushing) {
    struct Row {
        const char* key;
        std::function<void()> write;
        int stored;
    };
    // Each counter gets its own number, 11 to 18, so a setter that writes to another one's key is
    // caught. The flags are set to false because their default is true, and a stored 0 can then
    // only come from the setter.
    const std::vector<Row> rows = {
        {"gemsVal", [this] { GeneralSettings::SetGemsCount(scene, 11); }, 11},
        {"hsKey", [this] { GeneralSettings::SetHighScore(scene, 12); }, 12},
        {"c_stage", [this] { GeneralSettings::SetCurrentStage(scene, 13); }, 13},
        {"themeKey", [this] { GeneralSettings::SetThemeId(scene, 14); }, 14},
        {"giftIndexKey", [this] { GeneralSettings::SetGiftsCollected(scene, 15); }, 15},
        {"is_first_launch", [this] { GeneralSettings::SetIsFirstLaunch(scene, false); }, 0},
        {"is_first_game_session", [this] { GeneralSettings::SetIsFirstGameSession(scene, false); }, 0},
        {"is_first_death", [this] { GeneralSettings::SetIsFirstDeath(scene, false); }, 0},
        {"is_first_video", [this] { GeneralSettings::SetIsFirstVideo(scene, false); }, 0},
        {"death_count", [this] { GeneralSettings::SetDeathCount(scene, 16); }, 16},
        {"death_count_per_stage", [this] { GeneralSettings::SetDeathCountPerStage(scene, 17); }, 17},
        {"floors_count_per_death", [this] { GeneralSettings::SetFloorCountPerDeath(scene, 18); }, 18},
    };
    for (const auto& row : rows) {
        row.write();
        // The fallback -999 is not expected by any row, so a key that was never written fails the
        // check.
        EXPECT_EQ(store->GetInt(row.key, -999), row.stored) << row.key;
    }
    // Nothing has called Save, so dropping the store must lose all of these values. Callers of
    // these setters have to flush for themselves.
    Reopen();
    for (const auto& row : rows) EXPECT_FALSE(store->HasKey(row.key)) << row.key << " was flushed";

    // The vibration toggle is a player's choice, kept at once like the sound toggle.
    GeneralSettings::SetVibrationEnabled(scene, true);
    Reopen();
    EXPECT_EQ(store->GetInt("vibroKey", -1), 1);
}

TEST_F(GeneralSettingsTest, StoredBooleansAreTrueOnlyWhenExactlyOne) {
    struct Row {
        const char* key;
        std::function<bool(const engine::Scene&)> read;
    };
    const std::vector<Row> flags = {
        {"vibroKey", GeneralSettings::VibrationEnabled},
        {"is_first_launch", GeneralSettings::IsFirstLaunch},
        {"is_first_game_session", GeneralSettings::IsFirstGameSession},
        {"is_first_death", GeneralSettings::IsFirstDeath},
        {"is_first_video", GeneralSettings::IsFirstVideo},
    };
    // 2 and -1 guard against reading the number as a C++ truth value, where anything but 0 would
    // be true. The 0 row also shows that a stored value wins over the default of true that the
    // first-time flags have.
    for (const auto& [stored, expected] : std::vector<std::pair<int, bool>>{{1, true}, {2, false}, {0, false}, {-1, false}}) {
        for (const auto& flag : flags) {
            store->SetInt(flag.key, stored);
            EXPECT_EQ(flag.read(scene), expected) << flag.key << " holding " << stored;
        }
    }
}

TEST_F(GeneralSettingsTest, BallSkinIsStoredUnderSkinKey) {
    GeneralSettings::SetBallSkinId(scene, 4);
    EXPECT_EQ(GeneralSettings::BallSkinId(scene), 4);
    // The key is taken from the constant, so this checks that the setter writes where skinKey
    // points, not which text it holds.
    EXPECT_EQ(store->GetInt(GeneralSettings::skinKey, -1), 4);
}

// A purchase is one transaction: what a relaunch finds has the item, the
// payment and the selection together, or none of them.
TEST_F(GeneralSettingsTest, BuyingRecordsPaysAndSelectsInOneSave) {
    // 120 is exactly the two prices, 100 + 20, so the balance ends at 0 only if both payments were
    // taken once.
    GeneralSettings::UpdateGemsCount(scene, 120);
    ASSERT_TRUE(GeneralSettings::BuySkin(scene, 3, 100));
    ASSERT_TRUE(GeneralSettings::BuyTheme(scene, 5, 20));
    // No Save comes before this, so the items, payments and selections below survive only if the
    // purchases flushed them.
    Reopen();
    EXPECT_EQ(GeneralSettings::GemsCount(scene), 0);
    EXPECT_TRUE(GeneralSettings::IsSkinPurchased(scene, 3));
    EXPECT_TRUE(GeneralSettings::IsThemePurchased(scene, 5));
    EXPECT_EQ(GeneralSettings::BallSkinId(scene), 3);
    EXPECT_EQ(GeneralSettings::ThemeId(scene), 5);
}

TEST_F(GeneralSettingsTest, BuyingRefusesShortBalancesAndNegativePrices) {
    GeneralSettings::UpdateGemsCount(scene, 50);
    struct Row {
        int price;
        const char* why;
    };
    // With 50 gems, a price of 51 fails by one. A price of -10 would pass a plain balance check,
    // since 50 >= -10, and paying it would raise the balance to 60, so it has to be refused
    // separately.
    for (const Row& r : std::vector<Row>{{51, "one short"}, {-10, "a negative price would pay the player"}}) {
        EXPECT_FALSE(GeneralSettings::BuySkin(scene, 2, r.price)) << r.why;
        EXPECT_FALSE(GeneralSettings::BuyTheme(scene, 2, r.price)) << r.why;
    }
    // After four refusals the balance, both owned lists and the selected skin must be as they
    // were: a refusal changes nothing.
    EXPECT_EQ(GeneralSettings::GemsCount(scene), 50);
    EXPECT_FALSE(GeneralSettings::IsSkinPurchased(scene, 2));
    EXPECT_FALSE(GeneralSettings::IsThemePurchased(scene, 2));
    EXPECT_EQ(GeneralSettings::BallSkinId(scene), 0);
    EXPECT_TRUE(GeneralSettings::BuySkin(scene, 2, 50)) << "exactly the balance";
    EXPECT_EQ(GeneralSettings::GemsCount(scene), 0);
}

TEST_F(GeneralSettingsTest, CollectingAGiftSavesGemsCountAndTimeTogether) {
    // A fixed moment, 20,000 whole days after the clock's epoch, keeps the test independent of the
    // current time.
    const DateTime when = DateTime::FromTimePoint(std::chrono::system_clock::time_point(std::chrono::hours(480000)));
    GeneralSettings::CollectGift(scene, 50, when);
    Reopen();
    EXPECT_EQ(GeneralSettings::GemsCount(scene), 50);
    EXPECT_EQ(GeneralSettings::GiftsCollected(scene), 1);
    EXPECT_EQ(GeneralSettings::GiftCollectTime(scene), when);
}

TEST_F(GeneralSettingsTest, FirstPurchasesReadWritesTheDefaultRecordWithoutFlushing) {
    // Reading with no record stored also puts the default record in the store, as a pending
    // change. The reference is used only before Reopen, which clears the purchases cache.
    const PurchasedItems& items = GeneralSettings::Purchased(scene);
    EXPECT_EQ(items.skinIds, std::vector<int>{0});
    EXPECT_EQ(items.themeIds, (std::vector<int>{0, 8}));
    EXPECT_EQ(store->GetString("purchaseKey", ""), DEFAULT_PURCHASES_JSON);
    EXPECT_TRUE(GeneralSettings::IsThemePurchased(scene, 8));
    EXPECT_TRUE(GeneralSettings::IsSkinPurchased(scene, 0));
    EXPECT_FALSE(GeneralSettings::IsSkinPurchased(scene, 1));
    EXPECT_FALSE(GeneralSettings::IsThemePurchased(scene, 1));

    Reopen();
    EXPECT_FALSE(store->HasKey("purchaseKey"));
}

// A damaged record is kept aside as it was and rebuilt from every id it still
// holds (with what every player owns from the start), never reset to the default.
TEST_F(GeneralSettingsTest, UnreadablePurchasesAreKeptAsideAndRebuiltFromWhatCanBeRead) {
    // An id cut off at the end counts only if a comma follows it: "3," keeps 3, while a final "1"
    // is dropped. Strings, fractions and numbers too big for an int are skipped, so
    // [3,"x",7,1.5,99999999999] gives 3 and 7. Starting items that are missing go in front without
    // doubling those present: themes [2,8] become {0,2,8}. Valid JSON of the wrong shape, such as
    // null, leaves just the starting items.
    const std::vector<std::pair<std::string, PurchasedItems>> cases = {
        {"not json at all", {{0}, {0, 8}}},
        {R"({"skinIds":[0,1,2],"themeIds":[0,8,3,)", {{0, 1, 2}, {0, 8, 3}}},
        {R"({"skinIds":[0,4,6],"themeIds":[0,8,5,1)", {{0, 4, 6}, {0, 8, 5}}},  // the cut-off 1 may be 12
        {R"({"skinIds":[3,"x",7,1.5,99999999999],"themeIds":{}})", {{0, 3, 7}, {0, 8}}},
        {R"({"themeIds":[2,8],"skinIds":"0"})", {{0}, {0, 2, 8}}},
        {R"([0,8])", {{0}, {0, 8}}},
        {R"(null)", {{0}, {0, 8}}},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        store->SetString("purchaseKey", text);
        // The previous case's backup is removed so that it can't satisfy the check below, and the
        // cache is reset so that the new text is parsed at all.
        store->DeleteKey("purchaseKey.damaged");
        GeneralSettings::ResetCacheForTests();
        engine::LogCapture cap;
        // This read triggers the whole repair, so the log capture has to be in place before it,
        // and the checks that follow look at what it left behind.
        EXPECT_EQ(GeneralSettings::Purchased(scene), expected);
        EXPECT_EQ(store->GetString("purchaseKey.damaged", ""), text);
        EXPECT_EQ(PurchasedItems::FromJson(store->GetString("purchaseKey", "")), expected) << "rewritten readable";
        EXPECT_EQ(store->PendingChangeCount(), 0u) << "the rebuilt record is saved at once";
        EXPECT_TRUE(cap.Contains(engine::LogLevel::Warning, "purchaseKey.damaged"));
    }
}

TEST_F(GeneralSettingsTest, StoredPurchasesAreLoadedAsTheyAre) {
    // Readable records are not repaired: order and duplicates stay, unknown fields are ignored,
    // and the starting items are not added. A record with themes [5] therefore does not own theme
    // 0.
    const std::vector<std::pair<std::string, PurchasedItems>> cases = {
        {R"({"skinIds":[3,1,3],"themeIds":[5]})", {{3, 1, 3}, {5}}},
        {R"({ "themeIds" : [2], "skinIds" : [], "extra": true })", {{}, {2}}},
        {R"({"skinIds":[4]})", {{4}, {}}},  // a missing list reads as empty
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        store->SetString("purchaseKey", text);
        ASSERT_TRUE(store->Save());
        GeneralSettings::ResetCacheForTests();
        EXPECT_EQ(GeneralSettings::Purchased(scene), expected);
        // The second case has odd spacing and an extra field, so writing it out again would change
        // the text and be noticed.
        EXPECT_EQ(store->GetString("purchaseKey", ""), text) << "a readable record is not rewritten";
        EXPECT_FALSE(GeneralSettings::IsThemePurchased(scene, 0));
    }
}

TEST_F(GeneralSettingsTest, AddedPurchasesKeepDuplicatesAndAreFlushed) {
    GeneralSettings::AddPurchasedTheme(scene, 3);
    GeneralSettings::AddPurchasedTheme(scene, 3);
    GeneralSettings::AddPurchasedSkin(scene, 2);
    EXPECT_TRUE(GeneralSettings::IsThemePurchased(scene, 3));
    EXPECT_TRUE(GeneralSettings::IsSkinPurchased(scene, 2));

    Reopen();
    // The first add starts from the default record, so themes go from [0,8] to [0,8,3,3] and skins
    // from [0] to [0,2]. There was no Save call, so the adds flushed themselves.
    EXPECT_EQ(store->GetString("purchaseKey", ""), R"({"skinIds":[0,2],"themeIds":[0,8,3,3]})");
    EXPECT_EQ(GeneralSettings::Purchased(scene).themeIds, (std::vector<int>{0, 8, 3, 3}));
}

TEST_F(GeneralSettingsTest, UpdateGemsCountAddsAnyAmountAndFlushes) {
    // 3 - 5 gives -2, which is stored as it is rather than raised to 0. After the relaunch, -2 +
    // 10 gives 8, so the second update builds on the flushed balance.
    GeneralSettings::SetGemsCount(scene, 3);
    GeneralSettings::UpdateGemsCount(scene, -5);
    EXPECT_EQ(GeneralSettings::GemsCount(scene), -2);
    Reopen();
    EXPECT_EQ(GeneralSettings::GemsCount(scene), -2);
    GeneralSettings::UpdateGemsCount(scene, 10);
    Reopen();
    EXPECT_EQ(GeneralSettings::GemsCount(scene), 8);
}

// Catches the sum being computed in int, which overflows (UB) near the limits.
TEST_F(GeneralSettingsTest, UpdateGemsCountSaturatesAtTheIntLimits) {
    // One below the maximum plus 5 would pass it by 4, and one above the minimum minus 5 would
    // pass that by 4. Both must stop at the limit instead of wrapping to the other sign.
    GeneralSettings::SetGemsCount(scene, std::numeric_limits<int>::max() - 1);
    GeneralSettings::UpdateGemsCount(scene, 5);
    EXPECT_EQ(GeneralSettings::GemsCount(scene), std::numeric_limits<int>::max());
    GeneralSettings::SetGemsCount(scene, std::numeric_limits<int>::min() + 1);
    GeneralSettings::UpdateGemsCount(scene, -5);
    EXPECT_EQ(GeneralSettings::GemsCount(scene), std::numeric_limits<int>::min());
}

// A stored stage of INT_MAX overflowed the stage bar and the stage counter.
TEST_F(GeneralSettingsTest, StoredCountersOutsideTheirRangeAreClampedWithAWarningNamingTheKey) {
    struct Case {
        const char* key;
        int stored;
        int (*read)(const engine::Scene&);
        int expected;
    };
    const int big = std::numeric_limits<int>::max();
    // The lower bound differs by key: the stage may not go below 1, so 0 is already out of range
    // there, while the other counters stop at 0.
    for (const Case c : {Case{"c_stage", big, GeneralSettings::CurrentStage, GeneralSettings::MAX_STAGE},
                         Case{"c_stage", 0, GeneralSettings::CurrentStage, 1},
                         Case{"c_stage", -7, GeneralSettings::CurrentStage, 1},
                         Case{"hsKey", -1, GeneralSettings::HighScore, 0},
                         Case{"death_count", std::numeric_limits<int>::min(), GeneralSettings::DeathCount, 0},
                         Case{"floors_count_per_death", big, GeneralSettings::FloorCountPerDeath, 999999999}}) {
        store->SetInt(c.key, c.stored);
        // A new capture for each row keeps a warning from an earlier row with the same key from
        // counting for this one.
        engine::LogCapture cap;
        EXPECT_EQ(c.read(scene), c.expected) << c.key << " " << c.stored;
        EXPECT_TRUE(cap.Contains(engine::LogLevel::Warning, c.key)) << c.key;
        EXPECT_EQ(store->GetInt(c.key, 12345), c.expected) << "the clamped value is kept, so it is said once";
    }
    // A value inside the range must come back unchanged and silently, which shows that the warning
    // is tied to clamping and not to every read.
    store->SetInt("c_stage", 42);
    engine::LogCapture quiet;
    EXPECT_EQ(GeneralSettings::CurrentStage(scene), 42);
    EXPECT_FALSE(quiet.Contains(engine::LogLevel::Warning, "c_stage"));
}

TEST_F(GeneralSettingsTest, GiftCollectTimeIsStoredAsABinaryDateAndRoundTrips) {
    const DateTime now = DateTime::Now();
    GeneralSettings::SetGiftCollectTime(scene, now);
    const std::string text = store->GetString("giftCollectTime", "");
    ASSERT_FALSE(text.empty());
    // The date is stored as the decimal text of a signed 64-bit number, so a set top bit shows as
    // a leading minus sign.
    EXPECT_EQ(text[0], '-') << "a local date has bit 63 set";
    EXPECT_EQ(GeneralSettings::GiftCollectTime(scene), now);
    // Saved explicitly, so this test covers the round trip through the file and does not depend on
    // whether the setter flushes.
    ASSERT_TRUE(store->Save());
    Reopen();
    EXPECT_EQ(GeneralSettings::GiftCollectTime(scene), now);
}

TEST_F(GeneralSettingsTest, UnreadableGiftCollectTimeIsTheSmallestDateWithAWarning) {
    // "12abc" must fail as a whole rather than be read as 12, and the twenty nines are more than
    // 64 bits can hold.
    for (const char* text : {"yesterday", "", "12abc", "99999999999999999999"}) {
        store->SetString("giftCollectTime", text);
        engine::LogCapture cap;
        EXPECT_EQ(GeneralSettings::GiftCollectTime(scene), DateTime::MinValue()) << text;
        EXPECT_TRUE(cap.Contains(engine::LogLevel::Warning, "giftCollectTime")) << text;
    }
}

}  // namespace
