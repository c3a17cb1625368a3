// Scene settings files: every reader takes any text without crashing and
// either gives values or says why not.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "game/core/GameConfig.h"
#include "game/scene/FloorPrefabs.h"
#include "game/scene/ObstaclePrefabs.h"
#include "game/scene/PlayPrefabs.h"
#include "game/visuals/VisualSettings.h"
#include "fuzz/Expand.h"

namespace {

// Aborts, which the fuzzer reports as a crash, when a reader gives no result and leaves its reason
// blank. A reader that gives a result passes whatever the string holds.
template <class Result>
void Check(const Result& result, const std::string& error) {
    if (!result && error.empty()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = fuzz::Expand(data, size);
    // One string serves all eight readers, so it is cleared between calls: a reason left by an
    // earlier failure would let a later silent failure pass Check. Check takes it by reference and
    // so sees what the reader just wrote.
    std::string error;
    Check(game::GameConfig::ReadValues(text, "game_config.json", error), error);
    error.clear();
    Check(game::GameConfig::ReadDifficulties(text, "difficulties.json", error), error);
    error.clear();
    Check(game::ReadVisualSettings(text, "visuals.json", error), error);
    error.clear();
    Check(game::ReadThemePresets(text, "themes.json", error), error);
    error.clear();
    Check(game::ReadAudioSettings(text, "audio.json", error), error);
    error.clear();
    Check(game::ReadFloorPrefabSettings(text, "floors.json", error), error);
    error.clear();
    Check(game::ReadObstaclePrefabSettings(text, "obstacles.json", error), error);
    error.clear();
    Check(game::ReadPlayPrefabSettings(text, "play.json", error), error);
    return 0;
}
