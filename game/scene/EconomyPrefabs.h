#pragma once
// What gems are for, as a scene file would hold it: the reward popup over
// every screen, the menu's gift button and gem view, and the shop screen
// with its tile pools, all wired to the menu. Tiles are named so scripts
// and the auto-player can press them: "shop_skin_<id>", "shop_theme_<id>"
// (game/ui/ButtonNames.h).

#include <string>
#include <string_view>
#include <vector>

#include "game/ui/ButtonNames.h"
#include "game/ui/Shop.h"
#include "game/ui/ShopSettings.h"

namespace engine {
class Node;
class Scene;
}  // namespace engine

namespace game {

class Ball;
class ColorTheme;
class GiftButton;
class MenuScreen;
class RewardCollectPopup;
class ShopButton;
class Tower;
struct ThemePresets;

inline constexpr int REWARD_CANVAS_ORDER = 40;
inline constexpr int SHOP_CANVAS_ORDER = 25;

struct EconomyWiring {
    MenuScreen* menu = nullptr;
    engine::Node* giftButton = nullptr;  // the menu's gift and shop buttons
    engine::Node* shopButton = nullptr;
    engine::Node* menuTop = nullptr;     // where the menu's gem view goes
    Tower* tower = nullptr;
    Ball* ball = nullptr;
    ColorTheme* theme = nullptr;
    const ThemePresets* presets = nullptr;  // the tile pictures of the themes
    std::vector<std::string> displayFaces;  // the labels set in the display face (visuals.json)
};

struct EconomyParts {
    RewardCollectPopup* reward = nullptr;
    GiftButton* gift = nullptr;
    Shop* shop = nullptr;
    ShopButton* shopButton = nullptr;
};

EconomyParts BuildEconomy(engine::Scene& scene, const ShopSettings& settings, const EconomyWiring& wiring);

}  // namespace game
