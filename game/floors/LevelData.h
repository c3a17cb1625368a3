#pragma once
// Level data: the records that describe one floor of the tower and the pack
// that groups floors, plus the enumerations shared by level data and movement.
// Two of its parts live lower down, with the code below floors that reads
// them: the curves' EaseType (game/util/EaseType.h) and the floor's custom
// sling, SlingData (game/play/SlingData.h).
//
// Sharing. Records are created once (pack reader, randomized generator,
// editor) and then shared: a live floor keeps its FloorData and may replace
// its slingData, a mover keeps its path, a spawner its SpawnerData. So:
//   - a pack holds its floors as std::shared_ptr<FloorData>; a live floor
//     holds the same pointer. Replacing a pack entry (UpdateLevel) or growing
//     the list (AddLevel) never leaves a live floor dangling: it keeps the
//     record it was built from.
//   - nested records that may be absent are std::shared_ptr (null = absent).
//     Copying a FloorData or ObstacleData is therefore shallow: the copy
//     shares its nested records, which is the sharing the movers and the
//     editor rely on.
//   - lists inside a floor or a path are plain vectors: every consumer treats
//     an absent list and an empty one alike, so empty stands for both. Only
//     the pack's floor list keeps the difference (AddLevel creates it).
//
// Enumerations are stored as their integers and keep values outside the
// listed ones (a pack written by a newer tool still loads); consumers decide
// what an unknown value means.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/Math.h"
#include "game/play/SlingData.h"
#include "game/util/EaseType.h"

namespace game {

enum class LevelPackType : int {
    Easy = 0,
    Medium = 1,
    Hard = 2,
    Transit = 20,
    Tutorial = 21,
    Empty = 22,
    Randomized = 23,
    Unknown = 24,
};

// The enumeration's name ("Easy", "Transit", ...); the integer as text for a
// value outside the list. Development packs are stored under this name.
std::string ToString(LevelPackType type);

// Equal when the integer values are; hash = the integer value. Serves as both
// Hash and KeyEqual of maps keyed by pack type.
struct LevelPackTypeEnumComparer {
    bool operator()(LevelPackType a, LevelPackType b) const { return static_cast<int>(a) == static_cast<int>(b); }
    std::size_t operator()(LevelPackType type) const { return static_cast<std::size_t>(static_cast<int>(type)); }
};

enum class MoveType : int {
    Patrol = 0,         // loops through its waypoints
    SlaveStepMove = 1,  // walks the path once, step by step (spawned obstacles)
};

enum class ObstacleShape : int {
    Sphere = 0,
    Cube = 1,
};

// A path in the floor's (or spawner's) local x-y plane.
struct MoveStepData {
    std::vector<engine::Vec2> wp;  // waypoints: x across the screen, y above the floor's base line
    std::vector<float> vel;        // world units per second of the segment starting at wp[i]
    std::vector<EaseType> ease;    // curve of the segment starting at wp[i]
    // Shorter vel / ease lists are allowed: the mover then uses one value for
    // every segment.
};

struct ShapeData {
    ObstacleShape shape = ObstacleShape::Sphere;
    engine::Vec3 size{0.0f};     // local scale of the view
    engine::Color color{0.0f};   // informational; live views take the theme's colours
};

struct ObstacleData {
    MoveType moveType = MoveType::Patrol;
    std::shared_ptr<MoveStepData> patrolData;  // null = absent
    std::shared_ptr<ShapeData> view;           // null = absent
};

struct SpawnerData {
    engine::Vec3 dist{0.0f};                // only its length is used: spacing of the stream
    std::shared_ptr<MoveStepData> steps;    // null = absent
    std::shared_ptr<ShapeData> view;        // null = absent
};

struct FloorData {
    int id = 0;          // not interpreted; generated floors use -1, editor-made ones 0
    std::string name;
    float height = 0.0f;  // world units; the next floor starts this much higher
    std::vector<ObstacleData> obst;
    std::vector<SpawnerData> spawners;
    std::shared_ptr<SlingData> slingData;  // null = absent (full-width sling)
};

struct FloorsPack {
    LevelPackType id = LevelPackType::Easy;
    // Absent (nullopt) and empty are different states only for the editor;
    // readers of floors use FloorCount() and treat both as "no floors".
    std::optional<std::vector<std::shared_ptr<FloorData>>> floors;

    // Appends, creating the list if absent. A null record is ignored.
    void AddLevel(std::shared_ptr<FloorData> data);
    void AddLevel(FloorData data) { AddLevel(std::make_shared<FloorData>(std::move(data))); }
    // Replaces entry index when 0 <= index < count, else does nothing; the
    // list is created if absent either way. A null record is ignored.
    void UpdateLevel(int index, std::shared_ptr<FloorData> data);
    void UpdateLevel(int index, FloorData data) { UpdateLevel(index, std::make_shared<FloorData>(std::move(data))); }

    int FloorCount() const { return floors ? static_cast<int>(floors->size()) : 0; }
};

// A copy that shares no nested record with the original: the editor's
// snapshots and drafts, which must not change a live mover's path or a pack
// entry behind its back.
ObstacleData DeepCopy(const ObstacleData& data);
SpawnerData DeepCopy(const SpawnerData& data);
FloorData DeepCopy(const FloorData& data);

// Validity rules (used by the editor and the spawners): an empty record is
// unusable and is skipped.
// No view, no path, or fewer than 2 waypoints.
bool IsEmpty(const ObstacleData& data);
// No view, spacing shorter than 0.01, no path, or fewer than 2 waypoints.
bool IsEmpty(const SpawnerData& data);
// Size exactly (0, 0, 0).
bool IsEmpty(const ShapeData& data);

}  // namespace game
