#pragma once
// The window layer (SDL, GL, the overlay's backends, SDL's sound) lives in a
// module beside the program, upsling-video.so, loaded only when a window is
// asked for: a headless run loads none of those libraries. The browser build
// has it linked in.

#include <string>

#include "app/Windowed.h"

namespace upsling {

struct VideoEntry {
    int (*runWindowed)(const WindowedOptions& options, game::GameScene& game);
    int (*runErrorWindow)(const WindowedOptions& options, const std::string& file, const std::string& reason,
                          const std::string& logPath);
    // A message box and nothing else (engine::ShowMessageWindow); false when none could be shown.
    bool (*showMessage)(const std::string& title, const std::string& text);
};

// Loads the layer (once) and installs its sound output; null with the reason
// when the module is missing or does not load. exe: the program's own path.
const VideoEntry* LoadVideo(const std::string& exe, std::string& error);
// Tells the engine where the HTTP client's module is (opened on the first request).
void NameHttpModule(const std::string& exe);

}  // namespace upsling

// The module's one entry point.
extern "C" const upsling::VideoEntry* upsling_video_entry();
