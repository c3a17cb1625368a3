/*
 * Checks how floor prefab settings load: once from the test assets directory, then from in-memory
 * text that holds one bad value per case. Both functions give a result that tests false on failure
 * and put the reason in an error string, which the assertions print when they fail.
 */
#include <gtest/gtest.h>

#include "engine/io/Paths.h"
#include "game/scene/FloorPrefabs.h"

namespace game {
namespace {

TEST(FloorPrefabSettingsTest, ShippedFileLoadsWithATutorialObstacle) {
    const std::string assets = engine::Paths::AssetsPath();
    engine::Paths::SetAssetsPath(UPSLING_TEST_ASSETS);
    std::string error;
    const auto s = LoadFloorPrefabSettings(error);
    // Restored before the first ASSERT, because a fatal assertion leaves the test at once and
    // would keep the changed global path in place for later tests.
    engine::Paths::SetAssetsPath(assets);
    ASSERT_TRUE(s) << error;
    EXPECT_FALSE(IsEmpty(s->tutorialObstacle));
    EXPECT_GT(s->randomFloorHeight, 0.0f);
}

TEST(FloorPrefabSettingsTest, RejectsBadValuesNamingFileAndField) {
    struct Case { const char* text; const char* field; const char* reason; };
    const Case cases[] = {
        {R"({"randomFloorHeight": 0})", "randomFloorHeight", "expected a number in (0, 100], got 0"},
        {R"({"randomFloorHeight": "tall"})", "randomFloorHeight", "expected a number"},
        {R"({"prefillViews": 1.5})", "prefillViews", "expected an integer"},
        {R"({"prefillMovers": -1})", "prefillMovers", "expected an integer in [0, 10000], got -1"},
        {R"({"tutorialObstacle": {"patrolData": {"wp": [{"x": 0, "y": 2}]}}})", "tutorialObstacle", "no view"},
        {R"({"tutorialObstacle": {"patrolData": {"wp": [{"x": 0, "y": 2}, {"x": 1, "y": 2}], "vel": [0]},
                                  "view": {"size": {"x": 1, "y": 1, "z": 1}}}})",
         "tutorialObstacle.patrolData.vel[0]", "speed 0"},
        {R"([1])", "(top level)", "expected an object"},
        {R"({"prefillFloors": )", "(text)", "parse error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        EXPECT_FALSE(ReadFloorPrefabSettings(c.text, "floors.json", error));
        // Searching backwards from position 0 can match only at index 0, so this is a prefix test:
        // the message must begin like "floors.json: prefillViews:".
        EXPECT_EQ(error.rfind(std::string("floors.json: ") + c.field + ":", 0), 0u) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace game
