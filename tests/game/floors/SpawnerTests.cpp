/*
 * Runs obstacle streams frame by frame without a window and checks their timing, stopping and
 * reuse of parts. Each test takes a prepared spawner from the fixture, activates it, advances the
 * clock and then looks at the spawner's obstacles and the creator's counters. The expected times
 * follow from the standard stream: 12 units at speed 3 is 4 s from end to end, and a spacing of 2
 * units is a release about every 2/3 s.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "game/core/Tower.h"
#include "game/floors/CubeView.h"
#include "game/floors/IObstacleCreator.h"
#include "game/floors/Obstacle.h"
#include "game/floors/ObstacleSpawner.h"
#include "game/floors/PatrolMove.h"
#include "game/floors/SlaveMove.h"
#include "game/floors/SphereView.h"
#include "game/scene/ObstaclePrefabs.h"
#include "game/util/ObjectContainer.h"
#include "tests/engine/Probe.h"
#include "tests/game/floors/PoolCreator.h"

namespace game {
namespace {

using engine::Vec2;
using engine::Vec3;


SpawnerData StreamData(std::vector<Vec2> wp, float speed, Vec3 dist) {
    SpawnerData data;
    data.dist = dist;
    data.steps = std::make_shared<MoveStepData>();
    data.steps->wp = std::move(wp);
    // One speed for each point, all equal, so the travel time is simply length divided by speed.
    data.steps->vel.assign(data.steps->wp.size(), speed);
    data.view = std::make_shared<ShapeData>();
    data.view->shape = ObstacleShape::Sphere;
    data.view->size = Vec3(1.0f);
    return data;
}

struct SpawnerTest : ::testing::Test {
    SpawnerTest() {
        // This speed is shared by the whole process. It is set before and after each test because
        // the expected times hold at 1 and later tests must not inherit another value.
        Tower::ObstacleSpeed = 1.0f;
    }
    ~SpawnerTest() override {
        Tower::ObstacleSpeed = 1.0f;
    }

    // A typical stream: (-6, 0) to (6, 0) at speed 3, one obstacle every 2 units.
    ObstacleSpawner& Prepared(SpawnerData data = StreamData({{-6, 0}, {6, 0}}, 3.0f, {2, 0, 0})) {
        ObstacleSpawner* spawner = creator.SpawnerFromData(data, floor);
        spawner->Prepare(data, &creator);
        return *spawner;
    }
    // Headless frames (1/60 s): the spawner checks once per frame.
    void Run(float seconds) { driver.Frames(static_cast<int>(std::lround(seconds * 60.0f))); }

    // The order matters: the driver takes the world's address, and the floor and the creator's
    // pools live in the driver's scene. Members are destroyed in reverse, so each goes before what
    // it depends on.
    engine::PhysicsWorld world;
    enginetest::SceneDriver driver{{.physics = &world}};
    engine::Node& floor = driver.scene.CreateNode("Floor");
    PoolCreator creator{driver.scene};
};

TEST_F(SpawnerTest, ReleasesAtTheSpacingAndRecyclesAtThePathEnd) {
    ObstacleSpawner& spawner = Prepared();
    spawner.Activate();
    // Activate releases the first obstacle at once, without waiting for a frame, which is why the
    // release list below starts at 0 and the count at 1.
    ASSERT_EQ(spawner.obstacles.size(), 1u);
    ObstacleMove* first = spawner.obstacles.front()->mover;

    std::vector<float> releases{0.0f};
    float firstRecycledAt = -1.0f;
    std::size_t count = 1;
    for (int frame = 1; frame <= 60 * 8; ++frame) {
        driver.Frames(1);
        const float now = static_cast<float>(frame) / 60.0f;
        if (creator.recycled > 0 && firstRecycledAt < 0.0f) firstRecycledAt = now;
        // Obstacles on the path plus those recycled make the total released so far. It does not
        // drop when one reaches the end, so a rise means a new release.
        if (spawner.obstacles.size() + static_cast<std::size_t>(creator.recycled) > count) {
            releases.push_back(now);
            ++count;
        }
    }
    // Eight seconds at 2/3 s apart gives about 12 releases; 8 is enough to judge the spacing and
    // to go past the first recycling at 4 s.
    ASSERT_GE(releases.size(), 8u);
    for (std::size_t i = 1; i < releases.size(); ++i)
        EXPECT_NEAR(releases[i] - releases[i - 1], 2.0f / 3.0f, 0.05f) << "release " << i;
    EXPECT_NEAR(firstRecycledAt, 4.0f, 0.05f);

    // Newest first, each about 2 units behind the one ahead of it.
    for (std::size_t i = 1; i < spawner.obstacles.size(); ++i) {
        // The obstacle at i is older than the one at i - 1 and so further along x, which makes the
        // gap positive.
        const float gap = spawner.obstacles[i]->mover->GetNode().LocalPosition().x -
                          spawner.obstacles[i - 1]->mover->GetNode().LocalPosition().x;
        EXPECT_NEAR(gap, 2.0f, 0.1f);
    }
    // Recycled parts come back: the stream never holds more than fit on the path.
    EXPECT_LE(creator.slaves->CreatedCount(), 8);
    EXPECT_LE(creator.spheres->CreatedCount(), 8);
    // A path of 12 units holds six gaps of 2, so at most seven obstacles. The pools may have made
    // one more, for a release that comes just before a recycling.
    EXPECT_LE(spawner.obstacles.size(), 7u);
    // The first mover went back to the pool and was handed out again.
    bool reused = false;
    for (Obstacle* o : spawner.obstacles) reused = reused || o->mover == first;
    EXPECT_TRUE(reused);
}

TEST_F(SpawnerTest, HardStopFreezesTheStreamAndResumeRestartsIt) {
    ObstacleSpawner& spawner = Prepared();
    spawner.Activate();
    Run(3.9f);  // the first obstacle is 0.1 s from the end
    spawner.HardStop(nullptr);
    EXPECT_FALSE(spawner.IsSpawning());
    const std::size_t count = spawner.obstacles.size();
    // Positions are copied, since the nodes themselves would show any later movement on both sides
    // of the comparison.
    std::vector<Vec2> frozen;
    for (Obstacle* o : spawner.obstacles) frozen.emplace_back(o->mover->GetNode().LocalPosition());
    Run(3.0f);
    EXPECT_EQ(spawner.obstacles.size(), count);
    EXPECT_EQ(creator.recycled, 0);
    for (std::size_t i = 0; i < count; ++i)
        EXPECT_EQ(Vec2(spawner.obstacles[i]->mover->GetNode().LocalPosition()), frozen[i]);

    spawner.ResumeAfterHardStop();
    EXPECT_TRUE(spawner.IsSpawning());
    Run(0.3f);
    // Just one: the first obstacle had 0.1 s left, while the second is 2/3 s behind it and still
    // on the path after 0.3 s. Had the stop not held, the 3 s wait would have recycled several.
    EXPECT_EQ(creator.recycled, 1);
    Run(1.0f);
    // Nothing had been recycled before the stop, so count was the total released until then, and
    // one more proves a new release.
    EXPECT_GE(spawner.obstacles.size() + static_cast<std::size_t>(creator.recycled), count + 1) << "releases resumed";
}

TEST_F(SpawnerTest, HardStopWithTheHitViewStopsThatObstacleDeadAndHopsTheRest) {
    ObstacleSpawner& spawner = Prepared();
    spawner.Activate();
    Run(2.0f);
    ASSERT_GE(spawner.obstacles.size(), 3u);
    // Not the newest or the oldest, so there are obstacles on both sides of it that have to hop.
    ObstacleView* hit = spawner.obstacles[1]->view;
    spawner.HardStop(hit);
    // Holds the lowest z each obstacle reaches. The hop goes to -1 and may be over by the last
    // frame, so a single look at the end could miss it.
    std::vector<float> deepest(spawner.obstacles.size(), 0.0f);
    for (int frame = 0; frame < 20; ++frame) {
        driver.Frames(1);
        for (std::size_t i = 0; i < spawner.obstacles.size(); ++i)
            deepest[i] = std::min(deepest[i], spawner.obstacles[i]->mover->GetNode().LocalPosition().z);
    }
    for (std::size_t i = 0; i < spawner.obstacles.size(); ++i) {
        if (spawner.obstacles[i]->view == hit) EXPECT_EQ(deepest[i], 0.0f);
        else EXPECT_NEAR(deepest[i], -1.0f, 0.02f) << "obstacle " << i;
    }
}

// Deactivation does not end the stream. Obstacles keep being released and keep moving, but they
// shrink to nothing and their colliders are off, so a ball can no longer hit them.
TEST_F(SpawnerTest, AfterDeactivationNewObstaclesShrinkAwayWithoutColliders) {
    ObstacleSpawner& spawner = Prepared();
    spawner.Activate();
    Run(1.0f);
    spawner.Deactivate();
    const std::size_t before = spawner.obstacles.size();
    Run(1.0f);
    ASSERT_GT(spawner.obstacles.size(), before) << "the stream keeps running";
    for (Obstacle* o : spawner.obstacles) {
        EXPECT_FALSE(o->view->GetCollider()->Enabled());
        EXPECT_TRUE(o->mover->IsMoving());
    }
    // The newest was released within the last 2/3 s; shrinks take 0.2 s.
    Run(0.25f);
    // Releases fall near 2.0 s and 2.67 s, so at 2.25 s the latest shrink is over and the next has
    // not begun.
    for (Obstacle* o : spawner.obstacles) EXPECT_EQ(o->view->GetNode().LocalScale(), Vec3(0.0f));
}

TEST_F(SpawnerTest, ActivatingARunningStreamLogsAndChangesNothing) {
    ObstacleSpawner& spawner = Prepared();
    spawner.Activate();
    engine::LogCapture log;
    spawner.Activate();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                             "Smth prolly wrong with obs creator " + std::to_string(spawner.InstanceId())));
    // Still one: a second start would have released another obstacle at the beginning of the path.
    EXPECT_EQ(spawner.obstacles.size(), 1u);
}

TEST_F(SpawnerTest, ResetReturnsEveryObstacleAndUnprepares) {
    ObstacleSpawner& spawner = Prepared();
    spawner.Activate();
    // Deactivated first, so that the check further down shows Reset clearing that state too.
    spawner.Deactivate();
    Run(2.0f);
    const int out = static_cast<int>(spawner.obstacles.size());
    spawner.Reset();
    EXPECT_TRUE(spawner.obstacles.empty());
    // After 2 s none has reached the end of the 4 s path, so each recycled obstacle came from
    // Reset.
    EXPECT_EQ(creator.recycled, out);
    // As many free as were created means that none is still lent out.
    EXPECT_EQ(static_cast<int>(creator.slaves->FreeCount()), creator.slaves->CreatedCount());
    EXPECT_EQ(static_cast<int>(creator.spheres->FreeCount()), creator.spheres->CreatedCount());
    // Free movers are the pool node's children. One left moving would carry its old path into its
    // next use.
    for (std::size_t i = 0; i < creator.slaves->FreeCount(); ++i) {
        EXPECT_FALSE(creator.slaves->GetNode().Child(i).GetComponent<SlaveMove>()->IsMoving());
    }
    EXPECT_FALSE(spawner.IsInited());
    EXPECT_FALSE(spawner.IsDeactivated());
    EXPECT_EQ(spawner.GetData(), nullptr);

    // Unprepared: nothing starts, nothing is logged.
    engine::LogCapture log;
    spawner.Activate();
    spawner.Restart();
    spawner.ResumeAfterHardStop();
    Run(1.0f);
    EXPECT_TRUE(spawner.obstacles.empty());
    EXPECT_FALSE(spawner.IsSpawning());
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(SpawnerTest, RestartRecyclesTheStreamAndBeginsAgain) {
    ObstacleSpawner& spawner = Prepared();
    spawner.Activate();
    Run(2.0f);
    // Stopped first, to show that Restart also lifts a hard stop and needs no ResumeAfterHardStop.
    spawner.HardStop(nullptr);
    const int out = static_cast<int>(spawner.obstacles.size());
    spawner.Restart();
    EXPECT_EQ(creator.recycled, out);
    ASSERT_EQ(spawner.obstacles.size(), 1u);
    EXPECT_TRUE(spawner.IsSpawning());
    EXPECT_FALSE(spawner.HardStopped());
    // No frame has run since Restart, so the new obstacle should be at the start, x = -6. One left
    // over from the old stream would be further along.
    EXPECT_LT(spawner.obstacles.front()->mover->GetNode().LocalPosition().x, -5.9f);
}

// The material is given while no obstacle exists yet, so the spawner has to remember it and apply
// it at each release.
TEST_F(SpawnerTest, MaterialSetBeforeActivationReachesEveryReleasedView) {
    ObstacleSpawner& spawner = Prepared();
    auto floorMat = engine::Material::Create("FloorObstacles");
    const ColorTheme::ObstaclePreset preset{{1, 0, 0, 1}, {0, 1, 0, 1}, {1, 1, 1, 1}};
    spawner.SetMaterial(floorMat, preset);
    spawner.Activate();
    Run(1.5f);
    ASSERT_GE(spawner.obstacles.size(), 2u);
    for (Obstacle* o : spawner.obstacles) {
        EXPECT_TRUE(o->view->ObstMode());
        // Compares addresses: the views must share the floor's material, not hold copies, or a
        // later change to it would not reach them.
        EXPECT_EQ(o->view->GetRenderer()->SharedMaterial(), floorMat.get());
        EXPECT_EQ(o->view->Current().obstaclePulse, preset.obstaclePulse);
    }
}

// A path ending closer to its start than the spacing used to stall the
// stream once its only obstacle was recycled.
TEST_F(SpawnerTest, PathShorterThanTheSpacingKeepsStreaming) {
    ObstacleSpawner& spawner = Prepared(StreamData({{0, 0}, {1, 0}}, 2.0f, {3, 0, 0}));
    spawner.Activate();
    Run(3.0f);
    // The trip takes 0.5 s, so the obstacle is recycled before it can get 3 units away. In 3 s
    // that allows about six trips, and 4 leaves room for frame rounding.
    EXPECT_GE(creator.recycled, 4);
    EXPECT_EQ(spawner.obstacles.size(), 1u);
}

TEST_F(SpawnerTest, DataThatCannotMakeAStreamDoesNotStart) {
    // With no spacing, the distance that triggers a release means nothing; with one point there is
    // no path to travel; with no shape there is nothing to show.
    SpawnerData noSpacing = StreamData({{-6, 0}, {6, 0}}, 3.0f, {0, 0, 0});
    SpawnerData onePoint = StreamData({{-6, 0}}, 3.0f, {2, 0, 0});
    SpawnerData noShape = StreamData({{-6, 0}, {6, 0}}, 3.0f, {2, 0, 0});
    noShape.view = nullptr;
    for (const SpawnerData& data : {noSpacing, onePoint, noShape}) {
        ObstacleSpawner& spawner = Prepared(data);
        engine::LogCapture log;
        spawner.Activate();
        Run(0.5f);
        EXPECT_TRUE(spawner.obstacles.empty());
        EXPECT_FALSE(spawner.IsSpawning());
        EXPECT_EQ(spawner.GetData(), nullptr);
        // The capture starts after Prepare, so the warning comes from Activate or the frames after
        // it. Exactly one means it is not repeated in each of the 30 frames.
        EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
    }
}

}  // namespace
}  // namespace game
