// Engine loop costs: routine resumption, update dispatch, and allocations in
// steady-state frames (counted by replacing the global operator new).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "bench/AllocationCounter.h"
#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/scene/Component.h"
#include "engine/scene/Scene.h"

namespace {

class Ticker : public engine::Component {
public:
    void Update() override { ++ticks; }
    void FixedUpdate() override { ++ticks; }
    void LateUpdate() override { ++ticks; }
    long long ticks = 0;

    engine::Routine EveryFrame() {
        while (true) co_await engine::NextFrame();
    }
    engine::Routine Mixed(int kind) {
        while (true) {
            switch (kind % 3) {
                case 0: co_await engine::NextFrame(); break;
                case 1: co_await engine::Seconds(0.05f); break;
                default: co_await engine::NextFixedStep(); break;
            }
        }
    }
};

void BM_RoutinesWaitingAFrame(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    engine::Time::Reset();
    engine::Scene scene;
    auto& t = scene.CreateNode("t").AddComponent<Ticker>();
    for (int i = 0; i < count; ++i) t.StartRoutine(t.EveryFrame());
    for (auto _ : state) {
        ++engine::Time::frameCount;
        scene.RunFrameRoutines();
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["ns_per_routine"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * count, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RoutinesWaitingAFrame)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_UpdateDispatch(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    engine::Time::Reset();
    engine::Scene scene;
    for (int n = 0; n < count / 100; ++n) {
        engine::Node& node = scene.CreateNode("n");
        for (int i = 0; i < 100; ++i) node.AddComponent<Ticker>();
    }
    scene.RunPendingStarts();
    for (auto _ : state) scene.Update();
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["ns_per_component"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * count, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_UpdateDispatch)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Full frames with components and routines of every wait kind, after warm-up.
void BM_SteadyFrameAllocations(benchmark::State& state) {
    engine::Time::Reset();
    engine::Scene scene;
    engine::Application app(scene);
    for (int n = 0; n < 20; ++n) {
        engine::Node& node = scene.CreateNode("n");
        for (int i = 0; i < 50; ++i) {
            auto& t = node.AddComponent<Ticker>();
            t.StartRoutine(t.Mixed(i));
        }
    }
    for (int i = 0; i < 300; ++i) app.Frame(engine::Application::HEADLESS_FRAME_TIME);
    const long long before = allocationCount.load();
    long long frames = 0;
    for (auto _ : state) {
        app.Frame(engine::Application::HEADLESS_FRAME_TIME);
        ++frames;
    }
    const long long allocations = allocationCount.load() - before;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    if (allocations != 0) state.SkipWithError("steady-state frames allocated");
}
BENCHMARK(BM_SteadyFrameAllocations)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
