/*
 * Forwards each IObstacleCreator call to the matching stored function and returns its result
 * unchanged, so a null from a builder reaches the caller. Pooling and the lifetime of the parts
 * are the business of those functions; the class itself keeps nothing but them.
 */
#pragma once
// An IObstacleCreator made of seven operations handed to it, so the floor
// provider and the floor editor can each build one over their own pools.

#include <functional>
#include <memory>

#include "game/floors/IObstacleCreator.h"

namespace game {

class ObstacleCreator final : public IObstacleCreator {
public:
    using MoveFromDataFn = std::function<ObstacleMove*(MoveType, const std::shared_ptr<MoveStepData>&, engine::Node&)>;
    using ObstacleFromDataFn = std::function<Obstacle*(const ObstacleData&, engine::Node&)>;
    using ObstacleFromPartsFn = std::function<Obstacle*(ObstacleMove*, ObstacleView*)>;
    using ViewFromDataFn = std::function<ObstacleView*(const ShapeData&, engine::Node&)>;
    using SpawnerFromDataFn = std::function<ObstacleSpawner*(const SpawnerData&, engine::Node&)>;
    using RecycleFn = std::function<void(Obstacle&)>;
    using RecycleSpawnerFn = std::function<void(ObstacleSpawner&)>;

    // Each function is taken by value and moved in; inside the initialisers the parameter hides
    // the member of the same name. No two signatures match, so lambdas with typed parameters
    // passed in the wrong order do not compile.
    ObstacleCreator(MoveFromDataFn moveFromData, ObstacleFromDataFn obstacleFromData,
                    ObstacleFromPartsFn obstacleFromParts, ViewFromDataFn viewFromData,
                    SpawnerFromDataFn spawnerFromData, RecycleFn recycle, RecycleSpawnerFn recycleSpawner)
        : moveFromData(std::move(moveFromData)),
          obstacleFromData(std::move(obstacleFromData)),
          obstacleFromParts(std::move(obstacleFromParts)),
          viewFromData(std::move(viewFromData)),
          spawnerFromData(std::move(spawnerFromData)),
          recycle(std::move(recycle)),
          recycleSpawner(std::move(recycleSpawner)) {}

    // Whoever constructs the creator must supply all seven functions, since calling an empty
    // std::function throws std::bad_function_call.
    void RecycleObstacle(Obstacle& obs) override { recycle(obs); }
    void RecycleSpawner(ObstacleSpawner& spawner) override { recycleSpawner(spawner); }
    Obstacle* ObstacleFromData(const ObstacleData& data, engine::Node& parent) override {
        return obstacleFromData(data, parent);
    }
    Obstacle* ObstacleFromParts(ObstacleMove* move, ObstacleView* view) override { return obstacleFromParts(move, view); }
    ObstacleSpawner* SpawnerFromData(const SpawnerData& data, engine::Node& parent) override {
        return spawnerFromData(data, parent);
    }
    ObstacleMove* MoveFromData(MoveType type, const std::shared_ptr<MoveStepData>& data, engine::Node& parent) override {
        return moveFromData(type, data, parent);
    }
    ObstacleView* ViewFromData(const ShapeData& shape, engine::Node& parent) override {
        return viewFromData(shape, parent);
    }

private:
    // Whatever these functions capture by reference or pointer, such as a pool, has to outlive
    // this creator and any copy of it.
    MoveFromDataFn moveFromData;
    ObstacleFromDataFn obstacleFromData;
    ObstacleFromPartsFn obstacleFromParts;
    ViewFromDataFn viewFromData;
    SpawnerFromDataFn spawnerFromData;
    RecycleFn recycle;
    RecycleSpawnerFn recycleSpawner;
};

}  // namespace game
