#include "game/storage/GeneralSettings.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/core/Log.h"
#include "game/storage/CustomPrefs.h"

namespace game {
namespace {

constexpr std::string_view stageKey = "c_stage";
constexpr std::string_view firstLaunchKey = "is_first_launch";
constexpr std::string_view firstGameSessionKey = "is_first_game_session";
constexpr std::string_view firstDeathKey = "is_first_death";
constexpr std::string_view firstVideoKey = "is_first_video";
constexpr std::string_view deathCountKey = "death_count";
constexpr std::string_view deathCountPerStageKey = "death_count_per_stage";
constexpr std::string_view floorCountPerDeathKey = "floors_count_per_death";

constexpr std::string_view giftCollectTimeDefault = "0";

// A stored counter outside its range (a damaged or hand-edited store) would
// overflow where it is counted on or shown: clamp it, say so once, and keep
// the clamped value.
int ReadCounter(std::string_view key, int defaultValue, int lo, int hi) {
    const int stored = CustomPrefs::GetInt(key, defaultValue);
    if (stored >= lo && stored <= hi) return stored;
    const int clamped = std::clamp(stored, lo, hi);
    engine::LogWarning("Preference '{}' holds {}, outside {}..{}; using {}", key, stored, lo, hi, clamped);
    CustomPrefs::SetInt(key, clamped, false);
    return clamped;
}

constexpr int MAX_COUNT = 999999999;

// Not CustomPrefs::GetBool: these keys use the plain 1-or-0 default.
bool ReadFlag(std::string_view key, bool defaultValue) {
    return CustomPrefs::GetInt(key, defaultValue ? CustomPrefs::TRUE_INT_VALUE : CustomPrefs::FALSE_INT_VALUE) ==
           CustomPrefs::TRUE_INT_VALUE;
}

void WriteFlag(std::string_view key, bool value) { CustomPrefs::SetBool(key, value, false); }

bool Contains(const std::vector<int>& ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

PurchasedItems DefaultPurchases() {
    PurchasedItems items;
    items.skinIds.push_back(0);
    items.themeIds.push_back(0);
    items.themeIds.push_back(8);
    return items;
}

}  // namespace

int GeneralSettings::GemsCount() { return CustomPrefs::GetInt(gemKey, InitialGemCount); }
void GeneralSettings::SetGemsCount(int value) { CustomPrefs::SetInt(gemKey, value, false); }
int GeneralSettings::HighScore() { return ReadCounter(highscoreKey, 0, 0, MAX_COUNT); }
void GeneralSettings::SetHighScore(int value) { CustomPrefs::SetInt(highscoreKey, value, false); }
int GeneralSettings::CurrentStage() { return ReadCounter(stageKey, 1, 1, MAX_STAGE); }
void GeneralSettings::SetCurrentStage(int value) { CustomPrefs::SetInt(stageKey, value, false); }
int GeneralSettings::ThemeId() { return CustomPrefs::GetInt(themeKey, 0); }
void GeneralSettings::SetThemeId(int value) { CustomPrefs::SetInt(themeKey, value, false); }
bool GeneralSettings::VibrationEnabled() { return ReadFlag(vibroKey, vibroDefVal == CustomPrefs::TRUE_INT_VALUE); }
// A player's choice, like the sound toggle: saved at once, so a crash keeps it.
void GeneralSettings::SetVibrationEnabled(bool value) { CustomPrefs::SetBool(vibroKey, value, true); }
int GeneralSettings::GiftsCollected() { return CustomPrefs::GetInt(giftIndexKey, 0); }
void GeneralSettings::SetGiftsCollected(int value) { CustomPrefs::SetInt(giftIndexKey, value, false); }

DateTime GeneralSettings::GiftCollectTime() {
    const std::string text = CustomPrefs::GetString(giftCollectTime, giftCollectTimeDefault);
    if (const auto date = DateTime::FromBinaryText(text)) return *date;
    engine::LogWarning("Preference '{}' holds '{}', which is not a date; treating it as never collected",
                       giftCollectTime, text);
    return DateTime::MinValue();
}

void GeneralSettings::SetGiftCollectTime(const DateTime& value) { CustomPrefs::SetDate(giftCollectTime, value, false); }

bool GeneralSettings::IsFirstLaunch() { return ReadFlag(firstLaunchKey, true); }
void GeneralSettings::SetIsFirstLaunch(bool value) { WriteFlag(firstLaunchKey, value); }
bool GeneralSettings::IsFirstGameSession() { return ReadFlag(firstGameSessionKey, true); }
void GeneralSettings::SetIsFirstGameSession(bool value) { WriteFlag(firstGameSessionKey, value); }
bool GeneralSettings::IsFirstDeath() { return ReadFlag(firstDeathKey, true); }
void GeneralSettings::SetIsFirstDeath(bool value) { WriteFlag(firstDeathKey, value); }
bool GeneralSettings::IsFirstVideo() { return ReadFlag(firstVideoKey, true); }
void GeneralSettings::SetIsFirstVideo(bool value) { WriteFlag(firstVideoKey, value); }
int GeneralSettings::DeathCount() { return ReadCounter(deathCountKey, 0, 0, MAX_COUNT); }
void GeneralSettings::SetDeathCount(int value) { CustomPrefs::SetInt(deathCountKey, value, false); }
int GeneralSettings::DeathCountPerStage() { return ReadCounter(deathCountPerStageKey, 0, 0, MAX_COUNT); }
void GeneralSettings::SetDeathCountPerStage(int value) { CustomPrefs::SetInt(deathCountPerStageKey, value, false); }
int GeneralSettings::FloorCountPerDeath() { return ReadCounter(floorCountPerDeathKey, 0, 0, MAX_COUNT); }
void GeneralSettings::SetFloorCountPerDeath(int value) { CustomPrefs::SetInt(floorCountPerDeathKey, value, false); }

const PurchasedItems& GeneralSettings::Purchased() { return LoadPurchased(); }

PurchasedItems& GeneralSettings::LoadPurchased() {
    if (purchased) return *purchased;
    const std::string text = CustomPrefs::GetString(purchaseKey, "");
    if (!text.empty()) {
        purchased = PurchasedItems::FromJson(text);
        if (!purchased) {
            // Never a silent reset: the text is kept aside as it was, and the
            // record is rebuilt from every id it still holds, plus what every
            // player owns from the start.
            PurchasedItems rebuilt = PurchasedItems::Salvage(text);
            const PurchasedItems defaults = DefaultPurchases();
            for (auto it = defaults.skinIds.rbegin(); it != defaults.skinIds.rend(); ++it)
                if (!Contains(rebuilt.skinIds, *it)) rebuilt.skinIds.insert(rebuilt.skinIds.begin(), *it);
            for (auto it = defaults.themeIds.rbegin(); it != defaults.themeIds.rend(); ++it)
                if (!Contains(rebuilt.themeIds, *it)) rebuilt.themeIds.insert(rebuilt.themeIds.begin(), *it);
            CustomPrefs::SetString(damagedPurchaseKey, text, false);
            engine::LogWarning("Preference '{}' is not a readable purchases record; kept it under '{}' and rebuilt "
                               "it with {} skin(s) and {} theme(s) from what could be read",
                               purchaseKey, damagedPurchaseKey, rebuilt.skinIds.size(), rebuilt.themeIds.size());
            purchased = std::move(rebuilt);
            WritePurchased();
            CustomPrefs::Save();
        }
    }
    if (!purchased) {
        purchased = DefaultPurchases();
        WritePurchased();
    }
    return *purchased;
}

void GeneralSettings::WritePurchased() { CustomPrefs::SetString(purchaseKey, purchased->ToJson(), false); }

void GeneralSettings::AddPurchasedSkin(int id) {
    LoadPurchased().skinIds.push_back(id);
    WritePurchased();
    CustomPrefs::Save();
}

void GeneralSettings::AddPurchasedTheme(int id) {
    LoadPurchased().themeIds.push_back(id);
    WritePurchased();
    CustomPrefs::Save();
}

bool GeneralSettings::IsSkinPurchased(int id) { return Contains(Purchased().skinIds, id); }
bool GeneralSettings::IsThemePurchased(int id) { return Contains(Purchased().themeIds, id); }

void GeneralSettings::UpdateGemsCount(int addedAmount) {
    const std::int64_t sum = std::int64_t{GemsCount()} + addedAmount;
    SetGemsCount(static_cast<int>(std::clamp<std::int64_t>(sum, std::numeric_limits<int>::min(),
                                                          std::numeric_limits<int>::max())));
    CustomPrefs::Save();
}

int GeneralSettings::BallSkinId() { return CustomPrefs::GetInt(skinKey, 0); }
void GeneralSettings::SetBallSkinId(int value) { CustomPrefs::SetInt(skinKey, value, false); }

namespace {
int Add(int balance, std::int64_t amount) {
    return static_cast<int>(std::clamp<std::int64_t>(std::int64_t{balance} + amount, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}
}  // namespace

bool GeneralSettings::BuySkin(int id, int price) {
    const int balance = GemsCount();
    if (price < 0 || balance < price) return false;
    LoadPurchased().skinIds.push_back(id);
    WritePurchased();
    SetGemsCount(balance - price);
    SetBallSkinId(id);
    CustomPrefs::Save();
    return true;
}

bool GeneralSettings::BuyTheme(int id, int price) {
    const int balance = GemsCount();
    if (price < 0 || balance < price) return false;
    LoadPurchased().themeIds.push_back(id);
    WritePurchased();
    SetGemsCount(balance - price);
    SetThemeId(id);
    CustomPrefs::Save();
    return true;
}

void GeneralSettings::CollectGift(int gems, const DateTime& when) {
    SetGemsCount(Add(GemsCount(), gems));
    SetGiftsCollected(GiftsCollected() + 1);
    SetGiftCollectTime(when);
    CustomPrefs::Save();
}

void GeneralSettings::ResetCacheForTests() { purchased.reset(); }

}  // namespace game
