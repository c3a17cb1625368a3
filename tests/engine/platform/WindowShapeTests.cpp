// Window shapes through a real window's event path: SDL events are pushed
// into its queue and read back as the game sees them (the key conventions are
// in tests/app/WindowKeysTests.cpp). Skipped where no window can be opened
// (ctest also runs these under xvfb-run).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <SDL2/SDL.h>

#include "engine/core/EngineContext.h"
#include "engine/core/Application.h"
#include "engine/input/Keyboard.h"
#include "engine/input/Pointer.h"
#include "engine/platform/Window.h"
#include "engine/scene/Scene.h"

namespace {

using engine::Key;
using engine::KeyEvent;
using engine::KeyPhase;

class WindowShape : public testing::Test {
protected:
    void SetUp() override {
        std::string error;
        if (!window.Open(error)) GTEST_SKIP() << "no window: " << error;
        engine::KeyboardInput::Clear();
        engine::PointerInput::Clear();
        pointerToken = engine::PointerInput::OnPointer.Subscribe([this](const engine::PointerEvent& e) { pointers.push_back(e); });
        Pump();
        pointers.clear();
    }
    void TearDown() override {
        engine::PointerInput::OnPointer.Unsubscribe(pointerToken);
        engine::KeyboardInput::Clear();
        engine::PointerInput::Clear();
        window.Close();
        engine::Screen::width = 540;
        engine::Screen::height = 960;
        engine::Screen::x = 0;
        engine::Screen::y = 0;
    }
    void Pump() {
        window.PollEvents();
        engine::KeyboardInput::Dispatch();
        engine::PointerInput::Dispatch();
    }
    static void Mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.x = x;
            e.button.y = y;
            e.button.button = SDL_BUTTON_LEFT;
        }
        SDL_PushEvent(&e);
    }
    // Resizes and waits until the window reports the new size.
    bool Resize(int w, int h) {
        SDL_SetWindowSize(static_cast<SDL_Window*>(window.NativeWindow()), w, h);
        for (int i = 0; i < 200; ++i) {
            Pump();
            int ww = 0, wh = 0;
            SDL_GetWindowSize(static_cast<SDL_Window*>(window.NativeWindow()), &ww, &wh);
            if (ww == w && wh == h && window.DrawableWidth() >= w) return true;
            SDL_Delay(5);
        }
        return false;
    }

    engine::EngineContext context;  // first: puts back the screen the window sets
    engine::Window window;
    std::vector<engine::PointerEvent> pointers;
    engine::EventToken pointerToken{};
};

TEST_F(WindowShape, WideWindowIsPillarboxedAndThePointerMapsIntoThePlayArea) {
    if (!Resize(1280, 720)) GTEST_SKIP() << "the window manager refused the size";
    const engine::IntRect area = window.PlayArea();
    EXPECT_EQ(engine::Screen::height, window.DrawableHeight()) << "full height";
    EXPECT_EQ(engine::Screen::width, area.width);
    EXPECT_NEAR(static_cast<double>(area.width) / area.height, 9.0 / 16.0, 0.01) << "never stretched";
    EXPECT_EQ(engine::Screen::x, area.x);
    EXPECT_GT(area.x, 0);

    Mouse(SDL_MOUSEBUTTONDOWN, 10, 300);  // on the left bar: not the game
    Mouse(SDL_MOUSEBUTTONUP, 10, 300);
    Mouse(SDL_MOUSEBUTTONDOWN, 640, 360);  // the middle of the window
    Mouse(SDL_MOUSEMOTION, 20, 360);       // a drag may leave the play area
    Mouse(SDL_MOUSEBUTTONUP, 20, 360);
    Pump();
    ASSERT_EQ(pointers.size(), 3u);
    EXPECT_EQ(pointers[0].phase, engine::PointerPhase::Down);
    EXPECT_NEAR(pointers[0].position.x, static_cast<float>(area.width) / 2.0f, 1.0f) << "centre of the play area";
    EXPECT_NEAR(pointers[0].position.y, static_cast<float>(area.height) / 2.0f, 1.0f);
    EXPECT_LT(pointers[1].position.x, 0.0f);
    EXPECT_EQ(pointers[2].phase, engine::PointerPhase::Up);
}

TEST_F(WindowShape, TallWindowIsLetterboxed) {
    if (!Resize(540, 1200)) GTEST_SKIP() << "the window manager refused the size";
    const engine::IntRect area = window.PlayArea();
    EXPECT_EQ(area.width, window.DrawableWidth());
    EXPECT_GT(area.y, 0);
    EXPECT_EQ(engine::Screen::y, area.y);
    EXPECT_EQ(engine::Screen::height, area.height);
    Mouse(SDL_MOUSEBUTTONDOWN, 270, 5);  // on the top bar
    Mouse(SDL_MOUSEBUTTONDOWN, 270, 600);
    Pump();
    ASSERT_EQ(pointers.size(), 1u);
    EXPECT_NEAR(pointers[0].position.y, static_cast<float>(area.height) / 2.0f, 1.0f);
}

// A window that was fullscreen when the game last closed opens fullscreen,
// with the windowed size it had kept for later.
TEST(WindowPlacement, FullscreenAndTheWindowedSizeComeBack) {
    engine::EngineContext context;  // an open window sets the screen; this puts it back
    engine::WindowSettings settings;
    settings.placement = engine::WindowPlacement{{40, 30, 270, 480}, true};  // fits any test display
    engine::Window window(settings);
    std::string error;
    if (!window.Open(error)) GTEST_SKIP() << "no window: " << error;
    window.PollEvents();
    EXPECT_TRUE(window.IsFullscreen());
    EXPECT_EQ(window.Placement().rect.width, 270);
    EXPECT_EQ(window.Placement().rect.height, 480);
    window.SetFullscreen(false);
    EXPECT_FALSE(window.Placement().fullscreen);
    window.Close();
    engine::Screen::width = 540;
    engine::Screen::height = 960;
    engine::Screen::x = 0;
    engine::Screen::y = 0;
}

// Keys pushed before a frame reach their handlers in the input phase, before
// any Update of that frame, whoever pushed them (the window or a test).
TEST(KeyboardDispatch, InjectedKeysAreDeliveredInTheInputPhase) {
    struct Recorder final : engine::Component {
        std::vector<std::string>* log = nullptr;
        void Update() override { log->push_back("update"); }
    };
    std::vector<std::string> log;
    engine::Scene scene;
    scene.CreateNode("r").AddComponent<Recorder>().log = &log;
    engine::Application app(scene);
    const engine::EventToken token = engine::KeyboardInput::OnKey.Subscribe([&](const KeyEvent& e) {
        log.push_back(std::string(e.phase == KeyPhase::Down ? "down " : "up ") + (e.key == Key::Escape ? "escape" : "?"));
    });
    engine::KeyboardInput::Push(KeyEvent{KeyPhase::Down, Key::Escape});
    app.Frame(engine::Application::HEADLESS_FRAME_TIME);
    engine::KeyboardInput::Push(KeyEvent{KeyPhase::Up, Key::Escape});
    app.Frame(engine::Application::HEADLESS_FRAME_TIME);
    app.Frame(engine::Application::HEADLESS_FRAME_TIME);
    engine::KeyboardInput::OnKey.Unsubscribe(token);
    EXPECT_EQ(log, (std::vector<std::string>{"down escape", "update", "up escape", "update", "update"}));
}

}  // namespace
