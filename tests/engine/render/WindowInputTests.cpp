// SDL events pushed into a real window's queue, read back as pointer events.
// Skipped where no window can be opened.

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "engine/core/EngineContext.h"
#include "engine/input/Pointer.h"
#include "engine/platform/Window.h"

namespace {

// Drives the full path from SDL's queue to pointer events: the helpers push raw events, Pump moves
// them through, and the subscriber stores what arrives in seen.
class WindowInput : public testing::Test {
protected:
    void SetUp() override {
        std::string error;
        // Skipping leaves SetUp here and the test body does not run, but TearDown still does,
        // which is why token has an initial value.
        if (!window.Open(error)) GTEST_SKIP() << "no window: " << error;
        // Pointer state is static and outlives the fixture, so it is cleared at both ends of a
        // test.
        engine::PointerInput::Clear();
        token = engine::PointerInput::OnPointer.Subscribe([this](const engine::PointerEvent& e) { seen.push_back(e); });
        window.PollEvents();  // the window's own startup events
        seen.clear();
    }
    void TearDown() override {
        // The handler captures this fixture, so it must be gone before the fixture is destroyed.
        engine::PointerInput::OnPointer.Unsubscribe(token);
        engine::PointerInput::Clear();
    }
    // Polling must come first, because it turns SDL events into the pointer input that Dispatch
    // then delivers.
    void Pump() {
        window.PollEvents();
        engine::PointerInput::Dispatch();
    }
    static void Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        // SDL_Event is a union, and motion and button events are laid out differently, so the
        // fields must be written through the member that matches the type.
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
            e.motion.which = which;
        } else {
            e.button.x = x;
            e.button.y = y;
            e.button.button = button;
            e.button.which = which;
        }
        // SDL copies the event into its queue, so a local variable is enough.
        SDL_PushEvent(&e);
    }
    // Touch coordinates are fractions of the window from 0 to 1, with y growing downwards, unlike
    // the pixel positions given to Mouse.
    static void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        SDL_PushEvent(&e);
    }

    engine::EngineContext context;  // first: puts back the screen the window sets
    engine::Window window;
    std::vector<engine::PointerEvent> seen;
    engine::EventToken token{};
};

TEST_F(WindowInput, LeftMouseDragBecomesPointerEventsFromTheBottomLeft) {
    const float h = static_cast<float>(window.DrawableHeight());
    // Converts window units to drawable pixels. With a factor of 2, a press at (100, 200) becomes
    // x = 200 and y = h - 400.
    const float sx = static_cast<float>(window.DrawableWidth()) / 540.0f;  // 1 unless high-DPI
    Mouse(SDL_MOUSEMOTION, 10, 10);  // no button held: no pointer event
    Mouse(SDL_MOUSEBUTTONDOWN, 100, 200);
    Mouse(SDL_MOUSEMOTION, 120, 260);
    // Another button pressed in mid-drag must neither end the drag nor start a new one.
    Mouse(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_MIDDLE);
    Mouse(SDL_MOUSEBUTTONUP, 130, 300);
    Mouse(SDL_MOUSEBUTTONDOWN, 50, 50, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID);  // SDL's copy of a touch
    Pump();
    // Six events go in and three come out. The check is fatal because the lines below index seen.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].phase, engine::PointerPhase::Down);
    EXPECT_EQ(seen[1].phase, engine::PointerPhase::Drag);
    EXPECT_EQ(seen[2].phase, engine::PointerPhase::Up);
    EXPECT_FLOAT_EQ(seen[0].position.x, 100.0f * sx);
    EXPECT_FLOAT_EQ(seen[0].position.y, h - 200.0f * sx);
    EXPECT_FLOAT_EQ(seen[2].position.y, h - 300.0f * sx);
}

TEST_F(WindowInput, OnlyTheFirstFingerDrivesThePointer) {
    const float w = static_cast<float>(window.DrawableWidth()), h = static_cast<float>(window.DrawableHeight());
    Finger(SDL_FINGERDOWN, 7, 0.25f, 0.75f);
    Finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f);  // second finger: ignored
    Finger(SDL_FINGERMOTION, 8, 0.8f, 0.8f);
    Finger(SDL_FINGERMOTION, 7, 0.5f, 0.5f);
    Finger(SDL_FINGERUP, 8, 0.8f, 0.8f);
    Finger(SDL_FINGERUP, 7, 0.5f, 0.25f);
    Finger(SDL_FINGERDOWN, 8, 0.1f, 0.1f);  // after the first lifted, a new touch counts
    Pump();
    // Finger 7 gives down, drag and up, and finger 8 adds only its final down. The y axis is
    // flipped, so a touch at 0.75 reads as 0.25 * h.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].phase, engine::PointerPhase::Down);
    EXPECT_FLOAT_EQ(seen[0].position.x, 0.25f * w);
    EXPECT_FLOAT_EQ(seen[0].position.y, 0.25f * h);
    EXPECT_EQ(seen[1].phase, engine::PointerPhase::Drag);
    EXPECT_EQ(seen[2].phase, engine::PointerPhase::Up);
    EXPECT_FLOAT_EQ(seen[2].position.y, 0.75f * h);
    EXPECT_EQ(seen[3].phase, engine::PointerPhase::Down);
}

TEST_F(WindowInput, LosingFocusMidDragEndsTheDragAndWindowChangesAreReported) {
    std::vector<std::string> log;
    window.OnFocusChanged.Subscribe([&](bool f) { log.push_back(f ? "focus" : "blur"); });
    window.OnMinimizedChanged.Subscribe([&](bool m) { log.push_back(m ? "min" : "restore"); });
    window.OnRightClick.Subscribe([&](engine::Vec2) { log.push_back("right"); });
    window.OnQuit.Subscribe([&] { log.push_back("quit"); });
    // Fills in the real window's id, so that the event names the window under test.
    const auto windowEvent = [&](Uint8 kind) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = kind;
        e.window.windowID = SDL_GetWindowID(static_cast<SDL_Window*>(window.NativeWindow()));
        SDL_PushEvent(&e);
    };
    Mouse(SDL_MOUSEBUTTONDOWN, 100, 100);
    Mouse(SDL_MOUSEMOTION, 110, 150);
    // No button was released, so the Up event has to come from the focus loss itself, at the
    // position of the last drag.
    windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);  // repeated: reported once
    Mouse(SDL_MOUSEBUTTONUP, 120, 160);       // the drag already ended
    windowEvent(SDL_WINDOWEVENT_MINIMIZED);
    windowEvent(SDL_WINDOWEVENT_RESTORED);
    windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    // A right click is reported through its own event and leaves the pointer list at three
    // entries.
    Mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    Pump();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[2].phase, engine::PointerPhase::Up);
    EXPECT_EQ(seen[2].position, seen[1].position) << "the drag ends where it was last seen";
    // Checks order as well as content: the repeated focus loss leaves a single "blur", and the
    // rest follow in the order they were pushed.
    EXPECT_EQ(log, (std::vector<std::string>{"blur", "min", "restore", "focus", "right", "quit"}));
    EXPECT_TRUE(window.QuitRequested());
}

}  // namespace
