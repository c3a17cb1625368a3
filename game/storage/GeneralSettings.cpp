/*
 * Reads and writes the player's progress, choices, gems and purchases as preferences of the given
 * scene, through CustomPrefs. Simple values are not cached: each read goes to the store, and
 * counters are forced into their range on the way. The purchases are one JSON text, parsed into a
 * static record that stays valid while the stored text equals the text it came from. Plain setters
 * mostly buffer, while compound actions such as buying or collecting a gift change several values
 * and then flush once.
 */
#include "game/storage/GeneralSettings.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/core/Log.h"
#include "game/storage/CustomPrefs.h"

namespace game {
namespace {

// These strings are the names under which values already lie in players' stores. With a changed
// name the old value is no longer found and the default is read instead.
constexpr std::string_view stageKey = "c_stage";
constexpr std::string_view firstLaunchKey = "is_first_launch";
constexpr std::string_view firstGameSessionKey = "is_first_game_session";
constexpr std::string_view firstDeathKey = "is_first_death";
constexpr std::string_view firstVideoKey = "is_first_video";
constexpr std::string_view deathCountKey = "death_count";
constexpr std::string_view deathCountPerStageKey = "death_count_per_stage";
constexpr std::string_view floorCountPerDeathKey = "floors_count_per_death";

// Parses to DateTime::MinValue(), so a gift never collected takes the normal path in
// GiftCollectTime and logs nothing.
constexpr std::string_view giftCollectTimeDefault = "0";

// A stored counter outside its range (a damaged or hand-edited store) would
// overflow where it is counted on or shown: clamp it, say so once, and keep
// the clamped value.
int ReadCounter(const engine::Scene& scene, std::string_view key, int defaultValue, int lo, int hi) {
    // For the stage, with range 1 to MAX_STAGE, a stored 0 is read as 1 and written back as 1, so
    // the next read finds it in range and stays quiet. The default must itself lie in lo..hi, or
    // an absent key would be reported as damaged.
    const int stored = CustomPrefs::GetInt(scene, key, defaultValue);
    if (stored >= lo && stored <= hi) return stored;
    const int clamped = std::clamp(stored, lo, hi);
    engine::LogWarning("Preference '{}' holds {}, outside {}..{}; using {}", key, stored, lo, hi, clamped);
    CustomPrefs::SetInt(scene, key, clamped, false);
    return clamped;
}

// Well below the largest 32-bit int, 2147483647, so a counter read at its cap can still be counted
// on without overflow.
constexpr int MAX_COUNT = 999999999;

// Not CustomPrefs::GetBool: these keys use the plain 1-or-0 default.
bool ReadFlag(const engine::Scene& scene, std::string_view key, bool defaultValue) {
    // Only a stored 1 is true. An absent key yields the default's own integer, so it compares as
    // the default, while a stored 1010 is false here and would be the default in GetBool.
    return CustomPrefs::GetInt(scene, key, defaultValue ? CustomPrefs::TRUE_INT_VALUE : CustomPrefs::FALSE_INT_VALUE) ==
           CustomPrefs::TRUE_INT_VALUE;
}

void WriteFlag(const engine::Scene& scene, std::string_view key, bool value) {
    CustomPrefs::SetBool(scene, key, value, false);
}

bool Contains(const std::vector<int>& ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

// What every player owns from the start: skin 0 and themes 0 and 8. Used for an empty store and to
// complete a record rebuilt from damaged text.
PurchasedItems DefaultPurchases() {
    PurchasedItems items;
    items.skinIds.push_back(0);
    items.themeIds.push_back(0);
    items.themeIds.push_back(8);
    return items;
}

}  // namespace

int GeneralSettings::GemsCount(const engine::Scene& scene) {
    // Not read through ReadCounter: UpdateGemsCount limits the sum only to the range of an int, so
    // a negative balance is a value that can be stored.
    return CustomPrefs::GetInt(scene, gemKey, InitialGemCount);
}
void GeneralSettings::SetGemsCount(const engine::Scene& scene, int value) {
    CustomPrefs::SetInt(scene, gemKey, value, false);
}
int GeneralSettings::HighScore(const engine::Scene& scene) { return ReadCounter(scene, highscoreKey, 0, 0, MAX_COUNT); }
void GeneralSettings::SetHighScore(const engine::Scene& scene, int value) {
    CustomPrefs::SetInt(scene, highscoreKey, value, false);
}
int GeneralSettings::CurrentStage(const engine::Scene& scene) { return ReadCounter(scene, stageKey, 1, 1, MAX_STAGE); }
void GeneralSettings::SetCurrentStage(const engine::Scene& scene, int value) {
    CustomPrefs::SetInt(scene, stageKey, value, false);
}
int GeneralSettings::ThemeId(const engine::Scene& scene) { return CustomPrefs::GetInt(scene, themeKey, 0); }
void GeneralSettings::SetThemeId(const engine::Scene& scene, int value) {
    CustomPrefs::SetInt(scene, themeKey, value, false);
}
bool GeneralSettings::VibrationEnabled(const engine::Scene& scene) {
    // The default is kept as an integer, as it would be stored, and is turned into the bool that
    // ReadFlag takes.
    return ReadFlag(scene, vibroKey, vibroDefVal == CustomPrefs::TRUE_INT_VALUE);
}
// A player's choice, like the sound toggle: saved at once, so a crash keeps it.
void GeneralSettings::SetVibrationEnabled(const engine::Scene& scene, bool value) {
    CustomPrefs::SetBool(scene, vibroKey, value, true);
}
int GeneralSettings::GiftsCollected(const engine::Scene& scene) { return CustomPrefs::GetInt(scene, giftIndexKey, 0); }
void GeneralSettings::SetGiftsCollected(const engine::Scene& scene, int value) {
    CustomPrefs::SetInt(scene, giftIndexKey, value, false);
}

DateTime GeneralSettings::GiftCollectTime(const engine::Scene& scene) {
    const std::string text = CustomPrefs::GetString(scene, giftCollectTime, giftCollectTimeDefault);
    // Parsed here and not by CustomPrefs::GetDate, which takes an empty string for an absent key;
    // here an empty stored string is logged as damage too.
    if (const auto date = DateTime::FromBinaryText(text)) return *date;
    engine::LogWarning("Preference '{}' holds '{}', which is not a date; treating it as never collected",
                       giftCollectTime, text);
    return DateTime::MinValue();
}

void GeneralSettings::SetGiftCollectTime(const engine::Scene& scene, const DateTime& value) {
    CustomPrefs::SetDate(scene, giftCollectTime, value, false);
}

// The first-time flags default to true, so a store that has never held the key counts as the first
// time until the setter writes false.
bool GeneralSettings::IsFirstLaunch(const engine::Scene& scene) { return ReadFlag(scene, firstLaunchKey, true); }
void GeneralSettings::SetIsFirstLaunch(const engine::Scene& scene, bool value) {
    WriteFlag(scene, firstLaunchKey, value);
}
bool GeneralSettings::IsFirstGameSession(const engine::Scene& scene) {
    return ReadFlag(scene, firstGameSessionKey, true);
}
void GeneralSettings::SetIsFirstGameSession(const engine::Scene& scene, bool value) {
    WriteFlag(scene, firstGameSessionKey, value);
}
bool GeneralSettings::IsFirstDeath(const engine::Scene& scene) { return ReadFlag(scene, firstDeathKey, true); }
void GeneralSettings::SetIsFirstDeath(const engine::Scene& scene, bool value) {
    WriteFlag(scene, firstDeathKey, value);
}
bool GeneralSettings::IsFirstVideo(const engine::Scene& scene) { return ReadFlag(scene, firstVideoKey, true); }
void GeneralSettings::SetIsFirstVideo(const engine::Scene& scene, bool value) {
    WriteFlag(scene, firstVideoKey, value);
}
int GeneralSettings::DeathCount(const engine::Scene& scene) {
    return ReadCounter(scene, deathCountKey, 0, 0, MAX_COUNT);
}
void GeneralSettings::SetDeathCount(const engine::Scene& scene, int value) {
    CustomPrefs::SetInt(scene, deathCountKey, value, false);
}
int GeneralSettings::DeathCountPerStage(const engine::Scene& scene) {
    return ReadCounter(scene, deathCountPerStageKey, 0, 0, MAX_COUNT);
}
void GeneralSettings::SetDeathCountPerStage(const engine::Scene& scene, int value) {
    CustomPrefs::SetInt(scene, deathCountPerStageKey, value, false);
}
int GeneralSettings::FloorCountPerDeath(const engine::Scene& scene) {
    return ReadCounter(scene, floorCountPerDeathKey, 0, 0, MAX_COUNT);
}
void GeneralSettings::SetFloorCountPerDeath(const engine::Scene& scene, int value) {
    CustomPrefs::SetInt(scene, floorCountPerDeathKey, value, false);
}

// Even this read can write: on an empty store it stores the default purchases, and on a damaged
// one the rebuilt record. The reference points into the shared static record, whose contents are
// replaced when a different text is read, so don't hold it across calls for another scene.
const PurchasedItems& GeneralSettings::Purchased(const engine::Scene& scene) { return LoadPurchased(scene); }

PurchasedItems& GeneralSettings::LoadPurchased(const engine::Scene& scene) {
    const std::string text = CustomPrefs::GetString(scene, purchaseKey, "");
    // Parsed once for each text a store holds: another scene's store, or one
    // written around this facade, is read afresh.
    if (purchased && text == purchasedText) return *purchased;
    // Dropped before parsing, so that an empty text in this store can't leave the purchases of the
    // previous one in place.
    purchased.reset();
    if (!text.empty()) {
        purchased = PurchasedItems::FromJson(text);
        // Remembered only for text that parsed. On the other paths WritePurchased sets it to the
        // text it writes.
        if (purchased) purchasedText = text;
        if (!purchased) {
            // Never a silent reset: the text is kept aside as it was, and the
            // record is rebuilt from every id it still holds, plus what every
            // player owns from the start.
            PurchasedItems rebuilt = PurchasedItems::Salvage(text);
            const PurchasedItems defaults = DefaultPurchases();
            // Going backwards and inserting at the front keeps the defaults in their own order
            // ahead of the salvaged ids. For the themes below, a salvaged list of 3 becomes 8, 3
            // and then 0, 8, 3; a salvaged 8, 3 only gains the 0.
            for (auto it = defaults.skinIds.rbegin(); it != defaults.skinIds.rend(); ++it)
                if (!Contains(rebuilt.skinIds, *it)) rebuilt.skinIds.insert(rebuilt.skinIds.begin(), *it);
            for (auto it = defaults.themeIds.rbegin(); it != defaults.themeIds.rend(); ++it)
                if (!Contains(rebuilt.themeIds, *it)) rebuilt.themeIds.insert(rebuilt.themeIds.begin(), *it);
            // Must come before WritePurchased, which replaces the damaged text under purchaseKey.
            // A later damaged text overwrites this copy.
            CustomPrefs::SetString(scene, damagedPurchaseKey, text, false);
            engine::LogWarning("Preference '{}' is not a readable purchases record; kept it under '{}' and rebuilt "
                               "it with {} skin(s) and {} theme(s) from what could be read",
                               purchaseKey, damagedPurchaseKey, rebuilt.skinIds.size(), rebuilt.themeIds.size());
            purchased = std::move(rebuilt);
            WritePurchased(scene);
            // Flushed at once, with the copy and the rebuilt record in the same save.
            CustomPrefs::Save(scene);
        }
    }
    if (!purchased) {
        purchased = DefaultPurchases();
        // Left buffered: if it is lost, the next read of the empty store builds the same defaults
        // again.
        WritePurchased(scene);
    }
    return *purchased;
}

void GeneralSettings::WritePurchased(const engine::Scene& scene) {
    // Needs a loaded record, so callers go through LoadPurchased or fill it first. The text is
    // remembered as it is written, so the next LoadPurchased finds it equal and doesn't parse it
    // again.
    purchasedText = purchased->ToJson();
    CustomPrefs::SetString(scene, purchaseKey, purchasedText, false);
}

void GeneralSettings::AddPurchasedSkin(const engine::Scene& scene, int id) {
    // Loading first makes sure the id joins the record of this scene's store and not one cached
    // from another.
    LoadPurchased(scene).skinIds.push_back(id);
    WritePurchased(scene);
    CustomPrefs::Save(scene);
}

void GeneralSettings::AddPurchasedTheme(const engine::Scene& scene, int id) {
    LoadPurchased(scene).themeIds.push_back(id);
    WritePurchased(scene);
    CustomPrefs::Save(scene);
}

bool GeneralSettings::IsSkinPurchased(const engine::Scene& scene, int id) {
    return Contains(Purchased(scene).skinIds, id);
}
bool GeneralSettings::IsThemePurchased(const engine::Scene& scene, int id) {
    return Contains(Purchased(scene).themeIds, id);
}

void GeneralSettings::UpdateGemsCount(const engine::Scene& scene, int addedAmount) {
    // Summed in 64 bits, then clamped, so a large gain stops at the largest int instead of
    // wrapping. A negative amount takes gems away without a check of the balance: 5 and -8 store
    // -3. BuySkin and BuyTheme do check it.
    const std::int64_t sum = std::int64_t{GemsCount(scene)} + addedAmount;
    SetGemsCount(scene, static_cast<int>(std::clamp<std::int64_t>(sum, std::numeric_limits<int>::min(),
                                                                  std::numeric_limits<int>::max())));
    CustomPrefs::Save(scene);
}

int GeneralSettings::BallSkinId(const engine::Scene& scene) { return CustomPrefs::GetInt(scene, skinKey, 0); }
void GeneralSettings::SetBallSkinId(const engine::Scene& scene, int value) {
    CustomPrefs::SetInt(scene, skinKey, value, false);
}

namespace {
// Adds without wrapping: 2147483600 and 100 make 2147483700 in 64 bits, which is clamped to
// 2147483647. Unlike UpdateGemsCount it only computes, so CollectGift can store the result with
// its other changes.
int Add(int balance, std::int64_t amount) {
    return static_cast<int>(std::clamp<std::int64_t>(std::int64_t{balance} + amount, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}
}  // namespace

bool GeneralSettings::BuySkin(const engine::Scene& scene, int id, int price) {
    const int balance = GemsCount(scene);
    // Refused before anything is changed. A negative price would raise the balance: 10 gems at -5
    // would leave 15. Past this test the price lies between 0 and the balance, so the subtraction
    // below can't overflow or go under zero.
    if (price < 0 || balance < price) return false;
    LoadPurchased(scene).skinIds.push_back(id);
    WritePurchased(scene);
    SetGemsCount(scene, balance - price);
    SetBallSkinId(scene, id);
    // The new skin, the lowered balance and the selection are all buffered up to here, so a crash
    // before this flush loses the purchase as a whole and not just one side of it.
    CustomPrefs::Save(scene);
    return true;
}

// Works as BuySkin does, with the same refusals and the single flush at the end, but records a
// theme and makes it the current one.
bool GeneralSettings::BuyTheme(const engine::Scene& scene, int id, int price) {
    const int balance = GemsCount(scene);
    if (price < 0 || balance < price) return false;
    LoadPurchased(scene).themeIds.push_back(id);
    WritePurchased(scene);
    SetGemsCount(scene, balance - price);
    SetThemeId(scene, id);
    CustomPrefs::Save(scene);
    return true;
}

// Gems, gift count and time are buffered and flushed together, so the gems don't reach the disk
// without the time that records their collection. The caller supplies the time; the clock isn't
// read here.
void GeneralSettings::CollectGift(const engine::Scene& scene, int gems, const DateTime& when) {
    SetGemsCount(scene, Add(GemsCount(scene), gems));
    SetGiftsCollected(scene, GiftsCollected(scene) + 1);
    SetGiftCollectTime(scene, when);
    CustomPrefs::Save(scene);
}

// Clears the static record and its text, which outlive any scene. The next LoadPurchased then
// parses the store's text even if it is the same as before.
void GeneralSettings::ResetCacheForTests() {
    purchased.reset();
    purchasedText.clear();
}

}  // namespace game
