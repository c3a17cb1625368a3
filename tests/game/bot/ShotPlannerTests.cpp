// The shot planner on hand-made forecasts: the flight it predicts, and the
// pulls it picks or refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "game/bot/ObstacleForecast.h"
#include "game/bot/ShotPlanner.h"

namespace game {
namespace {

using engine::Vec2;

// The gap is the distance from the obstacle's centre or box to the nearest point of the segment a
// to b, less the radius, so touching gives 0 and overlap goes negative. A circle at (0, 7) is 3
// from the path's end at (0, 4), and radius 1 leaves 2. A path through a box counts the shorter
// way out: 0.5 up or down rather than 1 sideways. The corner case also covers a path of zero
// length.
TEST(SegmentGap, MeasuresToCirclesAndBoxes) {
    const struct {
        const char* name;
        Vec2 a, b, centre;
        bool box;
        float radius;
        Vec2 half;
        float gap;
    } cases[] = {
        {"circle beside the path", {0, 0}, {0, 4}, {2, 2}, false, 0.5f, {}, 1.5f},
        {"circle past the end", {0, 0}, {0, 4}, {0, 7}, false, 1.0f, {}, 2.0f},
        {"circle on the path", {0, 0}, {0, 4}, {0, 2}, false, 0.5f, {}, -0.5f},
        {"box side on", {0, 0}, {0, 4}, {2, 2}, true, 0.0f, {0.5f, 0.5f}, 1.5f},
        {"box corner", {0, 0}, {0, 0}, {3, 4}, true, 0.0f, {0.0f, 0.0f}, 5.0f},
        {"path through a box", {-3, 0}, {3, 0}, {0, 0}, true, 0.0f, {1.0f, 0.5f}, -0.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(SegmentGap(c.a, c.b, c.centre, c.box, c.radius, c.half), c.gap, 0.01f);
    }
}

class ShotPlannerTest : public ::testing::Test {
protected:
    // The forecast is sized last, as StepsNeeded reads the setup filled in above it. A test that
    // moves the next sling calls Reforecast again.
    ShotPlannerTest() {
        setup.rest = Vec2(0.0f, 0.0f);
        setup.ballRadius = 0.25f;
        setup.ballMass = 1.0f;
        setup.aimRadius = 2.2f;
        setup.minForce = 15.0f;
        setup.maxForce = 35.0f;
        setup.minTension = 0.3f;
        setup.nextLeft = Vec2(-4.0f, 5.0f);
        setup.nextRight = Vec2(4.0f, 5.0f);
        setup.anchorRadius = 0.15f;
        setup.slingHalfHeight = 0.15f;
        setup.screenLeft = -4.0f;
        setup.screenRight = 4.0f;
        setup.dt = 0.02f;
        Reforecast();
    }
    // Starts an empty scene, so it comes before AddSphere and AddBox: a track filled earlier does
    // not count for the new forecast.
    void Reforecast() { forecast.Clear(planner.StepsNeeded(setup), 1.0f, setup.dt); }
    // An obstacle at `at` that moves by `velocity` world units per step.
    void AddSphere(Vec2 at, float radius, Vec2 velocity = Vec2(0.0f)) {
        ObstacleForecast::Track* t = forecast.NewTrack();
        ASSERT_NE(t, nullptr);
        t->radius = radius;
        // Steps() is itself a valid index, so a track holds Steps() + 1 positions. At 0.3 units a
        // step from x = 0, the obstacle stands at x = 3 in step 10.
        for (int j = 0; j <= forecast.Steps(); ++j) t->at[static_cast<std::size_t>(j)] = at + velocity * float(j);
    }
    void AddBox(Vec2 at, Vec2 half) {
        ObstacleForecast::Track* t = forecast.NewTrack();
        // A failed ASSERT leaves only this helper; the test goes on with the failure recorded and
        // the box missing.
        ASSERT_NE(t, nullptr);
        t->box = true;
        t->halfSize = half;
        for (int j = 0; j <= forecast.Steps(); ++j) t->at[static_cast<std::size_t>(j)] = at;
    }

    ShotSetup setup;
    ShotPlanner planner;
    ObstacleForecast forecast;
};

TEST_F(ShotPlannerTest, PredictsTheSlingsShot) {
    // A pull's tension is its length over aimRadius, 1.1 / 2.2 = 0.5, and its speed 0.5 x 35 =
    // 17.5. The ball's centre meets the sling at 5 - 0.15 - 0.25 = 4.6, so it flies 5.7 units in
    // 0.326 s, or 16.3 steps, counted as 17. The weak pull covers 5.37 units at 15 a second: 17.9
    // steps, counted as 18.
    const struct {
        const char* name;
        Vec2 pull;
        bool safe;
        float landingX;
        int steps;
    } cases[] = {
        // Tension 0.5: strength 17.5; from y -1.1 to the collider's underside at 4.6.
        {"straight pull", {0.0f, -1.1f}, true, 0.0f, 17},
        // Tension 0.35 is below 15 / 35: the weakest shot, 15 units per second.
        {"weak pull flies at the minimum force", {0.0f, -0.77f}, true, 0.0f, 18},
        // Reversed: up and to the left, 45 degrees, from (1, -1).
        {"pull to the right sends the ball left", {1.0f, -1.0f}, false, -4.6f, 0},
        {"mirror image", {-1.0f, -1.0f}, false, 4.6f, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Judge rates the one pull it is given, so an unsafe pull still comes back as found. From
        // (1, -1) the ball rises 5.6 and drifts 5.6 to the left, landing at -4.6, beyond the
        // anchor at -4.
        const ShotChoice s = planner.Judge(setup, forecast, c.pull);
        ASSERT_TRUE(s.found);
        EXPECT_EQ(s.safe, c.safe);
        EXPECT_NEAR(s.landingX, c.landingX, 1e-3f);
        // Zero steps in a case means that the flight time is not compared.
        if (c.steps > 0) {
            EXPECT_EQ(s.flightSteps, c.steps);
        }
    }
}

TEST_F(ShotPlannerTest, WithNothingInTheWayShootsSafelyBetweenTheAnchors) {
    const ShotChoice s = planner.Choose(setup, forecast);
    ASSERT_TRUE(s.found);
    EXPECT_TRUE(s.safe);
    EXPECT_LT(s.pull.y, 0.0f) << "a pull points down";
    EXPECT_GE(s.tension, setup.minTension);
    EXPECT_LE(s.tension, 1.0f);
    // The anchors stand at -4 and 4. Half a unit of room is more than the anchor and ball radii
    // together, 0.15 + 0.25 = 0.4.
    EXPECT_GT(s.landingX, -3.5f);
    EXPECT_LT(s.landingX, 3.5f);
}

TEST_F(ShotPlannerTest, GoesRoundAnObstacleOverTheSling) {
    AddSphere(Vec2(0.0f, 2.5f), 0.5f);
    // Shows first that the obstacle really blocks the middle; otherwise Choose could pass without
    // going round anything.
    EXPECT_FALSE(planner.Judge(setup, forecast, Vec2(0.0f, -1.1f)).safe) << "straight up hits it";
    const ShotChoice s = planner.Choose(setup, forecast);
    ASSERT_TRUE(s.safe);
    EXPECT_GE(s.clearance, planner.obstacleMargin);
    EXPECT_GT(std::fabs(s.pull.x), 0.0f);
}

TEST_F(ShotPlannerTest, UsesWhereObstaclesWillBeNotWhereTheyAre) {
    // Over the sling now, but leaving at 0.3 units a step.
    AddSphere(Vec2(0.0f, 2.5f), 0.5f, Vec2(0.3f, 0.0f));
    EXPECT_TRUE(planner.Judge(setup, forecast, Vec2(0.0f, -1.1f)).safe);
    // Coming in from the right instead: at x = 0 when the ball passes y = 2.5.
    Reforecast();
    // The ball climbs 3.6 units at 17.5 a second, about 10.3 steps. The obstacle therefore starts
    // near x = 3.09 and reaches the middle together with the ball, so a planner looking only at
    // step 0 would call the shot clear.
    const float stepsToMiddle = (2.5f + 1.1f) / 17.5f / setup.dt;
    AddSphere(Vec2(0.3f * stepsToMiddle, 2.5f), 0.5f, Vec2(-0.3f, 0.0f));
    EXPECT_FALSE(planner.Judge(setup, forecast, Vec2(0.0f, -1.1f)).safe);
}

TEST_F(ShotPlannerTest, LandsInsideANarrowTiltedSling) {
    setup.nextLeft = Vec2(1.5f, 5.0f);
    setup.nextRight = Vec2(3.5f, 5.5f);
    Reforecast();
    const ShotChoice s = planner.Choose(setup, forecast);
    ASSERT_TRUE(s.safe);
    // The landing point is the ball's centre, so it has to keep both radii, 0.4, and the margin
    // away from either anchor. That leaves at most 1.9 to 3.1 of the 2 unit wide sling.
    const float inset = setup.anchorRadius + setup.ballRadius + planner.landingMargin;
    EXPECT_GE(s.landingX, 1.5f + inset - 1e-4f);
    EXPECT_LE(s.landingX, 3.5f - inset + 1e-4f);
    EXPECT_LT(s.pull.x, 0.0f) << "pulled left to fly right";
}

TEST_F(ShotPlannerTest, AWallLeavesOnlyTheLeastRiskyShot) {
    // The box reaches from -6 to 6, wider than the screen on both sides, so no path to the next
    // sling gets past it.
    AddBox(Vec2(0.0f, 2.5f), Vec2(6.0f, 0.3f));
    const ShotChoice s = planner.Choose(setup, forecast);
    EXPECT_TRUE(s.found) << "there is still a shot to release before the ball explodes";
    EXPECT_FALSE(s.safe);
}

// The cut-short search must make the choice judging every pull to the end
// makes: in open scenes (a safe shot wins) and crowded ones (the least risky).
TEST_F(ShotPlannerTest, TheQuickSearchChoosesWhatTheFullOneDoes) {
    // A fixed seed repeats the same scenes on each run, so a failing scene number can be looked at
    // again.
    std::mt19937 random(11);
    std::uniform_real_distribution<float> x(-4.0f, 4.0f), y(0.0f, 5.0f), speed(-0.15f, 0.15f), size(0.2f, 0.9f);
    ShotPlanner full;
    // With pruning off, this planner judges each pull to the end and serves as the reference.
    full.prune = false;
    int safe = 0, unsafe = 0;
    for (int scene = 0; scene < 120; ++scene) {
        SCOPED_TRACE(scene);
        Reforecast();
        // Runs through 0 to 11 obstacles, ten scenes of each count, from empty to crowded.
        const int obstacles = scene % 12;
        for (int i = 0; i < obstacles; ++i) {
            if (i % 3 == 2) AddBox(Vec2(x(random), y(random)), Vec2(size(random), 0.5f * size(random)));
            else AddSphere(Vec2(x(random), y(random)), 0.6f * size(random), Vec2(speed(random), speed(random)));
        }
        const ShotChoice quick = planner.Choose(setup, forecast);
        const ShotChoice reference = full.Choose(setup, forecast);
        ASSERT_EQ(quick.found, reference.found);
        EXPECT_EQ(quick.safe, reference.safe);
        // Compared exactly, without a tolerance: pruning may skip pulls that cannot win, but must
        // not change the chosen one or its numbers.
        EXPECT_EQ(quick.pull, reference.pull);
        EXPECT_EQ(quick.tension, reference.tension);
        EXPECT_EQ(quick.clearance, reference.clearance);
        (reference.safe ? safe : unsafe) += 1;
    }
    // Guards the test itself: if nearly all scenes fell on one side, the other kind of choice
    // would go unchecked. The ten empty scenes alone are not enough to pass.
    EXPECT_GT(safe, 10);
    EXPECT_GT(unsafe, 10);
}

TEST_F(ShotPlannerTest, NoAimRadiusNoShot) {
    // Tension is measured against this radius, so at 0 no pull has a tension, and Choose has to
    // report that nothing was found.
    setup.aimRadius = 0.0f;
    EXPECT_FALSE(planner.Choose(setup, forecast).found);
}

}  // namespace
}  // namespace game
