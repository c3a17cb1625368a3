/*
 * Follows the tuning values from JSON text to the static fields that gameplay code reads. The
 * first half feeds literal strings to the readers and looks at the returned values or the error
 * text, so it needs neither files nor a scene. The second half loads the shipped file from the
 * assets folder, or puts a GameConfig component into a scene and compares the statics with the
 * values it was given. Statics and the assets path are shared by the whole process, so a test that
 * touches them declares a TuningStatics before doing so.
 */
#include "game/core/GameConfig.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/io/Paths.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"
#include "game/core/StageController.h"
#include "game/core/Tower.h"
#include "game/core/TuningStatics.h"
#include "game/floors/FloorProvider.h"
#include "game/services/RemoteConfigManager.h"
#include "game/visuals/ColorTheme.h"
#include "game/visuals/Curver.h"
#include "game/visuals/EffectPrefabs.h"
#include "tests/game/core/TuningFixture.h"

namespace game {
namespace {

using upsling_test::Table;
using upsling_test::TuningStatics;

// Only a label here: ReadValues gets its text from the caller and puts this name in front of its
// errors. The unknown-key test spells the same path out in full, so a change here has to be made
// there too.
constexpr const char* FILE_NAME = "scene/game_config.json";

// An empty optional means the text was refused, and `error` then holds the reason.
std::optional<GameConfigValues> Read(std::string_view text, std::string& error) {
    return GameConfig::ReadValues(text, FILE_NAME, error);
}

TEST(GameConfigLoader, MissingKeysKeepTheirDefaultsAndGivenOnesOverride) {
    std::string error;
    // One key for each kind of value: a float written as an integer, a vector as an object, a
    // vector as an array, a list, an easing curve by number and an integer.
    const auto values = Read(R"({"MaxShootForce": 40, "TransitAxesRotation": {"x": 1, "y": 0, "z": 0},
                                 "NormalRotationAxes": [0, 1, 0],
                                 "deathPulseIntervals": [0.5], "SlingDempEaseType": 27, "GemBonus": 7})",
                             error);
    ASSERT_TRUE(values) << error;
    EXPECT_FLOAT_EQ(values->MaxShootForce, 40.0f);
    EXPECT_EQ(values->TransitAxesRotation, engine::Vec3(1, 0, 0));
    // A list in the text replaces the default list as a whole; nothing is appended or merged, so
    // one item in gives one item out.
    EXPECT_EQ(values->deathPulseIntervals, std::vector<float>{0.5f});
    // Files store the curve as a number, so 27 has to go on meaning EaseOutBack. Reordering the
    // enum would silently give existing files another curve.
    EXPECT_EQ(values->SlingDempEaseType, EaseType::EaseOutBack);
    EXPECT_EQ(values->GemBonus, 7);
    // Untouched fields keep the table's defaults (whatever they are).
    const GameConfigValues d;
    EXPECT_EQ(values->MinFloorsToRevive, d.MinFloorsToRevive);
    EXPECT_EQ(values->AimRadius, d.AimRadius);
    EXPECT_EQ(values->MinShootForce, d.MinShootForce);
    EXPECT_EQ(values->SpeedStep, d.SpeedStep);
    EXPECT_EQ(values->TransitFloorHeight, d.TransitFloorHeight);
    // Unlike its neighbours, this field was in the text.
    EXPECT_EQ(values->NormalRotationAxes, engine::Vec3(0, 1, 0)) << "vectors read as arrays too";
    EXPECT_EQ(values->MinShootTension, d.MinShootTension);
    EXPECT_EQ(values->RewardedGemsAmount, d.RewardedGemsAmount);
    EXPECT_EQ(values->maxIdleTime, d.maxIdleTime);
    EXPECT_EQ(values->pulseIdleTime, d.pulseIdleTime);
}

TEST(GameConfigLoader, AnEmptyFileGivesTheDeclaredDefaults) {
    std::string error;
    const auto values = Read("{}", error);
    ASSERT_TRUE(values) << error;
    const GameConfigValues d;
    EXPECT_EQ(values->deathPulseIntervals, d.deathPulseIntervals);
    // The comparison above would also hold if both lists were empty, so this makes sure there is a
    // default list to lose.
    EXPECT_FALSE(values->deathPulseIntervals.empty()) << "a list default is not lost on the way";
    EXPECT_EQ(values->NormalMinRotationSpeed, d.NormalMinRotationSpeed);
    EXPECT_EQ(values->TransitRotationSpeed, d.TransitRotationSpeed);
    EXPECT_EQ(values->TransitAxesRotation, d.TransitAxesRotation);
    EXPECT_EQ(values->GemPlacementChance, d.GemPlacementChance);
    EXPECT_EQ(values->SlingDempEaseType, d.SlingDempEaseType);
    // ReadValues accepts a text without a difficulty table and leaves the table empty, whereas
    // ReadDifficulties reports the same absence as an error.
    EXPECT_TRUE(values->diffuclties.empty());
}

// `name` becomes the last part of the test's name, so it must be unique in the suite and consist
// of characters googletest accepts there.
struct RejectCase {
    const char* name;
    const char* text;
    const char* message;  // the whole error must contain it
};

class GameConfigRejects : public ::testing::TestWithParam<RejectCase> {};

TEST_P(GameConfigRejects, NamesFileFieldAndReason) {
    std::string error;
    engine::LogCapture log;
    EXPECT_FALSE(Read(GetParam().text, error));
    EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test: 0 if the error begins with the file name, npos otherwise.
    EXPECT_EQ(error.rfind(FILE_NAME, 0), 0u) << error;
}

INSTANTIATE_TEST_SUITE_P(
    WrongValues, GameConfigRejects,
    ::testing::Values(
        RejectCase{"NumberAsString", R"({"MaxShootForce": "35"})", "MaxShootForce: expected a number, got string"},
        RejectCase{"NumberAsNull", R"({"AimRadius": null})", "AimRadius: expected a number, got null"},
        RejectCase{"IntegerWithFraction", R"({"MinFloorsToRevive": 1.5})", "MinFloorsToRevive: expected an integer, got number"},
        RejectCase{"IntegerAsBoolean", R"({"GemBonus": true})", "GemBonus: expected an integer, got boolean"},
        RejectCase{"IntegerTooLarge", R"({"GiftGemsAmount": 3000000000})", "GiftGemsAmount: the integer is out of range"},
        RejectCase{"IntegerTooSmall", R"({"RewardedGemsAmount": -3000000000})", "RewardedGemsAmount: the integer is out of range"},
        RejectCase{"BeyondFloatRange", R"({"AimRadius": 1e39})", "AimRadius: the number is not finite"},  // finite only as a double
        RejectCase{"BeyondDoubleRange", R"({"AimRadius": 1e400})", "number overflow"},
        RejectCase{"VectorMissingZ", R"({"TransitAxesRotation": {"x": 0, "y": 1}})", "TransitAxesRotation.z: missing"},
        RejectCase{"VectorArrayOfTwo", R"({"NormalRotationAxes": [0, 0]})", "NormalRotationAxes: expected [x, y, z] or {\"x\", \"y\", \"z\"}, got an array of 2"},
        RejectCase{"VectorComponentAsString", R"({"NormalRotationAxes": {"x": 0, "y": "0", "z": 1}})",
                   "NormalRotationAxes.y: expected a number, got string"},
        RejectCase{"ListItemAsString", R"({"deathPulseIntervals": [1, "a"]})", "deathPulseIntervals[1]: expected a number, got string"},
        RejectCase{"ListAsNumber", R"({"deathPulseIntervals": 1})", "deathPulseIntervals: expected an array of numbers"},
        RejectCase{"CurvePastTheLast", R"({"SlingDempEaseType": 32})", "SlingDempEaseType: expected an easing curve in [0, 31], got 32"},
        RejectCase{"CurveNegative", R"({"SlingDempEaseType": -1})", "SlingDempEaseType: expected an easing curve"},
        RejectCase{"TopLevelArray", R"([1, 2])", "(top level): expected an object, got array"},
        RejectCase{"SyntaxErrorNamesTheLine", "{\"AimRadius\": 2.2,\n \"MaxSpeed\" 1}", "line 2"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GameConfigLoader, UnknownKeysWarnWithFileAndKeyAndTheRestLoads) {
    std::string error;
    // Has to exist before the read, because the warning is logged while the text is being parsed.
    engine::LogCapture log;
    const auto values = Read(R"({"MaxSpeedd": 2, "MaxSpeed": 1.5})", error);
    ASSERT_TRUE(values) << error;
    // The misspelled key comes first in the text, so this also shows that reading goes on after
    // the warning.
    EXPECT_FLOAT_EQ(values->MaxSpeed, 1.5f);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "scene/game_config.json: MaxSpeedd: unknown key"));
}

// As with RejectCase, `name` ends up in the test's name.
struct TableCase {
    const char* name;
    const char* text;
    const char* message;  // empty: accepted
};

class DifficultyTableReader : public ::testing::TestWithParam<TableCase> {};

TEST_P(DifficultyTableReader, AcceptsOnlyTablesThePickerCanUse) {
    std::string error;
    engine::LogCapture log;
    const auto rows = GameConfig::ReadDifficulties(GetParam().text, "difficulties.json", error);
    // The first character is the terminator only in an empty string, which marks the cases that
    // must load.
    if (*GetParam().message == '\0') {
        ASSERT_TRUE(rows) << error;
    } else {
        EXPECT_FALSE(rows);
        // The file name is joined to the expected text, so the message must follow it directly and
        // the path in it must start at the table's key.
        EXPECT_NE(error.find(std::string("difficulties.json: ") + GetParam().message), std::string::npos) << error;
    }
}

// Together the cases fix the table's rules: two rows or more, the first starting at floor 0 or 1,
// starts strictly increasing (0 after 0 fails), packs from 0 to 2, weights up to 1000. A weight of
// 0 is fine next to a positive one, as in the first case, but weights 0 and -2 alone leave the row
// with nothing to pick. A row with no `packs` key gets the same message as that one.
INSTANTIATE_TEST_SUITE_P(
    Tables, DifficultyTableReader,
    ::testing::Values(
        TableCase{"ThreePacksTwoRows", R"({"diffuclties": [{"startFloor": 0, "packs": [{"pack": 0, "weight": 3}, {"pack": 1, "weight": 0}]},
                                      {"startFloor": 10, "packs": [{"pack": 2, "weight": 1}]}]})",
                  ""},
        TableCase{"FirstRowAtFloorOne", R"({"diffuclties": [{"startFloor": 1, "packs": [{"pack": 0, "weight": 1}]},
                                      {"startFloor": 5, "packs": [{"pack": 0, "weight": 1}]}]})",
                  ""},
        TableCase{"TableMissing", R"({"rows": []})", "diffuclties: missing"},
        TableCase{"TableNotAnArray", R"({"diffuclties": {}})", "diffuclties: expected an array, got object"},
        TableCase{"OneRowOnly", R"({"diffuclties": [{"startFloor": 0, "packs": [{"pack": 0, "weight": 1}]}]})",
                  "diffuclties: the table needs at least two rows"},
        TableCase{"StartsNotIncreasing", R"({"diffuclties": [{"startFloor": 0, "packs": [{"pack": 0, "weight": 1}]},
                                      {"startFloor": 0, "packs": [{"pack": 0, "weight": 1}]}]})",
                  "diffuclties[1].startFloor: starts must increase: 0 after 0"},
        TableCase{"FirstRowStartsLate", R"({"diffuclties": [{"startFloor": 2, "packs": [{"pack": 0, "weight": 1}]},
                                      {"startFloor": 9, "packs": [{"pack": 0, "weight": 1}]}]})",
                  "diffuclties[0].startFloor: the first row must start at floor 0 or 1, got 2"},
        TableCase{"RowWithoutPacks", R"({"diffuclties": [{"startFloor": 0, "packs": [{"pack": 0, "weight": 1}]},
                                      {"startFloor": 9}]})",
                  "diffuclties[1].packs: the row needs at least one pack with a positive weight"},
        TableCase{"RowWithoutPositiveWeight", R"({"diffuclties": [{"startFloor": 0, "packs": [{"pack": 0, "weight": 0}, {"pack": 1, "weight": -2}]},
                                      {"startFloor": 9, "packs": [{"pack": 0, "weight": 1}]}]})",
                  "diffuclties[0].packs: the row needs at least one pack with a positive weight"},
        TableCase{"PackBeyondTheThree", R"({"diffuclties": [{"startFloor": 0, "packs": [{"pack": 20, "weight": 1}]},
                                      {"startFloor": 9, "packs": [{"pack": 0, "weight": 1}]}]})",
                  "diffuclties[0].packs[0].pack: expected an integer in [0, 2], got 20"},
        TableCase{"WeightTooLarge", R"({"diffuclties": [{"startFloor": 0, "packs": [{"pack": 0, "weight": 100000}]},
                                      {"startFloor": 9, "packs": [{"pack": 0, "weight": 1}]}]})",
                  "diffuclties[0].packs[0].weight: expected an integer <= 1000, got 100000"},
        TableCase{"StartAsString", R"({"diffuclties": [{"startFloor": "0", "packs": [{"pack": 0, "weight": 1}]},
                                      {"startFloor": 9, "packs": [{"pack": 0, "weight": 1}]}]})",
                  "diffuclties[0].startFloor: expected an integer, got string"},
        TableCase{"StartMissing", R"({"diffuclties": [{"packs": [{"pack": 0, "weight": 1}]},
                                      {"startFloor": 9, "packs": [{"pack": 0, "weight": 1}]}]})",
                  "diffuclties[0].startFloor: missing"},
        TableCase{"PackMissing", R"({"diffuclties": [{"startFloor": 0, "packs": [{"weight": 1}]},
                                      {"startFloor": 9, "packs": [{"pack": 0, "weight": 1}]}]})",
                  "diffuclties[0].packs[0].pack: missing"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GameConfigCheckDifficulties, FalseWhenAbsentOrARowHasNoPacks) {
    EXPECT_FALSE(GameConfig::CheckDifficulties(nullptr));
    // Builds one row for each start floor given.
    Difficulties table{Table({0, 10, 25})};
    EXPECT_TRUE(GameConfig::CheckDifficulties(&table));
    // The middle row is emptied, so a check that looked only at the first or the last row would
    // still say true and fail the test.
    table.difficulties[1].packs.clear();
    EXPECT_FALSE(GameConfig::CheckDifficulties(&table));
}

TEST(GameConfigSceneFiles, ShippedFilesLoadCleanly) {
    TuningStatics statics;
    engine::Paths::SetAssetsPath(UPSLING_TEST_ASSETS);
    // An unknown key only warns and the load still succeeds, so counting warnings is what catches
    // a mistyped key in the shipped file.
    engine::LogCapture log;
    std::string error;
    const auto values = GameConfig::LoadSceneValues(error);
    ASSERT_TRUE(values) << error;
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
    // ReadDifficulties is content with two rows; the shipped table is held to at least five.
    EXPECT_GE(values->diffuclties.size(), 5u);
}

TEST(GameConfigSceneFiles, MissingFileIsAnErrorNamingIt) {
    TuningStatics statics;
    engine::Paths::SetAssetsPath("/nonexistent-upsling-assets");
    std::string error;
    EXPECT_FALSE(GameConfig::LoadSceneValues(error));
    // The text is searched for rather than compared whole, so the folder in front of the file name
    // does not matter.
    EXPECT_NE(error.find("game_config.json: the file cannot be read"), std::string::npos) << error;
}

// Tuning unlike every default, so a value that is not copied shows.
GameConfigValues DistinctTuning() {
    // A new tuning field needs a value here and a line in ExpectStaticsHold; without both, a
    // forgotten copy goes unnoticed.
    GameConfigValues values;
    values.SpeedStep = 1.2f;
    values.MaxSpeed = 2.5f;
    values.MaxShootForce = 40.0f;
    values.MinShootForce = 12.0f;
    values.AimRadius = 3.0f;
    values.SlingDempferTime = 0.7f;
    values.SlingDempEaseType = EaseType::EaseInOutSine;
    values.MinShootTension = 0.2f;
    values.TransitFloorHeight = 21.0f;
    values.TransitAxesRotation = {1, 0, 0};
    values.TransitRotationSpeed = 90.0f;
    values.NormalMinRotationSpeed = 10.0f;
    values.NormalMaxRotationSpeed = 20.0f;
    values.NormalRotationAxes = {0, 1, 1};
    values.GemBonus = 9;
    values.GemPlacementChance = 0.25f;
    values.GiftGemsAmount = 30;
    values.maxIdleTime = 7.0f;
    values.pulseIdleTime = 3.0f;
    values.deathPulseIntervals = {0.9f, 0.1f};
    values.RewardedGemsAmount = 75;
    values.diffuclties = Table({0, 10, 25});
    return values;
}

// Used in both directions: after a component has started, and after a snapshot has been restored.
// RewardedGemsAmount and the difficulty table are not compared here; the start test checks them
// through the labels and the component's own table.
void ExpectStaticsHold(const GameConfigValues& v) {
    EXPECT_FLOAT_EQ(Tower::SpeedStep, v.SpeedStep);
    EXPECT_FLOAT_EQ(Tower::MaxSpeed, v.MaxSpeed);
    EXPECT_FLOAT_EQ(Sling::MAX_FORCE, v.MaxShootForce);
    EXPECT_FLOAT_EQ(Sling::MIN_FORCE, v.MinShootForce);
    EXPECT_FLOAT_EQ(Sling::AIM_RADIUS, v.AimRadius);
    EXPECT_FLOAT_EQ(Sling::MIN_SLING_TENSION, v.MinShootTension);
    EXPECT_FLOAT_EQ(LineSling::DEMP_TIME, v.SlingDempferTime);
    EXPECT_EQ(LineSling::EASE_TYPE, v.SlingDempEaseType);
    // The height has a lower limit: a tuned value below the minimum is expected to show up as the
    // minimum, not as tuned.
    EXPECT_FLOAT_EQ(FloorProvider::TRANSIT_FLOOR_HEIGHT,
                    std::max(FloorProvider::MIN_TRANSIT_FLOOR_HEIGHT, v.TransitFloorHeight));
    // The "Normal" values belong to LineSling and the "Transit" ones to TransitSling.
    // DistinctTuning gives the two different axes, {0, 1, 1} and {1, 0, 0}, so swapping them would
    // fail.
    EXPECT_FLOAT_EQ(LineSling::MinRotationSpeed, v.NormalMinRotationSpeed);
    EXPECT_FLOAT_EQ(LineSling::MaxRotationSpeed, v.NormalMaxRotationSpeed);
    EXPECT_EQ(LineSling::RotationAxes, v.NormalRotationAxes);
    EXPECT_FLOAT_EQ(TransitSling::RotationSpeed, v.TransitRotationSpeed);
    EXPECT_EQ(TransitSling::RotationAxes, v.TransitAxesRotation);
    EXPECT_EQ(Crystal::GEM_BONUS, v.GemBonus);
    EXPECT_FLOAT_EQ(GameConfig::GEM_CHANCE, v.GemPlacementChance);
    EXPECT_EQ(GameConfig::GIFT_GEMS, v.GiftGemsAmount);
    EXPECT_FLOAT_EQ(GameConfig::MAX_BALL_IDLE_TIME, v.maxIdleTime);
    EXPECT_FLOAT_EQ(GameConfig::PULSE_AFTER_IDLE_TIME, v.pulseIdleTime);
    EXPECT_EQ(GameConfig::PULSE_INTERVALS, v.deathPulseIntervals);
}

TEST(GameConfigStart, CopiesTuningIntoTheStaticsAndLabels) {
    TuningStatics statics;
    const GameConfigValues values = DistinctTuning();
    // Declared before the scene, and so destroyed after it: the component holds plain pointers to
    // these labels and must not outlive them.
    engine::Text first, second;
    first.text = "old";
    engine::Scene scene;
    engine::Node& node = scene.CreateNode("config");
    node.SetActive(false);  // fields are set before creation, as the scene does
    GameConfig& config = node.AddComponent<GameConfig>(values);
    config.rewardedTextLabels = {&first, nullptr, &second};
    // Activation is what starts the component. No frame is run before the checks, so the copying
    // has to be finished when this call returns.
    node.SetActive(true);

    ExpectStaticsHold(values);
    // The label is a plus sign and RewardedGemsAmount, which is 75 in DistinctTuning. It replaces
    // the earlier "old" instead of being added to it.
    EXPECT_EQ(first.text, "+75");
    EXPECT_EQ(second.text, "+75") << "a missing label is skipped, not the end of the list";
    // The table lands in the component itself, not in a static, so it is checked on the instance.
    ASSERT_EQ(config.difficulties.difficulties.size(), 3u);
    EXPECT_EQ(config.difficulties.difficulties[2].startFloor, 25);
}

// A fixture restores one snapshot: nothing a scene or play tunes may leak out of it.
TEST(GameConfigStart, ASnapshotPutsBackEveryTunedStaticAndThePlayState) {
    TuningStatics statics;
    const GameConfigValues before;
    // Starts from known values instead of whatever the statics held before, so the comparison
    // after the restore has a fixed reference.
    ApplyTuning(before);
    Tower::ObstacleSpeed = 1.0f;
    StageController::CurrentLevel = 2;
    StageController::LevelsInStage = 5;
    Curver::MAX_POINTS = 1024;
    ColorTheme::Current = ColorPreset{};
    // Must come after the assignments above, because these are the values the restore is expected
    // to bring back.
    const TuningSnapshot saved = TuningSnapshot::Capture();
    {
        engine::Scene scene;
        // The node is active already, so the component applies its tuning as soon as it is added;
        // there are no labels to set first.
        scene.CreateNode("config").AddComponent<GameConfig>(DistinctTuning());
        Tower::ObstacleSpeed = 1.7f;
        StageController::CurrentLevel = 9;
        StageController::LevelsInStage = 12;
        EffectSettings effects;
        // Differs from the 1024 set above, so a cap that is not restored shows at the end.
        effects.maxCurvePoints = 64;
        MakeGameFX(scene, effects);  // the scene's effects set the smoother's cap
        ColorTheme::Current.backTop = engine::Color(0.1f, 0.2f, 0.3f, 1.0f);
    }
    // The scene is gone by now, so nothing in its teardown can write to the statics after they are
    // restored.
    saved.Restore();
    ExpectStaticsHold(before);
    EXPECT_FLOAT_EQ(Tower::ObstacleSpeed, 1.0f);
    EXPECT_EQ(StageController::CurrentLevel, 2);
    EXPECT_EQ(StageController::LevelsInStage, 5);
    EXPECT_EQ(Curver::MAX_POINTS, 1024);
    EXPECT_EQ(ColorTheme::Current.backTop, ColorPreset{}.backTop);
}

TEST(GameConfigStart, RemoteSubscriptionEndsWithTheComponent) {
    TuningStatics statics;
    // A listener left over from elsewhere would make the check after the block fail and the one
    // inside it pass for the wrong reason.
    ASSERT_FALSE(RemoteConfigManager::OnRemoteFetchComplete.HasListeners());
    {
        engine::Scene scene;
        engine::Node& node = scene.CreateNode("config");
        node.AddComponent<GameConfig>(GameConfigValues{});
        EXPECT_TRUE(RemoteConfigManager::OnRemoteFetchComplete.HasListeners());
        RemoteConfigManager::OnRemoteFetchComplete.Raise();  // changes nothing it copied
        // 1.05 is the default SpeedStep, which the component copied when it was added. The literal
        // has to follow if that default changes.
        EXPECT_FLOAT_EQ(Tower::SpeedStep, 1.05f);
    }
    // Destroying the scene must end the subscription. The event is static and outlives the
    // component, so a handler left behind would be called on a destroyed object at the next Raise.
    EXPECT_FALSE(RemoteConfigManager::OnRemoteFetchComplete.HasListeners());
}

}  // namespace
}  // namespace game
