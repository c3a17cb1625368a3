/*
 * Supplies ready-made obstacles and a spawner for a floor under design and gathers the live floor
 * back into one record. The defaults are kept as pack-format text and go through PackJson, so they
 * obey the same reading rules as real packs. The Add methods hand the parsed records to the
 * compound floor's editor calls, and CollectFloorData asks the live objects for their present
 * data.
 */
#include "game/tools/DesignerFloor.h"

#include <string_view>

#include "engine/core/Log.h"
#include "game/floors/Obstacle.h"
#include "game/floors/ObstacleSpawner.h"
#include "game/floors/PackJson.h"
#include "game/play/Sling.h"

namespace game {

namespace {

constexpr std::string_view DEFAULT_CUBE =
    R"({"moveType": 0, "patrolData": {"wp": [{"x": -3.2, "y": 4.3}, {"x": 3.2, "y": 4.3}], "vel": [5.5, 5.5],
        "ease": []}, "view": {"shape": 1, "size": {"x": 1, "y": 1, "z": 1}, "color": {"r": 0, "g": 0, "b": 0, "a": 0}}})";
constexpr std::string_view DEFAULT_SPHERE =
    R"({"moveType": 0, "patrolData": {"wp": [{"x": -3.2, "y": 4.3}, {"x": 3.2, "y": 4.3}], "vel": [5.5, 5.5],
        "ease": []}, "view": {"shape": 0, "size": {"x": 1, "y": 1, "z": 1}, "color": {"r": 0, "g": 0, "b": 0, "a": 0}}})";
constexpr std::string_view DEFAULT_SPAWNER =
    R"({"dist": {"x": 2.5, "y": 0, "z": 0}, "steps": {"wp": [{"x": -6, "y": 2}, {"x": 6, "y": 2}], "vel": [3, 3],
        "ease": [0, 0]}, "view": {"shape": 1, "size": {"x": 0.9, "y": 0.9, "z": 0.9},
        "color": {"r": 0, "g": 0, "b": 0, "a": 0}}})";

// One floor around the record text, read the way packs are.
FloorData ParseDefaultFloor(std::string_view key, std::string_view record) {
    // With the key "obst" this gives {"id": 0, "floors": [{"height": 6, "obst": [record]}]}.
    const std::string text =
        std::string(R"({"id": 0, "floors": [{"height": 6, ")") + std::string(key) + "\": [" + std::string(record) + "]}]}";
    const PackReadResult read = PackJson::Read(text);
    // A single reported problem is enough to refuse the record, even if a floor was read. The
    // caller then sees empty lists and falls back to a default-constructed record.
    if (!read.pack || read.pack->FloorCount() != 1 || !read.problems.empty()) {
        engine::LogError("DesignerFloor: the default {} record does not read", key);
        return {};
    }
    return *(*read.pack->floors)[0];
}

}  // namespace

ObstacleData DesignerFloor::GetDefaultCube() {
    const FloorData floor = ParseDefaultFloor("obst", DEFAULT_CUBE);
    return floor.obst.empty() ? ObstacleData{} : floor.obst[0];
}

ObstacleData DesignerFloor::GetDefaultSphere() {
    const FloorData floor = ParseDefaultFloor("obst", DEFAULT_SPHERE);
    return floor.obst.empty() ? ObstacleData{} : floor.obst[0];
}

SpawnerData DesignerFloor::GetDefaultSpawner() {
    const FloorData floor = ParseDefaultFloor("spawners", DEFAULT_SPAWNER);
    return floor.spawners.empty() ? SpawnerData{} : floor.spawners[0];
}

// EditorAddObstacle builds under this floor, appends and activates.
void DesignerFloor::AddCube() { EditorAddObstacle(GetDefaultCube()); }
void DesignerFloor::AddSphere() { EditorAddObstacle(GetDefaultSphere()); }

void DesignerFloor::AddSpawner() {
    EditorAddSpawner(GetDefaultSpawner());
    // The new spawner is taken to be the last in the list; the check covers the case where none
    // was added.
    if (!Spawners().empty()) Spawners().back()->Restart();
}

FloorData DesignerFloor::CollectFloorData() const {
    // Starts from the floor's stored record, so fields not overwritten below keep their values.
    FloorData data = CurrentFloorData();
    data.height = Height();
    data.name = FloorName();
    data.id = 0;
    // The copied list holds the stored obstacles; without the clear they would stand beside the
    // live ones.
    data.obst.clear();
    for (const Obstacle* obstacle : Obstacles()) data.obst.push_back(obstacle->CollectData());
    data.spawners.clear();
    for (const ObstacleSpawner* spawner : Spawners()) {
        // A spawner without data is left out, so the record can hold fewer spawners than the
        // floor.
        if (const SpawnerData* spawnerData = spawner->GetData()) data.spawners.push_back(*spawnerData);
    }
    // Without a sling object the sling data copied from the stored record stays.
    if (sling) data.slingData = sling->GetSlingData();
    return data;
}

}  // namespace game
