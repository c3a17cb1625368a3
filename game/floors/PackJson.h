#pragma once
// Pack text format: reading and writing FloorsPack as JSON.
//
// Keys are the record field names; nested records are objects, lists are
// arrays, enumerations integers, vectors objects with x/y(/z), colours r/g/b/a.
// A missing key (or a JSON null) gives the field its empty value; unknown
// keys are ignored; enumeration values outside the listed ones are kept.
//
// What counts as a failure. Only text that is not JSON (a number too large
// for a double counts as that), or JSON whose top level is not an object,
// gives no pack; its problem carries the line and column. Anything else wrong inside a pack
// (a wrong type, a non-finite or absurdly large number, an over-long list)
// makes that one field take its empty value — the same value a missing key
// gives — and is reported as a problem naming the floor, the field path and
// the reason. The game logs those as warnings and plays the rest of the pack;
// the pack validator reports them as failures. So a designer's typo costs one
// obstacle, never the whole pack, and never crashes: nothing here throws.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/floors/LevelData.h"

namespace game {

struct PackProblem {
    int floor = -1;      // index in floors; -1 for the pack's own fields and for syntax errors
    std::string field;   // inside the floor when floor >= 0 ("obst[1].patrolData.vel[0]"), else from the top ("floors")
    std::string reason;
    int line = 0;        // syntax errors only: 1-based line and column of the fault
    int column = 0;
};

// "<file>: floor 3: obst[1].view.size.x: expected a number, got string",
// "<file>: line 4, column 17: <reason>" for a syntax error.
std::string FormatProblem(std::string_view file, const PackProblem& problem);

struct PackReadResult {
    std::optional<FloorsPack> pack;  // nothing when the text is not a JSON object
    std::vector<PackProblem> problems;
};

class PackJson {
public:
    // Numbers larger than this in magnitude are not level data: rejected.
    static constexpr double MAX_MAGNITUDE = 1e6;
    // Longest list of obstacles, spawners, waypoints, speeds or curves read;
    // the rest is reported and ignored.
    static constexpr std::size_t MAX_LIST_ENTRIES = 10000;
    static constexpr std::size_t MAX_FLOORS = 100000;
    // The largest pack read (the shipped ones are tens of kilobytes); larger
    // texts, and texts nested deeper than any pack, are refused unparsed.
    static constexpr std::size_t MAX_TEXT_BYTES = 16 * 1024 * 1024;

    static PackReadResult Read(std::string_view text);

    // Writes every field; absent nested records are left out, an absent floor
    // list is written as an empty one. indent < 0: one line.
    static std::string Write(const FloorsPack& pack, int indent = -1);
    static nlohmann::ordered_json ToJson(const FloorsPack& pack);
    static nlohmann::ordered_json ToJson(const FloorData& floor);
};

}  // namespace game
