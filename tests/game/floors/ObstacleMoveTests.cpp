#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "game/core/Tower.h"
#include "game/floors/PatrolMove.h"
#include "game/floors/SlaveMove.h"
#include "tests/engine/Probe.h"

namespace game {
namespace {

using engine::Vec2;
using engine::Vec3;

constexpr float STEP = 0.02f;  // one frame = one physics step in these tests

// A floor node with movers under it, driven one physics step per frame.
struct ObstacleMoveTest : ::testing::Test {
    ObstacleMoveTest() { Tower::ObstacleSpeed = 1.0f; }
    ~ObstacleMoveTest() override { Tower::ObstacleSpeed = 1.0f; }

    template <typename M>
    M& Make(std::vector<Vec2> wp, std::vector<float> vel = {}, std::vector<EaseType> ease = {}) {
        auto path = std::make_shared<MoveStepData>();
        path->wp = std::move(wp);
        path->vel = std::move(vel);
        path->ease = std::move(ease);
        M& mover = floor.CreateChild("Mover").AddComponent<M>();
        mover.Init(path);
        return mover;
    }
    void Run(float seconds) { driver.Frames(static_cast<int>(std::lround(seconds / STEP)), STEP); }
    // Seconds until the mover leaves segment `index`, one step at a time. A
    // step path that ends counts as leaving its last segment.
    float SecondsOnSegment(const ObstacleMove& m, int index, float limit) {
        const bool stepPath = m.Type() == MoveType::SlaveStepMove;
        int steps = 0;
        while (m.PatrolIndex() == index && (!stepPath || m.IsMoving()) && steps * STEP < limit) {
            driver.Frames(1, STEP);
            ++steps;
        }
        return static_cast<float>(steps) * STEP;
    }
    static Vec3 Pos(const ObstacleMove& m) { return m.GetNode().LocalPosition(); }

    enginetest::SceneDriver driver;
    engine::Node& floor = driver.scene.CreateNode("Floor");
};

// A segment may take one or two steps more than its length over its speed:
// the overshooting step and the landing.
constexpr float DURATION_TOLERANCE = 0.05f;
// Very long segments also gather the rounding of thousands of steps.
float Tolerance(float seconds) { return std::max(DURATION_TOLERANCE, seconds * 0.001f); }

struct PatrolSpeedCase {
    const char* name;
    std::vector<float> vel;
    std::vector<float> durations;  // of segments 0, 1, 2 of the 4-3-5 triangle
};

TEST_F(ObstacleMoveTest, PatrolSegmentDurationsFollowSpeedsAndTheirFallbacks) {
    const std::vector<PatrolSpeedCase> cases = {
        {"one speed per segment", {2, 2, 2}, {2.0f, 1.5f, 2.5f}},
        {"own speed of each segment", {2, 1, 1}, {2.0f, 3.0f, 5.0f}},
        {"short list: vel[0] for all", {2, 1}, {2.0f, 1.5f, 2.5f}},
        {"slow vel[0] raised to 0.01", {0.001f}, {400.0f, 300.0f, 500.0f}},
        {"no speeds: 1", {}, {4.0f, 3.0f, 5.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PatrolMove& m = Make<PatrolMove>({{0, 0}, {4, 0}, {4, 3}}, c.vel);
        m.StartMove();
        for (int i = 0; i < 3; ++i) {
            const float expected = c.durations[static_cast<std::size_t>(i)];
            EXPECT_NEAR(SecondsOnSegment(m, i, 600.0f), expected, Tolerance(expected))
                << "segment " << i;
        }
        // The loop closes: back on segment 0, just past the first waypoint.
        EXPECT_EQ(m.PatrolIndex(), 0);
        EXPECT_TRUE(m.IsMoving());
        EXPECT_LT(glm::length(Pos(m)), 0.1f);
        m.StopMove();
    }
}

TEST_F(ObstacleMoveTest, PatrolPositionsAlongTheLoop) {
    PatrolMove& m = Make<PatrolMove>({{0, 0}, {4, 0}, {4, 3}}, {2, 2, 2});
    m.StartMove();
    struct Sample { float at; int index; Vec3 pos; };
    // Halfway along each segment (times from the start of the run).
    const Sample samples[] = {{1.0f, 0, {2, 0, 0}}, {2.75f, 1, {4, 1.5f, 0}}, {4.75f, 2, {2, 1.5f, 0}}};
    float now = 0.0f;
    for (const Sample& s : samples) {
        Run(s.at - now);
        now = s.at;
        EXPECT_EQ(m.PatrolIndex(), s.index) << "at " << s.at;
        EXPECT_NEAR(glm::length(Pos(m) - s.pos), 0.0f, 0.15f) << "at " << s.at;
    }
}

TEST_F(ObstacleMoveTest, EaseFallsBackToTheFirstCurveWhenTheListIsShort) {
    struct Case { const char* name; std::vector<EaseType> ease; float fractionAtHalf; };
    const Case cases[] = {
        {"own curve per segment", {EaseType::EaseInQuad, EaseType::Linear, EaseType::Linear}, 0.5f},
        {"short list: ease[0] for all", {EaseType::EaseInQuad, EaseType::Linear}, 0.25f},
        {"no curves: linear", {}, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Segment 1 runs from (4, 0) to (4, 3) in 1.5 s; sample it halfway.
        PatrolMove& m = Make<PatrolMove>({{0, 0}, {4, 0}, {4, 3}}, {2, 2, 2}, c.ease);
        m.StartMove();
        SecondsOnSegment(m, 0, 10.0f);
        Run(0.75f);
        EXPECT_NEAR(Pos(m).y, 3.0f * c.fractionAtHalf, 0.1f);
        m.StopMove();
    }
}

TEST_F(ObstacleMoveTest, ObstacleSpeedIsReadAtEveryStep) {
    PatrolMove& m = Make<PatrolMove>({{0, 0}, {4, 0}, {4, 3}}, {2, 2, 2});
    m.StartMove();
    Run(1.0f);
    EXPECT_NEAR(Pos(m).x, 2.0f, 0.1f);
    // Doubling the speed mid-segment covers the remaining 2 units in 0.5 s.
    Tower::ObstacleSpeed = 2.0f;
    Run(0.25f);
    EXPECT_NEAR(Pos(m).x, 3.0f, 0.1f);

    PatrolMove& fast = Make<PatrolMove>({{0, 0}, {4, 0}, {4, 3}}, {2, 2, 2});
    Tower::ObstacleSpeed = 1.05f;
    fast.StartMove();
    EXPECT_NEAR(SecondsOnSegment(fast, 0, 10.0f), 2.0f / 1.05f, DURATION_TOLERANCE);
    EXPECT_NEAR(SecondsOnSegment(fast, 1, 10.0f), 1.5f / 1.05f, DURATION_TOLERANCE);
}

TEST_F(ObstacleMoveTest, StepPathRunsOnceAndStopsOnTheLastWaypoint) {
    SlaveMove& m = Make<SlaveMove>({{-6, 0}, {0, 0}, {0, 4}}, {3, 1});
    m.StartMove();
    EXPECT_NEAR(SecondsOnSegment(m, 0, 10.0f), 2.0f, DURATION_TOLERANCE);
    EXPECT_TRUE(m.IsMoving());
    EXPECT_NEAR(SecondsOnSegment(m, 1, 10.0f), 4.0f, DURATION_TOLERANCE);
    EXPECT_FALSE(m.IsMoving());
    EXPECT_EQ(m.PatrolIndex(), 0);
    EXPECT_EQ(Pos(m), Vec3(0, 4, 0));
    Run(1.0f);
    EXPECT_EQ(Pos(m), Vec3(0, 4, 0));
}

TEST_F(ObstacleMoveTest, HardStopBouncesTowardTheViewerOnlyWhenAsked) {
    struct Case { bool jump; float speed; };
    for (const Case c : {Case{true, 1.0f}, Case{true, 2.0f}, Case{false, 1.0f}}) {
        SCOPED_TRACE(std::string("jump ") + (c.jump ? "true" : "false") + " speed " + std::to_string(c.speed));
        Tower::ObstacleSpeed = c.speed;
        PatrolMove& m = Make<PatrolMove>({{0, 0}, {4, 0}}, {2, 2});
        m.StartMove();
        Run(0.5f);
        const Vec3 stoppedAt = Pos(m);
        m.HardStop(c.jump);
        EXPECT_FALSE(m.IsMoving());
        float deepest = 0.0f;
        float backAt = -1.0f;
        for (int step = 1; step <= 40; ++step) {
            driver.Frames(1, STEP);
            EXPECT_EQ(Vec2(Pos(m)), Vec2(stoppedAt));
            deepest = std::min(deepest, Pos(m).z);
            if (backAt < 0.0f && Pos(m) == stoppedAt && deepest < 0.0f) backAt = static_cast<float>(step) * STEP;
        }
        EXPECT_EQ(Pos(m), stoppedAt);
        if (c.jump) {
            EXPECT_NEAR(deepest, -1.0f, 0.02f);
            EXPECT_NEAR(backAt, 0.25f / c.speed, 0.06f);
        } else {
            EXPECT_EQ(deepest, 0.0f);
        }
        Tower::ObstacleSpeed = 1.0f;
    }
}

TEST_F(ObstacleMoveTest, PatrolResumesTheInterruptedSegmentWithItsSpeedAndCurve) {
    // Segment 1 is eased; the resumed part keeps its curve and speed.
    PatrolMove& m = Make<PatrolMove>({{0, 0}, {4, 0}, {4, 3}}, {2, 2, 2},
                                     {EaseType::Linear, EaseType::EaseInQuad, EaseType::Linear});
    m.StartMove();
    SecondsOnSegment(m, 0, 10.0f);
    Run(1.0f);  // (1 s of 1.5 s into segment 1: y = 3 * (2/3)^2)
    m.HardStop(false);
    const Vec3 stoppedAt = Pos(m);
    EXPECT_NEAR(stoppedAt.y, 3.0f * 4.0f / 9.0f, 0.1f);
    Run(1.0f);
    EXPECT_EQ(Pos(m), stoppedAt);

    m.ResumeMoveAfterHardStop();
    // Remaining distance over segment 1's speed, eased with segment 1's curve.
    const float remaining = 3.0f - stoppedAt.y;
    const float resumeSeconds = remaining / 2.0f;
    Run(resumeSeconds / 2.0f);
    EXPECT_NEAR(Pos(m).y, stoppedAt.y + remaining * 0.25f, 0.05f);
    EXPECT_EQ(m.PatrolIndex(), 1);
    EXPECT_NEAR(SecondsOnSegment(m, 1, 10.0f), resumeSeconds / 2.0f, DURATION_TOLERANCE);
    EXPECT_TRUE(m.IsMoving());
    EXPECT_EQ(m.PatrolIndex(), 2);
    EXPECT_NEAR(SecondsOnSegment(m, 2, 10.0f), 2.5f, DURATION_TOLERANCE);
    EXPECT_EQ(m.PatrolIndex(), 0);
}

TEST_F(ObstacleMoveTest, StepPathResumesFromWhereItStandsAndFinishes) {
    SlaveMove& m = Make<SlaveMove>({{0, 0}, {2, 0}, {2, 2}}, {1, 1});
    m.StartMove();
    Run(1.0f);  // halfway along segment 0
    m.HardStop(true);
    Run(1.0f);  // the hop is over; nothing moves
    const Vec3 stoppedAt = Pos(m);
    EXPECT_NEAR(stoppedAt.x, 1.0f, 0.05f);
    EXPECT_EQ(stoppedAt.z, 0.0f);

    m.ResumeMoveAfterHardStop();
    EXPECT_TRUE(m.IsMoving());
    EXPECT_NEAR(SecondsOnSegment(m, 0, 10.0f), (2.0f - stoppedAt.x) + STEP, DURATION_TOLERANCE + STEP);
    EXPECT_EQ(m.PatrolIndex(), 1);
    EXPECT_NEAR(SecondsOnSegment(m, 1, 10.0f), 2.0f, DURATION_TOLERANCE);
    EXPECT_FALSE(m.IsMoving());
    EXPECT_EQ(Pos(m), Vec3(2, 2, 0));
}

// A finished one-way obstacle used to run back along segment 0 after a revival.
TEST_F(ObstacleMoveTest, FinishedStepPathStaysFinishedAfterResume) {
    SlaveMove& m = Make<SlaveMove>({{0, 0}, {1, 0}}, {5});
    m.StartMove();
    Run(0.5f);
    ASSERT_FALSE(m.IsMoving());
    m.HardStop(false);
    m.ResumeMoveAfterHardStop();
    Run(0.5f);
    EXPECT_FALSE(m.IsMoving());
    EXPECT_EQ(Pos(m), Vec3(1, 0, 0));
}

TEST_F(ObstacleMoveTest, StepResumeOnTheLastWaypointLogsWut) {
    // A one-waypoint path: its only waypoint is the last one.
    SlaveMove& m = Make<SlaveMove>({{3, 1}});
    engine::LogCapture log;
    m.HardStop(false);
    m.ResumeMoveAfterHardStop();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "WUT"));
    EXPECT_FALSE(m.IsMoving());
}

TEST_F(ObstacleMoveTest, RestartBeginsThePathAgain) {
    SlaveMove& m = Make<SlaveMove>({{0, 0}, {4, 0}}, {2});
    m.StartMove();
    Run(1.5f);
    m.Restart();
    EXPECT_TRUE(m.IsMoving());
    EXPECT_LT(Pos(m).x, 0.1f);
    EXPECT_NEAR(SecondsOnSegment(m, 0, 10.0f), 2.0f, DURATION_TOLERANCE);
}

// Paths the data should not contain must neither hang nor produce NaN.
TEST_F(ObstacleMoveTest, DegeneratePathsNeitherHangNorLeaveTheirWaypoints) {
    PatrolMove& none = Make<PatrolMove>({});
    PatrolMove& single = Make<PatrolMove>({{1, 1}});
    PatrolMove& repeated = Make<PatrolMove>({{1, 1}, {1, 1}});
    SlaveMove& emptyStep = Make<SlaveMove>({});
    none.StartMove();
    single.StartMove();
    repeated.StartMove();
    emptyStep.StartMove();
    Run(0.5f);
    EXPECT_EQ(Pos(repeated), Vec3(1, 1, 0));
    EXPECT_FALSE(emptyStep.IsMoving());
    EXPECT_EQ(Pos(none), Vec3(0.0f));
}

}  // namespace
}  // namespace game
