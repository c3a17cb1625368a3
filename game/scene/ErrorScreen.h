#pragma once
// The screen a window shows when the game's data is missing or damaged: what
// went wrong (the file and the reason), where the log is, and a Quit button.
// A scene of its own, so it needs nothing of the game that failed to load.

#include <functional>
#include <string>

namespace engine {
class Scene;
}

namespace game {

struct ErrorScreenText {
    std::string file;    // may be empty when no single file is to blame
    std::string reason;
    std::string logPath;
};

// Builds the screen into an empty scene; onQuit runs when Quit is pressed.
void BuildErrorScreen(engine::Scene& scene, const ErrorScreenText& text, std::function<void()> onQuit);

}  // namespace game
