#include <gtest/gtest.h>

#include <string>

#include "engine/io/Paths.h"
#include "game/scene/ObstaclePrefabs.h"

namespace game {
namespace {

TEST(ObstaclePrefabSettingsTest, ShippedFileLoads) {
    const std::string previous = engine::Paths::AssetsPath();
    engine::Paths::SetAssetsPath(UPSLING_TEST_ASSETS);
    std::string error;
    const auto settings = LoadObstaclePrefabSettings(error);
    engine::Paths::SetAssetsPath(previous);
    ASSERT_TRUE(settings) << error;
    EXPECT_EQ(settings->obstacleLayer, 10);
    EXPECT_GT(settings->pulseUpDuration, 0.0f);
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
        std::string error;
        EXPECT_FALSE(ReadObstaclePrefabSettings(c.text, "scene/obstacles.json", error));
        EXPECT_NE(error.find("scene/obstacles.json: "), std::string::npos) << error;
        EXPECT_NE(error.find(c.field), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace game
