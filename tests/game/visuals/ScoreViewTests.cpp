// The score rules with their views, the gem counter's delayed bounce, the
// floors' level labels and the stage bar.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/render/Render.h"
#include "engine/scene/Node.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/StageController.h"
#include "game/storage/GeneralSettings.h"
#include "game/visuals/LevelIndicator.h"
#include "game/visuals/Score.h"
#include "game/visuals/StageUI.h"
#include "game/visuals/VisualPrefabs.h"
#include "tests/engine/Probe.h"
#include "tests/engine/ui/UiFixture.h"

namespace {

using engine::Vec3;
using game::GeneralSettings;
using game::Score;

// Chosen for round frame counts: 5 frames are 0.1 s, one half of the score's bounce.
constexpr float DT = 0.02f;

// Fixture for the score rules: a Score with its labels on a test canvas, over an in-memory store.
// Each announced highscore is collected in raised with the position it was given.
struct ScoreTest : ::testing::Test {
    ScoreTest() {
        // The settings cache outlives a test, so it is cleared before the Score is made and again
        // at the end; otherwise one test could read another's values.
        GeneralSettings::ResetCacheForTests();
        score = &driver.scene.CreateNode("Score").AddComponent<Score>();
        game::ScoreSettings s;
        s.ease = game::EaseType::Linear;
        s.scaleFactor = 1.5f;
        s.pulseUpTime = 0.1f;
        s.pulseDownTime = 0.1f;
        game::AttachScoreUi(*score, *ui.canvasNode, s);
        token = Score::OnNewHighscore.Subscribe([this](Vec3 p) { raised.push_back(p); });
    }
    ~ScoreTest() override {
        // The event is static and its handler captures this fixture, so a handler left subscribed
        // would write into a destroyed object.
        Score::OnNewHighscore.Unsubscribe(token);
        GeneralSettings::ResetCacheForTests();
    }
    // A landing worth one point, checked by the sling that seats the ball.
    void Land(float y) {
        // The point is added before the check, which compares the score including this landing.
        // The y passed in marks which landing was announced.
        score->UpdateScore(1);
        score->CheckIsNewHighscore(Vec3(0.0f, y, 0.0f));
    }
    float ScoreScale() const { return score->scoreLabel->GetNode().LocalScale().x; }

    // Declared before ui, which holds a pointer to it: members are built in this order and
    // destroyed in reverse, so the store outlives the scene.
    engine::PreferenceStore store = engine::PreferenceStore::OpenInMemory();
    enginetest::UiScene ui{1080, 1920, {.prefs = &store}};
    enginetest::SceneDriver& driver = ui.driver;
    Score* score = nullptr;
    std::vector<Vec3> raised;
    engine::EventToken token;
};

// A stored best of 0 counts as no best yet. Without that rule the very first landing, 1 against 0,
// would be announced.
TEST_F(ScoreTest, FirstRunEverAnnouncesNoBestButStoresIt) {
    score->NewGame();
    for (int i = 0; i < 4; ++i) Land(static_cast<float>(i));
    EXPECT_TRUE(raised.empty());
    EXPECT_EQ(score->scoreLabel->text, "4");
    score->UpdateRecords();
    EXPECT_EQ(GeneralSettings::HighScore(driver.scene), 4);
    EXPECT_EQ(score->HighScore(), 4);
}

TEST_F(ScoreTest, BeatingTheStoredBestAnnouncesItOncePerRun) {
    GeneralSettings::SetHighScore(driver.scene, 10);
    score->NewGame();
    for (int i = 1; i <= 10; ++i) Land(static_cast<float>(i));
    EXPECT_TRUE(raised.empty()) << "equal is not beaten";
    Land(11.0f);
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_EQ(raised[0], Vec3(0.0f, 11.0f, 0.0f));
    Land(12.0f);
    EXPECT_EQ(raised.size(), 1u);
    // Announcing and storing are separate steps: the run is at 12 here while the store still holds
    // 10.
    EXPECT_EQ(GeneralSettings::HighScore(driver.scene), 10) << "stored only at the end of the run";

    score->NewGame();  // the next run may announce again, against the 12 the last one left
    EXPECT_EQ(GeneralSettings::HighScore(driver.scene), 12) << "a run counts for the best however it ended";
    // These twelve landings reach the new best of 12 without beating it, so the thirteenth is the
    // first that may announce.
    for (int i = 1; i <= 12; ++i) Land(static_cast<float>(i));
    EXPECT_EQ(raised.size(), 1u);
    Land(13.0f);
    EXPECT_EQ(raised.size(), 2u);
}

TEST_F(ScoreTest, ANewStageStartsTheScoreAgainMidRun) {
    GeneralSettings::SetHighScore(driver.scene, 10);
    score->NewGame();
    for (int i = 0; i < 8; ++i) Land(0.0f);
    // The stage change sets the score back to 0 but does not start a new run. Added up, the
    // landings would make 16 and beat the 10.
    score->NewStage();
    EXPECT_EQ(score->ScoreValue(), 0);
    EXPECT_EQ(score->scoreLabel->text, "0");
    for (int i = 0; i < 8; ++i) Land(0.0f);
    EXPECT_TRUE(raised.empty()) << "8 + 8 across stages does not beat 10";
    score->UpdateRecords();
    EXPECT_EQ(GeneralSettings::HighScore(driver.scene), 10);
}

TEST_F(ScoreTest, UpdateRecordsStoresOnlyABetterScore) {
    struct Case {
        int stored, scored, after;
    };
    // The rows cover a score below, equal to and above the best, then an empty store without and
    // with points. The fourth row also needs NewGame not to store the 11 of the row before: that
    // run was already recorded, and the best has since been set to 0.
    const Case cases[] = {{10, 9, 10}, {10, 10, 10}, {10, 11, 11}, {0, 0, 0}, {0, 3, 3}};
    for (const Case& c : cases) {
        GeneralSettings::SetHighScore(driver.scene, c.stored);
        score->NewGame();
        score->UpdateScore(c.scored);
        score->UpdateRecords();
        EXPECT_EQ(GeneralSettings::HighScore(driver.scene), c.after) << c.stored << " " << c.scored;
    }
}

TEST_F(ScoreTest, ScoreBouncesAndARestartNeverPilesUp) {
    score->NewGame();
    // 0.4 s is twice the length of a bounce, so the label is at rest before the measured one
    // begins.
    driver.Frames(20, DT);
    score->UpdateScore(1);
    driver.Frames(5, DT);  // the top of a 0.1-s rise
    EXPECT_FLOAT_EQ(ScoreScale(), 1.5f);
    EXPECT_FLOAT_EQ(score->scoreLabel->GetNode().LocalScale().z, 1.0f);
    score->UpdateScore(1);  // restarts from 1
    // No frame has passed since the call, yet the bounce has already taken its first step: 0.02 s
    // of a 0.1 s rise is 0.2 of the way from 1 to 1.5, giving 1.1. Starting from the current 1.5
    // would give more.
    EXPECT_FLOAT_EQ(ScoreScale(), 1.0f + 0.5f * 0.2f);
    driver.Frames(30, DT);
    EXPECT_FLOAT_EQ(ScoreScale(), 1.0f);
    EXPECT_EQ(score->scoreLabel->text, "2");
}

TEST_F(ScoreTest, TwoGemsQuicklyGiveOneBounceShowingTheFinalCount) {
    score->NewGame();
    EXPECT_EQ(score->gemLabel->text, "0");
    engine::Node& frame = score->gemsLabel->GetNode();
    // The gem count lives in the stored settings. UpdateGems takes no amount; it starts a delayed
    // bounce, and the label changes with that bounce.
    GeneralSettings::UpdateGemsCount(driver.scene, 5);
    score->UpdateGems();
    driver.Frames(5, DT);  // 0.1 s
    GeneralSettings::UpdateGemsCount(driver.scene, 5);
    score->UpdateGems();
    EXPECT_EQ(score->gemLabel->text, "0") << "the first bounce was stopped before it updated";
    int bounces = 0;
    bool up = false;
    for (int i = 0; i < 40; ++i) {
        driver.Frames(1, DT);
        // A bounce is counted on the change from rest to enlarged, so the many frames spent above
        // 1 count once.
        const bool now = frame.LocalScale().x > 1.0f;
        if (now && !up) ++bounces;
        up = now;
        // Nine frames have passed since the second call, 0.18 s, just short of the 0.2 s delay.
        // The second call therefore started the wait afresh.
        if (i == 8) {
            EXPECT_EQ(score->gemLabel->text, "0") << "before 0.2 s";
        }
    }
    // The surviving bounce shows the stored total, 5 + 5, so stopping the first one loses no gems.
    EXPECT_EQ(score->gemLabel->text, "10");
    EXPECT_EQ(bounces, 1);
    EXPECT_FLOAT_EQ(frame.LocalScale().x, 1.0f);
}

// A floor with its number, under an orthographic camera over a portrait screen.
struct LevelLabel : ::testing::Test {
    game::LevelIndicator& Attach(const game::LevelIndicatorSettings& settings = {}) {
        indicator.GetNode().SetLocalPosition(Vec3(3.5f, 0.0f, 0.0f));
        game::AttachLevelLabel(indicator, *ui.canvasNode, settings);
        return indicator;
    }

    // The camera, the floor and the indicator below are created in this scene by their
    // initialisers, so ui has to stay declared first.
    enginetest::UiScene ui{540, 960};
    engine::Camera& camera = [this]() -> engine::Camera& {
        engine::Node& node = ui.driver.scene.CreateNode("Camera");
        node.SetPosition(Vec3(0.0f, 0.0f, -10.0f));
        auto& cam = node.AddComponent<engine::Camera>();
        // orthographicSize is half the visible height. 8 x 960 / 540 x 0.5 is 7.11, which makes
        // the view 8 units wide, and the label at x = 3.5 lies inside the right edge at 4.
        cam.orthographicSize = 8.0f * 960.0f / 540.0f * 0.5f;
        return cam;
    }();
    engine::Node& floor = ui.driver.scene.CreateNode("Floor");
    game::LevelIndicator& indicator = floor.CreateChild("LevelLabel").AddComponent<game::LevelIndicator>();
};

TEST_F(LevelLabel, PulsesAndDrawsItsNumberOverTheFloor) {
    floor.SetPosition(Vec3(0.0f, 3.0f, 0.0f));
    Attach();
    indicator.SetNumber(12);
    // The label is placed on the canvas from the indicator's world position during a frame, so its
    // rectangle is read after one.
    ui.driver.Frames(1, DT);
    ASSERT_NE(indicator.label, nullptr);
    EXPECT_EQ(indicator.label->text, "12");
    const Vec3 screen = camera.WorldToScreenPoint(indicator.GetNode().Position());
    const engine::Rect r = indicator.label->GetRectTransform()->ScreenRect();
    EXPECT_NEAR(r.Max().x, screen.x, 0.5f);  // pivot at the bottom right
    EXPECT_NEAR(r.Min().y, screen.y, 0.5f);

    indicator.Pulse();
    ui.driver.Frames(7, DT);  // 0.7 x 0.2 s: at the peak
    EXPECT_NEAR(indicator.GetNode().LocalScale().x, 1.2f, 0.03f);
    // 17 frames in all, 0.34 s, by which time the scale must be exactly 1 again and not merely
    // close to it.
    ui.driver.Frames(10, DT);
    EXPECT_EQ(indicator.GetNode().LocalScale(), Vec3(1.0f));

    // The number is drawn on the canvas, away from the floor's own node, so a floor that is
    // switched off has to hide it and bring it back itself.
    floor.SetActive(false);  // pooled: its label goes with it
    EXPECT_FALSE(indicator.label->GetNode().ActiveSelf());
    floor.SetActive(true);
    EXPECT_TRUE(indicator.label->GetNode().ActiveSelf());
}

// Going down from the top edge, the number of a floor under the HUD stays
// hidden, then fades in, and is whole once clear of it.
TEST_F(LevelLabel, ANumberUnderTheHudFadesInAsItsFloorComesDown) {
    game::LevelIndicatorSettings settings;
    settings.hudClearance = 300.0f;
    settings.hudFade = 200.0f;
    Attach(settings);
    const float full = settings.color.a;
    std::vector<float> alphas;
    // Walks the floor from the top edge to mid-screen in steps of 0.1, about 72 positions, and
    // keeps the alpha drawn at each.
    for (float y = camera.orthographicSize; y >= 0.0f; y -= 0.1f) {
        floor.SetPosition(Vec3(0.0f, y, 0.0f));
        ui.driver.Frames(1, DT);
        alphas.push_back(indicator.label->color.a);
    }
    EXPECT_FLOAT_EQ(alphas.front(), 0.0f) << "at the top edge: hidden";
    EXPECT_FLOAT_EQ(alphas.back(), full) << "mid-screen: as the settings say";
    EXPECT_TRUE(std::is_sorted(alphas.begin(), alphas.end())) << "never dims on the way down";
    // Counts positions that are neither hidden nor whole. A hard switch at the HUD's edge would
    // pass the three checks above but leave none here.
    const auto between = std::count_if(alphas.begin(), alphas.end(), [&](float a) { return a > 0.0f && a < full; });
    EXPECT_GE(between, 3) << "fades rather than pops";

    indicator.hudClearance = 0.0f;  // off: shown everywhere
    // Half a unit below the top edge lies well within the zone that was hidden before, so the full
    // alpha comes from the clearance of 0.
    floor.SetPosition(Vec3(0.0f, camera.orthographicSize - 0.5f, 0.0f));
    ui.driver.Frames(1, DT);
    EXPECT_FLOAT_EQ(indicator.label->color.a, full);
}

// Fixture for the stage bar. The stage controller's counters are static, so they are zeroed on
// both sides of a test, and the settings cache is cleared with them.
struct StageBarTest : ::testing::Test {
    StageBarTest() {
        GeneralSettings::ResetCacheForTests();
        game::StageController::LevelsInStage = 0;
        game::StageController::CurrentLevel = 0;
    }
    ~StageBarTest() override {
        game::StageController::LevelsInStage = 0;
        game::StageController::CurrentLevel = 0;
        GeneralSettings::ResetCacheForTests();
    }
    engine::PreferenceStore store = engine::PreferenceStore::OpenInMemory();
    enginetest::UiScene ui{1080, 1920, {.prefs = &store}};
};

TEST_F(StageBarTest, FillFollowsProgressAndLabelsFollowTheStage) {
    // Stored before the bar is built, because the bar reads the stage while being made: its labels
    // are checked below without a frame or an event.
    GeneralSettings::SetCurrentStage(ui.driver.scene, 7);
    // Following the stage controller, as the game scene wires the bar.
    game::StageUI& bar = game::MakeStageUi(*ui.canvasNode, game::StageBarSettings{},
                                           {&game::StageController::CurrentLevel, &game::StageController::LevelsInStage,
                                            &game::StageController::ProgressUpdated,
                                            &game::StageController::StageUpdated});
    EXPECT_EQ(bar.currentStageLabel->text, "7");
    EXPECT_EQ(bar.nextStageLabel->text, "8");
    EXPECT_FLOAT_EQ(bar.fillRt->Size().x, 0.0f) << "no stage length yet";

    struct Case {
        int level, levels, min;
        float width;
    };
    // The width is the minimum plus the progress share of what remains up to 551. For 6 of 12 with
    // a minimum of 51 that is 51 + 0.5 x 500 = 301. A stage length of 0 gives the minimum alone,
    // so nothing is divided by 0.
    const Case cases[] = {{0, 0, 0, 0.0f}, {5, 0, 40, 40.0f}, {3, 12, 0, 551.0f / 4.0f}, {12, 12, 0, 551.0f},
                          {6, 12, 51, 51.0f + 250.0f}};
    for (const Case& c : cases) {
        bar.minFillWidth = c.min;
        game::StageController::CurrentLevel = c.level;
        game::StageController::LevelsInStage = c.levels;
        // Writing the counters does not move the bar; it recomputes its width when this event is
        // raised.
        game::StageController::ProgressUpdated.Raise();
        EXPECT_NEAR(bar.fillRt->Size().x, c.width, 1e-3f) << c.level << "/" << c.levels;
    }

    GeneralSettings::SetCurrentStage(ui.driver.scene, 8);
    game::StageController::StageUpdated.Raise();
    EXPECT_EQ(bar.currentStageLabel->text, "8");
    EXPECT_EQ(bar.nextStageLabel->text, "9");

    // A disabled bar must stop following the events, so its label keeps the 8 although the store
    // now holds 9.
    bar.SetEnabled(false);  // no longer listening
    GeneralSettings::SetCurrentStage(ui.driver.scene, 9);
    game::StageController::StageUpdated.Raise();
    EXPECT_EQ(bar.currentStageLabel->text, "8");
}

}  // namespace
