#pragma once
// The one facade through which the game reads and writes what it remembers
// between launches: progress, gems, best score, theme, purchases, first-time
// flags and counters. All static; main thread only. Every property reads the
// preference store each time (no caching) and a write does not flush it; only
// UpdateGemsCount, the purchases, the gift and the vibration toggle flush. The single
// piece of state besides the store is the purchases record, loaded on first
// use and then shared for the life of the process.
//
// Booleans are the integers 1 / 0, and read as true only when exactly 1.

#include <optional>
#include <string_view>

#include "game/storage/DateTime.h"
#include "game/storage/PurchasedItems.h"

namespace game {

class GeneralSettings {
public:
    GeneralSettings() = delete;

    static constexpr std::string_view gemKey = "gemsVal";
    static constexpr std::string_view highscoreKey = "hsKey";
    static constexpr std::string_view vibroKey = "vibroKey";
    static constexpr std::string_view themeKey = "themeKey";
    static constexpr std::string_view giftIndexKey = "giftIndexKey";
    static constexpr std::string_view giftCollectTime = "giftCollectTime";
    static constexpr std::string_view purchaseKey = "purchaseKey";
    // A purchases record that could not be read, kept as it was found.
    static constexpr std::string_view damagedPurchaseKey = "purchaseKey.damaged";
    static constexpr std::string_view skinKey = "skinKey";

    static constexpr int InitialGemCount = 0;
    static constexpr int vibroDefVal = 0;

    static int GemsCount();
    static void SetGemsCount(int value);
    static int HighScore();
    static void SetHighScore(int value);
    static constexpr int MAX_STAGE = 99999;  // a stored stage above it is read as this
    static int CurrentStage();  // counted from 1; stored counters are clamped to their range at read
    static void SetCurrentStage(int value);
    static int ThemeId();
    static void SetThemeId(int value);
    static bool VibrationEnabled();
    static void SetVibrationEnabled(bool value);
    static int GiftsCollected();
    static void SetGiftsCollected(int value);
    // Local time of the last gift collection; MinValue() until the first.
    // Text that is not a binary-form date (only a damaged store holds one)
    // reads as MinValue() with a warning.
    static DateTime GiftCollectTime();
    static void SetGiftCollectTime(const DateTime& value);
    static bool IsFirstLaunch();
    static void SetIsFirstLaunch(bool value);
    static bool IsFirstGameSession();
    static void SetIsFirstGameSession(bool value);
    static bool IsFirstDeath();
    static void SetIsFirstDeath(bool value);
    static bool IsFirstVideo();
    static void SetIsFirstVideo(bool value);
    static int DeathCount();
    static void SetDeathCount(int value);
    static int DeathCountPerStage();
    static void SetDeathCountPerStage(int value);
    static int FloorCountPerDeath();
    static void SetFloorCountPerDeath(int value);

    // The skin the ball wears, under skinKey; 0 until one is chosen.
    static int BallSkinId();
    static void SetBallSkinId(int value);

    // Loaded on first use; a missing, empty or unreadable record is replaced
    // by the default one (skin 0, themes 0 and 8), written at once without a
    // flush.
    static const PurchasedItems& Purchased();
    // Append (duplicates kept), write the whole record and flush.
    static void AddPurchasedSkin(int id);
    static void AddPurchasedTheme(int id);
    static bool IsSkinPurchased(int id);
    static bool IsThemePurchased(int id);

    // Adds to the balance (negative lowers it, no lower bound) and flushes.
    // The sum saturates at the 32-bit limits instead of wrapping.
    static void UpdateGemsCount(int addedAmount);

    // A purchase as one transaction: the item is recorded, the price taken
    // and the item selected, then the store is flushed once, so a crash
    // leaves either all of it or none of it. False (nothing changes) when
    // the balance is below the price or the price is negative.
    static bool BuySkin(int id, int price);
    static bool BuyTheme(int id, int price);
    // A daily gift as one transaction: gems, the gift count and its time,
    // then one flush.
    static void CollectGift(int gems, const DateTime& when);

    // Forgets the purchases record so the next read loads it from the store.
    static void ResetCacheForTests();

private:
    static PurchasedItems& LoadPurchased();
    static void WritePurchased();

    static inline std::optional<PurchasedItems> purchased;
};

}  // namespace game
