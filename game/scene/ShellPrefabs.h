#pragma once
// The application shell as a scene file would hold it: the menu over the live
// tower, the game screen's top controls, the pause, game-over (with the
// result and its revive offer) and revive popups, the popup manager, the
// application manager and the notch/wide-screen adapter, all laid out on the
// 1080 x 1920 reference canvas and wired. Buttons are named so that scripts
// and the auto-player can press them by name (ButtonNames below).

#include <string>
#include <string_view>

namespace engine {
class Button;
class Camera;
class Node;
class Scene;
}  // namespace engine

namespace game {

class AppManager;
class Ball;
class ColorTheme;
class FadeView;
class GamePopupManager;
class GameScreen;
class MenuScreen;
class ResultPopup;
struct ShellSettings;
class Tower;

inline constexpr int MENU_CANVAS_ORDER = 20;
inline constexpr int POPUP_CANVAS_ORDER = 30;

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

// The game screen's top bar on the HUD canvas: a fade view whose body holds
// the pause button; the score and the stage bar go into `body` too, so they
// fade with it.
struct TopControls {
    FadeView* view = nullptr;
    engine::Node* body = nullptr;
    engine::Button* pause = nullptr;  // bound to the game screen by BuildShell
};
TopControls MakeTopControls(engine::Node& hudCanvas, float fade);

struct ShellParts {
    AppManager* app = nullptr;
    GameScreen* game = nullptr;
    MenuScreen* menu = nullptr;
    GamePopupManager* popups = nullptr;
    ResultPopup* result = nullptr;
    // Where the economy attaches to the menu.
    engine::Node* menuTop = nullptr;
    engine::Node* giftButton = nullptr;
    engine::Node* shopButton = nullptr;
};

struct ShellWiring {
    Tower* tower = nullptr;
    Ball* ball = nullptr;
    ColorTheme* theme = nullptr;
    engine::Camera* camera = nullptr;
    GamePopupManager* popups = nullptr;  // created dormant by the scene assembly
    TopControls top;
    engine::Node* hudCanvas = nullptr;
    const ShellSettings* settings = nullptr;  // the shipped defaults when null
    std::string ratePage;                     // what "rate" opens; empty: no rate button
};

ShellParts BuildShell(engine::Scene& scene, const ShellWiring& wiring);

}  // namespace game
