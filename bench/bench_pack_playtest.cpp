// validate-packs --play on the three shipped packs: every floor played by the
// auto-player, 8 attempts each, as the command runs it (target: under 60 s
// for all three). Also the cost of one attempt on an open floor.

#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/io/Paths.h"
#include "game/floors/PackJson.h"
#include "game/scene/PlaytestScenes.h"
#include "game/tools/PackPlaytest.h"

namespace {

const std::string RESOURCES = std::string(UPSLING_BENCH_ASSETS) + "/resources/";

void BM_PlaytestShippedPacks(benchmark::State& state) {
    engine::Paths::SetAssetsPath(UPSLING_BENCH_ASSETS);
    game::PackPlaytestOptions options;
    options.json = true;
    int code = 0;
    for (auto _ : state) {
        // A fresh stream each iteration keeps the JSON report in memory, apart from the
        // benchmark's own output.
        std::ostringstream out;
        code = game::RunPackPlaytest(game::MakePlaytestScenes(),
            {RESOURCES + "easyPack.txt", RESOURCES + "mediumPack.txt", RESOURCES + "hardPack.txt"}, options, out);
        benchmark::DoNotOptimize(out);
    }
    // Only reported: a non-zero code shows up in this counter and does not stop the benchmark.
    state.counters["exit"] = code;
    // Worked out from the options, not counted during the run: 8 attempts give 600.
    state.counters["attempts"] = 75 * options.attempts;
}
BENCHMARK(BM_PlaytestShippedPacks)->Unit(benchmark::kSecond)->Iterations(1);

void BM_OneAttemptOnAnOpenFloor(benchmark::State& state) {
    engine::Paths::SetAssetsPath(UPSLING_BENCH_ASSETS);
    game::PackPlaytest playtest(game::MakePlaytestScenes());
    std::string error;
    // Loading happens before the timed loop, so the result covers only the attempts.
    if (!playtest.Load(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    const auto read = game::PackJson::Read(R"({"floors": [{"name": "Open", "height": 6}]})");
    // Needs the literal above to parse and hold at least one floor, since both pointers are
    // dereferenced unchecked.
    const game::FloorData floor = *(*read.pack->floors)[0];
    game::PackPlaytestOptions options;
    // A zero maximum keeps any start delay out of the measured time.
    options.maxStartDelaySeconds = 0.0f;
    unsigned long long seed = 1;
    for (auto _ : state) {
        // Seeds run 1, 2, 3 and on, so the mean covers differing attempts and repeats from run to
        // run.
        const game::AttemptResult a = playtest.PlayFloor(floor, seed++, options);
        if (a.outcome != game::AttemptOutcome::Passed) {
            state.SkipWithError("the open floor was not passed");
            return;
        }
    }
}
BENCHMARK(BM_OneAttemptOnAnOpenFloor)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
