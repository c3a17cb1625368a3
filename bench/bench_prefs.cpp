// Costs of the preference store: a read (served from memory) and a Save of a
// few changed keys (one SQLite transaction on a real file).

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include <benchmark/benchmark.h>

#include "engine/storage/PreferenceStore.h"

namespace {

std::vector<std::string> Keys(int count) {
    std::vector<std::string> keys;
    for (int i = 0; i < count; ++i) keys.push_back("key_" + std::to_string(i));
    return keys;
}

void BM_GetInt(benchmark::State& state) {
    auto store = engine::PreferenceStore::OpenInMemory();
    const auto keys = Keys(64);
    // Every key is given a value first, so the reads below find a stored entry and not the -1
    // default.
    for (std::size_t i = 0; i < keys.size(); ++i) store.SetInt(keys[i], static_cast<int>(i));
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.GetInt(keys[i], -1));
        // Walks the keys in turn, going from index 63 back to 0.
        i = (i + 1) % keys.size();
    }
}
BENCHMARK(BM_GetInt);

void BM_SaveChangedKeys(benchmark::State& state) {
    // The process id keeps runs going on at the same time out of each other's files.
    const auto dir = std::filesystem::temp_directory_path() / ("upsling-bench-prefs-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    {
        // The enclosing block destroys the store before its directory is removed.
        engine::PreferenceStore store((dir / "prefs.sqlite").string());
        const auto keys = Keys(static_cast<int>(state.range(0)));
        int value = 0;
        for (auto _ : state) {
            // The value keeps rising across iterations, so every save has real changes: with 16
            // keys, key_0 gets 1, then 17.
            for (const auto& key : keys) store.SetInt(key, ++value);
            if (!store.Save()) state.SkipWithError("save failed");
        }
        // Items are keys, so the 1 and 16 key runs compare per key.
        state.SetItemsProcessed(state.iterations() * state.range(0));
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SaveChangedKeys)->Arg(1)->Arg(16)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
