// The camera's climb, follow and named shakes, stepped frame by frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/EngineContext.h"
#include "engine/input/Pointer.h"
#include "engine/render/Render.h"
#include "engine/scene/Node.h"
#include "game/play/Ball.h"
#include "game/scene/PlayPrefabs.h"
#include "game/play/CameraController.h"
#include "game/play/ObjectShaker.h"
#include "tests/engine/Probe.h"

namespace {

using engine::Vec3;
using game::CameraController;

// 1/50 s frames divide the climbs' seconds exactly.
constexpr float DT = 0.02f;
// Adding 0.5 before the cast rounds to the nearest frame, so a quotient such as 49.99999 becomes
// 50 instead of being cut to 49. Run(1.0f) is therefore 50 frames and Run(2.1f) is 105.
int Frames(float seconds) { return static_cast<int>(seconds / DT + 0.5f); }

struct ShakeCall {
    float strength, duration;
};
// Records shakes instead of moving anything. An untimed shake is stored with duration -1, so it
// cannot be mistaken for a timed one.
struct ShakeLog : game::ObjectShaker {
    void StartShake(float strength) override { calls.push_back({strength, -1.0f}); }
    void StartShake(float strength, float duration) override { calls.push_back({strength, duration}); }
    void StopShake() override {}
    std::vector<ShakeCall> calls;
};

// Members are built in declaration order: the nodes come from driver and the shaker is attached to
// camNode, so driver has to stay first and camNode ahead of shakes. The controller's links are set
// before the first frame, because Start runs in it.
struct CameraTest : ::testing::Test {
    CameraTest() {
        camNode.SetPosition(Vec3(0.0f, 0.0f, -10.0f));
        camNode.AddComponent<engine::Camera>();
        cam = &camNode.AddComponent<CameraController>();
        cam->flooring = &flooring;
        cam->world = &world;
        cam->shaker = &shakes;
        cam->followTime = 2.0f;
        cam->followCurve = game::EaseType::Linear;
        // The flooring starts away from the origin, which lets the tests tell a relative climb
        // from a jump to an absolute position.
        flooring.SetPosition(Vec3(0.0f, 5.0f, 2.0f));
        driver.Frames(1, DT);  // Start: remembers the initial position
    }
    void Run(float seconds) { driver.Frames(Frames(seconds), DT); }
    float CamY() const { return camNode.Position().y; }
    // Subtracting the starting height of 5 gives the distance climbed, directly comparable with
    // CamY.
    float FloorY() const { return flooring.Position().y - 5.0f; }

    enginetest::SceneDriver driver;
    engine::Node& camNode = driver.scene.CreateNode("Camera");
    engine::Node& flooring = driver.scene.CreateNode("Flooring");
    engine::Node& world = driver.scene.CreateNode("World");
    ShakeLog& shakes = camNode.AddComponent<ShakeLog>();
    CameraController* cam = nullptr;
};

TEST_F(CameraTest, ClimbRetargetsFromWhereTheCameraIs) {
    cam->Offset(Vec3(0.0f, 5.0f, 0.0f));
    Run(1.0f);
    EXPECT_NEAR(CamY(), 2.5f, 1e-4f);
    EXPECT_NEAR(FloorY(), 2.5f, 1e-4f);
    // CurrentOffset is the part still to climb, not the part done: 5 - 2.5 leaves 2.5.
    EXPECT_NEAR(cam->CurrentOffset().y, 2.5f, 1e-4f);

    // A second landing halfway: a fresh 2-s climb from 2.5 to 10.
    cam->Offset(Vec3(0.0f, 5.0f, 0.0f));
    // The unfinished 2.5 and the new 5 add up to 7.5, spread over a full new 2 s. Half of that on
    // top of 2.5 gives 6.25.
    Run(1.0f);
    EXPECT_NEAR(CamY(), 2.5f + 7.5f * 0.5f, 1e-3f);
    Run(1.0f);
    EXPECT_NEAR(CamY(), 10.0f, 1e-3f);
    // The spare frames absorb rounding in the summed frame times, so the climb has surely ended
    // before the exact comparisons.
    driver.Frames(2, DT);
    EXPECT_FALSE(cam->IsClimbing());
    EXPECT_FLOAT_EQ(CamY(), 10.0f);
    EXPECT_FLOAT_EQ(FloorY(), 10.0f);
    EXPECT_EQ(cam->CurrentOffset(), Vec3(0.0f));
}

TEST_F(CameraTest, ClimbFollowsItsCurve) {
    cam->followCurve = game::EaseType::EaseInQuad;
    cam->Offset(Vec3(0.0f, 4.0f, 0.0f));
    Run(1.0f);
    // At half of followTime the quadratic curve gives 0.5 * 0.5 = 0.25, so the camera is at 1.0,
    // where a linear climb would be at 2.0.
    EXPECT_NEAR(CamY(), 4.0f * 0.25f, 1e-3f);
}

TEST_F(CameraTest, FollowRidesWithTheBallAndStopFollowMakesUpTheClimb) {
    game::Ball& ball = game::MakeBall(driver.scene.CreateNode("Play"));
    engine::Node& ballNode = ball.GetNode();
    cam->FollowWithOffset(&ball, Vec3(0.0f, 3.0f, 0.0f));
    for (int i = 1; i <= 20; ++i) {
        // The ball rises one unit per frame while x flips between 0.3 and 0. With no time to catch
        // up, the camera must match the ball's height within the same frame.
        ballNode.SetPosition(Vec3(0.3f * static_cast<float>(i % 2), static_cast<float>(i), 0.0f));
        driver.Frames(1, DT);
    }
    EXPECT_NEAR(CamY(), 20.0f, 1e-4f);
    EXPECT_NEAR(FloorY(), 20.0f, 1e-4f);
    // The ball flies at z = 0, yet the camera keeps its own depth.
    EXPECT_NEAR(camNode.Position().z, -10.0f, 1e-4f);

    cam->StopFollow();
    ballNode.SetPosition(Vec3(0.0f, 40.0f, 0.0f));  // no longer followed
    // 105 frames outlast the 2 s climb that StopFollow starts. The postponed offset lifts the
    // camera from 20 to 23, and the ball's jump to 40 has no effect.
    Run(2.1f);
    EXPECT_NEAR(CamY(), 23.0f, 1e-4f);
    EXPECT_NEAR(FloorY(), 23.0f, 1e-4f);
}

TEST_F(CameraTest, DeathEndsTheFollowWhereItWas) {
    game::Ball& ball = game::MakeBall(driver.scene.CreateNode("Play"));
    engine::Node& ballNode = ball.GetNode();
    cam->FollowWithOffset(&ball, Vec3(0.0f, 3.0f, 0.0f));
    ballNode.SetPosition(Vec3(0.0f, 6.0f, 0.0f));
    // This frame brings the camera to y = 6 before the death, which fixes the height it must keep.
    driver.Frames(1, DT);
    ball.Die();  // throws the ball out of view
    driver.Frames(3, DT);
    EXPECT_FALSE(cam->IsFollowing());
    // The follow's offset of 3 is not made up after a death: three frames of a linear 2 s climb
    // would already add 0.09, far beyond the tolerance.
    EXPECT_NEAR(CamY(), 6.0f, 1e-4f);
}

// Regression: a climb left running at teardown carried the camera back up.
TEST_F(CameraTest, ResetStopsARunningClimb) {
    cam->Offset(Vec3(0.0f, 5.0f, 0.0f));
    Run(0.5f);
    cam->MoveToInitialPosition();
    // Longer than the 1.5 s the climb had left, so a climb that survived the reset would show in
    // the positions below.
    Run(2.0f);
    EXPECT_EQ(camNode.Position(), Vec3(0.0f, 0.0f, -10.0f));
    // The flooring returns to the origin, not to the (0, 5, 2) the fixture gave it.
    EXPECT_EQ(flooring.Position(), Vec3(0.0f));
    EXPECT_EQ(cam->CurrentOffset(), Vec3(0.0f));
}

TEST_F(CameraTest, EachNamedShakeUsesItsOwnPair) {
    ShakeLog& log = shakes;
    // The pairs follow the order of the calls below: entry i must have strength i + 1 and a tenth
    // of that as duration, so a swapped or shared pair shows up.
    cam->hitTime = 0.1f, cam->hitStr = 1.0f;
    cam->shootTime = 0.2f, cam->shootStr = 2.0f;
    cam->boundsTime = 0.3f, cam->boundsStr = 3.0f;
    cam->stageStartTime = 0.4f, cam->stageStartStr = 4.0f;
    cam->stageEndTime = 0.5f, cam->stageEndStr = 5.0f;
    cam->HitShake();
    cam->ShootShake();
    cam->OutOfBoundsShake();
    cam->StageStartedShake();
    cam->StageEnddShake();
    // A fatal check, because the loop indexes the log up to entry 4.
    ASSERT_EQ(log.calls.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_FLOAT_EQ(log.calls[i].strength, static_cast<float>(i + 1)) << i;
        EXPECT_FLOAT_EQ(log.calls[i].duration, 0.1f * static_cast<float>(i + 1)) << i;
    }
}

TEST(CameraFit, FieldOfViewWidensOnNarrowScreens) {
    struct Case {
        int width, height;
        float fov;
    };
    // The expected angle is 60 degrees scaled by height / width relative to 1600 / 900. For
    // 900x1950 that is 60 * 2.1667 / 1.7778 = 73.125, and the wider 1200x1600 narrows it to 45.
    const Case cases[] = {{900, 1950, 73.125f}, {900, 1600, 60.0f}, {1200, 1600, 45.0f}};
    for (const Case& c : cases) {
        engine::EngineContext context;  // puts the screen back
        // The screen size is static state, so it is set before the frame in which the controller
        // adapts the camera.
        engine::Screen::width = c.width;
        engine::Screen::height = c.height;
        enginetest::SceneDriver driver;
        engine::Node& node = driver.scene.CreateNode("Camera");
        auto& camera = node.AddComponent<engine::Camera>();
        camera.fieldOfView = 60.0f;
        auto& controller = node.AddComponent<CameraController>();
        controller.flooring = &driver.scene.CreateNode("Flooring");
        controller.world = &driver.scene.CreateNode("World");
        controller.shaker = &node.AddComponent<ShakeLog>();
        driver.Frames(1);
        EXPECT_NEAR(camera.fieldOfView, c.fov, 1e-3f) << c.width << "x" << c.height;
    }
}

}  // namespace
