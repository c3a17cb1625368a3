#pragma once
// Helpers for the service tests: a fresh install (temp prefs and data
// folder), a fake platform, and reading back an analytics file.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/platform/FakePlatform.h"
#include "engine/scene/Scene.h"
#include "game/util/SingletonComponent.h"
#include "tests/game/storage/StorageFixture.h"

namespace upsling_test {

// Every line of the file parsed as JSON; a line that does not parse fails the test.
inline std::vector<nlohmann::json> ReadJsonLines(const std::filesystem::path& path) {
    std::vector<nlohmann::json> lines;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        EXPECT_FALSE(j.is_discarded()) << path << ": torn or invalid line: " << line;
        lines.push_back(std::move(j));
    }
    return lines;
}

// The event names of the lines, in order, leaving the services' own lines out.
inline std::vector<std::string> EventNames(const std::vector<nlohmann::json>& lines) {
    std::vector<std::string> names;
    for (const auto& j : lines) {
        if (j.value("kind", "") == "event") names.push_back(j.value("event", ""));
    }
    return names;
}

class ServicesFixture : public StorageFixture {
protected:
    void SetUp() override {
        StorageFixture::SetUp();
        // The managers reach the store through this scene: it must carry the
        // test's store, or they fall back to one kept in memory for the whole
        // process and tests leak into each other.
        scene->SetServices({.prefs = store.get()});
    }
    void TearDown() override {
        scene.reset();
        StorageFixture::TearDown();
    }
    std::filesystem::path AnalyticsDir() const { return temp.Dir() / "analytics"; }
    std::filesystem::path AnalyticsFile(const std::string& service) const {
        return AnalyticsDir() / (service + ".jsonl");
    }

    engine::FakePlatformServices platform;
    std::unique_ptr<engine::Scene> scene = std::make_unique<engine::Scene>();
};

}  // namespace upsling_test
