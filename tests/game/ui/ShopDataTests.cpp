// What the shop sells: the shipped data, the refusals of bad data, and the
// tile pictures drawn from the skins and presets.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/io/FileIO.h"
#include "engine/io/Paths.h"
#include "game/play/SkinMaterial.h"
#include "game/scene/TilePictures.h"
#include "game/ui/ShopSettings.h"
#include "game/visuals/VisualSettings.h"

namespace game {
namespace {

// Points the assets path at the test assets for the length of a scope. The path is shared by the
// whole process, so the old one is copied before the constructor body replaces it and put back on
// destruction, even when an ASSERT leaves the test early.
struct ShippedAssets {
    ShippedAssets() : previous(engine::Paths::AssetsPath()) { engine::Paths::SetAssetsPath(UPSLING_TEST_ASSETS); }
    ~ShippedAssets() { engine::Paths::SetAssetsPath(previous); }
    std::string previous;
};

// Pastes the pieces into one object, so items and themes must be complete JSON arrays and extra
// must bring its own leading comma. With only [{"id": 1}] given, the result is {"items": [{"id":
// 1}], "themes": [{"id": 0}]}.
std::string WithItems(const std::string& items, const std::string& themes = R"([{"id": 0}])",
                      const std::string& extra = "") {
    return R"({"items": )" + items + R"(, "themes": )" + themes + extra + "}";
}

TEST(ShopData, BadItemsAreRefusedWithTheFileAndTheItem) {
    ShippedAssets assets;
    struct Row {
        std::string text;
        const char* error;
    };
    // Some rows fail on their text alone, while others need outside facts, such as whether a skin
    // has a model or how many presets exist. The price 1e400 is too large even for a double, so
    // only the file name is expected in its message.
    const std::vector<Row> rows = {
        {WithItems(R"([{"id": 1, "price": -5}])"), "shop.json: items[0].price"},
        {WithItems(R"([{"id": 1, "price": 1e400}])"), "shop.json: "},
        {WithItems(R"([{"id": 1}])", R"([{"id": 0}])", R"(, "lockSprites": ["lock", "gift"])"), "lockSprites"},
        {WithItems(R"([{"id": 1}])", R"([{"id": 0}])", R"(, "lockSprites": ["lock", "gift", "kettle"])"),
         "lockSprites[2]: expected the name of an icon"},
        {WithItems(R"([{"id": 1}, {"id": 1}])"), "items[1].id: skin 1 is listed twice"},
        {WithItems(R"([{"id": 42}])"), "items[0].id: skin 42 has no model"},
        {WithItems(R"([{"id": 1}])", R"([{"id": 0}, {"id": 14}])"),
         "themes[1].id: theme 14 names no colour preset (there are 12)"},
    };
    for (const Row& r : rows) {
        std::string error;
        const auto read = ReadShopSettings(r.text, "shop.json", error);
        // The && keeps the check from dereferencing a failed read. Either stage may refuse a row,
        // and both write to the same error. The 12 is the preset count that the last row expects
        // to see in its message.
        const bool ok = read && CheckShopSetup(*read, 12, "shop.json", error);
        EXPECT_FALSE(ok) << r.text;
        EXPECT_NE(error.find(r.error), std::string::npos) << error;
    }
}

TEST(ShopData, AnEmptyGiftListIsKeptAsOneDayWithAWarning) {
    ShippedAssets assets;
    std::string error;
    const auto read = ReadShopSettings(WithItems(R"([{"id": 0}])", R"([{"id": 0}])", R"(, "GiftItntervals": [])"),
                                       "shop.json", error);
    ASSERT_TRUE(read) << error;
    // Capturing starts after the read, so the warning must come from CheckShopSetup().
    engine::LogCapture log;
    EXPECT_TRUE(CheckShopSetup(*read, 12, "shop.json", error));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "GiftItntervals"));
}

TEST(ShopData, TheShippedShopSellsTenSkinsOnARisingCurveAndEveryPreset) {
    ShippedAssets assets;
    std::string error;
    const auto shop = LoadShopSettings(error);
    ASSERT_TRUE(shop) << error;
    const auto presets = LoadThemePresets(error);
    ASSERT_TRUE(presets) << error;
    ASSERT_TRUE(CheckShopSetup(*shop, static_cast<int>(presets->presets.size()), "shop.json", error)) << error;
    // Free items are left out: they would break the strictly rising order and make the ratio below
    // divide by zero.
    std::vector<int> prices;
    for (const ShopItemData& item : shop->items)
        if (item.price > 0) prices.push_back(item.price);
    EXPECT_GE(shop->items.size(), 10u);
    for (std::size_t i = 1; i < prices.size(); ++i) EXPECT_GT(prices[i], prices[i - 1]) << "skins in price order";
    ASSERT_FALSE(prices.empty());
    // A whole-number division, so the dearest skin must cost at least twenty times the cheapest
    // paid one.
    EXPECT_GE(prices.back() / prices.front(), 20) << "minutes for the first, hours for the last";
    std::set<int> themes;
    for (const ShopItemData& item : shop->themes) themes.insert(item.id);
    // The set drops repeated ids, so a theme listed twice can't stand in for a missing preset.
    EXPECT_EQ(themes.size(), presets->presets.size()) << "every preset is for sale";
}

// Mean difference of two pictures' pixels, 0..255.
double Difference(const engine::PixelImage& a, const engine::PixelImage& b) {
    double sum = 0.0;
    // Both pictures must have the same size, since b is read at a's indices, and a must not be
    // empty. Alpha bytes count like the colours.
    for (std::size_t i = 0; i < a.rgba.size(); ++i) sum += std::abs(int(a.rgba[i]) - int(b.rgba[i]));
    return sum / static_cast<double>(a.rgba.size());
}

TEST(ShopData, EverySkinHasItsOwnModelMaterialAndPicture) {
    ShippedAssets assets;
    std::string error;
    const auto shop = LoadShopSettings(error);
    const auto presets = LoadThemePresets(error);
    ASSERT_TRUE(shop && presets) << error;
    // One preset for all the skins, so any difference between pictures comes from the skins
    // themselves.
    const ColorPreset& look = presets->presets[0];
    std::set<std::string> meshes, materials;
    std::vector<engine::PixelImage> pictures;
    for (const ShopItemData& item : shop->items) {
        SCOPED_TRACE("skin " + std::to_string(item.id));
        const std::string dir = std::string(UPSLING_TEST_ASSETS) + "/resources/skins/";
        // Skins with identical text, or without a file, fall together in the set and leave it
        // smaller than the item list, which the size checks after the loop catch.
        meshes.insert(engine::FileIO::ReadText(dir + std::to_string(item.id) + ".txt").value_or(""));
        const auto material = SkinMaterial::Load(item.id, error);
        ASSERT_TRUE(material) << error;
        materials.insert(engine::FileIO::ReadText(dir + std::to_string(item.id) + "-material.json").value_or(""));
        engine::PixelImage picture = DrawSkinPicture(item.id, look, 64);
        ASSERT_TRUE(picture.Valid());
        int covered = 0;
        // Starts at byte 3 and steps by 4 to read alpha alone, adding 1 for each pixel more than
        // half opaque. At least 513 of the 4096 pixels must pass.
        for (std::size_t i = 3; i < picture.rgba.size(); i += 4) covered += picture.rgba[i] > 128;
        EXPECT_GT(covered, 64 * 64 / 8) << "the model fills its tile";
        // Compared with the earlier pictures before being added, so each pair is checked once and
        // none against itself.
        for (const engine::PixelImage& other : pictures) EXPECT_GT(Difference(picture, other), 2.0);
        pictures.push_back(std::move(picture));
    }
    EXPECT_EQ(meshes.size(), shop->items.size());
    EXPECT_EQ(materials.size(), shop->items.size());
    EXPECT_FALSE(DrawSkinPicture(424242, look, 32).Valid()) << "no model, no picture";

    std::vector<engine::PixelImage> themes;
    // The same pairwise check for the themes: two presets whose tiles a player couldn't tell apart
    // would fail here.
    for (const ColorPreset& p : presets->presets) {
        engine::PixelImage picture = DrawThemePicture(p, 48);
        for (const engine::PixelImage& other : themes) EXPECT_GT(Difference(picture, other), 2.0);
        themes.push_back(std::move(picture));
    }
}

}  // namespace
}  // namespace game
