#pragma once
// The application shell as a scene file would hold it: the menu over the live
// tower, the game screen's top controls, the pause, game-over (with the
// result and its revive offer) and revive popups, the popup manager, the
// application manager and the notch/wide-screen adapter, all laid out on the
// 1080 x 1920 reference canvas and wired. Buttons are named so that scripts
// and the auto-player can press them by name (game/ui/ButtonNames.h).

#include <string>
#include <string_view>

#include "game/ui/ButtonNames.h"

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
