/*
 * Loads the game's scene settings once and then builds playtest scenes from them through the same
 * BuildGameScene assembly. Load has to succeed before the other methods reflect the files; until
 * then they work from default-constructed values. Build is const and leaves the loaded settings as
 * they are, so one builder can serve many runs.
 */
#include "game/scene/PlaytestScenes.h"

#include <algorithm>

#include "game/core/GameConfig.h"
#include "game/floors/FloorProvider.h"
#include "game/scene/FloorPrefabs.h"
#include "game/scene/PlayPrefabs.h"
#include "game/scene/SceneAssembly.h"

namespace game {
namespace {

class GamePlaytestScenes final : public PlaytestSceneBuilder {
public:
    // Everything is read into locals first and stored only when all four loads succeed. A failure
    // therefore leaves the earlier settings whole, with error coming from the first load that
    // failed.
    bool Load(std::string& error) override {
        const auto loadedConfig = GameConfig::LoadSceneValues(error);
        if (!loadedConfig) return false;
        const auto play = LoadPlayPrefabSettings(error);
        if (!play) return false;
        const auto obstacles = LoadObstaclePrefabSettings(error);
        if (!obstacles) return false;
        const auto floors = LoadFloorPrefabSettings(error);
        if (!floors) return false;
        config = *loadedConfig;
        settings.play = *play;
        settings.obstacles = *obstacles;
        settings.floors = *floors;
        // Only the floors of one run are ever live.
        settings.floors.prefillFloors = 0;
        return true;
    }

    float TransitFloorHeight() const override {
        return FloorProvider::TransitHeightFor(config.TransitFloorHeight);
    }

    void ConfigurePhysics(engine::PhysicsWorld& world) const override { ConfigurePhysicsLayers(world, settings.play); }

    PlaytestScene Build(engine::Scene& scene, engine::PhysicsWorld& world) const override {
        const SceneParts parts = BuildGameScene(scene, config, settings, world);
        return {parts.tower, parts.floorManager, parts.ball, parts.provider, parts.score};
    }

private:
    GameConfigValues config;
    PrefabSettings settings;
};

}  // namespace

std::shared_ptr<PlaytestSceneBuilder> MakePlaytestScenes() { return std::make_shared<GamePlaytestScenes>(); }

}  // namespace game
