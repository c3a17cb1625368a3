#pragma once
// Builds and recycles obstacle parts for floors and spawners. The floor
// provider and the floor editor each implement one over their own pools.
// Builders return null when they cannot build (an unknown move type);
// callers skip what they did not get. A recycled obstacle record belongs to
// the creator again: drop every pointer to it.

#include <memory>

#include "game/floors/LevelData.h"

namespace engine {
class Node;
}

namespace game {

class Obstacle;
class ObstacleMove;
class ObstacleSpawner;
class ObstacleView;

class IObstacleCreator {
public:
    virtual ~IObstacleCreator() = default;

    virtual void RecycleObstacle(Obstacle& obs) = 0;
    virtual void RecycleSpawner(ObstacleSpawner& spawner) = 0;
    // A mover under parent with the view under the mover.
    virtual Obstacle* ObstacleFromData(const ObstacleData& obstData, engine::Node& parent) = 0;
    virtual Obstacle* ObstacleFromParts(ObstacleMove* move, ObstacleView* view) = 0;
    // At local position (0, 0, 0) under parent; the caller prepares it.
    virtual ObstacleSpawner* SpawnerFromData(const SpawnerData& data, engine::Node& parent) = 0;
    virtual ObstacleMove* MoveFromData(MoveType mType, const std::shared_ptr<MoveStepData>& data,
                                       engine::Node& parent) = 0;
    // Initialised, with its local scale set to the shape's size.
    virtual ObstacleView* ViewFromData(const ShapeData& shapeData, engine::Node& parent) = 0;
};

}  // namespace game
