/*
 * Checks how an awaited tween steps: which values its callback gets, which clock drives it and in
 * which frame the awaiting routine goes on. A probe component records this while the scene driver
 * advances frames of a chosen length, so expected values are fractions of delta over duration. The
 * first step runs inside StartRoutine, in the test's current frame, so the delta already in force
 * at the start counts too.
 */
#include "engine/scene/Tween.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/Probe.h"

using enginetest::SceneDriver;

namespace {

// Records every step of one tween and the frame the awaiting routine goes on in.
class TweenProbe : public engine::Component {
public:
    std::vector<float> steps;
    std::vector<std::int64_t> stepFrames;
    std::int64_t doneFrame = -1;
    bool stepInFixed = false;

    // The callback writes through the probe's this pointer, so the probe has to outlive the
    // routine; seconds and clock are taken by value and live in the coroutine's own frame.
    // doneFrame stays -1 until the tween has ended.
    engine::Routine Run(float seconds, engine::TweenClock clock) {
        co_await engine::Tween(seconds, clock, [&](float t) {
            steps.push_back(t);
            stepFrames.push_back(engine::Time::frameCount);
            stepInFixed = stepInFixed || engine::Time::inFixedStep;
        });
        doneFrame = engine::Time::frameCount;
    }
    engine::Routine Twice(float a, float b) {
        co_await engine::Tween(a, engine::TweenClock::Frame(), [&](float t) { steps.push_back(t); });
        // The offset of 10 tells the two tweens apart in the shared list: a last entry of 11 means
        // the second one reached 1.
        co_await engine::Tween(b, engine::TweenClock::Frame(), [&](float t) { steps.push_back(10.0f + t); });
        doneFrame = engine::Time::frameCount;
    }
};

struct TweenFixture : ::testing::Test {
    SceneDriver d;
    TweenProbe& p = d.scene.CreateNode("tween").AddComponent<TweenProbe>();
    void SetUp() override { d.Frames(1); }  // the probe wakes; frame 1
};

TEST_F(TweenFixture, StepsFromTheStartingFrameToExactlyOne) {
    struct Case {
        const char* name;
        engine::TweenClock clock;
        float timeScale;
        float seconds;
        float dt;
        std::vector<float> steps;  // t of every step, the first in the starting frame
        int framesToDone;          // frames after the start until the awaiting routine goes on
    };
    const float f = 0.1f;
    const std::vector<Case> cases = {
        {"frame clock, 0.3 s in 0.1 s frames", engine::TweenClock::Frame(), 1.0f, 0.3f, f,
         {1.0f / 3.0f, 2.0f / 3.0f, 1.0f}, 3},
        {"frame clock at half speed", engine::TweenClock::Frame(), 0.5f, 0.2f, f, {0.25f, 0.5f, 0.75f, 1.0f}, 4},
        {"unscaled clock ignores the time scale", engine::TweenClock::Unscaled(), 0.5f, 0.2f, f, {0.5f, 1.0f}, 2},
        {"overshoot clamps to one", engine::TweenClock::Frame(), 1.0f, 0.25f, f, {0.4f, 0.8f, 1.0f}, 3},
        {"zero duration ends at once", engine::TweenClock::Frame(), 1.0f, 0.0f, f, {1.0f}, 0},
        {"negative duration ends at once", engine::TweenClock::Frame(), 1.0f, -1.0f, f, {1.0f}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        p.steps.clear();
        p.doneFrame = -1;
        engine::Time::timeScale = c.timeScale;
        d.Frames(1, c.dt);  // so that the starting frame's delta is this case's
        const std::int64_t start = engine::Time::frameCount;
        p.StartRoutine(p.Run(c.seconds, c.clock));
        // Eight frames are more than the longest case needs (4), so a tween that went on stepping
        // after its end would fail the size check.
        d.Frames(8, c.dt);
        ASSERT_EQ(p.steps.size(), c.steps.size());
        for (std::size_t i = 0; i < c.steps.size(); ++i) EXPECT_NEAR(p.steps[i], c.steps[i], 1e-5f) << "step " << i;
        EXPECT_EQ(p.steps.back(), 1.0f) << "the last step is exactly 1";
        // With 0.3 s, the steps 1/3, 2/3 and 1 fall in frames start, start + 1 and start + 2, and
        // the routine goes on one frame later, at start + 3. A duration of zero or less steps once
        // and goes on in the starting frame itself.
        EXPECT_EQ(p.doneFrame, start + c.framesToDone);
    }
    engine::Time::timeScale = 1.0f;
}

TEST_F(TweenFixture, FrozenTimeHoldsScaledTweensAndNotUnscaledOnes) {
    engine::Time::timeScale = 0.0f;
    d.Frames(1);  // a frozen frame, so that the starting frame's delta is 0 too
    p.StartRoutine(p.Run(0.5f, engine::TweenClock::Frame()));
    d.Frames(100);
    EXPECT_EQ(p.doneFrame, -1) << "a scaled tween never ends while time is frozen";
    for (float t : p.steps) EXPECT_EQ(t, 0.0f);

    TweenProbe& q = d.scene.CreateNode("unscaled").AddComponent<TweenProbe>();
    d.Frames(1);
    q.StartRoutine(q.Run(0.5f, engine::TweenClock::Unscaled()));
    // 0.5 s takes 30 frames at 1/60 s, so 40 leave room for the end even though scaled time stands
    // still.
    d.Frames(40);
    EXPECT_NE(q.doneFrame, -1);
    EXPECT_EQ(q.steps.back(), 1.0f);
    engine::Time::timeScale = 1.0f;
}

TEST_F(TweenFixture, FixedClockStepsInFixedStepsAndFollowsItsRate) {
    float rate = 1.0f;
    p.StartRoutine(p.Run(0.1f, engine::TweenClock::Fixed().WithRate(&rate)));
    d.Frames(1, 0.02f);  // one fixed step each
    // The clock holds a pointer to rate, so the change reaches the running tween: 0.02 s of 0.1 s
    // adds 0.2 per step at rate 1, then 0.4 at rate 2, and 0.8 + 0.4 clamps to 1.
    rate = 2.0f;
    d.Frames(4, 0.02f);
    ASSERT_EQ(p.steps.size(), 4u);
    const std::vector<float> expected = {0.2f, 0.4f, 0.8f, 1.0f};
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(p.steps[i], expected[i], 1e-5f) << "step " << i;
    EXPECT_EQ(p.steps.back(), 1.0f);
    EXPECT_TRUE(p.stepInFixed) << "later steps run inside fixed steps";
}

TEST_F(TweenFixture, TweensInARowNeverStepTwiceInOneFrame) {
    p.StartRoutine(p.Twice(0.05f, 0.05f));  // 3 frames each at 1/60 s
    // Counts the steps of each frame after the starting one; the frame to watch is where the first
    // tween ends and the second begins.
    std::vector<std::size_t> perFrame;
    for (int i = 0; i < 10; ++i) {
        const std::size_t before = p.steps.size();
        d.Frames(1);
        perFrame.push_back(p.steps.size() - before);
    }
    for (std::size_t n : perFrame) EXPECT_LE(n, 1u);
    ASSERT_FALSE(p.steps.empty());
    EXPECT_EQ(p.steps.back(), 11.0f);
    EXPECT_NE(p.doneFrame, -1);
}

TEST_F(TweenFixture, StoppingTheRoutineStopsItsTween) {
    const engine::RoutineHandle h = p.StartRoutine(p.Run(1.0f, engine::TweenClock::Frame()));
    d.Frames(3);
    p.StopRoutine(h);
    const std::size_t steps = p.steps.size();
    // Long enough for the 1 s tween to have ended by itself, had it still been running.
    d.Frames(100);
    EXPECT_EQ(p.steps.size(), steps);
    EXPECT_EQ(p.doneFrame, -1);
    EXPECT_EQ(d.scene.Routines().ActiveCount(), 0u);
}

}  // namespace
