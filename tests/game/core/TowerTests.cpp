// The tower on the real game scene, headless: stage ends, the idle countdown,
// both death paths and revival.
#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "engine/input/Pointer.h"
#include "engine/io/Paths.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Node.h"
#include "engine/storage/PreferenceStore.h"
#include "game/core/DeathZone.h"
#include "game/core/FloorManager.h"
#include "game/core/GameConfig.h"
#include "game/core/Tower.h"
#include "game/floors/Floor.h"
#include "game/floors/FloorProvider.h"
#include "game/floors/TransitionFloor.h"
#include "game/play/Ball.h"
#include "game/play/Sling.h"
#include "game/scene/SceneAssembly.h"
#include "game/storage/GeneralSettings.h"
#include "game/visuals/Score.h"
#include "tests/engine/Probe.h"
#include "tests/game/core/TuningFixture.h"

namespace game {
namespace {

// Each test starts on a newly built scene with a fresh tower and score. Landings are made by
// calling a floor's trigger, so the stage and countdown logic runs without a simulated shot;
// frames are driven where time or physics matters.
class TowerTest : public ::testing::Test {
protected:
    // The screen size, assets path and random seed are set before the scene is built, so that it
    // is built under the same conditions for each test.
    TowerTest() {
        engine::Screen::width = 540;
        engine::Screen::height = 960;
        GeneralSettings::ResetCacheForTests();
        engine::Paths::SetAssetsPath(UPSLING_TEST_ASSETS);
        engine::Random::SeedGlobal(11);
        std::string error;
        const auto config = GameConfig::LoadSceneValues(error);
        // A fatal ASSERT cannot be used in a constructor, so a failed load is recorded here and
        // the build goes on with default values.
        EXPECT_TRUE(config) << error;
        PrefabSettings settings;
        settings.floors.prefillFloors = 0;
        ConfigurePhysicsLayers(world, settings.play);
        parts = BuildGameScene(driver.scene, config ? *config : GameConfigValues{}, settings, world);
        tower = parts.tower;
        tower->PlayerDied.Subscribe([this](int score) { died.push_back(score); });
        tower->DeleteTower();
        parts.score->NewGame();
        tower->CreateTower(false, true);
    }
    ~TowerTest() override {
        // The settings cache outlives the fixture. Clearing it here as well as in the constructor
        // keeps one test's values from reaching the next.
        GeneralSettings::ResetCacheForTests();
    }

    FloorManager& Stack() const { return *parts.floorManager; }
    // What the sling above reports when the ball reaches it.
    void Land() { Stack().Floors()[2]->OnBallTrigger(nullptr); }

    // Member order matters. This snapshot is taken before the constructor body changes the assets
    // path, and the store and world come before the driver that points at them, so they are
    // destroyed after it.
    upsling_test::TuningStatics statics;
    engine::PreferenceStore store = engine::PreferenceStore::OpenInMemory();
    engine::PhysicsWorld world;
    enginetest::SceneDriver driver{{.physics = &world, .prefs = &store}};
    SceneParts parts;
    Tower* tower = nullptr;
    // One score per PlayerDied event, so the size is the number of lives ended.
    std::vector<int> died;
};

TEST_F(TowerTest, ScreenFrameIsEightUnitsWideAtAnyAspect) {
    const ScreenConfig& c = tower->GetScreenConfig();
    EXPECT_NEAR(c.Width, 8.0f, 1e-4f);
    EXPECT_NEAR(c.Height, 8.0f * 960.0f / 540.0f, 1e-3f);
    // The height is 8 * 960 / 540 = 14.22, which puts the active floor at about -2.13.
    EXPECT_NEAR(c.ActiveFloorPosition.y, -0.15f * c.Height, 1e-4f);
    EXPECT_FLOAT_EQ(c.Left.x, -c.Right.x);
}

TEST_F(TowerTest, LeavingATransitionFloorEndsTheStage) {
    ASSERT_EQ(tower->Stage(), 1);
    int guard = 0;
    // The guard ends the loop if no transition floor turns up, so that the assert below fails
    // instead of the test hanging.
    while (!dynamic_cast<TransitionFloor*>(Stack().Current()) && guard++ < 200) {
        Land();
        // Adds a point by hand, so the score is above zero and its reset can be seen.
        parts.score->UpdateScore(1);
    }
    ASSERT_NE(dynamic_cast<TransitionFloor*>(Stack().Current()), nullptr) << "a stage closes within 200 floors";
    EXPECT_TRUE(tower->TransitStageRunning());
    EXPECT_FALSE(tower->IsDeathCountdown());
    EXPECT_GT(parts.score->ScoreValue(), 0);
    // Read before the next landing, which raises it.
    const float speed = Tower::ObstacleSpeed;

    Land();  // onto the first floor of the next stage

    EXPECT_FALSE(tower->TransitStageRunning());
    // Reset when the stage ends, then this landing's point once the ball is seated.
    EXPECT_EQ(parts.score->ScoreValue(), 1) << "the score starts again with the stage";
    EXPECT_EQ(GeneralSettings::CurrentStage(driver.scene), 2);
    // The growth is added, not multiplied: with a step of 1.05, a speed of 1.0 becomes 1.05,
    // unless the maximum is lower.
    EXPECT_FLOAT_EQ(Tower::ObstacleSpeed, std::min(speed + (Tower::SpeedStep - 1.0f), Tower::MaxSpeed));
    EXPECT_FALSE(tower->IsDeathCountdown()) << "no idle countdown on the first floor of a stage";
    Land();
    EXPECT_TRUE(tower->IsDeathCountdown());
}

TEST_F(TowerTest, IdleBallWarnsThenExplodes) {
    // Set after the scene is built, because creating a GameConfig writes the tuning statics.
    GameConfig::PULSE_AFTER_IDLE_TIME = 2.5f;
    GameConfig::MAX_BALL_IDLE_TIME = 5.0f;
    EXPECT_FALSE(tower->IsDeathCountdown()) << "never on the first floor before the first landing";
    Land();
    ASSERT_TRUE(tower->IsDeathCountdown());
    // Frames of 0.25 s land exactly on 2.5 s: equal is not past.
    driver.Frames(10, 0.25f);
    EXPECT_FLOAT_EQ(tower->IdleTime(), 2.5f);
    EXPECT_FALSE(tower->BgDeathPulseStarted());
    // The eleventh frame reaches 2.75 s, the first time past the limit.
    driver.Frames(1, 0.25f);
    EXPECT_TRUE(tower->BgDeathPulseStarted());
    driver.Frames(9, 0.25f);  // 5.0 s: still alive
    EXPECT_FALSE(parts.ball->IsDead());
    EXPECT_TRUE(died.empty());
    // 21 frames make 5.25 s, now past the limit of 5.
    driver.Frames(1, 0.25f);
    EXPECT_TRUE(parts.ball->IsDead());
    EXPECT_EQ(died.size(), 1u);
    EXPECT_FALSE(tower->IsDeathCountdown());
}

TEST_F(TowerTest, AHitThenADeathZoneIsOneDeath) {
    Land();
    parts.ball->ManualExplode();
    EXPECT_EQ(died.size(), 1u);
    // The zones are raised by hand after the hit has ended the life; neither may record a second
    // death.
    tower->deathZones[0]->Enter.Raise();
    tower->deathZones[1]->Enter.Raise();
    EXPECT_EQ(died.size(), 1u);
}

TEST_F(TowerTest, TheBallLeavingTheScreenSidewaysDiesInTheZone) {
    Land();
    driver.Frames(1);
    // Out past the left edge, where the zone's inner face lies on the edge.
    engine::RigidBody* body = parts.ball->GetComponent<engine::RigidBody>();
    ASSERT_NE(body, nullptr);
    // Without a parent, the ball no longer follows the sling's node, and the position set below is
    // in scene space.
    parts.ball->GetNode().SetParent(nullptr);
    body->SetKinematic(false);
    parts.ball->GetNode().SetPosition(tower->GetScreenConfig().Left + engine::Vec3(-0.6f, 3.0f, 0.0f));
    driver.Frames(3);
    EXPECT_EQ(died.size(), 1u);
}

TEST_F(TowerTest, RevivalPutsTheBallBackOnTheActiveFloorForANewLife) {
    Land();
    Floor* active = Stack().Current();
    parts.ball->ManualExplode();
    ASSERT_EQ(died.size(), 1u);
    driver.Frames(30);
    EXPECT_TRUE(tower->RessurectPlayer());
    EXPECT_FALSE(parts.ball->IsDead());
    EXPECT_EQ(Stack().Current(), active);
    EXPECT_EQ(active->GetSling()->GetBall(), parts.ball);
    EXPECT_TRUE(tower->IsDeathCountdown());
    // A second explosion counts again, which shows that revival cleared the state that limits a
    // life to one death.
    parts.ball->ManualExplode();
    EXPECT_EQ(died.size(), 2u) << "each life can end once";
}

TEST_F(TowerTest, ObstacleSpeedGrowsByAStepPerStageUpToTheMaximum) {
    struct Case { int stage; float step; float max; float expected; };
    // The speed is 1 + (stage - 1) * (step - 1), held to the maximum but not below 1. Stage 3 with
    // step 1.1 gives 1.2; stage 10 would give 1.9 and is held to 1.5. The huge stage number must
    // still end at the maximum, and a maximum of 0.5 leaves 1.0.
    for (const Case c : {Case{1, 1.05f, 1.05f, 1.0f}, Case{2, 1.05f, 1.05f, 1.05f}, Case{10, 1.1f, 1.5f, 1.5f},
                         Case{3, 1.1f, 1.5f, 1.2f}, Case{2000000000, 1.1f, 1.5f, 1.5f}, Case{5, 1.1f, 0.5f, 1.0f}}) {
        Tower::SpeedStep = c.step;
        Tower::MaxSpeed = c.max;
        Tower::SetStageSpeed(c.stage);
        EXPECT_NEAR(Tower::ObstacleSpeed, c.expected, 1e-5f) << c.stage;
    }
}

}  // namespace
}  // namespace game
