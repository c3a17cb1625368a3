// The UI mesh of the game's own screens during bot play, per frame: kept
// between frames (only what changed is made again) against made anew every
// frame (the glyph source alternates between two equal ones, which makes the
// builder start over). The game frame itself runs outside the timing. Counts
// the frames that changed the mesh, the graphics made per frame and heap
// allocations per frame after warm-up (steady play must allocate nothing).
#include <benchmark/benchmark.h>

#include "bench/AllocationCounter.h"
#include "bench/BotTower.h"
#include "engine/ui/gl/UiMesh.h"

namespace {

using upsling_bench::BotTower;
using upsling_bench::FRAME;

// Glyph quads without an atlas: the layout and mesh work is the same.
struct PlainGlyphs final : engine::ui_gl::IGlyphSource {
    bool Glyph(std::uint32_t cp, engine::FontFace, engine::ui_gl::GlyphQuad& out) override {
        if (cp == ' ') return false;
        out = {engine::Vec2(0, 30), engine::Vec2(24, 30), engine::Vec2(0), engine::Vec2(0.02f), 40.0f};
        return true;
    }
};

void BM_UiMeshBotPlay(benchmark::State& state) {
    const bool kept = state.range(0) == 1;
    BotTower t;
    if (!t.ok) {
        state.SkipWithError("the game scene did not build");
        return;
    }
    PlainGlyphs glyphs[2];
    engine::ui_gl::UiMeshBuilder mesh;
    for (int i = 0; i < 240; ++i) {
        t.app->Frame(FRAME);
        mesh.Build(t.game.Scene(), &glyphs[kept ? 0 : i % 2], nullptr);
    }
    const std::uint64_t rebuildsBefore = mesh.Rebuilds(), madeBefore = mesh.GraphicsMade();
    long long allocations = 0, frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        t.app->Frame(FRAME);
        const long long before = allocationCount.load();
        state.ResumeTiming();
        benchmark::DoNotOptimize(mesh.Build(t.game.Scene(), &glyphs[kept ? 0 : frames % 2], nullptr));
        state.PauseTiming();
        allocations += allocationCount.load() - before;
        ++frames;
        state.ResumeTiming();
    }
    const auto perFrame = [&](double v) { return v / static_cast<double>(frames > 0 ? frames : 1); };
    state.counters["changed_frames"] = perFrame(static_cast<double>(mesh.Rebuilds() - rebuildsBefore));
    state.counters["made_per_frame"] = perFrame(static_cast<double>(mesh.GraphicsMade() - madeBefore));
    state.counters["quads"] = static_cast<double>(mesh.QuadCount());
    state.counters["allocs_per_frame"] = perFrame(static_cast<double>(allocations));
}
BENCHMARK(BM_UiMeshBotPlay)->ArgName("kept")->Arg(0)->Arg(1)->Iterations(3000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
