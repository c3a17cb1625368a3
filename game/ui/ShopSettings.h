#pragma once
// assets/scene/shop.json: what the shop sells and how the gift, the reward
// popup and the shop button behave. Read by the one settings reader; the
// cross-file rules (every skin id names a skin model, every theme id a
// colour preset) are checked by CheckShopSetup once the presets are known.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/Icons.h"
#include "game/floors/LevelData.h"
#include "game/util/Settings.h"

namespace game {

struct ShopItemData {
    ShopItemData();
    int id{};
    int price{};       // gems, >= 0
    std::string text;  // shown instead of the price when not empty
};

struct RewardPopupSettings {
    RewardPopupSettings();
    float flashPulseUp{}, flashPulseDown{}, duration{};  // seconds
    EaseType curveUp{}, curveDown{}, curveText{}, curveDownText{};
    int gemImages{};
};

struct ShopButtonSettings {
    ShopButtonSettings();
    bool autoPulse{};
    float maxScale{};
    float pulseUpTime{}, pulseDownTime{}, pulseInterval{};  // seconds
    EaseType easeUp{}, easeDown{};
};

struct ShopSettings {
    static constexpr const char* FILE_NAME = "shop.json";
    ShopSettings();
    std::vector<ShopItemData> items;   // ball skins, in display order
    std::vector<ShopItemData> themes;  // colour themes, in display order
    // Index 0: a priced item's lock, 1: item 1000's, 2: item 1001's.
    std::vector<engine::Icon> lockSprites;
    std::vector<int> GiftItntervals;   // seconds
    RewardPopupSettings reward;
    ShopButtonSettings shopButton;
};

const settings::Table<ShopItemData>& SettingsFields(settings::Tag<ShopItemData>);
const settings::Table<RewardPopupSettings>& SettingsFields(settings::Tag<RewardPopupSettings>);
const settings::Table<ShopButtonSettings>& SettingsFields(settings::Tag<ShopButtonSettings>);
const settings::Table<ShopSettings>& SettingsFields(settings::Tag<ShopSettings>);

// Rules across files: theme ids index the presets, skin ids name a model
// under resources/skins. An empty GiftItntervals is allowed (one day) but
// logged as a warning.
bool CheckShopSetup(const ShopSettings& shop, int presetCount, const std::string& file, std::string& error);

std::optional<ShopSettings> ReadShopSettings(std::string_view text, const std::string& file, std::string& error);
std::optional<ShopSettings> LoadShopSettings(std::string& error);

}  // namespace game
