/*
 * Names pack types, edits a pack's floor list, makes independent copies of level records and
 * decides which records are unusable. The pack edits swap shared pointers and leave the records'
 * contents alone, and the copy of a whole floor builds on the obstacle and spawner copies.
 */
#include "game/floors/LevelData.h"

#include <cassert>

#include <glm/geometric.hpp>

namespace game {

std::string ToString(LevelPackType type) {
    switch (type) {
        case LevelPackType::Easy: return "Easy";
        case LevelPackType::Medium: return "Medium";
        case LevelPackType::Hard: return "Hard";
        case LevelPackType::Transit: return "Transit";
        case LevelPackType::Tutorial: return "Tutorial";
        case LevelPackType::Empty: return "Empty";
        case LevelPackType::Randomized: return "Randomized";
        case LevelPackType::Unknown: return "Unknown";
    }
    return std::to_string(static_cast<int>(type));
}

void FloorsPack::AddLevel(std::shared_ptr<FloorData> data) {
    assert(data && "AddLevel needs a record; build an empty FloorData instead of passing null");
    if (!floors) floors.emplace();
    if (data) floors->push_back(std::move(data));
}

void FloorsPack::UpdateLevel(int index, std::shared_ptr<FloorData> data) {
    assert(data && "UpdateLevel needs a record; build an empty FloorData instead of passing null");
    if (!floors) floors.emplace();
    // The sign is checked before the cast to size_t, which would turn -1 into a huge index. With 3
    // floors, index 3 is already out of range.
    if (!data || index < 0 || index >= static_cast<int>(floors->size())) return;
    (*floors)[static_cast<std::size_t>(index)] = std::move(data);
}

namespace {
// One level is deep enough for the types cloned here, which hold only values and vectors of
// values; null stays null.
template <typename T>
std::shared_ptr<T> Clone(const std::shared_ptr<T>& p) {
    return p ? std::make_shared<T>(*p) : nullptr;
}
}  // namespace

ObstacleData DeepCopy(const ObstacleData& data) {
    ObstacleData copy = data;
    copy.patrolData = Clone(data.patrolData);
    copy.view = Clone(data.view);
    return copy;
}

SpawnerData DeepCopy(const SpawnerData& data) {
    SpawnerData copy = data;
    copy.steps = Clone(data.steps);
    copy.view = Clone(data.view);
    return copy;
}

FloorData DeepCopy(const FloorData& data) {
    FloorData copy = data;
    // After the plain copy the elements still share paths and views with the source, so each is
    // replaced by its own deep copy.
    for (ObstacleData& o : copy.obst) o = DeepCopy(o);
    for (SpawnerData& s : copy.spawners) s = DeepCopy(s);
    copy.slingData = Clone(data.slingData);
    return copy;
}

bool IsEmpty(const ObstacleData& data) {
    return !data.view || !data.patrolData || data.patrolData->wp.size() < 2;
}

bool IsEmpty(const SpawnerData& data) {
    return !data.view || glm::length(data.dist) < 0.01f || !data.steps || data.steps->wp.size() < 2;
}

// One non-zero axis is enough to count as filled, as in (0, 0, 0.1). The other two overloads test
// only that a view exists, not its size.
bool IsEmpty(const ShapeData& data) {
    return data.size.x == 0.0f && data.size.y == 0.0f && data.size.z == 0.0f;
}

}  // namespace game
