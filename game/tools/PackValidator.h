#pragma once
// Pack validator behind `upsling validate-packs FILE...`: reads each pack file
// as the game would and reports, one line each, every break of the pack rules
// the game itself refuses (game/floors/PackRules.h):
//   <file>: floor 3: obst[1].patrolData.vel[0]: speed 0: the segment never ends
// then one summary line per file:
//   <file>: 12 floors, 20 obstacles, 3 spawners, 2 custom slings: ok   (or ": 2 problems")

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
