// Obstacle costs: heap allocations over whole obstacle lifecycles after
// warm-up (counted by replacing the global operator new), and the cost of a
// physics step with six floors' worth of moving obstacles and streams.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "bench/AllocationCounter.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Scene.h"
#include "game/core/Tower.h"
#include "game/floors/CubeView.h"
#include "game/floors/IObstacleCreator.h"
#include "game/floors/Obstacle.h"
#include "game/floors/ObstacleSpawner.h"
#include "game/floors/PatrolMove.h"
#include "game/floors/SlaveMove.h"
#include "game/floors/SphereView.h"
#include "game/scene/ObstaclePrefabs.h"
#include "game/util/ObjectContainer.h"
#include "tests/game/floors/PoolCreator.h"

namespace {

using engine::Vec2;
using engine::Vec3;
using namespace game;


std::shared_ptr<MoveStepData> Path(std::vector<Vec2> wp, std::vector<float> vel, std::vector<EaseType> ease = {}) {
    auto path = std::make_shared<MoveStepData>();
    path->wp = std::move(wp);
    path->vel = std::move(vel);
    path->ease = std::move(ease);
    return path;
}

std::shared_ptr<ShapeData> Shape(ObstacleShape shape, float size) {
    auto data = std::make_shared<ShapeData>();
    data->shape = shape;
    data->size = Vec3(size);
    return data;
}

// One floor's level data: two patrols, one step path, one stream.
struct FloorContent {
    std::vector<ObstacleData> obstacles;
    SpawnerData spawner;

    static FloorContent Make(float offset) {
        FloorContent c;
        c.obstacles.push_back({MoveType::Patrol,
                               Path({{-3 + offset, 1}, {3, 1}, {3, 3}}, {2, 3, 2},
                                    {EaseType::EaseInOutQuad, EaseType::Linear, EaseType::EaseOutCubic}),
                               Shape(ObstacleShape::Sphere, 1.0f)});
        c.obstacles.push_back({MoveType::Patrol, Path({{3, 2}, {-3, 2}}, {4}), Shape(ObstacleShape::Cube, 0.8f)});
        c.obstacles.push_back(
            {MoveType::SlaveStepMove, Path({{-3, 4}, {0, 4}, {0, 2}, {3, 2}}, {2, 2, 2}), Shape(ObstacleShape::Cube, 1.0f)});
        c.spawner.dist = Vec3(2.5f, 0, 0);
        c.spawner.steps = Path({{-6, 2}, {6, 2}}, {3, 3}, {EaseType::Linear, EaseType::Linear});
        c.spawner.view = Shape(ObstacleShape::Sphere, 0.9f);
        return c;
    }
};

// A live floor's obstacles and stream, built, driven and recycled the way a
// compound floor does it.
struct LiveFloor {
    engine::Node* node = nullptr;
    std::vector<Obstacle*> obstacles;
    ObstacleSpawner* spawner = nullptr;

    void Build(PoolCreator& creator, const FloorContent& content) {
        for (const ObstacleData& data : content.obstacles) obstacles.push_back(creator.ObstacleFromData(data, *node));
        spawner = creator.SpawnerFromData(content.spawner, *node);
        spawner->Prepare(content.spawner, &creator);
    }
    void Activate() {
        for (Obstacle* o : obstacles) o->Activate();
        spawner->Activate();
    }
    void Deactivate() {
        for (Obstacle* o : obstacles) o->Deactivate();
        spawner->Deactivate();
    }
    void Restart() {
        for (Obstacle* o : obstacles) o->mover->Restart();
        spawner->Restart();
    }
    void Recycle(PoolCreator& creator) {
        for (Obstacle* o : obstacles) {
            o->Reset();
            creator.RecycleObstacle(*o);
        }
        obstacles.clear();
        spawner->Reset();
        creator.RecycleSpawner(*spawner);
        spawner = nullptr;
    }
};

struct Rig {
    Rig() {
        engine::Time::Reset();
        engine::Log::SetLevel(engine::LogLevel::Error);
        Tower::ObstacleSpeed = 1.0f;
    }

    void Steps(int n) {
        for (int i = 0; i < n; ++i) app.Frame(engine::Time::fixedDeltaTime);
    }

    engine::PhysicsWorld world;
    engine::Scene scene{{.physics = &world}};
    engine::Application app{scene};
    PoolCreator creator{scene};
};

constexpr int FIVE_SECONDS = 250;  // fixed steps of 0.02 s

// One whole lifecycle: build, activate, 5 s of play, deactivate, restart,
// play on, recycle. After the first (warm-up) cycle the pools hold every
// part, so a cycle should reach the heap zero times.
void BM_ObstacleLifecycleAllocations(benchmark::State& state) {
    Rig rig;
    LiveFloor floor;
    floor.node = &rig.scene.CreateNode("Floor");
    floor.obstacles.reserve(8);
    const FloorContent content = FloorContent::Make(0.0f);
    auto cycle = [&] {
        floor.Build(rig.creator, content);
        floor.Activate();
        rig.Steps(FIVE_SECONDS);
        floor.Deactivate();
        rig.Steps(25);
        floor.Restart();
        rig.Steps(50);
        floor.Recycle(rig.creator);
        rig.Steps(1);
    };
    cycle();
    cycle();
    long long allocations = 0;
    long long cycles = 0;
    for (auto _ : state) {
        const long long before = allocationCount.load();
        cycle();
        allocations += allocationCount.load() - before;
        ++cycles;
    }
    state.counters["allocs_per_cycle"] = static_cast<double>(allocations) / static_cast<double>(cycles);
}
BENCHMARK(BM_ObstacleLifecycleAllocations)->Unit(benchmark::kMillisecond);

// The column a player sees: six floors, each with three obstacles and a
// stream, stepping the physics world with every view's collider. One
// iteration is one frame of exactly one physics step, so the reported time is
// the cost per step (target: under 150 us).
void BM_SixFloorsPhysicsStep(benchmark::State& state) {
    Rig rig;
    std::vector<LiveFloor> floors(6);
    std::vector<FloorContent> contents;
    for (int i = 0; i < 6; ++i) contents.push_back(FloorContent::Make(0.5f * static_cast<float>(i)));
    for (int i = 0; i < 6; ++i) {
        floors[static_cast<std::size_t>(i)].node = &rig.scene.CreateNode("Floor");
        floors[static_cast<std::size_t>(i)].node->SetLocalPosition({0, 5.5f * static_cast<float>(i), 0});
        floors[static_cast<std::size_t>(i)].Build(rig.creator, contents[static_cast<std::size_t>(i)]);
        floors[static_cast<std::size_t>(i)].Activate();
    }
    rig.Steps(FIVE_SECONDS);  // streams filled
    const long long before = allocationCount.load();
    for (auto _ : state) rig.Steps(1);
    state.counters["allocs_per_step"] =
        static_cast<double>(allocationCount.load() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SixFloorsPhysicsStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
