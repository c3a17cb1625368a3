// Pack loading: the three shipped packs as the game loads them at start
// (target: under 20 ms together), and raw parsing throughput on a large
// generated pack (target: at least 30 MB/s).

#include <benchmark/benchmark.h>

#include <string>

#include "engine/io/Paths.h"
#include "game/floors/FileHelper.h"
#include "game/floors/PackJson.h"

namespace {

void BM_LoadShippedPacks(benchmark::State& state) {
    engine::Paths::SetAssetsPath(UPSLING_BENCH_ASSETS);
    int floors = 0;
    for (auto _ : state) {
        // Zeroed on each pass so the counter reports the floors of one load of all three packs,
        // however many iterations run.
        floors = 0;
        for (const char* name : {"easyPack.txt", "mediumPack.txt", "hardPack.txt"}) {
            auto pack = game::FileHelper::LoadPack(name);
            if (!pack) {
                state.SkipWithError("a shipped pack did not load");
                return;
            }
            floors += pack->FloorCount();
            benchmark::DoNotOptimize(pack);
        }
    }
    state.counters["floors"] = floors;
}
BENCHMARK(BM_LoadShippedPacks)->Unit(benchmark::kMillisecond);

// 10,000 floors cycling through the shipped ones, written by our own writer.
const std::string& LargePackText() {
    // Built on the first call and kept for the life of the process. Both callers fetch it before
    // their timed loop, so generating the text is never part of a measurement.
    static const std::string text = [] {
        engine::Paths::SetAssetsPath(UPSLING_BENCH_ASSETS);
        game::FloorsPack source;
        for (const char* name : {"easyPack.txt", "mediumPack.txt", "hardPack.txt"}) {
            // A pack that fails to load or has no floors is passed over, so the generated text
            // then cycles through fewer floors.
            if (auto pack = game::FileHelper::LoadPack(name); pack && pack->floors)
                for (const auto& f : *pack->floors) source.AddLevel(f);
        }
        game::FloorsPack large;
        // The count check also guards the modulo below: with no source floors the loop never runs,
        // and an empty pack is written.
        for (int i = 0; i < 10000 && source.FloorCount() > 0; ++i) {
            // Copies the floor out, so the new id does not touch the source entry. With 75 source
            // floors, i = 80 takes floor 5 and gives it id 80.
            game::FloorData floor = *(*source.floors)[static_cast<std::size_t>(i % source.FloorCount())];
            floor.id = i;
            large.AddLevel(std::move(floor));
        }
        return game::PackJson::Write(large);
    }();
    return text;
}

void BM_ParseLargePack(benchmark::State& state) {
    const std::string& text = LargePackText();
    for (auto _ : state) {
        auto result = game::PackJson::Read(text);
        // A pack that reads with reported problems also ends the run, so the throughput stands for
        // clean input only.
        if (!result.pack || !result.problems.empty()) {
            state.SkipWithError("the generated pack did not read cleanly");
            return;
        }
        benchmark::DoNotOptimize(result);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    state.counters["text_MB"] = static_cast<double>(text.size()) / 1e6;
}
BENCHMARK(BM_ParseLargePack)->Unit(benchmark::kMillisecond);

void BM_WriteLargePack(benchmark::State& state) {
    // Parsed ahead of the loop, so only the writing is timed.
    const auto pack = game::PackJson::Read(LargePackText()).pack;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = game::PackJson::Write(*pack);
        // Each iteration writes the same unchanged pack, so the last size can stand for all of
        // them in the byte total below.
        bytes = text.size();
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}
BENCHMARK(BM_WriteLargePack)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
