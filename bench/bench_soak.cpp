// Soak: a long auto-player session in one scene. Reports the frame cost and
// resident memory near the start and at the end, so growth with play shows
// as a ratio, and the frame cost as play passes 1,000 and 10,000 landings.
// UPSLING_SOAK_LANDINGS sets the length (default 20000; CI runs a short one),
// UPSLING_SOAK_WINDOW the frames timed at each point (default 6000: longer
// windows see smaller differences on a busy machine).
#include <benchmark/benchmark.h>

#include <chrono>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "bench/AllocationCounter.h"
#include "bench/BotTower.h"

namespace {

using upsling_bench::BotTower;
using upsling_bench::FRAME;

constexpr int START_LANDINGS = 10;      // past the first floors' one-off pool growth
constexpr long long DEFAULT_WINDOW = 6000;  // frames timed at each point
constexpr int CHECKPOINTS[] = {1000, 10000};  // landings passed on the way

double ResidentMiB() {
    long pages = 0, resident = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

struct Window {
    double frameUs = 0.0;
    double stepUs = 0.0;          // the physics step alone
    double looksPerKFrame = 0.0;  // auto-player plans, the bot's own cost
    double landings = 0.0;        // in the window
    double allocsPerFrame = 0.0;
    double rssMiB = 0.0;
    // The physics world's load, averaged over the window's frames.
    double bodies = 0.0, parked = 0.0, pairs = 0.0, manifolds = 0.0, leaves = 0.0, depth = 0.0;
};

Window Measure(BotTower& t, long long frames) {
    const long long allocationsBefore = allocationCount.load();
    const double physicsBefore = t.timed->seconds;
    const long long stepsBefore = t.timed->steps;
    const int looksBefore = t.bot->GetStats().looks;
    const int landingsBefore = t.Landings();
    const auto* world = dynamic_cast<const engine::PhysicsWorld*>(t.timed->world);
    Window w;
    double seconds = 0.0;
    for (long long i = 0; i < frames; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        t.app->Frame(FRAME);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (!world) continue;
        const engine::PhysicsWorld::Census c = world->Count();
        w.bodies += c.objects;
        w.parked += c.parked;
        w.pairs += c.pairs;
        w.manifolds += c.manifolds;
        w.leaves += c.leaves;
        w.depth += c.depth;
    }
    const double n = static_cast<double>(frames);
    w.bodies /= n;
    w.parked /= n;
    w.pairs /= n;
    w.manifolds /= n;
    w.leaves /= n;
    w.depth /= n;
    w.frameUs = seconds / static_cast<double>(frames) * 1e6;
    const long long steps = t.timed->steps - stepsBefore;
    w.stepUs = steps > 0 ? (t.timed->seconds - physicsBefore) / static_cast<double>(steps) * 1e6 : 0.0;
    w.looksPerKFrame = static_cast<double>(t.bot->GetStats().looks - looksBefore) * 1000.0 / static_cast<double>(frames);
    w.landings = t.Landings() - landingsBefore;
    w.allocsPerFrame = static_cast<double>(allocationCount.load() - allocationsBefore) / static_cast<double>(frames);
    w.rssMiB = ResidentMiB();
    return w;
}

// What else the window held: a frame costs more where the bot plans more.
void Report(benchmark::State& state, const std::string& at, const Window& w) {
    state.counters["step_us_" + at] = w.stepUs;
    state.counters["looks_per_kframe_" + at] = w.looksPerKFrame;
    state.counters["landings_in_" + at] = w.landings;
    // The physics step's own load: a growing world shows here first.
    state.counters["bodies_" + at] = w.bodies;
    state.counters["parked_" + at] = w.parked;
    state.counters["pairs_" + at] = w.pairs;
    state.counters["manifolds_" + at] = w.manifolds;
    state.counters["tree_leaves_" + at] = w.leaves;
    state.counters["tree_depth_" + at] = w.depth;
}

void BM_Soak(benchmark::State& state) {
    const char* env = std::getenv("UPSLING_SOAK_LANDINGS");
    const int landings = env ? std::max(START_LANDINGS + 1, std::atoi(env)) : 20000;
    const char* windowEnv = std::getenv("UPSLING_SOAK_WINDOW");
    const long long window = windowEnv ? std::max(60LL, std::atoll(windowEnv)) : DEFAULT_WINDOW;
    for (auto _ : state) {
        BotTower t;
        if (!t.ok) {
            state.SkipWithError("the game scene did not build");
            return;
        }
        const long long frameCap = static_cast<long long>(landings) * 60 * 60;  // a minute a landing at most
        long long frames = 0;
        while (t.Landings() < START_LANDINGS && frames++ < frameCap) t.app->Frame(FRAME);
        const Window start = Measure(t, window);
        const auto wall0 = std::chrono::steady_clock::now();
        long long played = 0;
        for (const int checkpoint : CHECKPOINTS) {
            if (checkpoint >= landings) break;
            while (t.Landings() < checkpoint && frames++ < frameCap) {
                t.app->Frame(FRAME);
                ++played;
            }
            const Window at = Measure(t, window);
            played += window;
            state.counters["frame_us_at_" + std::to_string(checkpoint)] = at.frameUs;
            Report(state, "at_" + std::to_string(checkpoint), at);
            state.counters["per_start_at_" + std::to_string(checkpoint)] = start.frameUs > 0.0 ? at.frameUs / start.frameUs : 0.0;
        }
        while (t.Landings() < landings && frames++ < frameCap) {
            t.app->Frame(FRAME);
            ++played;
        }
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
        const Window end = Measure(t, window);
        state.counters["landings"] = t.Landings();
        state.counters["deaths"] = t.Deaths();
        Report(state, "start", start);
        Report(state, "end", end);
        state.counters["start_frame_us"] = start.frameUs;
        state.counters["end_frame_us"] = end.frameUs;
        state.counters["end_per_start"] = start.frameUs > 0.0 ? end.frameUs / start.frameUs : 0.0;
        state.counters["start_rss_MiB"] = start.rssMiB;
        state.counters["end_rss_MiB"] = end.rssMiB;
        state.counters["end_allocs_per_frame"] = end.allocsPerFrame;
        state.counters["game_s_per_wall_s"] = wall > 0.0 ? static_cast<double>(played) * FRAME / wall : 0.0;
    }
}
BENCHMARK(BM_Soak)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
