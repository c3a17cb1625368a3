#pragma once
// The names of the shell's and the shop's buttons: the scene names its
// buttons so, and scripts, tests and the auto-player press them by name.

#include <string>
#include <string_view>

#include "game/ui/Shop.h"

namespace game {

struct ButtonNames {
    static constexpr std::string_view PLAY = "play";
    static constexpr std::string_view PAUSE = "pause";
    static constexpr std::string_view RESUME = "resume";
    static constexpr std::string_view PAUSE_RESTART = "pause_restart";
    static constexpr std::string_view PAUSE_MENU = "pause_menu";
    static constexpr std::string_view REVIVE = "revive";
    static constexpr std::string_view RESTART = "restart";
    static constexpr std::string_view RESURRECT_REVIVE = "resurrect_revive";
    static constexpr std::string_view RESURRECT_DENY = "resurrect_deny";
    static constexpr std::string_view SOUND = "sound";
    static constexpr std::string_view VIBRATION = "vibration";
    static constexpr std::string_view RATE = "rate";
    static constexpr std::string_view GIFT = "gift";
    static constexpr std::string_view SHOP = "shop";
    static constexpr std::string_view LEADERBOARD = "leaderboard";
    static constexpr std::string_view QUIT = "quit";
    static constexpr std::string_view ADVERT_CLOSE = "advert_close";  // a house advert card's close button
};

// The shop's tiles are "shop_skin_<id>" and "shop_theme_<id>".
struct EconomyNames {
    static constexpr std::string_view SKINS_TAB = "shop_skins_tab";
    static constexpr std::string_view THEMES_TAB = "shop_themes_tab";
    static constexpr std::string_view REWARDED = "shop_rewarded";
    static constexpr std::string_view CLOSE = "shop_close";
    static std::string Skin(int id) { return Shop::SkinTileName(id); }
    static std::string Theme(int id) { return Shop::ThemeTileName(id); }
};

}  // namespace game
