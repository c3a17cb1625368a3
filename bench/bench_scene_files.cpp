// Reading every settings file of assets/scene/ as the game does at start
// (target: under 5 ms together), beside a baseline that only parses the same
// texts with the same JSON library: the difference is the table reader's cost.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/io/FileIO.h"
#include "engine/io/Paths.h"
#include "game/core/GameConfig.h"
#include "game/scene/FloorPrefabs.h"
#include "game/scene/SceneFiles.h"

namespace {

// Files from disk, tables, ranges and rules: the start-up path.
void BM_LoadAllSceneFiles(benchmark::State& state) {
    engine::Paths::SetAssetsPath(UPSLING_BENCH_ASSETS);
    for (auto _ : state) {
        std::string error;
        auto config = game::GameConfig::LoadSceneValues(error);
        auto prefabs = game::LoadPrefabSettings(error);
        if (!config || !prefabs) {
            state.SkipWithError(error.c_str());
            return;
        }
        benchmark::DoNotOptimize(config);
        benchmark::DoNotOptimize(prefabs);
    }
    state.counters["files"] = static_cast<double>(game::SceneSettingsFiles().size());
}
BENCHMARK(BM_LoadAllSceneFiles)->Unit(benchmark::kMillisecond);

std::vector<std::string> SceneTexts() {
    std::vector<std::string> texts;
    for (const auto& f : game::SceneSettingsFiles()) {
        const auto path = std::filesystem::path(UPSLING_BENCH_ASSETS) / "scene" / f.name;
        texts.push_back(engine::FileIO::ReadText(path.string()).value_or(""));
    }
    return texts;
}

// The same texts, already in memory, through the table reader.
void BM_ReadAllSceneTexts(benchmark::State& state) {
    const std::vector<std::string> texts = SceneTexts();
    const auto& files = game::SceneSettingsFiles();
    for (auto _ : state) {
        for (std::size_t i = 0; i < files.size(); ++i) {
            std::string error;
            if (!files[i].read(texts[i], files[i].name, error)) {
                state.SkipWithError(error.c_str());
                return;
            }
        }
    }
}
BENCHMARK(BM_ReadAllSceneTexts)->Unit(benchmark::kMicrosecond);

// Baseline: parse only, no tables.
void BM_ParseAllSceneTextsBaseline(benchmark::State& state) {
    const std::vector<std::string> texts = SceneTexts();
    for (auto _ : state) {
        for (const std::string& text : texts) {
            nlohmann::json j = nlohmann::json::parse(text);
            benchmark::DoNotOptimize(j);
        }
    }
}
BENCHMARK(BM_ParseAllSceneTextsBaseline)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
