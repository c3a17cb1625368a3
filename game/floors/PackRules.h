#pragma once
// The rules a level pack must keep to be played: one set, used by the game at
// start (a shipped or --assets pack that breaks one is refused) and by
// `upsling validate-packs`. They catch what would make a floor misbehave or
// silently lose content:
//   - the reader's own problems (wrong types, non-finite or absurd numbers,
//     over-long lists): in play the field would silently take its empty value;
//   - heights that are not positive, or taller than a transit floor allows
//     (the next floor would start inside the transition floor);
//   - empty obstacles and spawners (no view, no path, fewer than 2 waypoints,
//     a spacing below 0.01), empty shapes (size 0, 0, 0), unknown move types
//     (no mover is built);
//   - speeds of 0 or below (the segment never ends, or, through the mover's
//     fallback for a short list, the obstacle all but stands still);
//   - easing curves outside the 32 (0 to 31);
//   - a spawner spacing longer than its path (the stream stalls: an obstacle
//     reaches the end before the next may start);
//   - custom slings of zero width, reversed (left anchor right of the right
//     one) or with an anchor off the 8-unit-wide playfield.
// A problem names the floor (its index in the pack), the field path inside it
// and the reason; FormatProblem (PackJson.h) gives the line.

#include <string>
#include <vector>

#include "game/floors/LevelData.h"
#include "game/floors/PackJson.h"

namespace game {

struct PackLimits {
    // The transition floor's height: ordinary floors stay at least 1 lower.
    float transitFloorHeight = 16.0f;
    // Custom sling anchors stay within ±halfWidth of the floor's centre.
    float halfWidth = 4.0f;
};

struct PackCounts {
    int floors = 0;
    int obstacles = 0;
    int spawners = 0;
    int customSlings = 0;
};

class PackRules {
public:
    // Every problem of the pack, the reader's first within each floor, in
    // floor order. A field the reader already complained about is not judged
    // again. counts, when given, receives what the pack holds.
    static std::vector<PackProblem> Check(const FloorsPack& pack, const std::vector<PackProblem>& readProblems,
                                          const PackLimits& limits, PackCounts* counts = nullptr);
    // One obstacle record outside a pack (the tutorial floor's); fields are
    // reported below `at`.
    static std::vector<PackProblem> CheckObstacle(const ObstacleData& obstacle, const std::string& at);
};

}  // namespace game
