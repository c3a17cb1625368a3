#pragma once
// Pack validator behind `upsling validate-packs FILE...`: reads each pack file
// as the game would and reports, one line each, everything that would make a
// floor misbehave or silently lose content:
//   <file>: floor 3: obst[1].patrolData.vel[0]: speed 0 never ends the segment
// then one summary line per file:
//   <file>: 12 floors, 20 obstacles, 3 spawners, 2 custom slings: ok   (or ": 2 problems")
// Checks: text that is not JSON (with line and column), fields of the wrong
// type, non-finite or absurd numbers, over-long lists, empty obstacle /
// spawner / shape records, unknown move types (no mover is built), heights
// that are not positive or taller than a transit floor allows, and speeds of
// 0, below 0 or non-finite in a path whose speed list is complete (the mover
// uses them as they are, and such a segment never ends).

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "game/floors/LevelData.h"

namespace game {

struct PackProblem;

class PackValidator {
public:
    static constexpr float DEFAULT_TRANSIT_FLOOR_HEIGHT = 16.0f;

    struct FileReport {
        std::vector<std::string> problems;  // formatted lines
        int floors = 0;
        int obstacles = 0;
        int spawners = 0;
        int customSlings = 0;
        bool readable = false;              // the text was a pack
    };

    // Checks one pack text; `file` is used in the lines only.
    static FileReport CheckText(std::string_view file, std::string_view text, float transitFloorHeight);
    static FileReport CheckPack(std::string_view file, const FloorsPack& pack,
                                const std::vector<PackProblem>& readProblems, float transitFloorHeight);
};

// Validates every file, printing problem and summary lines to out. 0 when all
// files are clean, 1 otherwise (also for a file that cannot be opened).
int ValidatePacks(const std::vector<std::string>& files,
                  float transitFloorHeight, std::ostream& out);

}  // namespace game
