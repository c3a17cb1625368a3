#pragma once
// The design-time floor: a compound floor that can grow the editor's default
// cube, sphere and spawner and hand back its content as a level record.
// Built by FloorEditor from its own pools. Main thread.

#include "game/floors/CompoundFloor.h"

namespace game {

class DesignerFloor : public CompoundFloor {
public:
    void AddCube();
    void AddSphere();
    void AddSpawner();

    // Each parsed from a constant text in the pack format.
    static ObstacleData GetDefaultCube();
    static ObstacleData GetDefaultSphere();
    static SpawnerData GetDefaultSpawner();

    FloorData CollectFloorData() const;
};

}  // namespace game
