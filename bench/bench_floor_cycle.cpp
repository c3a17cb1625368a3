// A whole floor's life through the real provider and pools: take a compound
// floor (3 patrols and a stream) from the pools, activate it, run it 5 s,
// deactivate, reset and recycle it. After warm-up a cycle should allocate
// nothing (counted by replacing the global operator new).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "bench/AllocationCounter.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/floors/Floor.h"
#include "game/floors/FloorProvider.h"
#include "game/scene/FloorPrefabs.h"

namespace {

using namespace game;

// Plays one floor layout over and over through a real provider, with the layout assembled here as
// plain data. The benchmark injects that pack and loops its single level, so each cycle asks for
// the same floor. An Application over a scene with physics moves the floor on between activation
// and deactivation. Allocations are averaged per cycle and reported as a counter; a nonzero figure
// does not fail the run.
std::shared_ptr<MoveStepData> Path(std::vector<engine::Vec2> wp, float speed) {
    auto path = std::make_shared<MoveStepData>();
    path->wp = std::move(wp);
    // Speeds and eases run parallel to the waypoints, one entry each. The size comes from path->wp
    // because the parameter has just been moved from.
    path->vel.assign(path->wp.size(), speed);
    path->ease.assign(path->wp.size(), EaseType::EaseInOutSine);
    return path;
}

FloorsPack OneFloorPack() {
    FloorData floor;
    floor.name = "bench";
    floor.height = 6.0f;
    for (int i = 0; i < 3; ++i) {
        ObstacleData o;
        // Each patrol gets its own path: i = 0 crosses at height 1.5 with speed 2, i = 2 at 3.5
        // with speed 4, and all end at (0, 4).
        o.patrolData = Path({{-3.0f, 1.5f + i}, {3.0f, 1.5f + i}, {0.0f, 4.0f}}, 2.0f + i);
        o.view = std::make_shared<ShapeData>(
            ShapeData{i % 2 ? ObstacleShape::Cube : ObstacleShape::Sphere, engine::Vec3(0.8f), engine::Color(1.0f)});
        floor.obst.push_back(o);
    }
    SpawnerData stream;
    stream.dist = engine::Vec3(2.0f, 0.0f, 0.0f);
    stream.steps = Path({{-5.0f, 3.0f}, {5.0f, 3.0f}}, 3.0f);
    stream.view = std::make_shared<ShapeData>(ShapeData{ObstacleShape::Sphere, engine::Vec3(0.6f), engine::Color(1.0f)});
    floor.spawners.push_back(stream);
    FloorsPack pack;
    pack.AddLevel(floor);
    return pack;
}

void BM_CompoundFloorCycle(benchmark::State& state) {
    engine::Log::SetLevel(engine::LogLevel::Error);
    engine::Time::Reset();
    // The scene keeps a pointer to the world and the application uses the scene, so this
    // declaration order lets them be destroyed in reverse.
    engine::PhysicsWorld world;
    engine::Scene scene({.physics = &world});
    engine::Application app(scene);

    PrefabSettings settings;
    engine::Node& tower = scene.CreateNode("Tower");
    FloorProvider& provider = MakeFloorProvider(tower, settings, nullptr, nullptr);
    ScreenConfig frame;
    frame.Width = 8.0f;
    frame.Height = 14.2f;
    // The edges are half the width either side of zero, 8 / 2 = 4. Patrols stay within them at 3,
    // while the stream's path runs from 5 to 5, one unit beyond each side.
    frame.Left = {-4.0f, 0.0f, 0.0f};
    frame.Right = {4.0f, 0.0f, 0.0f};
    provider.Init(frame);
    provider.InjectPack(OneFloorPack());
    provider.SetLoopFloor(0);
    engine::Node& stack = tower.CreateChild("Stack");

    // Each floor taken is handed back before the next is requested, so one is out at a time and
    // its pooled parts can be reused. The pointer must not be used after RecycleFloor.
    auto cycle = [&] {
        Floor* floor = provider.GetFloor(stack);
        floor->Activate();
        for (int f = 0; f < 300; ++f) app.Frame(engine::Application::HEADLESS_FRAME_TIME);  // 5 s
        floor->Deactivate();
        provider.RecycleFloor(*floor);
    };
    for (int i = 0; i < 30; ++i) cycle();  // warm-up: pools, records and Bullet's arrays reach their size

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
BENCHMARK(BM_CompoundFloorCycle)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
