/*
 * Checks how the play settings are read from JSON and how their layer numbers become collision
 * rules. The shipped file goes through LoadPlayPrefabSettings, which depends on the global assets
 * path, while small inline texts go straight to ReadPlayPrefabSettings. Both return an empty
 * optional and fill an error string on failure.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/io/Paths.h"
#include "engine/physics/Physics.h"
#include "game/scene/PlayPrefabs.h"

namespace {

TEST(PlaySettings, ShippedFileLoadsAndKeepsTheShotStraight) {
    const std::string previous = engine::Paths::AssetsPath();
    engine::Paths::SetAssetsPath(UPSLING_TEST_ASSETS);
    std::string error;
    const auto settings = game::LoadPlayPrefabSettings(error);
    // Restored before the fatal assertion, which would leave the test early and keep the changed
    // path for later tests.
    engine::Paths::SetAssetsPath(previous);
    ASSERT_TRUE(settings.has_value()) << error;
    EXPECT_FALSE(settings->ballUseGravity);
    EXPECT_EQ(settings->ballDrag, 0.0f);
    EXPECT_GT(settings->nearMissRadius, settings->ballRadius);
}

TEST(PlaySettings, BadValuesAreRejectedNamingFileAndField) {
    struct Case {
        const char* text;
        const char* field;
    };
    // Covers wrong types, ranges, array lengths and broken JSON. For example, 1e39 is valid JSON
    // but exceeds the largest float, and layer 32 is one past the last layer, 31. Array errors
    // name the element, as in trailColor[2].
    const Case cases[] = {
        {R"({"ballRadius": "big"})", "ballRadius"},
        {R"({"ballRadius": 0})", "ballRadius"},
        {R"({"ballMass": 1e39})", "ballMass"},
        {R"({"ballUseGravity": 1})", "ballUseGravity"},
        {R"({"slingLayer": 32})", "slingLayer"},
        {R"({"slingLayer": 1.5})", "slingLayer"},
        {R"({"trailColor": [1, 1, 1]})", "trailColor"},
        {R"({"trailColor": [1, 1, 2, 1]})", "trailColor[2]"},
        {R"({"arrowOffset": [0, "a", 0]})", "arrowOffset[1]"},
        {R"({"explodeBallsCount": -1})", "explodeBallsCount"},
        {R"({"fragmentScaleFrom": 0.5, "fragmentScaleTo": 0.2})", "fragmentScaleTo"},
        {R"({"nearMissLayer": 8})", "nearMissLayer"},
        {R"([1, 2])", "(top level)"},
        {R"({"ballRadius": )", "(text)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        EXPECT_FALSE(game::ReadPlayPrefabSettings(c.text, "play.json", error).has_value());
        // rfind with position 0 can match only at the start, so the message must begin with file
        // and field, as in "play.json: ballRadius:".
        EXPECT_EQ(error.rfind(std::string("play.json: ") + c.field + ":", 0), 0u) << error;
    }
    std::string error;
    // An unknown key is ignored and an absent one keeps its default, so partial files stay
    // loadable.
    const auto partial = game::ReadPlayPrefabSettings(R"({"ballRadius": 0.4, "someday": true})", "play.json", error);
    ASSERT_TRUE(partial.has_value()) << error;
    EXPECT_FLOAT_EQ(partial->ballRadius, 0.4f);
    EXPECT_FLOAT_EQ(partial->nearMissRadius, game::PlayPrefabSettings{}.nearMissRadius);
}

TEST(PlaySettings, LayersLetSlingsAndDeathZonesMeetOnlyTheBallAndTheZoneOnlyObstacles) {
    engine::PhysicsWorld world;
    const game::PlayPrefabSettings s;
    game::ConfigurePhysicsLayers(world, s);
    // Going through all 32 layers also proves the absence of unwanted pairs. Fragments may collide
    // only with each other.
    for (int layer = 0; layer < 32; ++layer) {
        SCOPED_TRACE(layer);
        EXPECT_EQ(world.LayersCollide(s.slingLayer, layer), layer == s.ballLayer);
        EXPECT_EQ(world.LayersCollide(s.nearMissLayer, layer), layer == s.obstacleLayer);
        EXPECT_EQ(world.LayersCollide(s.fragmentLayer, layer), layer == s.fragmentLayer);
        EXPECT_EQ(world.LayersCollide(s.deathZoneLayer, layer), layer == s.ballLayer);
    }
    EXPECT_TRUE(world.LayersCollide(s.ballLayer, s.obstacleLayer));
}

}  // namespace
