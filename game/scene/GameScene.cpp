#include "game/scene/GameScene.h"

#include <algorithm>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/io/FileIO.h"
#include "engine/io/Paths.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/audio/AudioDevice.h"
#include "engine/physics/Physics.h"
#include "game/core/GameConfig.h"
#include "game/floors/FloorPicker.h"
#include "game/floors/FloorProvider.h"
#include "game/scene/FloorPrefabs.h"
#include "game/scene/GameSession.h"
#include "game/scene/SceneAssembly.h"
#include "game/storage/GeneralSettings.h"
#include "game/tools/CustomGUI.h"
#include "game/tools/PackValidator.h"
#include "engine/debug/DebugOverlay.h"
#include "game/visuals/Score.h"

namespace game {

namespace {
int DataError(const std::string& message) {
    engine::LogError("The game cannot start: {}", message);
    return 3;
}
}  // namespace

std::string SummaryJson(const RunSummary& s) {
    nlohmann::json j = {
        {"frames", s.frames}, {"seconds", s.seconds}, {"runs", s.runs},   {"floors", s.floors},
        {"level", s.level},   {"deaths", s.deaths},   {"score", s.score}, {"best", s.best},
        {"stage", s.stage},   {"gems", s.gems},       {"exit", s.exit},
    };
    return j.dump();
}

GameScene::GameScene() = default;

GameScene::~GameScene() {
    Shutdown();
    scene.reset();
    audio.reset();
    if (engine::PhysicsWorld::Current() == physics.get()) engine::PhysicsWorld::SetCurrent(nullptr);
    physics.reset();
    if (engine::PreferenceStore::Current() == prefs.get()) engine::PreferenceStore::SetCurrent(nullptr);
}

int GameScene::Build(const SceneOptions& options) {
    const auto prefsPath = std::filesystem::path(engine::Paths::PersistentDataPath()) / "prefs.sqlite";
    prefs = std::make_unique<engine::PreferenceStore>(prefsPath.string());
    engine::PreferenceStore::SetCurrent(prefs.get());

    // Scene data first: without it there is no game to build.
    std::string error;
    const std::optional<GameConfigValues> config = GameConfig::LoadSceneValues(error);
    if (!config) return DataError(error);
    const std::optional<PrefabSettings> loaded = LoadPrefabSettings(error);
    if (!loaded) return DataError(error);
    const PrefabSettings& settings = *loaded;

    if (options.audio) {
        audio = std::make_unique<engine::AudioDevice>(settings.audio.effectChannels);
        audio->Open();
    }
    physics = std::make_unique<engine::PhysicsWorld>();
    engine::PhysicsWorld::SetCurrent(physics.get());
    ConfigurePhysicsLayers(*physics, settings.play);
    scene = std::make_unique<engine::Scene>();
    const SceneParts parts = BuildGameScene(*scene, *config, settings, *physics, audio.get());
    if (!parts.picker->PacksLoaded()) return DataError(parts.picker->LoadError());
    tower = parts.tower;

    engine::Node& sessionNode = scene->CreateNode("GameSession");
    sessionNode.SetActive(false);
    session = &sessionNode.AddComponent<GameSession>();
    session->tower = tower;
    session->score = parts.score;
    session->theme = parts.theme;
    session->floorsLimit = options.floorsLimit;
    sessionNode.SetActive(true);
    return 0;
}

void GameScene::Attach(engine::Application& app) { app.SetPhysics(physics.get()); }

bool GameScene::QuitRequested() const { return session && session->Done(); }

std::string GameScene::SummaryLine(long long frames, const std::string& exit) const {
    RunSummary s = Summary();
    s.frames = frames;
    s.seconds = engine::Time::time;
    s.exit = exit;
    return SummaryJson(s);
}

RunSummary GameScene::Summary() const {
    RunSummary s;
    if (session) {
        s.runs = session->Runs();
        s.floors = session->Landings();
        s.level = session->HighestLevel();
        s.deaths = session->Deaths();
    }
    if (Score* score = Score::Instance()) s.score = score->ScoreValue();
    s.best = GeneralSettings::HighScore();
    s.stage = GeneralSettings::CurrentStage();
    s.gems = GeneralSettings::GemsCount();
    return s;
}

void GameScene::AttachOverlay(engine::DebugOverlay& overlay) {
    overlay.allowed = CustomDebug::Enable;
    // The registration point exists before components register.
    if (!CustomGUI::InstanceIfExist()) scene->CreateNode("CustomGUI").AddComponent<CustomGUI>();
    overlay.AddCallback([] {
        CustomGUI::needShowDebugGUI = true;
        CustomGUI::onDebugGUI.Raise();
    });
}

void GameScene::SavePreferences() {
    if (prefs && !prefs->Save()) engine::LogError("Preferences could not be saved");
}

void GameScene::Shutdown() {
    if (shutDown || !scene) return;
    shutDown = true;
    scene->BroadcastQuit();
    if (prefs && !prefs->Save()) engine::LogError("Preferences could not be saved at exit");
}

int RunValidatePacks(const std::vector<std::string>& files, std::ostream& out) {
    // The transition height the game would use, so a floor that would end a stage is caught.
    std::string error;
    const auto config = GameConfig::LoadSceneValues(error);
    const float transit =
        std::max(GameConfig::MIN_TRANSIT_FLOOR_HEIGHT, config ? config->TransitFloorHeight : 0.0f);
    return ValidatePacks(files, transit, out);
}

}  // namespace game
