#pragma once
// The game in a desktop window: the window, the 3D, UI and overlay passes,
// focus and minimise handling around the same scene the headless runs use.

#include <chrono>
#include <optional>
#include <string>

namespace game {
class GameScene;
}

namespace upsling {

// When main() began, for the start-up figure.
inline std::chrono::steady_clock::time_point processStart = std::chrono::steady_clock::now();

struct WindowedOptions {
    std::optional<long long> frames;  // stop after N frames (for scripted screenshots)
    std::optional<double> seconds;    // stop after S seconds of unscaled game time (app/RunClock.h)
    std::string screenshot;           // PNG written after the last frame, when set
    bool fixedStep = false;           // every frame 1/60 s, as headless: the same run as a headless one
    int sidePanelWidth = 0;           // points beside the game view for the editor panel
    std::string title = "Upsling";
    int width = 0;                    // with height: open the game view at this size (window points)
    int height = 0;                   // instead of the remembered or largest portrait one
};

// Where the window's size, place and fullscreen flag are kept between starts.
struct WindowPrefs {
    static constexpr const char* X = "WindowX";
    static constexpr const char* Y = "WindowY";
    static constexpr const char* WIDTH = "WindowWidth";
    static constexpr const char* HEIGHT = "WindowHeight";
    static constexpr const char* FULLSCREEN = "WindowFullscreen";
};

// Keys: F11 or Alt+Enter toggle fullscreen; the close button and Ctrl+Q save
// and quit; Escape quits while the game has nothing else for it.
// Exit code: 0 after a normal close, 3 when there is no display or no OpenGL 3.3.
int RunWindowed(const WindowedOptions& options, game::GameScene& game);

// The game's data could not be loaded: a window with the error screen (file,
// reason, log location, Quit) until it is closed. Exit code 3.
int RunErrorWindow(const WindowedOptions& options, const std::string& file, const std::string& reason,
                   const std::string& logPath);

}  // namespace upsling
