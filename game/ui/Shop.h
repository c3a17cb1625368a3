#pragma once
// The shop screen: two tabs (ball skins, colour themes), the gem balance,
// a rewarded-video button that pays gems, and a tile per item. Tapping a
// locked tile the player can afford buys it at once (recorded, paid and
// worn in one save); one the player cannot afford bounces the rewarded
// button with the need-more-coins sound; an owned tile is selected; the
// selected tile closes the shop. A theme takes effect at once: the colour
// theme cross-fades, then ThemeWorn lets the tower recolour its floors.
//
// Tiles come from two pools and are built once by Init, which must run
// before the shop is first shown. Showing the shop is activating its node;
// closing deactivates it. Main thread.

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"
#include "engine/ui/Sprite.h"

namespace engine {
class Image;
class Node;
class RectTransform;
class Text;
}  // namespace engine

namespace game {

class Ball;
class ColorTheme;
class ObjectContainer;
class RewardedButton;
class ShopItemBtn;

class Shop : public engine::Component {
public:
    struct ShopItem {
        int id = 0;
        int price = 0;       // gems
        std::string text;    // shown instead of the price when not empty
        engine::Sprite sprite;
    };

    static inline int REWARDED_GEMS_AMOUNT = 0;  // gems per rewarded video, from the game configuration
    static constexpr float BOUNCE_SCALE = 1.2f;
    static constexpr float BOUNCE_UP_TIME = 0.2f;    // seconds
    static constexpr float BOUNCE_DOWN_TIME = 0.15f;  // seconds

    std::vector<ShopItem> items;   // ball skins, in display order
    std::vector<ShopItem> themes;  // colour themes, in display order

    // A theme was worn, after the colour theme began its cross-fade (the tower repaints its floors).
    engine::Event<> ThemeWorn;

    // Scene references.
    Ball* ball = nullptr;
    ColorTheme* theme = nullptr;
    engine::Text* gemsLabel = nullptr;
    engine::Image* background = nullptr;
    std::array<engine::Node*, 4> tabButtons{};  // 0, 3: the skins tab's look; 1, 2: the themes tab's
    engine::Node* skinTab = nullptr;
    engine::Node* themeTab = nullptr;
    RewardedButton* rewardedButton = nullptr;
    ObjectContainer* btnPool = nullptr;
    engine::Node* btnParent = nullptr;
    ObjectContainer* themePool = nullptr;
    engine::Node* themeParent = nullptr;
    // Tile grid under each parent: columns, cell size and gap in canvas units.
    int columns = 3;
    engine::Vec2 cellSize{300.0f, 300.0f};
    float cellGap = 36.0f;

    // The advertising wrapper's rewarded video (scene-set; unset: none ever ready).
    std::function<bool()> hasRewardedVideo;
    std::function<void(std::function<void()> completed, std::function<void()> skipped)> showRewarded;

    // The tiles' node names, which scripts and the auto-player press.
    static std::string SkinTileName(int id) { return "shop_skin_" + std::to_string(id); }
    static std::string ThemeTileName(int id) { return "shop_theme_" + std::to_string(id); }

    const std::vector<ShopItemBtn*>& SkinBtns() const { return skinBtns; }
    const std::vector<ShopItemBtn*>& ThemeBtns() const { return themeBtns; }
    bool IsInitialized() const { return initialized; }
    bool IsBouncing() const { return IsRoutineRunning(bounce); }

    void Init(std::function<void()> gemViewUpd);
    void OnEnable() override;
    void Update() override;  // the rewarded button follows the wrapper's answer while the shop is open

    void OnShopItemClick(ShopItemBtn* btn);
    void OnThemeItemClick(ShopItemBtn* btn);
    void OnSkinsTabClick();
    void OnThemeTabClick();
    void OnRewardedClick();
    void DebugCoins();
    bool CanPurchaseSomething() const;
    void UpdateGemsView();
    void Close();

private:
    void BuildTiles(const std::vector<ShopItem>& list, ObjectContainer* pool, engine::Node* parent,
                    std::vector<ShopItemBtn*>& out, bool (*owned)(const engine::Scene&, int), int selectedId,
                    std::string (*name)(int));
    void Place(ShopItemBtn& tile, std::size_t index) const;
    static void SelectOnly(const std::vector<ShopItemBtn*>& tiles, ShopItemBtn* btn);
    void WearSkin(int id);
    void WearTheme();
    void RefreshRewarded();
    void BounceRewarded();
    engine::Routine BounceCoroutine(engine::RectTransform* rt);
    static engine::Routine ScaleCoroutine(engine::RectTransform* rt, engine::Vec3 from, engine::Vec3 to, float seconds,
                                          bool spring);

    std::vector<ShopItemBtn*> skinBtns;
    std::vector<ShopItemBtn*> themeBtns;
    std::function<void()> updGemsDelegate;
    engine::RoutineHandle bounce;
    bool initialized = false;
};

}  // namespace game
