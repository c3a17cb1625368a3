// The full tower during auto-player play: CPU per frame, heap allocations per
// frame after warm-up (global operator new replaced), and how the frame
// compares with the bare physics step of the same scene.
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/AllocationCounter.h"
#include "bench/BotTower.h"
#include "engine/core/Application.h"
#include "engine/core/Time.h"

namespace {

using upsling_bench::BotTower;
using upsling_bench::FRAME;

void BM_TowerFrameDuringBotPlay(benchmark::State& state) {
    BotTower t;
    if (!t.ok) {
        state.SkipWithError("the game scene did not build");
        return;
    }
    // Warm-up: enough landings, and a death (the fragment pool), that every
    // pool and buffer has reached its size.
    const int warmLandings = static_cast<int>(state.range(0));
    long long warmFrames = 0;
    while ((t.Landings() < warmLandings || t.Deaths() < 1) && warmFrames < 60LL * 60 * 30) {
        t.app->Frame(FRAME);
        ++warmFrames;
    }
    const int landingsBefore = t.Landings();
    const int deathsBefore = t.Deaths();
    const int looksBefore = t.bot->GetStats().looks;
    const double physicsBefore = t.timed->seconds;
    const long long stepsBefore = t.timed->steps;
    const long long allocationsBefore = allocationCount.load();
    const long long newBefore = newAllocationCount.load(), bulletBefore = bulletAllocationCount.load(),
                    mallocBefore = mallocAllocationCount.load();
    long long frames = 0;
    double frameSeconds = 0.0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        t.app->Frame(FRAME);
        frameSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        ++frames;
    }
    const long long allocations = allocationCount.load() - allocationsBefore;
    const double physicsSeconds = t.timed->seconds - physicsBefore;
    const long long steps = t.timed->steps - stepsBefore;
    const double perFrameUs = frameSeconds / static_cast<double>(frames) * 1e6;
    const double perStepUs = steps > 0 ? physicsSeconds / static_cast<double>(steps) * 1e6 : 0.0;
    state.counters["frame_us"] = perFrameUs;
    state.counters["physics_step_us"] = perStepUs;
    state.counters["frame_per_physics_step"] = perStepUs > 0.0 ? perFrameUs / perStepUs : 0.0;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    state.counters["new_per_frame"] = static_cast<double>(newAllocationCount.load() - newBefore) / static_cast<double>(frames);
    state.counters["bullet_allocs_per_frame"] =
        static_cast<double>(bulletAllocationCount.load() - bulletBefore) / static_cast<double>(frames);
    state.counters["malloc_per_frame"] =
        static_cast<double>(mallocAllocationCount.load() - mallocBefore) / static_cast<double>(frames);
    state.counters["landings"] = t.Landings() - landingsBefore;
    state.counters["deaths"] = t.Deaths() - deathsBefore;
    state.counters["planner_runs"] = t.bot->GetStats().looks - looksBefore;
    state.counters["game_s_per_wall_s"] = static_cast<double>(frames) * FRAME / frameSeconds;
}
// Frames at 60 per second: 20000 frames are about 5.5 minutes of play.
BENCHMARK(BM_TowerFrameDuringBotPlay)->Arg(30)->Arg(400)->Iterations(20000)->Unit(benchmark::kMicrosecond);

// One look of the auto-player: forecast the obstacles of three floors and
// judge every candidate pull. Runs a few times per shot, not every frame.
void BM_BotLook(benchmark::State& state) {
    BotTower t;
    if (!t.ok) {
        state.SkipWithError("the game scene did not build");
        return;
    }
    while (t.Landings() < 30) t.app->Frame(FRAME);
    // Stop on a frame where the ball rests and obstacles are near.
    for (int i = 0; i < 60 * 60; ++i) {
        t.app->Frame(FRAME);
        game::ShotChoice probe;
        if (t.bot->Look(probe) && t.bot->Forecast().Count() >= 3) break;
    }
    t.bot->GetNode().SetActive(false);
    const long long allocationsBefore = allocationCount.load();
    game::ShotChoice choice;
    for (auto _ : state) {
        t.bot->Look(choice);
        benchmark::DoNotOptimize(choice);
    }
    state.counters["obstacles"] = t.bot->Forecast().Count();
    state.counters["steps"] = t.bot->Forecast().Steps();
    state.counters["allocs_per_look"] =
        static_cast<double>(allocationCount.load() - allocationsBefore) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_BotLook)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
