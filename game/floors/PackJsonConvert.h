#pragma once
// Development tool: rewrites the editor's working copies of the packs in the
// current format, with obstacle patrol waypoints rounded to 3 decimals so
// that hand-placed points diff cleanly. For each of "easy", "medium", "hard":
// <persistent data folder>/<name>.txt  ->  <persistent data folder>/<name>Pack2.txt.
// Spawner paths are left as they are. Missing or unreadable inputs are
// logged and skipped.

#include <string>

#include "game/floors/LevelData.h"

namespace game {

class PackJsonConvert {
public:
    static void ConvertAll();
    // Converts one pack; false when it could not be read or written.
    static bool Convert(const std::string& name);
    static void RoundPatrolWaypoints(FloorsPack& pack);
};

}  // namespace game
