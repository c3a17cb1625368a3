/*
 * Checks that obstacle settings reach the objects built from them and that bad settings text is
 * refused with a usable message. The first test goes the whole way: an edited play.json on disk,
 * through LoadPrefabSettings, to the layer of the colliders in the built views. The other two hand
 * text straight to ReadObstaclePrefabSettings, where an empty result means refusal and the error
 * string explains it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/EngineContext.h"
#include "engine/io/Paths.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Scene.h"
#include "game/play/Ball.h"
#include "game/scene/FloorPrefabs.h"
#include "game/scene/ObstaclePrefabs.h"
#include "game/scene/PlayPrefabs.h"
#include "tests/app/RunUpsling.h"

namespace game {
namespace {

// The layer is play.json's; a scene that forgot to copy it would build
// obstacles the ball flies through. The shipped layer is also the default,
// so the copy shows only with play.json naming another one.
TEST(ObstaclePrefabSettingsTest, ObstaclesSitOnTheLayerPlayJsonGivesTheBall) {
    constexpr int LAYER = 20;  // free in play.json, unlike the default (Ball::OBSTACLE_LAYER)
    // If either default became 20, the test would pass even with the layer not copied, so it stops
    // here instead.
    ASSERT_NE(LAYER, Ball::OBSTACLE_LAYER);
    ASSERT_NE(LAYER, PlayPrefabSettings().obstacleLayer);
    // Declared before context and so destroyed after it: the assets path is put back before this
    // object goes.
    const upsling_test::TempDir assets;
    std::filesystem::copy(UPSLING_TEST_ASSETS, assets.path, std::filesystem::copy_options::recursive);
    const std::filesystem::path play = assets.path / "scene" / PlayPrefabSettings::FILE_NAME;
    auto json = nlohmann::json::parse(std::ifstream(play));
    json["obstacleLayer"] = LAYER;
    // Both streams are temporaries closed at the end of their statements, so reading is over
    // before the file is opened for writing, and the new text is on disk before the settings are
    // loaded.
    std::ofstream(play) << json.dump(2);

    engine::EngineContext context;  // puts the assets folder back
    engine::Paths::SetAssetsPath(assets.path.string());
    std::string error;
    const auto settings = LoadPrefabSettings(error);
    ASSERT_TRUE(settings) << error;
    EXPECT_GT(settings->obstacles.pulseUpDuration, 0.0f);
    engine::Scene scene;
    const Ball& ball = MakeBall(scene.CreateNode("Play"), settings->play);
    ASSERT_EQ(ball.obstacleLayer, LAYER);
    for (engine::Node* view : {&MakeSphereView(scene.CreateNode("Spheres"), settings->obstacles),
                               &MakeCubeView(scene.CreateNode("Cubes"), settings->obstacles)}) {
        const auto* collider = view->GetComponentInChildren<engine::Collider>(true);
        ASSERT_NE(collider, nullptr) << view->Name();
        // The layer is read from the node that holds the collider, which may be a child of the
        // view.
        EXPECT_EQ(collider->GetNode().Layer(), LAYER) << view->Name();
    }
}

TEST(ObstaclePrefabSettingsTest, ReadsValuesAndKeepsDefaultsForMissingKeys) {
    std::string error;
    const auto s = ReadObstaclePrefabSettings(R"({"pulseUpDuration": 0.3, "gemColor": [1, 0, 0.5, 1], "extra": 1})",
                                              "obstacles.json", error);
    ASSERT_TRUE(s) << error;
    EXPECT_FLOAT_EQ(s->pulseUpDuration, 0.3f);
    EXPECT_EQ(s->gemColor, engine::Color(1, 0, 0.5f, 1));
    EXPECT_FLOAT_EQ(s->deactivateDuration, ObstaclePrefabSettings{}.deactivateDuration);
}

TEST(ObstaclePrefabSettingsTest, RejectsBadValuesNamingFileAndField) {
    struct Case { const char* text; const char* field; const char* reason; };
    // Bounds differ by field: 0 would pass for deactivateDuration, in [0, 60], but fails for
    // sphereColliderRadius, in (0, 100]. Where there is no key to name, the field is "(top level)"
    // or "(text)".
    const Case cases[] = {
        {R"({"pulseUpDuration": "fast"})", "pulseUpDuration", "expected a number"},
        {R"({"deactivateDuration": -1})", "deactivateDuration", "expected a number in [0, 60], got -1"},
        {R"({"sphereColliderRadius": 0})", "sphereColliderRadius", "expected a number in (0, 100], got 0"},
        {R"({"gemRotateSpeed": true})", "gemRotateSpeed", "expected a number, got boolean"},
        {R"({"gemColor": [1, 1, 1]})", "gemColor", "got an array of 3"},
        {R"({"gemColor": [1, 1, 2, 1]})", "gemColor[2]", "expected a number in [0, 1], got 2"},
        {R"({"gemBobDuration": 1e39})", "gemBobDuration", "not finite"},  // beyond float
        {R"([1, 2])", "(top level)", "expected an object"},
        {R"({"pulseUpDuration": )", "(text)", "parse"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Fresh for each case, so a message left by an earlier one cannot satisfy the searches
        // below.
        std::string error;
        EXPECT_FALSE(ReadObstaclePrefabSettings(c.text, "scene/obstacles.json", error));
        EXPECT_NE(error.find("scene/obstacles.json: "), std::string::npos) << error;
        EXPECT_NE(error.find(c.field), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace game
