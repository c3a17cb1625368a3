#include "game/scene/GameScene.h"

#include <algorithm>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/io/FileIO.h"
#include "engine/io/Paths.h"
#include "engine/storage/PreferenceStore.h"
#include "game/storage/GeneralSettings.h"
#include "game/tools/PackValidator.h"

namespace game {

std::string SummaryJson(const RunSummary& s) {
    nlohmann::json j = {
        {"frames", s.frames}, {"seconds", s.seconds}, {"score", s.score}, {"best", s.best}, {"floors", s.floors},
        {"deaths", s.deaths}, {"stage", s.stage},     {"gems", s.gems},   {"exit", s.exit},
    };
    return j.dump();
}

GameScene::GameScene() = default;

GameScene::~GameScene() {
    Shutdown();
    scene.reset();
    if (engine::PreferenceStore::Current() == prefs.get()) engine::PreferenceStore::SetCurrent(nullptr);
}

int GameScene::Build() {
    const auto prefsPath = std::filesystem::path(engine::Paths::PersistentDataPath()) / "prefs.sqlite";
    prefs = std::make_unique<engine::PreferenceStore>(prefsPath.string());
    engine::PreferenceStore::SetCurrent(prefs.get());
    scene = std::make_unique<engine::Scene>();
    scene->CreateNode("Game");
    return 0;
}

RunSummary GameScene::Summary() const {
    RunSummary s;
    s.best = GeneralSettings::HighScore();
    s.stage = GeneralSettings::CurrentStage();
    s.gems = GeneralSettings::GemsCount();
    return s;
}

void GameScene::Shutdown() {
    if (shutDown || !scene) return;
    shutDown = true;
    scene->BroadcastQuit();
    if (prefs && !prefs->Save()) engine::LogError("Preferences could not be saved at exit");
}

int RunValidatePacks(const std::vector<std::string>& files, std::ostream& out) {
    return ValidatePacks(files, 16.0f, out);
}

}  // namespace game
