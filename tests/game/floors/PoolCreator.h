/*
 * Builds obstacles from pooled parts and takes them back. ObstacleFromData gets a mover from
 * MoveFromData, hangs a view from ViewFromData under the mover's node, and has ObstacleFromParts
 * pair the two in a record. RecycleObstacle undoes this, sending each part to the pool its type
 * names and the record to a free list. The creator owns the records for its whole life, so an
 * Obstacle pointer must not be used after the creator is gone.
 */
#pragma once
// An obstacle creator over ObjectContainer pools for tests and benchmarks of
// movers, views and streams without the whole floor provider.

#include <memory>
#include <vector>

#include "engine/scene/Scene.h"
#include "game/floors/CubeView.h"
#include "game/floors/IObstacleCreator.h"
#include "game/floors/Obstacle.h"
#include "game/floors/ObstacleSpawner.h"
#include "game/floors/PatrolMove.h"
#include "game/floors/SlaveMove.h"
#include "game/floors/SphereView.h"
#include "game/scene/ObstaclePrefabs.h"
#include "game/util/ObjectContainer.h"

namespace game {

// A creator over ObjectContainer pools, as the floor provider builds one;
// obstacle records are kept and reused too.
class PoolCreator final : public IObstacleCreator {
public:
    explicit PoolCreator(engine::Scene& scene) {
        engine::Node& root = scene.CreateNode("Pools");
        // Sets the pools 200 units aside, away from floors built near the origin.
        root.SetLocalPosition({200, 0, 0});
        slaves = &root.CreateChild("Slaves").AddComponent<ObjectContainer>(&MakeSlaveMove);
        patrols = &root.CreateChild("Patrols").AddComponent<ObjectContainer>(&MakePatrolMove);
        // MakeSphereView can also take settings, and a plain function pointer would lose that
        // parameter's default, so a lambda supplies the one-argument form the pool calls.
        spheres = &root.CreateChild("Spheres").AddComponent<ObjectContainer>(
            [](engine::Node& parent) -> engine::Node& { return MakeSphereView(parent); });
        cubes = &root.CreateChild("Cubes").AddComponent<ObjectContainer>(
            [](engine::Node& parent) -> engine::Node& { return MakeCubeView(parent); });
        spawners = &root.CreateChild("Spawners").AddComponent<ObjectContainer>(&MakeObstacleSpawner);
        // Room up front, so steady use never grows a list.
        for (ObjectContainer* pool : {slaves, patrols, spheres, cubes, spawners}) pool->Reserve(64);
        records.reserve(256);
        freeRecords.reserve(256);
    }

    // Call once for each obstacle handed out: a second call would list the record as free twice,
    // and two later obstacles would then share it. Either part may be null and is then skipped.
    void RecycleObstacle(Obstacle& obs) override {
        ++recycled;
        if (obs.mover) (obs.mover->Type() == MoveType::Patrol ? patrols : slaves)->UnUseItem(obs.mover->GetNode());
        if (obs.view) (obs.view->Shape() == ObstacleShape::Cube ? cubes : spheres)->UnUseItem(obs.view->GetNode());
        // Cleared because the parts may soon belong to another obstacle, which a free record must
        // not point at.
        obs.mover = nullptr;
        obs.view = nullptr;
        freeRecords.push_back(&obs);
    }
    void RecycleSpawner(ObstacleSpawner& spawner) override { spawners->UnUseItem(spawner.GetNode()); }
    Obstacle* ObstacleFromData(const ObstacleData& data, engine::Node& parent) override {
        ObstacleMove* move = MoveFromData(data.moveType, data.patrolData, parent);
        if (!move || !data.view) return nullptr;
        // The view is a child of the mover's node, so moving that node carries the view along.
        return ObstacleFromParts(move, ViewFromData(*data.view, move->GetNode()));
    }
    Obstacle* ObstacleFromParts(ObstacleMove* move, ObstacleView* view) override {
        Obstacle* obs = nullptr;
        if (!freeRecords.empty()) {
            obs = freeRecords.back();
            freeRecords.pop_back();
        } else {
            records.push_back(std::make_unique<Obstacle>());
            obs = records.back().get();
        }
        obs->Init(move, view);
        return obs;
    }
    // Hands out a spawner at the parent's origin but ignores the data, so the caller still has to
    // call Prepare with it.
    ObstacleSpawner* SpawnerFromData(const SpawnerData&, engine::Node& parent) override {
        ObstacleSpawner* spawner = spawners->GetEntity<ObstacleSpawner>(parent);
        spawner->GetNode().SetLocalPosition(engine::Vec3(0.0f));
        return spawner;
    }
    // Returns null for a move type other than the two pooled ones, which a pack can contain.
    ObstacleMove* MoveFromData(MoveType type, const std::shared_ptr<MoveStepData>& data,
                               engine::Node& parent) override {
        ObstacleMove* move = nullptr;
        if (type == MoveType::SlaveStepMove) move = slaves->GetEntity<SlaveMove>(parent);
        else if (type == MoveType::Patrol) move = patrols->GetEntity<PatrolMove>(parent);
        if (move) move->Init(data);
        return move;
    }
    // Whatever is not a cube becomes a sphere, including an unknown shape number such as 7. The
    // size is applied after Init, so it overrides any scale Init leaves.
    ObstacleView* ViewFromData(const ShapeData& shape, engine::Node& parent) override {
        ObstacleView* view = nullptr;
        if (shape.shape == ObstacleShape::Cube) {
            CubeView* cube = cubes->GetEntity<CubeView>(parent);
            cube->Init();
            view = cube;
        } else {
            SphereView* sphere = spheres->GetEntity<SphereView>(parent);
            sphere->Init();
            view = sphere;
        }
        view->GetNode().SetLocalScale(shape.size);
        return view;
    }

    ObjectContainer *slaves, *patrols, *spheres, *cubes, *spawners;
    // Counts recycled obstacles over the creator's life; nothing here sets it back to 0.
    int recycled = 0;

private:
    std::vector<std::unique_ptr<Obstacle>> records;
    // Points into records, which does not shrink, so these pointers stay valid.
    std::vector<Obstacle*> freeRecords;
};

}  // namespace game
