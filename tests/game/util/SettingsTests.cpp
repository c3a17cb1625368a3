// The scene files' one reader: the spellings every file accepts, and one row
// per range rule of the loaders (file, text, expected message).

#include "game/util/Settings.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "game/scene/PlayPrefabs.h"
#include "game/scene/SceneFiles.h"
#include "game/visuals/VisualSettings.h"

namespace game {
namespace {

// Reads text as the game reads the named scene file.
std::string ReadAs(const std::string& file, const std::string& text) {
    // Finds the reader by the file's name and runs it. An empty result means the text was
    // accepted; otherwise the result is the reader's own message.
    for (const SceneSettingsFile& f : SceneSettingsFiles()) {
        if (file != f.name) continue;
        std::string error;
        return f.read(text, file, error) ? std::string() : error;
    }
    // An unlisted name has to fail here, because the empty string returned below would otherwise
    // pass for a successful read.
    ADD_FAILURE() << "no scene file " << file;
    return {};
}

// One refused text together with the message it must produce. The strings are literals, so the
// pointers stay valid for as long as the suite needs them.
struct RangeCase {
    // Becomes the test's suffix, so it must be unique among the rows and hold only letters, digits
    // and underscores, as GoogleTest requires.
    const char* name;
    const char* file;
    const char* text;
    const char* message;  // the whole message
};

class LoaderRanges : public ::testing::TestWithParam<RangeCase> {};

// Compares the whole message, so a change to a range, a default it quotes or the wording breaks
// the matching row.
TEST_P(LoaderRanges, RefuseTheFileWithKeyRangeAndValue) {
    engine::LogCapture log;
    EXPECT_EQ(ReadAs(GetParam().file, GetParam().text), GetParam().message);
}

// Each row sets only the keys it needs and the rest keep their defaults, so rules between two keys
// also work against a default: MaxShootForce 10 alone is refused because MinShootForce is 15. A
// clash may therefore be reported on a key the text never mentions, as when ballLayer 13 meets the
// default deathZoneLayer. A round bracket in a message excludes its end, so 0 fails (0, 100] but
// would pass [0, 1]. The lambda at the end takes each test's name from its row.
INSTANTIATE_TEST_SUITE_P(
    Rules, LoaderRanges,
    ::testing::Values(
        // No shot is ever possible, and a --floors run never ends.
        RangeCase{"AimRadiusZero", "game_config.json", R"({"AimRadius": 0})",
                  "game_config.json: AimRadius: expected a number in (0, 100], got 0"},
        RangeCase{"AimRadiusNegative", "game_config.json", R"({"AimRadius": -1})",
                  "game_config.json: AimRadius: expected a number in (0, 100], got -1"},
        // Every pull would cancel.
        RangeCase{"TensionAboveOne", "game_config.json", R"({"MinShootTension": 1.5})",
                  "game_config.json: MinShootTension: expected a number in (0, 1], got 1.5"},
        RangeCase{"MaxForceBelowMin", "game_config.json", R"({"MinShootForce": 20, "MaxShootForce": 10})",
                  "game_config.json: MaxShootForce: expected at least MinShootForce (20), got 10"},
        RangeCase{"MaxForceBelowDefaultMin", "game_config.json", R"({"MaxShootForce": 10})",
                  "game_config.json: MaxShootForce: expected at least MinShootForce (15), got 10"},
        RangeCase{"IdleTimeZero", "game_config.json", R"({"maxIdleTime": 0})",
                  "game_config.json: maxIdleTime: expected a number in (0, 3600], got 0"},
        RangeCase{"IdleTimeBelowPulse", "game_config.json", R"({"maxIdleTime": 2, "pulseIdleTime": 2.5})",
                  "game_config.json: maxIdleTime: expected above pulseIdleTime (2.5), got 2"},
        RangeCase{"IdleTimeEqualsPulse", "game_config.json", R"({"maxIdleTime": 2.5})",
                  "game_config.json: maxIdleTime: expected above pulseIdleTime (2.5), got 2.5"},
        RangeCase{"ChanceAboveOne", "game_config.json", R"({"GemPlacementChance": 1.01})",
                  "game_config.json: GemPlacementChance: expected a number in [0, 1], got 1.01"},
        RangeCase{"NegativeGems", "game_config.json", R"({"GiftGemsAmount": -5})",
                  "game_config.json: GiftGemsAmount: expected an integer in [0, 1000000], got -5"},
        RangeCase{"ZeroPulseInterval", "game_config.json", R"({"deathPulseIntervals": [1, 0]})",
                  "game_config.json: deathPulseIntervals[1]: expected a number in (0, 60], got 0"},
        RangeCase{"NoPulseIntervals", "game_config.json", R"({"deathPulseIntervals": []})",
                  "game_config.json: deathPulseIntervals: expected at least 1 entry, got 0"},
        RangeCase{"ZeroSpinAxis", "game_config.json", R"({"NormalRotationAxes": [0, 0, 0]})",
                  "game_config.json: NormalRotationAxes: expected a direction, got (0, 0, 0)"},
        RangeCase{"BeyondFloat", "game_config.json", R"({"SpeedStep": 1e39})",
                  "game_config.json: SpeedStep: the number is not finite"},
        // The ball would meet only what death zones meet, and never land.
        RangeCase{"BallOnTheDeathZoneLayer", "play.json", R"({"ballLayer": 13})",
                  "play.json: deathZoneLayer: expected a layer of its own, got 13 (also ballLayer)"},
        RangeCase{"SlingOnTheObstacleLayer", "play.json", R"({"slingLayer": 10})",
                  "play.json: slingLayer: expected a layer of its own, got 10 (also obstacleLayer)"},
        RangeCase{"LayerZero", "play.json", R"({"fragmentLayer": 0})",
                  "play.json: fragmentLayer: expected an integer in [1, 31], got 0"},
        RangeCase{"LayerBeyondTheMatrix", "play.json", R"({"deathZoneLayer": 32})",
                  "play.json: deathZoneLayer: expected an integer in [1, 31], got 32"},
        RangeCase{"FragmentsReversed", "play.json", R"({"fragmentScaleFrom": 0.5, "fragmentScaleTo": 0.2})",
                  "play.json: fragmentScaleTo: expected at least fragmentScaleFrom (0.5), got 0.2"},
        RangeCase{"ColourChannelAboveOne", "play.json", R"({"lineColor": {"r": 1, "g": 1, "b": 1.5, "a": 1}})",
                  "play.json: lineColor.b: expected a number in [0, 1], got 1.5"},
        RangeCase{"NestedSeconds", "visuals.json", R"({"camera": {"followTime": 61}})",
                  "visuals.json: camera.followTime: expected a number in [0, 60], got 61"},
        RangeCase{"StepsReversed", "visuals.json", R"({"theme": {"minSteps": 6}})",
                  "visuals.json: theme.maxSteps: expected at least minSteps (6), got 5"},
        RangeCase{"CurveBeyondTheList", "visuals.json", R"({"score": {"ease": 32}})",
                  "visuals.json: score.ease: expected an easing curve in [0, 31], got 32"},
        RangeCase{"TooManyChannels", "audio.json", R"({"effectChannels": 17})",
                  "audio.json: effectChannels: expected an integer in [3, 16], got 17"},
        RangeCase{"PrefillNegative", "floors.json", R"({"prefillViews": -1})",
                  "floors.json: prefillViews: expected an integer in [0, 10000], got -1"},
        RangeCase{"GemNeverBobs", "obstacles.json", R"({"gemBobDuration": 0})",
                  "obstacles.json: gemBobDuration: expected a number in (0, 60], got 0"},
        RangeCase{"WeightTooLarge", "difficulties.json",
                  R"({"diffuclties": [{"startFloor": 0, "packs": [{"pack": 0, "weight": 1001}]}]})",
                  "difficulties.json: diffuclties[0].packs[0].weight: expected an integer <= 1000, got 1001"},
        RangeCase{"ShortHexColour", "themes.json",
                  R"({"presets": [{"ball": "#fff", "ballMirror": "#ffffff"}]})",
                  "themes.json: presets[0].ball: expected \"#rrggbb\" or \"#rrggbbaa\", got \"#fff\""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SettingsSpellings, VectorsAndColoursReadTheSameInEverySpelling) {
    struct Case {
        const char* json;
        engine::Color expected;
    };
    // Six hex digits leave alpha at 1 and eight set it; the case of the letters does not matter.
    // Hex 80 is 128, and 128 / 255 is about 0.502, not 0.5, so the expected values are written as
    // fractions.
    const Case colours[] = {
        {R"("#ff8000")", {1.0f, 128.0f / 255.0f, 0.0f, 1.0f}},
        {R"("#FF800080")", {1.0f, 128.0f / 255.0f, 0.0f, 128.0f / 255.0f}},
        {R"([1, 0.5, 0, 0.25])", {1.0f, 0.5f, 0.0f, 0.25f}},
        {R"({"r": 1, "g": 0.5, "b": 0, "a": 0.25})", {1.0f, 0.5f, 0.0f, 0.25f}},
    };
    for (const Case& c : colours) {
        SCOPED_TRACE(c.json);
        std::string error;
        // Each spelling gets a new reader and error string, so a message from one round cannot
        // show up in the next.
        settings::Reader r("x.json", error);
        // Starts at zero, so the expected channels can only come from the parsed text.
        engine::Color out{0.0f};
        ASSERT_TRUE(r.Color(nlohmann::json::parse(c.json), "c", out)) << error;
        EXPECT_EQ(out, c.expected);
    }
    // The array takes its components by position and the object by name; both must give the same
    // vector, sign and fraction included.
    for (const char* json : {R"([1, -2, 3.5])", R"({"x": 1, "y": -2, "z": 3.5})"}) {
        SCOPED_TRACE(json);
        std::string error;
        settings::Reader r("x.json", error);
        engine::Vec3 out{0.0f};
        ASSERT_TRUE(r.Vec3(nlohmann::json::parse(json), "v", out)) << error;
        EXPECT_EQ(out, engine::Vec3(1.0f, -2.0f, 3.5f));
    }
}

// Until one reader served every file, hex colours worked only in visuals.json
// and each file knew one vector spelling.
TEST(SettingsSpellings, EveryFileTakesHexColoursAndBothVectorSpellings) {
    std::string error;
    const auto play = ReadPlayPrefabSettings(R"({"lineColor": "#ff000080", "arrowOffset": {"x": 0, "y": 1, "z": 0},
                                                 "arrowMinScale": {"x": 0.5, "y": 0.25}})",
                                             "play.json", error);
    // The result is tested before it is dereferenced, since a refused file gives none; the
    // reader's message then explains the failure.
    ASSERT_TRUE(play) << error;
    EXPECT_EQ(play->lineColor, engine::Color(1.0f, 0.0f, 0.0f, 128.0f / 255.0f));
    EXPECT_EQ(play->arrowOffset, engine::Vec3(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(play->arrowMinScale, engine::Vec2(0.5f, 0.25f));
    // The same spellings one level down, inside the nested camera and stageBar objects.
    const auto visuals =
        ReadVisualSettings(R"({"camera": {"maxMagnitude": {"x": 0.1, "y": 0.3, "z": 0}},
                               "stageBar": {"barColor": {"r": 0, "g": 0, "b": 1, "a": 1}}})",
                           "visuals.json", error);
    ASSERT_TRUE(visuals) << error;
    EXPECT_EQ(visuals->camera.maxMagnitude, engine::Vec3(0.1f, 0.3f, 0.0f));
    EXPECT_EQ(visuals->stageBar.barColor, engine::Color(0.0f, 0.0f, 1.0f, 1.0f));
    // For these two files only acceptance is checked: an empty string means that the array, and
    // below it the hex colour in mixed case, was read without complaint.
    EXPECT_EQ(ReadAs("game_config.json", R"({"TransitAxesRotation": [1, 0, 0]})"), "");
    EXPECT_EQ(ReadAs("obstacles.json", R"({"gemColor": "#4cE6ffff"})"), "");
}

TEST(SettingsDefaults, AnEmptyFileGivesTheRowsDefaults) {
    // The rows are the only place a default is written; a struct built in code
    // and one read from "{}" must agree, field by field.
    std::string error;
    const auto read = ReadPlayPrefabSettings("{}", "play.json", error);
    ASSERT_TRUE(read) << error;
    // Default-initialised, so its values come from the struct itself without passing through the
    // reader. A field is compared only if it has a line below, so a new setting needs one to be
    // covered.
    const PlayPrefabSettings built;
    EXPECT_EQ(read->ballLayer, built.ballLayer);
    EXPECT_EQ(read->deathZoneLayer, built.deathZoneLayer);
    EXPECT_EQ(read->ballRadius, built.ballRadius);
    EXPECT_EQ(read->lineColor, built.lineColor);
    EXPECT_EQ(read->arrowOffset, built.arrowOffset);
    const auto visuals = ReadVisualSettings("{}", "visuals.json", error);
    ASSERT_TRUE(visuals) << error;
    // The camera part is built alone and compared with the nested camera of the file, which shows
    // that an absent inner object also falls back to its defaults.
    const CameraSettings camera;
    EXPECT_EQ(visuals->camera.followCurve, camera.followCurve);
    EXPECT_EQ(visuals->camera.maxMagnitude, camera.maxMagnitude);
    EXPECT_EQ(visuals->camera.followTime, camera.followTime);
}

TEST(SettingsReader, UnknownKeysWarnAndMissingRequiredKeysRefuse) {
    // Needed because an unknown key does not reach the error string; the captured log is the one
    // place where it can be seen.
    engine::LogCapture log;
    // The misspelt key is the point of this row: the file is still accepted, and the warning names
    // the key by its full dotted path.
    EXPECT_EQ(ReadAs("visuals.json", R"({"camera": {"folowTime": 1}})"), "");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "visuals.json: camera.folowTime: unknown key, ignored"));
    // The empty entry passes as an object but lacks a required colour, and the message carries its
    // index. An empty file fails one level higher, on presets itself, so unlike play.json this
    // file has no usable defaults.
    EXPECT_EQ(ReadAs("themes.json", R"({"presets": [{}]})"), "themes.json: presets[0].ball: missing");
    EXPECT_EQ(ReadAs("themes.json", R"({})"), "themes.json: presets: missing");
}

}  // namespace
}  // namespace game
