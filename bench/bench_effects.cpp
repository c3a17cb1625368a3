// The game effects on the real scene: the frame with the most effects at
// once (landing burst, "+5" label, praise slide and stage banner started in
// it, plus those of earlier landings still running) against the same tower
// frame without them, and heap allocations in effect frames after warm-up
// (a check: any fails the benchmark).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "bench/AllocationCounter.h"
#include "engine/core/Application.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/io/Paths.h"
#include "engine/scene/Node.h"
#include "game/core/Tower.h"
#include "game/play/Ball.h"
#include "game/scene/GameScene.h"
#include "game/visuals/GameFX.h"
#include "bench/ScratchDir.h"

namespace {

constexpr float FRAME = engine::Application::HEADLESS_FRAME_TIME;

struct Tower {
    Tower() {
        engine::Time::Reset();
        engine::Paths::SetAssetsPath(UPSLING_BENCH_ASSETS);
        engine::Paths::SetPersistentDataPath(dataDir.path.string());
        engine::Random::SeedGlobal(7);
        // As the headless game builds it: the remote values land in the first
        // frames, not in a measured one at the fetch worker's whim.
        game::SceneOptions options;
        options.settleRemoteFetch = true;
        ok = game.Build(options) == 0;
        if (!ok) return;
        app = std::make_unique<engine::Application>(game.Scene());
        fx = game::GameFX::Instance(game.Scene());
        for (int i = 0; i < 120; ++i) app->Frame(FRAME);
    }
    ~Tower() { app.reset(); }
    engine::Vec3 BallPosition() const {
        game::Tower* t = game.GetTower();
        return t && t->ball ? t->ball->GetNode().Position() : engine::Vec3(0.0f);
    }
    // Everything a risky landing at a stage end starts in one frame.
    void Landing(int stage) {
        const engine::Vec3 p = BallPosition();
        fx->NextFloor(p);
        fx->ShowExtraBonus(5, p);
        fx->SwipeRandomText();
        fx->SwipeStage(stage);
    }
    upsling_bench::ScratchDir dataDir{"upsling-bench-fx-"};
    game::GameScene game;
    std::unique_ptr<engine::Application> app;
    game::GameFX* fx = nullptr;
    bool ok = false;
};

// Landings every 20 frames, as fast as a player could make them: each
// measured frame is the landing frame itself, with the earlier effects still
// playing. The frames between landings run untimed.
void Frames(benchmark::State& state, bool withEffects) {
    Tower t;
    if (!t.ok || !t.fx) {
        state.SkipWithError("the scene did not build");
        return;
    }
    for (int i = 0; i < 400; ++i) {  // warm: every pool and burst has been used
        if (withEffects && i % 20 == 0) t.Landing(i);
        t.app->Frame(FRAME);
    }
    long long allocations = 0;
    long long frames = 0;
    int stage = 2;
    // The frame's own thread: the shop's pictures may still be drawn on a
    // worker, which is no effect's doing.
    for (auto _ : state) {
        const long long before = threadAllocationCount;
        if (withEffects) t.Landing(stage++);
        t.app->Frame(FRAME);
        allocations += threadAllocationCount - before;
        ++frames;
        state.PauseTiming();
        for (int i = 0; i < 19; ++i) t.app->Frame(FRAME);
        state.ResumeTiming();
    }
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    if (withEffects && allocations != 0) state.SkipWithError("effect frames allocated");
}

void BM_TowerFrame(benchmark::State& state) { Frames(state, false); }
void BM_TowerFrameWithMostEffects(benchmark::State& state) { Frames(state, true); }
BENCHMARK(BM_TowerFrame)->Unit(benchmark::kMicrosecond)->Iterations(2000);
BENCHMARK(BM_TowerFrameWithMostEffects)->Unit(benchmark::kMicrosecond)->Iterations(2000);

}  // namespace

BENCHMARK_MAIN();
