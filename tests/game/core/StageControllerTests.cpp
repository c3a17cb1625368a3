/*
 * Checks stage counting, the progress percentage and stage reporting by calling the controller
 * directly, with no tower or ball. Fixture tests build a chain in which the controller takes the
 * picker and the picker takes the configuration; the counting tests then call Init and land
 * floors. The stage number is read back through the scene's settings, while the level counters are
 * statics of the controller. Two static events feed one journal, so order can be compared as well
 * as count.
 */
#include "game/core/StageController.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "game/core/GameConfig.h"
#include "game/floors/FloorPicker.h"
#include "game/services/AnalyticsManager.h"
#include "game/storage/GeneralSettings.h"
#include "game/tools/CustomGUI.h"
#include "tests/game/core/TuningFixture.h"
#include "tests/game/storage/StorageFixture.h"

namespace game {
namespace {

using upsling_test::Table;

// Stands in for the analytics services: keeps every event it is sent.
class RecordingAnalytics : public AnalyticsManager {
public:
    struct Sent {
        std::string name;
        AnalyticsParameters parameters;
    };
    // Copies the name and the parameters, because the view and the pointer belong to the caller
    // and the asserts run after the call has returned. A null pointer is kept as an empty set, and
    // the optional float is dropped.
    void SendEvent(std::string_view eventName, std::optional<float>, const AnalyticsParameters* parameters) override {
        sent.push_back({std::string(eventName), parameters ? *parameters : AnalyticsParameters{}});
    }
    std::vector<Sent> sent;
};

// A fresh install with a configuration, a picker on the shipped packs and a
// stage controller, wired as the scene does. Events are journaled in order.
class StageControllerTest : public upsling_test::StorageFixture {
protected:
    void SetUp() override {
        StorageFixture::SetUp();
        // The picker reads files under this path, so it is set before Build creates one. The
        // statics member copied the earlier path at construction and puts it back.
        engine::Paths::SetAssetsPath(UPSLING_TEST_ASSETS);
        // The events are static and outlive the fixture while the callbacks capture this, so
        // TearDown has to unsubscribe both tokens.
        progressToken = StageController::ProgressUpdated.Subscribe([this] { events.push_back("progress"); });
        stageToken = StageController::StageUpdated.Subscribe([this] { events.push_back("stage"); });
    }
    void TearDown() override {
        StageController::ProgressUpdated.Unsubscribe(progressToken);
        StageController::StageUpdated.Unsubscribe(stageToken);
        StorageFixture::TearDown();
    }

    // Creates the components in dependency order but does not call Init, which lets a test store a
    // stage number first.
    void Build(const std::vector<int>& starts) {
        GameConfigValues values;
        values.diffuclties = Table(starts);
        config = &scene.CreateNode("config").AddComponent<GameConfig>(values);
        picker = &scene.CreateNode("picker").AddComponent<FloorPicker>(config);
        controller = &scene.CreateNode("stage").AddComponent<StageController>(picker);
    }
    void Landings(int n) {
        for (int i = 0; i < n; ++i) controller->NewLevel();
    }

    upsling_test::TuningStatics statics;
    GameConfig* config = nullptr;
    FloorPicker* picker = nullptr;
    StageController* controller = nullptr;
    std::vector<std::string> events;
    engine::EventToken progressToken, stageToken;
};

TEST_F(StageControllerTest, AStageIsCountedFromItsFirstLandingToItsTransitionFloor) {
    Build({0, 10, 25, 45});
    GeneralSettings::SetCurrentStage(scene, 1);
    controller->Init();
    // The length is the distance between two row starts less one: 10 - 0 - 1 = 9 for stage 1.
    EXPECT_EQ(StageController::LevelsInStage, 9);
    EXPECT_EQ(StageController::CurrentLevel, 0);
    EXPECT_EQ(events, (std::vector<std::string>{"progress", "stage"}));

    Landings(8);  // floors 2..9
    EXPECT_EQ(StageController::CurrentStage(scene), 1);
    // 8 of 9 is 88.9 percent, cut to 88.
    EXPECT_EQ(StageController::Progress(), 88);
    Landings(1);  // the transition floor 10 completes the stage
    EXPECT_EQ(StageController::CurrentStage(scene), 2);
    EXPECT_EQ(StageController::Progress(), 100);
    // Two entries come from Init and one from each landing: completing the stage adds none of its
    // own.
    EXPECT_EQ(events.size(), 2u + 9u);
    EXPECT_EQ(events.back(), "progress");

    events.clear();
    controller->NewStage();  // floor 11
    // Stage 2 runs between the starts 10 and 25, so 25 - 10 - 1 = 14.
    EXPECT_EQ(StageController::LevelsInStage, 14);
    EXPECT_EQ(StageController::CurrentLevel, 0);
    EXPECT_EQ(StageController::Progress(), 0);
    EXPECT_EQ(events, (std::vector<std::string>{"progress", "stage"}));
}

TEST_F(StageControllerTest, LandingsPastTheStageLengthDoNotAdvanceAgain) {
    Build({0, 10, 25, 45});
    controller->Init();
    // The ninth landing completes the stage. The tenth comes without a NewStage and must neither
    // raise the number again nor push the percentage past 100.
    Landings(10);
    EXPECT_EQ(StageController::CurrentStage(scene), 2);
    EXPECT_EQ(StageController::Progress(), 100);
}

TEST_F(StageControllerTest, ARunAtALaterStageCountsThatStageAndOffsetsThePicker) {
    Build({0, 10, 25, 45});
    GeneralSettings::SetCurrentStage(scene, 3);
    engine::LogCapture log;
    controller->Init();
    // Stage 3 uses the third row: its start, 25, is the offset, and its length is 45 - 25 - 1 =
    // 19.
    EXPECT_EQ(picker->stageLevelsOffset, 25);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "stage levels offset 25"));
    EXPECT_EQ(StageController::LevelsInStage, 19);
    GeneralSettings::SetCurrentStage(scene, 9);  // past the table: the repeating length
    controller->Init();
    EXPECT_EQ(StageController::LevelsInStage, 19);
    // The table has four rows, so for stage 9 the offset stops at the last start.
    EXPECT_EQ(picker->stageLevelsOffset, 45);
}

TEST_F(StageControllerTest, AStageOfOneFloorNeverAdvancesThroughLandings) {
    Build({0, 1, 2});
    controller->Init();
    // 1 - 0 - 1 = 0: there is no level whose landing could complete the stage, and progress has to
    // give 0 instead of dividing by zero.
    EXPECT_EQ(StageController::LevelsInStage, 0);
    Landings(5);
    EXPECT_EQ(StageController::CurrentStage(scene), 1);
    EXPECT_EQ(StageController::Progress(), 0);
}

TEST(StageControllerProgress, IsATruncatedClampedPercent) {
    upsling_test::TuningStatics statics;
    struct Case {
        int current, levels, percent;
    };
    // 5 of 9 is 55.6 and is cut to 55. 10 of 9 and -1 of 9 are clamped to 100 and 0, and a zero or
    // negative length gives 0.
    const Case cases[] = {
        {5, 9, 55},   {53, 100, 53},  // 0.53f * 100 is 52.99998: must not truncate to 52
        {0, 9, 0},    {9, 9, 100},    {10, 9, 100}, {-1, 9, 0}, {3, 0, 0}, {3, -2, 0},
    };
    for (const Case& c : cases) {
        StageController::CurrentLevel = c.current;
        StageController::LevelsInStage = c.levels;
        EXPECT_EQ(StageController::Progress(), c.percent) << c.current << " of " << c.levels;
    }
}

// The stage number is raised on the stage's last floor, before NewStage: the
// deaths counted so far belong to the stage just finished and are reported
// under its number (reporting them under the new number was a fault).
TEST_F(StageControllerTest, NewStageReportsTheStageAndTheDeathsOfTheListedStageJustFinished) {
    Build({0, 10, 25, 45});
    auto& analytics = scene.CreateNode("analytics").AddComponent<RecordingAnalytics>();
    // The list is matched against the finished stage: the stored number is 4, so stage 3 is looked
    // up and found.
    analytics.stagesForDeathCountPerStageEvents = {3, 5};
    GeneralSettings::SetCurrentStage(scene, 4);  // stage 3 has just ended
    GeneralSettings::SetDeathCountPerStage(scene, 4);
    controller->NewStage();

    ASSERT_EQ(analytics.sent.size(), 2u);
    EXPECT_EQ(analytics.sent[0].name, "new_stage");
    EXPECT_EQ(analytics.sent[0].parameters, (AnalyticsParameters{{"stage_", 4}}));
    EXPECT_EQ(analytics.sent[1].name, "death_count_per_stage_3");
    EXPECT_EQ(analytics.sent[1].parameters, (AnalyticsParameters{{"death_count_", std::string("4")}}));
    EXPECT_EQ(GeneralSettings::DeathCountPerStage(scene), 0);

    // Stage 5 is in the list, but the stage that ended is 4. Matching the current number instead
    // would send a death event here.
    GeneralSettings::SetCurrentStage(scene, 5);  // stage 4 is not listed
    GeneralSettings::SetDeathCountPerStage(scene, 2);
    controller->NewStage();
    ASSERT_EQ(analytics.sent.size(), 3u);
    EXPECT_EQ(analytics.sent[2].name, "new_stage");
    EXPECT_EQ(analytics.sent[2].parameters, (AnalyticsParameters{{"stage_", 5}}));
    // The count is cleared even when no death event is sent, so these deaths do not carry over
    // into the next stage.
    EXPECT_EQ(GeneralSettings::DeathCountPerStage(scene), 0);
}

TEST_F(StageControllerTest, DebugButtonRegistersOnlyWithAnOverlayAndNeverOutlivesEither) {
    Build({0, 10, 25});
    scene.RunPendingStarts();
    EXPECT_EQ(CustomGUI::InstanceIfExist(scene), nullptr);

    engine::Node& gui = scene.CreateNode("gui");
    CustomGUI& overlay = gui.AddComponent<CustomGUI>();
    EXPECT_FALSE(overlay.onDebugGUI.HasListeners()) << "no overlay when it started: the request was ignored";
    // The first controller does not ask again once an overlay appears, so a second one is needed
    // whose start runs while the overlay exists.
    engine::Node& second = scene.CreateNode("stage2");
    second.AddComponent<StageController>(picker);
    scene.RunPendingStarts();
    EXPECT_TRUE(overlay.onDebugGUI.HasListeners());
    overlay.onDebugGUI.Raise();  // draws; the button reports no press without the overlay
    // Still the first stage: drawing the button did not act as a press.
    EXPECT_EQ(GeneralSettings::CurrentStage(scene), 1);

    scene.Destroy(second);
    scene.FlushDestroys();
    EXPECT_FALSE(overlay.onDebugGUI.HasListeners());

    // The overlay going first takes the callbacks with it; the controller's
    // own removal then finds no overlay and does nothing.
    engine::Node& third = scene.CreateNode("stage3");
    third.AddComponent<StageController>(picker);
    scene.RunPendingStarts();
    ASSERT_TRUE(overlay.onDebugGUI.HasListeners());
    scene.Destroy(gui);
    scene.FlushDestroys();
    EXPECT_EQ(CustomGUI::InstanceIfExist(scene), nullptr);
    scene.Destroy(third);
    scene.FlushDestroys();
}

}  // namespace
}  // namespace game
