#pragma once
// The one facade through which the game reads and writes what it remembers
// between launches: progress, gems, best score, theme, purchases, first-time
// flags and counters, in the preference store of the caller's scene. All
// static; main thread only. Every property reads the store each time (no
// caching) and a write does not flush it; only UpdateGemsCount, the
// purchases, the gift and the vibration toggle flush. The purchases record is
// parsed once for each text the store holds.
//
// Booleans are the integers 1 / 0, and read as true only when exactly 1.

#include <optional>
#include <string>
#include <string_view>

#include "game/storage/DateTime.h"
#include "game/storage/PurchasedItems.h"

namespace engine {
class Scene;
}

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

    static int GemsCount(const engine::Scene& scene);
    static void SetGemsCount(const engine::Scene& scene, int value);
    static int HighScore(const engine::Scene& scene);
    static void SetHighScore(const engine::Scene& scene, int value);
    static constexpr int MAX_STAGE = 99999;  // a stored stage above it is read as this
    static int CurrentStage(
        const engine::Scene& scene);  // counted from 1; stored counters are clamped to their range at read
    static void SetCurrentStage(const engine::Scene& scene, int value);
    static int ThemeId(const engine::Scene& scene);
    static void SetThemeId(const engine::Scene& scene, int value);
    static bool VibrationEnabled(const engine::Scene& scene);
    static void SetVibrationEnabled(const engine::Scene& scene, bool value);
    static int GiftsCollected(const engine::Scene& scene);
    static void SetGiftsCollected(const engine::Scene& scene, int value);
    // Local time of the last gift collection; MinValue() until the first.
    // Text that is not a binary-form date (only a damaged store holds one)
    // reads as MinValue() with a warning.
    static DateTime GiftCollectTime(const engine::Scene& scene);
    static void SetGiftCollectTime(const engine::Scene& scene, const DateTime& value);
    static bool IsFirstLaunch(const engine::Scene& scene);
    static void SetIsFirstLaunch(const engine::Scene& scene, bool value);
    static bool IsFirstGameSession(const engine::Scene& scene);
    static void SetIsFirstGameSession(const engine::Scene& scene, bool value);
    static bool IsFirstDeath(const engine::Scene& scene);
    static void SetIsFirstDeath(const engine::Scene& scene, bool value);
    static bool IsFirstVideo(const engine::Scene& scene);
    static void SetIsFirstVideo(const engine::Scene& scene, bool value);
    static int DeathCount(const engine::Scene& scene);
    static void SetDeathCount(const engine::Scene& scene, int value);
    static int DeathCountPerStage(const engine::Scene& scene);
    static void SetDeathCountPerStage(const engine::Scene& scene, int value);
    static int FloorCountPerDeath(const engine::Scene& scene);
    static void SetFloorCountPerDeath(const engine::Scene& scene, int value);

    // The skin the ball wears, under skinKey; 0 until one is chosen.
    static int BallSkinId(const engine::Scene& scene);
    static void SetBallSkinId(const engine::Scene& scene, int value);

    // Loaded on first use; a missing, empty or unreadable record is replaced
    // by the default one (skin 0, themes 0 and 8), written at once without a
    // flush.
    static const PurchasedItems& Purchased(const engine::Scene& scene);
    // Append (duplicates kept), write the whole record and flush.
    static void AddPurchasedSkin(const engine::Scene& scene, int id);
    static void AddPurchasedTheme(const engine::Scene& scene, int id);
    static bool IsSkinPurchased(const engine::Scene& scene, int id);
    static bool IsThemePurchased(const engine::Scene& scene, int id);

    // Adds to the balance (negative lowers it, no lower bound) and flushes.
    // The sum saturates at the 32-bit limits instead of wrapping.
    static void UpdateGemsCount(const engine::Scene& scene, int addedAmount);

    // A purchase as one transaction: the item is recorded, the price taken
    // and the item selected, then the store is flushed once, so a crash
    // leaves either all of it or none of it. False (nothing changes) when
    // the balance is below the price or the price is negative.
    static bool BuySkin(const engine::Scene& scene, int id, int price);
    static bool BuyTheme(const engine::Scene& scene, int id, int price);
    // A daily gift as one transaction: gems, the gift count and its time,
    // then one flush.
    static void CollectGift(const engine::Scene& scene, int gems, const DateTime& when);

    // Forgets the purchases record so the next read loads it from the store.
    static void ResetCacheForTests();

private:
    static PurchasedItems& LoadPurchased(const engine::Scene& scene);
    static void WritePurchased(const engine::Scene& scene);

    static inline std::optional<PurchasedItems> purchased;
    static inline std::string purchasedText;  // what `purchased` was read from or written as
};

}  // namespace game
