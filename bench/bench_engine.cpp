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
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Tween.h"

namespace {

// Ticker and Pulser supply very cheap component and routine work, so the timings mostly show the
// engine code around it. Each benchmark resets the shared engine clock and fills a new scene of
// its own, because the library may call the same function several times while choosing an
// iteration count. The routine and tween cases run the scene's routine pass directly and advance
// Time::frameCount themselves, the dispatch case calls Scene::Update, and the steady-frame case
// goes through Application. The allocation checks compare allocationCount before and after the
// timed loop and turn any difference into a benchmark error.
class Ticker : public engine::Component {
public:
    void Update() override { ++ticks; }
    void FixedUpdate() override { ++ticks; }
    void LateUpdate() override { ++ticks; }
    long long ticks = 0;

    engine::Routine EveryFrame() {
        while (true) co_await engine::NextFrame();
    }
    // The kind never changes within a routine, so each one keeps a single sort of wait for life:
    // kind 4 gives 4 % 3 = 1 and waits 0.05 s every time.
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
        // No Application runs here, so the frame number has to be moved on by hand before each
        // routine pass.
        ++engine::Time::frameCount;
        scene.RunFrameRoutines();
    }
    state.SetItemsProcessed(state.iterations() * count);
    // The inverted rate is elapsed time divided by resumptions, in seconds: 1,000,000 resumptions
    // in 0.05 s give 5e-8, which is 50 ns.
    state.counters["ns_per_routine"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * count, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RoutinesWaitingAFrame)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_UpdateDispatch(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    engine::Time::Reset();
    engine::Scene scene;
    // The count must be a multiple of 100 for the per-component figures to hold: 10000 makes 100
    // nodes of 100 tickers, but 250 would make only 200 tickers and still be divided by 250.
    for (int n = 0; n < count / 100; ++n) {
        engine::Node& node = scene.CreateNode("n");
        for (int i = 0; i < 100; ++i) node.AddComponent<Ticker>();
    }
    // Pending starts are run here so that their one-off cost stays out of the timed updates.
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
            // With i from 0 to 49, each node gets 17 frame waits, 17 timed waits and 16 fixed-step
            // waits.
            t.StartRoutine(t.Mixed(i));
        }
    }
    for (int i = 0; i < 300; ++i) app.Frame(engine::Application::HEADLESS_FRAME_TIME);
    // Read only after the warm-up, so building the scene and the first growth of its containers
    // are not counted.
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

// One scale tween per node, restarted when it ends (so starts are measured
// too), against the hand-written progress loop it replaced.
class Pulser : public engine::Component {
public:
    engine::Routine Tweened() {
        engine::Node& node = GetNode();
        for (;;) {
            // The lambda holds node by reference, which stays valid across the wait because the
            // local lives in this routine's own frame.
            co_await engine::Tween(0.5f, engine::TweenClock::Frame(), [&](float t) {
                node.SetLocalScale(engine::Vec3(1.0f + 0.5f * t));
            });
        }
    }
    engine::Routine HandLoop() {
        engine::Node& node = GetNode();
        for (;;) {
            float k = 0.0f, elapsed = 0.0f;
            // k is tested before it is advanced, so the step that passes 1 is still applied,
            // clamped to a scale of 1.5. Halfway, 0.25 s gives k = 0.5 and a scale of 1.25. Since
            // k restarts at 0, every pass awaits at least once and the outer loop cannot spin.
            while (k <= 1.0f) {
                elapsed += engine::Time::deltaTime;
                k = elapsed / 0.5f;
                node.SetLocalScale(engine::Vec3(1.0f + 0.5f * engine::Clamp01(k)));
                co_await engine::NextFrame();
            }
        }
    }
};

void TweenNodes(benchmark::State& state, bool tweened) {
    const int count = static_cast<int>(state.range(0));
    engine::Time::Reset();
    // The hand-written loop adds this value each pass; at zero its k would never get beyond 1 and
    // no restart would be measured.
    engine::Time::deltaTime = 1.0f / 60.0f;
    engine::Scene scene;
    for (int i = 0; i < count; ++i) {
        auto& p = scene.CreateNode("n").AddComponent<Pulser>();
        p.StartRoutine(tweened ? p.Tweened() : p.HandLoop());
    }
    // 120 frames of 1/60 s are 2 s, about four runs of 0.5 s, so restarts have already happened
    // before allocations are counted.
    for (int i = 0; i < 120; ++i) {
        ++engine::Time::frameCount;
        scene.RunFrameRoutines();
    }
    const long long before = allocationCount.load();
    for (auto _ : state) {
        ++engine::Time::frameCount;
        scene.RunFrameRoutines();
    }
    const long long allocations = allocationCount.load() - before;
    // This is the cost of one node for one frame, not of a whole 0.5 s tween.
    state.counters["ns_per_tween"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * count, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // A total over all timed frames, unlike the per-frame average of the steady-frame benchmark.
    state.counters["allocs"] = static_cast<double>(allocations);
    if (allocations != 0) state.SkipWithError("tween frames allocated");
}
void BM_TweenOnNodes(benchmark::State& state) { TweenNodes(state, true); }
void BM_HandLoopOnNodes(benchmark::State& state) { TweenNodes(state, false); }
BENCHMARK(BM_TweenOnNodes)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HandLoopOnNodes)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
