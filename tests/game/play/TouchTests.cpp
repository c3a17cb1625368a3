/*
 * Drives the touch handler with presses, drags and releases, and checks which calls reach the
 * sling, in what order and with which pull vectors. A probe sling writes down its calls, and a
 * scene helper wires it to a ball and a handler. The pull tests hand points straight to the
 * handler; the panel tests start further out, at pointer events or the panel's own press method,
 * so they also cover the conversion from pixels to panel units.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/input/Pointer.h"
#include "game/play/Ball.h"
#include "game/scene/PlayPrefabs.h"
#include "game/play/Sling.h"
#include "game/play/TouchHandler.h"
#include "game/play/TouchInput.h"
#include "tests/engine/Probe.h"

using engine::Vec2;
using engine::Vec3;

namespace {

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float INF = std::numeric_limits<float>::infinity();

// Records what the touch handler tells it, in order.
class SlingLog : public game::Sling {
public:
    // The flag goes up at the press, yet the tests still expect Aim and Shoot afterwards: a raised
    // flag may refuse a new press, but not the drags and release of one already accepted.
    void PrepareForAim(Vec2 touchStart) override {
        calls.push_back("PrepareForAim");
        starts.push_back(touchStart);
        shotMade = true;
    }
    void Aim(Vec2 touchEnd) override {
        calls.push_back("Aim");
        aims.push_back(touchEnd);
    }
    void Shoot(Vec3 touchEnd) override {
        calls.push_back("Shoot");
        shots.push_back(touchEnd);
        shotMade = false;
    }
    void ReceiveBall(game::Ball* newBall, Vec3) override { ball = newBall; }
    void OnCreate() override {}  // a probe: no arrow, anchors or box to check
    void MarkShotMade() { shotMade = true; }

    std::vector<std::string> calls;
    std::vector<Vec2> starts, aims;
    std::vector<Vec3> shots;
};

// The StartAim subscriber writes into the same list as the sling's own calls, so one comparison
// shows the order between them. It captures this, so the scene object has to stay where it was
// built.
struct TouchScene : enginetest::SceneDriver {
    TouchScene() {
        engine::Node& node = scene.CreateNode("Sling");
        sling = &node.AddComponent<SlingLog>();
        ball = &game::MakeBall(scene.CreateNode("Play"));
        sling->SetBall(ball);
        handler.sling = sling;
        handler.StartAim.Subscribe([this] { sling->calls.push_back("StartAim"); });
    }
    SlingLog* sling = nullptr;
    game::Ball* ball = nullptr;
    game::TouchHandler handler;
};

void ExpectNear(Vec2 a, Vec2 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
}

struct Gesture {
    const char* name;
    Vec2 down;
    std::vector<Vec2> drags;
    Vec2 up;
    std::vector<Vec2> expectedAims;
    Vec3 expectedShot;
};

TEST(TouchHandlerPull, GesturesMapToPulls) {
    // A pull is the offset from the press point times k: {10, 500} to {10, 20} is -480 units, and
    // -480 * 7 / 960 = -3.5. An upward offset has both signs flipped. Longer pulls keep their
    // direction but are cut to length 100: {-3e5, 4e5} flips to {3e5, -4e5} and ends as {60, -80}.
    // A zero offset has no direction; {0, 1, 0} marks it, which no flipped pull can equal since
    // those never point up.
    const float k = 7.0f / 960.0f;
    const Gesture gestures[] = {
        {"960 units straight down is a pull of 7", {10, 500}, {{10, 20}, {10, -460}}, {10, -460},
         {{0, -480 * k}, {0, -7}}, {0, -7, 0}},
        {"dragging up mirrors to dragging down", {0, 0}, {{100, 480}}, {100, 480}, {{-100 * k, -480 * k}}, {-100 * k, -480 * k, 0}},
        {"dragging down-left is kept", {0, 0}, {{-100, -480}}, {-100, -480}, {{-100 * k, -480 * k}}, {-100 * k, -480 * k, 0}},
        {"a level drag is not mirrored", {0, 0}, {{480, 0}}, {480, 0}, {{3.5f, 0}}, {3.5f, 0, 0}},
        {"a huge drag is limited to 100", {0, 0}, {{0, -1e7f}}, {-3e5f, 4e5f}, {{0, -100}}, {60, -80, 0}},
        {"press and release in place is the zero pull", {5, 5}, {}, {5, 5}, {}, {0, 1, 0}},
        {"a release without any drag still reaches the sling", {0, 0}, {}, {0, -96}, {}, {0, -96 * k, 0}},
        {"back to the start after a drag is the zero pull", {0, 0}, {{0, -300}}, {0, 0}, {{0, -300 * k}}, {0, 1, 0}},
        {"unmeasurable points: drags dropped, release uses the last pull", {0, 0}, {{0, -480}, {NaN, 0}, {INF, 5}}, {NaN, NaN},
         {{0, -3.5f}}, {0, -3.5f, 0}},
    };
    for (const Gesture& g : gestures) {
        SCOPED_TRACE(g.name);
        TouchScene s;
        s.handler.TouchDown(g.down);
        for (Vec2 d : g.drags) s.handler.TouchDrag(d);
        s.handler.TouchFinish(g.up);
        // The sizes are asserted before indexing, since reading past the end is undefined. A
        // failed ASSERT leaves the whole test, so the gestures after it do not run.
        ASSERT_EQ(s.sling->aims.size(), g.expectedAims.size());
        for (std::size_t i = 0; i < g.expectedAims.size(); ++i) ExpectNear(s.sling->aims[i], g.expectedAims[i]);
        ASSERT_EQ(s.sling->shots.size(), 1u);
        EXPECT_NEAR(s.sling->shots[0].x, g.expectedShot.x, 1e-4f);
        EXPECT_NEAR(s.sling->shots[0].y, g.expectedShot.y, 1e-4f);
        EXPECT_EQ(s.sling->shots[0].z, 0.0f);
        EXPECT_EQ(s.sling->starts, std::vector<Vec2>{g.down});
    }
}

TEST(TouchHandlerPull, StartAimIsRaisedBeforeTheSlingIsTold) {
    TouchScene s;
    s.handler.TouchDown({0, 0});
    s.handler.TouchDrag({0, -10});
    s.handler.TouchFinish({0, -10});
    EXPECT_EQ(s.sling->calls, (std::vector<std::string>{"StartAim", "PrepareForAim", "Aim", "Shoot"}));
}

TEST(TouchHandlerPull, RefusedGesturesAreDroppedUntilTheNextPress) {
    struct Case {
        const char* name;
        void (*refuse)(TouchScene&);
    };
    const Case cases[] = {
        {"no sling", [](TouchScene& s) { s.handler.sling = nullptr; }},
        {"shot in flight", [](TouchScene& s) { s.sling->MarkShotMade(); }},
        {"ball dead", [](TouchScene& s) { s.ball->Die(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TouchScene s;
        c.refuse(s);
        s.handler.TouchDown({0, 0});
        s.handler.TouchDrag({0, -100});
        s.handler.TouchFinish({0, -100});
        // The refusal outlasts the release: TouchFinish leaves the flag up until another press
        // decides afresh. The empty list also shows that StartAim was not raised, as its
        // subscriber writes there too.
        EXPECT_TRUE(s.handler.IgnoreTouch());
        EXPECT_TRUE(s.sling->calls.empty());
    }
    // A later press that the sling accepts is heard again.
    TouchScene s;
    s.sling->MarkShotMade();
    s.handler.TouchDown({0, 0});
    s.handler.TouchFinish({0, -100});
    s.sling->Shoot({0, 1, 0});  // the shot resolved: the sling can shoot again
    // The direct Shoot call was logged as well, so the list is emptied to hold the new press
    // alone.
    s.sling->calls.clear();
    s.handler.TouchDown({0, 0});
    EXPECT_FALSE(s.handler.IgnoreTouch());
    EXPECT_EQ(s.sling->calls, (std::vector<std::string>{"StartAim", "PrepareForAim"}));
}

// ---- the panel ------------------------------------------------------------------

TEST(TouchInputPanel, PointerEventsReachTheHandlerInPanelUnits) {
    TouchScene s;
    engine::Screen::width = 540;
    engine::Screen::height = 960;
    engine::Node& panel = s.scene.CreateNode("InputPanel");
    auto& input = panel.AddComponent<game::TouchInput>();
    panel.AddComponent<game::PointerInputAdapter>();
    input.Init(&s.handler, nullptr, nullptr);

    // 480 pixels on a 540-pixel-wide screen are 960 canvas units: a pull of 7.
    engine::PointerInput::Push({engine::PointerPhase::Down, {270, 700}, 0});
    engine::PointerInput::Push({engine::PointerPhase::Drag, {270, 460}, 0});
    engine::PointerInput::Push({engine::PointerPhase::Up, {270, 220}, 0});
    // One frame delivers all three queued events in order. Measured from the screen's middle and
    // doubled, y 700 becomes (700 - 480) * 2 = 440, 460 becomes -40 and 220 becomes -520. The
    // offsets from the press are -480 and -960, hence pulls of -3.5 and -7.
    s.Frames(1);

    ASSERT_EQ(s.sling->starts.size(), 1u);
    ExpectNear(s.sling->starts[0], Vec2(0.0f, 440.0f));  // panel centred on the screen, 2 units a pixel
    ASSERT_EQ(s.sling->aims.size(), 1u);
    ExpectNear(s.sling->aims[0], Vec2(0.0f, -3.5f));
    ASSERT_EQ(s.sling->shots.size(), 1u);
    EXPECT_NEAR(s.sling->shots[0].y, -7.0f, 1e-4f);

    panel.SetActive(false);
    engine::PointerInput::Push({engine::PointerPhase::Down, {270, 700}, 0});
    s.Frames(1);
    EXPECT_EQ(s.sling->starts.size(), 1u) << "an inactive panel hears nothing";
}

TEST(TouchInputPanel, FailedConversionLogsAndUsesTheOrigin) {
    TouchScene s;
    auto& input = s.scene.CreateNode("InputPanel").AddComponent<game::TouchInput>();
    input.Init(&s.handler, nullptr, nullptr);
    // This replacement fails and leaves its output untouched, yet the press must still reach the
    // sling. OnPointerDown is called directly, so no adapter or frame is needed.
    input.translate = [](Vec2, Vec2&) { return false; };
    engine::LogCapture log;
    input.OnPointerDown({100, 100});
    EXPECT_TRUE(log.Contains("WTF CANT TRANSLATE"));
    ASSERT_EQ(s.sling->starts.size(), 1u);
    EXPECT_EQ(s.sling->starts[0], Vec2(0.0f));

    // The default conversion refuses what it cannot place.
    Vec2 out;
    EXPECT_FALSE(game::TouchInput::FullScreenTranslate({NaN, 1}, out));
    // The screen size is static and outlives the test, so the width is saved and put back for
    // whatever runs next.
    const int width = engine::Screen::width;
    engine::Screen::width = 0;
    EXPECT_FALSE(game::TouchInput::FullScreenTranslate({1, 1}, out));
    engine::Screen::width = width;
}

}  // namespace
