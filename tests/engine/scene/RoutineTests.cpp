/*
 * Runs coroutines on a component and checks when the scene resumes, finishes or drops them.
 * Runner's routines write a line to a Journal around their waits, and SceneDriver advances the
 * scene by whole frames of 1/60 s. A routine runs up to its first wait inside StartRoutine and
 * goes on from there as frames pass. The tests compare the journal with the expected lines and ask
 * the scene how many routines are still active. Time::timeScale is static, so the tests that
 * freeze time set it back to 1 before they end.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "tests/engine/Probe.h"

using enginetest::Journal;
using enginetest::SceneDriver;

namespace {

class Runner : public engine::Component {
public:
    explicit Runner(Journal& j) : journal(&j) {}

    // Writes the frame number before each wait, so n waits give n + 1 lines, the last one a frame
    // after the final number.
    engine::Routine Frames(int n) {
        for (int i = 0; i < n; ++i) {
            journal->Add("frame " + std::to_string(engine::Time::frameCount));
            co_await engine::NextFrame();
        }
        journal->Add("frames done");
    }
    // Nothing is written before the wait, so an empty journal means the wait has not ended.
    engine::Routine Wait(float s) {
        co_await engine::Seconds(s);
        journal->Add("waited at frame " + std::to_string(engine::Time::frameCount));
    }
    engine::Routine FixedSteps(int n) {
        for (int i = 0; i < n; ++i) co_await engine::NextFixedStep();
        journal->Add("fixed done at frame " + std::to_string(engine::Time::frameCount));
    }
    engine::Routine AtEnd() {
        co_await engine::EndOfFrame();
        journal->Add("end of frame");
    }
    engine::Routine Inner() {
        journal->Add("inner start");
        co_await engine::Seconds(1.0f);
        journal->Add("inner end");
    }
    engine::Routine Outer() {
        journal->Add("outer start");
        co_await Inner();
        journal->Add("outer end");
    }
    // Needs self to hold its own handle. The first wait gives the starter time to store it, since
    // the handle is returned after the body has run that far.
    engine::Routine StopsItself() {
        co_await engine::NextFrame();
        journal->Add("self 1");
        // The call comes from inside the running body, which goes on to the next co_await and is
        // not resumed from there.
        StopRoutine(self);
        co_await engine::NextFrame();
        journal->Add("self 2");  // never
    }
    void LateUpdate() override { journal->Add("LateUpdate"); }

    // Not owned; the journal must outlive the component.
    Journal* journal;
    engine::RoutineHandle self;
};

struct RoutineFixture : ::testing::Test {
    // The member order matters: the journal is built before the scene that writes to it and
    // destroyed after it, and node and r need the scene to exist.
    Journal j;
    SceneDriver d;
    engine::Node& node = d.scene.CreateNode("runner");
    Runner& r = node.AddComponent<Runner>(j);
};

TEST_F(RoutineFixture, StartsAtOnceAndResumesOncePerFrame) {
    d.Frames(1);
    j.lines.clear();
    r.StartRoutine(r.Frames(3));
    EXPECT_EQ(j.lines, (std::vector<std::string>{"frame 1"})) << "runs to its first wait at once";
    d.Frames(3);
    // Runner also writes LateUpdate every frame; those lines are removed so that the routine's own
    // remain.
    std::erase(j.lines, "LateUpdate");
    EXPECT_EQ(j.lines, (std::vector<std::string>{"frame 1", "frame 2", "frame 3", "frames done"}));
    EXPECT_EQ(d.scene.Routines().ActiveCount(), 0u);
}

TEST_F(RoutineFixture, SecondsFollowScaledTimeAndNeverEndWhileFrozen) {
    struct Case {
        float timeScale;
        float seconds;
        int framesBefore;  // frames that pass without resuming
    };
    // 60 frames of 1/60 s make one second at scale 1.
    for (const Case c : {Case{1.0f, 1.0f, 59}, Case{0.5f, 1.0f, 119}, Case{2.0f, 1.0f, 29}}) {
        // A new scene for each case, so that no time or frames carry over from the one before.
        Journal lj;
        SceneDriver local;
        auto& runner = local.scene.CreateNode("r").AddComponent<Runner>(lj);
        // At scale 0.5 a frame adds 1/120 s, so one second needs 120 frames: 119 pass in silence
        // and the next one ends the wait.
        engine::Time::timeScale = c.timeScale;
        runner.StartRoutine(runner.Wait(c.seconds));
        local.Frames(c.framesBefore);
        std::erase(lj.lines, "LateUpdate");
        EXPECT_TRUE(lj.lines.empty()) << "scale " << c.timeScale;
        local.Frames(1);
        std::erase(lj.lines, "LateUpdate");
        EXPECT_EQ(lj.lines.size(), 1u) << "scale " << c.timeScale;
    }
    engine::Time::timeScale = 0.0f;
    r.StartRoutine(r.Wait(0.1f));
    d.Frames(600);
    for (const auto& l : j.lines) EXPECT_EQ(l, "LateUpdate") << "no wait ends while time is frozen";
    engine::Time::timeScale = 1.0f;
    d.Frames(5);
    for (const auto& l : j.lines) EXPECT_EQ(l, "LateUpdate");
    d.Frames(1);  // 6 frames of 1/60 make the 0.1 s
    // 600 frozen frames plus 6 running ones: 0.1 s of scaled time is reached in frame 606.
    EXPECT_EQ(j.Count("waited at frame 606"), 1);
}

TEST_F(RoutineFixture, FrameRoutinesStillRunWhileTimeIsFrozenButFixedStepsDoNot) {
    engine::Time::timeScale = 0.0f;
    r.StartRoutine(r.Frames(2));
    r.StartRoutine(r.FixedSteps(1));
    d.Frames(5);
    EXPECT_EQ(j.Count("frames done"), 1);
    EXPECT_EQ(j.Count("fixed done at frame 6"), 0);
    // rfind with position 0 matches at the start of the line or not at all, so this is a prefix
    // test.
    for (const auto& l : j.lines) EXPECT_EQ(l.rfind("fixed", 0), std::string::npos);
    engine::Time::timeScale = 1.0f;
    // Frame 6 brings fixed time to 0.0167 s, short of a step; frame 7 brings it to 0.033 s, past
    // 0.02.
    d.Frames(2);  // 2 frames of 1/60 make the first 0.02 s step
    EXPECT_EQ(j.Count("fixed done at frame 7"), 1);
}

TEST_F(RoutineFixture, FixedStepWaitsCountPhysicsSteps) {
    r.StartRoutine(r.FixedSteps(50));
    // 59 frames make 0.983 s, which holds 49 steps, one too few.
    d.Frames(59);
    EXPECT_EQ(j.Count("fixed done at frame 60"), 0);
    d.Frames(1);  // 60 frames = 1 s = 50 steps of 0.02 s
    EXPECT_EQ(j.Count("fixed done at frame 60"), 1);
}

TEST_F(RoutineFixture, EndOfFrameComesAfterLateUpdate) {
    r.StartRoutine(r.AtEnd());
    d.Frames(1);
    EXPECT_EQ(j.lines, (std::vector<std::string>{"LateUpdate", "end of frame"}));
}

TEST_F(RoutineFixture, AwaitedRoutineRunsToCompletionInsideTheCaller) {
    r.StartRoutine(r.Outer());
    EXPECT_EQ(j.lines, (std::vector<std::string>{"outer start", "inner start"}));
    // The inner wait of one second takes 60 frames; one more is to spare.
    d.Frames(61);
    std::erase(j.lines, "LateUpdate");
    EXPECT_EQ(j.lines, (std::vector<std::string>{"outer start", "inner start", "inner end", "outer end"}));
}

TEST_F(RoutineFixture, StoppingTheCallerStopsTheRoutineItAwaits) {
    const auto h = r.StartRoutine(r.Outer());
    EXPECT_TRUE(r.IsRoutineRunning(h));
    r.StopRoutine(h);
    EXPECT_FALSE(r.IsRoutineRunning(h));
    d.Frames(120);
    EXPECT_EQ(j.Count("inner end"), 0);
    EXPECT_EQ(j.Count("outer end"), 0);
    // No active routine is left, so the awaited one did not live on by itself.
    EXPECT_EQ(d.scene.Routines().ActiveCount(), 0u);
    r.StopRoutine(h);  // stale handle: ignored
    r.StopRoutine({});
}

TEST_F(RoutineFixture, StaleHandleDoesNotStopTheRoutineThatReusedItsSlot) {
    const auto first = r.StartRoutine(r.Wait(0.5f));
    r.StopRoutine(first);
    const auto second = r.StartRoutine(r.Wait(0.5f));
    // Both handles have the same index, so the index alone cannot tell the old routine from the
    // new one.
    EXPECT_EQ(first.index, second.index) << "slot reused";
    r.StopRoutine(first);
    EXPECT_TRUE(r.IsRoutineRunning(second));
}

TEST_F(RoutineFixture, ARoutineCanStopItself) {
    r.self = r.StartRoutine(r.StopsItself());
    d.Frames(3);
    EXPECT_EQ(j.Count("self 1"), 1);
    EXPECT_EQ(j.Count("self 2"), 0);
    EXPECT_EQ(d.scene.Routines().ActiveCount(), 0u);
}

TEST_F(RoutineFixture, DeactivationAndDestructionStopRoutines) {
    r.StartRoutine(r.Frames(100));
    node.SetActive(false);
    // Checked without running a frame: deactivation drops the routine at once.
    EXPECT_EQ(d.scene.Routines().ActiveCount(), 0u);
    node.SetActive(true);
    d.Frames(3);
    EXPECT_EQ(j.Count("frames done"), 0) << "reactivation does not resume a stopped routine";

    r.StartRoutine(r.Outer());
    // Outer is waiting on Inner here, yet the two count as one active routine.
    EXPECT_EQ(d.scene.Routines().ActiveCount(), 1u);
    d.scene.Destroy(node);
    // Destroy takes effect at the end of a frame, so one has to pass before the count is read.
    d.Frames(1);
    EXPECT_EQ(d.scene.Routines().ActiveCount(), 0u);
}

TEST_F(RoutineFixture, StartingOnAnInactiveNodeWarnsAndDoesNothing) {
    engine::LogCapture cap;
    node.SetActive(false);
    const auto h = r.StartRoutine(r.Frames(1));
    EXPECT_TRUE(h.IsNone());
    // Frames writes a line before its first wait, so an empty journal shows that its body did not
    // run at all.
    EXPECT_TRUE(j.lines.empty());
    EXPECT_EQ(cap.Count(engine::LogLevel::Warning), 1);
}

}  // namespace
