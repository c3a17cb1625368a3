// Scripted pointer input: the line format, and replay at game time through
// the real input path.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/EngineContext.h"
#include "engine/core/Time.h"
#include "engine/input/Pointer.h"
#include "game/bot/PointerScript.h"
#include "game/core/FloorManager.h"
#include "game/core/Tower.h"
#include "game/play/Ball.h"
#include "game/scene/RunCounters.h"
#include "tests/engine/Probe.h"
#include "tests/game/bot/GameRun.h"

namespace game {
namespace {

using engine::PointerPhase;

TEST(PointerScriptParse, ReadsEventsAndSkipsCommentsAndBlankLines) {
    // Mixes the spellings the parser must accept: leading blanks, a tab between fields, a plus
    // sign, an exponent (5.4e2 is 540), a CRLF ending and a negative coordinate. The last two
    // events share the time 0.5, which is allowed.
    const std::string text =
        "# a press, a drag and a release\n"
        "\n"
        "0 down 540 960\n"
        "  0.25\tdrag 540.5 700   # trailing comment\n"
        "+0.5 up 5.4e2 -10\r\n"
        "   \n"
        "0.5 down 0 1920";  // no final newline
    std::vector<ScriptEvent> events;
    std::string error;
    ASSERT_TRUE(PointerScript::Parse(text, "s.txt", events, error)) << error;
    // Must stop the test on a wrong count, because the loop below runs to events.size() and would
    // read past the four expected rows if there were more.
    ASSERT_EQ(events.size(), 4u);
    const struct {
        double t;
        PointerPhase phase;
        float x, y;
    } expected[] = {
        {0.0, PointerPhase::Down, 540.0f, 960.0f},
        {0.25, PointerPhase::Drag, 540.5f, 700.0f},
        {0.5, PointerPhase::Up, 540.0f, -10.0f},
        {0.5, PointerPhase::Down, 0.0f, 1920.0f},
    };
    for (std::size_t i = 0; i < events.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(events[i].seconds, expected[i].t);
        EXPECT_EQ(events[i].phase, expected[i].phase);
        EXPECT_FLOAT_EQ(events[i].canvas.x, expected[i].x);
        EXPECT_FLOAT_EQ(events[i].canvas.y, expected[i].y);
    }
}

TEST(PointerScriptParse, BadLineNamesFileLineAndReason) {
    const struct {
        const char* text;
        const char* where;   // file:line
        const char* reason;  // part of the message
    } cases[] = {
        {"0 down 1\n", "s.txt:1:", "expected 4 fields"},
        {"0 down 1 2 3\n", "s.txt:1:", "found 5"},
        {"# ok\n0 down 1 2\nsoon up 1 2\n", "s.txt:3:", "time 'soon' is not a number"},
        {"-1 down 1 2\n", "s.txt:1:", "0 or more"},
        {"inf down 1 2\n", "s.txt:1:", "finite"},
        {"0 tap 1 2\n", "s.txt:1:", "unknown action 'tap'"},
        {"0 DOWN 1 2\n", "s.txt:1:", "unknown action"},
        {"0 down 1x 2\n", "s.txt:1:", "x '1x' is not a number"},
        {"0 down 1 nan\n", "s.txt:1:", "y 'nan' is not finite"},
        // Found by fuzzing: finite as a double, infinite once stored as a float.
        {"0 down 1 7e49\n", "s.txt:1:", "y '7e49' is outside"},
        {"1 down 1 2\n\n0.5 up 1 2\n", "s.txt:3:", "earlier than the line before"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<ScriptEvent> events;
        std::string error;
        EXPECT_FALSE(PointerScript::Parse(c.text, "s.txt", events, error));
        // rfind with position 0 can match only at the start, so the message has to begin with the
        // file and line. The reason may stand anywhere in it.
        EXPECT_EQ(error.rfind(c.where, 0), 0u) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_TRUE(events.empty()) << "a bad script gives no events at all";
    }
}

TEST(PointerScriptParse, MissingFileIsAnErrorNamingIt) {
    std::vector<ScriptEvent> events;
    std::string error;
    EXPECT_FALSE(PointerScript::Load("/nonexistent/dir/moves.txt", events, error));
    EXPECT_NE(error.find("/nonexistent/dir/moves.txt"), std::string::npos) << error;
}

// A screen size for one test; the context puts the old one back.
struct ScreenSize {
    ScreenSize(int w, int h) {
        engine::Screen::width = w;
        engine::Screen::height = h;
    }
    // Members are constructed before the constructor body runs, so the context already exists when
    // the width and height are overwritten. Setting the sizes in an initializer placed ahead of it
    // would lose the old values.
    engine::EngineContext context;
};

// The canvas point (1080, 1920) lands on (540, 960) on this screen, so canvas coordinates come out
// halved: (100, 200) becomes (50, 100).
TEST(ScriptedInput, PushesEachEventInTheFrameThatReachesItsTimeInScreenPixels) {
    ScreenSize screen(540, 960);
    enginetest::SceneDriver driver;
    engine::PointerInput::Clear();
    struct Seen {
        std::int64_t frame;
        PointerPhase phase;
        engine::Vec2 position;
    };
    std::vector<Seen> seen;
    const auto token = engine::PointerInput::OnPointer.Subscribe([&](const engine::PointerEvent& e) {
        seen.push_back({engine::Time::frameCount, e.phase, e.position});
    });
    // 0.05 s is exactly three headless frames; 0.051 needs a fourth.
    ScriptedInput input({{0.0, PointerPhase::Down, {1080.0f, 1920.0f}, {}},
                         {0.05, PointerPhase::Drag, {540.0f, 0.0f}, {}},
                         {0.051, PointerPhase::Drag, {100.0f, 200.0f}, {}},
                         {0.051, PointerPhase::Up, {100.0f, 200.0f}, {}}});
    driver.app.AddInputSource(&input);
    // The last events are due in frame 4, so five frames leave one to spare before Finished() is
    // checked.
    driver.Frames(5);
    // The callback holds a reference to the local vector, so it has to be removed from the shared
    // OnPointer before the test returns.
    engine::PointerInput::OnPointer.Unsubscribe(token);

    ASSERT_EQ(seen.size(), 4u);
    EXPECT_TRUE(input.Finished());
    EXPECT_EQ(seen[0].frame, 1);
    // Three frames of 1/60 s make 0.05 s, so an event is delivered in the frame whose time equals
    // its own, not in the one after.
    EXPECT_EQ(seen[1].frame, 3);
    EXPECT_EQ(seen[2].frame, 4);
    EXPECT_EQ(seen[3].frame, 4);
    EXPECT_EQ(seen[3].phase, PointerPhase::Up) << "same-time events keep their order";
    EXPECT_EQ(seen[0].position, engine::Vec2(540.0f, 960.0f));
    EXPECT_EQ(seen[1].position, engine::Vec2(270.0f, 0.0f));
    EXPECT_EQ(seen[2].position, engine::Vec2(50.0f, 100.0f));
}

// Replays through a component in the scene instead of an input source of the application. Times 0
// and 0.05 then arrive in frames 2 and 4, so anything timed to the frame must allow for the extra
// one. Only frame numbers are recorded, which makes the screen size irrelevant here.
TEST(ScriptedInput, PlayerInsideTheSceneDeliversOneFrameLater) {
    enginetest::SceneDriver driver;
    engine::PointerInput::Clear();
    std::vector<std::int64_t> frames;
    const auto token = engine::PointerInput::OnPointer.Subscribe(
        [&](const engine::PointerEvent&) { frames.push_back(engine::Time::frameCount); });
    driver.scene.CreateNode("Script").AddComponent<ScriptedInputPlayer>(
        std::vector<ScriptEvent>{{0.0, PointerPhase::Down, {540.0f, 960.0f}, {}}, {0.05, PointerPhase::Up, {540.0f, 960.0f}, {}}});
    driver.Frames(5);
    engine::PointerInput::OnPointer.Unsubscribe(token);
    EXPECT_EQ(frames, (std::vector<std::int64_t>{2, 4})) << "the input source would deliver them in frames 1 and 3";
}

// A drag straight down and a release, through the real game scene, fire the
// ball from the first sling, and the ball reaches the floor above.
TEST(ScriptedInput, DragAndReleaseThroughTheGameSceneFiresTheBall) {
    upsling_test::GameRun run(3);
    ASSERT_TRUE(run.built);
    Tower& tower = *run.game.GetTower();
    int shots = 0;
    const auto shootToken = tower.floorManager->ShootBall.Subscribe([&] { ++shots; });

    // 240 canvas units down is a pull of 1.75: tension ~0.8 with the default aim radius.
    std::vector<ScriptEvent> events;
    std::string error;
    ASSERT_TRUE(PointerScript::Parse("0.5 down 540 1100\n"
                                     "0.55 drag 540 1000\n"
                                     "0.6 drag 540 860\n"
                                     "0.65 up 540 860\n",
                                     "shot.txt", events, error))
        << error;
    // The application is given a pointer to this local, so it must stay alive for as long as
    // frames are run.
    ScriptedInput input(std::move(events));
    run.app->AddInputSource(&input);

    // Release at 0.65 s falls at about frame 39, well inside the budget of 120 frames, or two
    // seconds.
    ASSERT_TRUE(run.RunUntil([&] { return shots > 0; }, 120)) << "the release fired the ball";
    ASSERT_NE(tower.ball->rb, nullptr);
    // RunUntil tests its condition before running another frame, so this reads the velocity as it
    // stood at the end of the frame that fired.
    const engine::Vec3 v = tower.ball->rb->Velocity();
    EXPECT_NEAR(v.x, 0.0f, 1e-3f);
    // An impulse F on a mass m gives a speed of F / m, so the weakest force divided by the ball's
    // mass is the lowest launch speed. The small allowance absorbs rounding.
    EXPECT_GT(v.y, Sling::MIN_FORCE / tower.ball->rb->Mass() - 1e-3f) << "straight up, at least the weakest shot";
    EXPECT_TRUE(run.RunUntil([&] { return run.game.Counters()->Landings() == 1; }, 120))
        << "a straight shot from the empty first floor lands on the next";
    EXPECT_EQ(run.game.Counters()->Deaths(), 0);
    // The callback refers to the local counter, which is destroyed before the game run is, so it
    // must not stay subscribed.
    tower.floorManager->ShootBall.Unsubscribe(shootToken);
}

}  // namespace
}  // namespace game
