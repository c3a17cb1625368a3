// Every key convention through a real window into the running game: SDL key
// events are pushed into the window's queue, one row of the table a frame,
// and each row says which keys the game receives and where the game, the
// popups and the window stand afterwards. Skipped where no window can be
// opened (ctest also runs it under xvfb-run).

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <SDL2/SDL.h>

#include "engine/input/Keyboard.h"
#include "engine/input/Pointer.h"
#include "engine/platform/Window.h"
#include "game/core/MenuScreen.h"
#include "game/scene/ShellPrefabs.h"
#include "game/ui/GamePopupManager.h"
#include "tests/game/bot/GameRun.h"

namespace game {
namespace {

using engine::Key;
using engine::KeyEvent;
using engine::KeyPhase;

// One SDL key event as a keyboard would send it.
struct Push {
    Uint32 type;
    SDL_Keycode sym;
    Uint16 mod = KMOD_NONE;
    bool repeat = false;
};
// Gives the press and the release with the same modifiers, for rows where the key goes down and up
// within one frame.
std::vector<Push> Tap(SDL_Keycode sym, Uint16 mod = KMOD_NONE) { return {{SDL_KEYDOWN, sym, mod}, {SDL_KEYUP, sym, mod}}; }

// A key event as the game receives it.
struct Seen {
    KeyPhase phase;
    Key key;
    std::uint8_t mods = engine::KeyModNone;
    bool repeat = false;
    // Lets whole vectors of events be compared at once, so a wrong modifier, repeat flag or order
    // fails a row just as a wrong key does.
    bool operator==(const Seen&) const = default;
};
// gtest finds this by its name and argument type and uses it to print mismatched events. The key
// appears as its enum number.
void PrintTo(const Seen& s, std::ostream* os) {
    *os << (s.phase == KeyPhase::Down ? "down " : "up ") << static_cast<int>(s.key) << " mods " << int{s.mods}
        << (s.repeat ? " repeat" : "");
}
std::vector<Seen> Both(Key key, std::uint8_t mods = engine::KeyModNone) {
    return {{KeyPhase::Down, key, mods}, {KeyPhase::Up, key, mods}};
}

enum class Shell { Menu, Playing, Paused, Result, QuitAsked };
// States are compared through these words, so a failed row prints "paused" rather than a number.
const char* Name(Shell s) {
    switch (s) {
        case Shell::Menu: return "menu";
        case Shell::Playing: return "playing";
        case Shell::Paused: return "paused";
        case Shell::Result: return "result";
        case Shell::QuitAsked: return "quit asked";
    }
    return "?";
}

class WindowKeys : public testing::Test {
protected:
    // A failed assertion or a skip returns from here at once, before the input source and the key
    // listener are added.
    void SetUp() override {
        ASSERT_TRUE(run.built);
        std::string error;
        if (!window.Open(error)) GTEST_SKIP() << "no window: " << error;
        run.app->AddInputSource(&window);
        // The listener captures this fixture while OnKey is shared by the process, so TearDown has
        // to take it off again.
        keyToken = engine::KeyboardInput::OnKey.Subscribe([this](const KeyEvent& e) {
            seen.push_back({e.phase, e.key, e.mods, e.repeat});
        });
        Wait(0.5);  // the first run starts behind the menu
    }
    void TearDown() override {
        // gtest calls TearDown even after SetUp has skipped or failed; keyToken then still has its
        // default value and the window was never opened.
        engine::KeyboardInput::OnKey.Unsubscribe(keyToken);
        window.Close();
    }

    // The condition is never true, so the frame limit alone ends the run: 0.5 seconds gives 30
    // frames at 60 a second.
    void Wait(double seconds) { run.RunUntil([] { return false; }, static_cast<long long>(seconds * 60.0)); }
    bool Until(const std::function<bool()>& done, double seconds) {
        return run.RunUntil(done, static_cast<long long>(seconds * 60.0));
    }
    // A pull from the middle of the screen far to the side (reference canvas
    // units), released: the ball flies off and the life ends.
    void MissSideways() {
        // Scales from the 1080 by 1920 reference canvas to the current screen. On a 540 by 960
        // screen, (540, 1000) becomes (270, 500).
        const auto at = [](engine::Vec2 c) {
            return engine::Vec2(c.x * engine::Screen::width / 1080.0f, c.y * engine::Screen::height / 1920.0f);
        };
        const engine::Vec2 from(540, 1000), to(900, 750);
        // The pull goes down at (540, 1000), drags through the midpoint (720, 875) to (900, 750)
        // and is released there. A frame runs after each event, so the game sees a movement over
        // time and not four events at once.
        for (auto [phase, p] : {std::pair{engine::PointerPhase::Down, from}, {engine::PointerPhase::Drag, (from + to) * 0.5f},
                                {engine::PointerPhase::Drag, to}, {engine::PointerPhase::Up, to}}) {
            engine::PointerInput::Push({phase, at(p), 0});
            run.Frame();
        }
    }
    const ShellParts& Parts() const { return *run.game.Shell(); }
    // The order of the checks decides the answer when several hold. A quit request wins over
    // whatever is still on screen, and an active popup wins over an open menu.
    Shell State() const {
        const ShellParts& p = Parts();
        if (run.game.QuitAsked()) return Shell::QuitAsked;
        const FMPopup* active = p.popups->ActivePopup();
        if (active == p.popups->pause) return Shell::Paused;
        if (active == p.popups->gameover) return Shell::Result;
        if (p.menu->IsOpened()) return Shell::Menu;
        // A popup that is neither of the two above also counts as the result; with no popup and
        // the menu closed, the game is being played.
        return active ? Shell::Result : Shell::Playing;
    }

    upsling_test::GameRun run{11};
    engine::Window window;
    std::vector<Seen> seen;
    engine::EventToken keyToken{};
};

// The rows form one continuous session: each starts in the state the row before left, so
// inserting, removing or moving a row changes what later rows start from.
TEST_F(WindowKeys, EveryConventionFromTheKeyboardToTheGame) {
    struct Row {
        const char* what;
        // May be null, in which case the row begins right after the previous row's frame.
        std::function<void()> before;  // gets the game where the row starts
        std::vector<Push> pushed;                 // read in one frame
        std::vector<Seen> seen;                   // what the game receives, in order
        Shell shell;
        bool fullscreen = false;
        bool windowQuit = false;
        bool windowedSizeBack = false;  // the size from before fullscreen is the one to come back to
    };
    // Builds a step for a row's before field. The seconds are captured by value because the step
    // runs long after this call has returned.
    const auto wait = [this](double seconds) { return [this, seconds] { Wait(seconds); }; };
    // Shortcuts are swallowed on the press. In the F11 row the press and its repeat vanish, yet
    // the release still reaches the game, so one Up is expected. The repeat must not toggle again,
    // or the window would be back out of fullscreen by the end of that row.
    const Row rows[] = {
        {"a key with no code of ours is dropped", nullptr, Tap(SDLK_CAPSLOCK), {}, Shell::Menu},
        {"Ctrl+Shift+Q is not the quit shortcut: the game gets a Q", nullptr, Tap(SDLK_q, KMOD_LCTRL | KMOD_LSHIFT),
         Both(Key::Q, engine::KeyModCtrl | engine::KeyModShift), Shell::Menu},
        {"Shift+F11 is not the fullscreen shortcut either", nullptr, Tap(SDLK_F11, KMOD_RSHIFT),
         Both(Key::F11, engine::KeyModShift), Shell::Menu},
        {"Space presses the menu's play button", nullptr, Tap(SDLK_SPACE), Both(Key::Space), Shell::Playing},
        {"playing: Escape pauses", wait(1.0), {{SDL_KEYDOWN, SDLK_ESCAPE}}, {{KeyPhase::Down, Key::Escape}},
         Shell::Paused},
        {"a held Escape's repeats do not go back again", nullptr,
         {{SDL_KEYDOWN, SDLK_ESCAPE, KMOD_NONE, true}, {SDL_KEYUP, SDLK_ESCAPE}},
         {{KeyPhase::Down, Key::Escape, engine::KeyModNone, true}, {KeyPhase::Up, Key::Escape}}, Shell::Paused},
        {"Shift+Escape is not Back", nullptr, Tap(SDLK_ESCAPE, KMOD_LSHIFT), Both(Key::Escape, engine::KeyModShift),
         Shell::Paused},
        {"Escape closes the top popup", nullptr, Tap(SDLK_ESCAPE), Both(Key::Escape), Shell::Playing},
        {"Escape pauses again", nullptr, Tap(SDLK_ESCAPE), Both(Key::Escape), Shell::Paused},
        // The popup's buttons take input once it has opened.
        {"F11 toggles fullscreen once per press; the game never sees it", wait(0.4),
         {{SDL_KEYDOWN, SDLK_F11}, {SDL_KEYDOWN, SDLK_F11, KMOD_NONE, true}, {SDL_KEYUP, SDLK_F11}},
         {{KeyPhase::Up, Key::F11}}, Shell::Paused, true},
        {"Alt+Enter toggles it back and does not press the focused button", nullptr,
         {{SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT}, {SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT, true}}, {}, Shell::Paused, false,
         false, true},
        {"Enter presses the pause popup's resume", nullptr, Tap(SDLK_RETURN), Both(Key::Enter), Shell::Playing},
        {"Escape pauses once more", nullptr, Tap(SDLK_ESCAPE), Both(Key::Escape), Shell::Paused},
        {"the keypad's Enter is Enter", wait(0.4), Tap(SDLK_KP_ENTER), Both(Key::Enter), Shell::Playing},
        {"Escape on the result leaves it for the menu",
         [this] {
             // The result appears some time after the miss, so the row polls for it for up to 5
             // seconds, or 300 frames.
             MissSideways();
             ASSERT_TRUE(Until([this] { return State() == Shell::Result; }, 5.0));
         },
         Tap(SDLK_ESCAPE), Both(Key::Escape), Shell::Menu},
        {"Escape on the menu quits", nullptr, Tap(SDLK_ESCAPE), Both(Key::Escape), Shell::QuitAsked},
        {"Ctrl+Q asks to quit like the close button and is not passed on", nullptr, {{SDL_KEYDOWN, SDLK_q, KMOD_RCTRL}},
         {}, Shell::QuitAsked, false, true},
    };

    // Taken before any row toggles fullscreen, as the size to compare with after Alt+Enter.
    const engine::IntRect windowed = window.Placement().rect;
    std::vector<bool> fullscreenChanges;
    window.OnFullscreenChanged.Subscribe([&](bool on) { fullscreenChanges.push_back(on); });
    int quits = 0;
    window.OnQuit.Subscribe([&] { ++quits; });

    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        if (row.before) row.before();
        // A fatal assertion inside before() leaves just that function, so the failure has to be
        // picked up here to stop the remaining rows from running in a wrong state.
        ASSERT_FALSE(HasFatalFailure());
        // Cleared after before(), so what the setup caused is not counted against the row.
        seen.clear();
        // The row's events are all queued before the single frame below, so a press and its
        // release are read together and in order.
        for (const Push& p : row.pushed) {
            SDL_Event e{};
            e.type = p.type;
            e.key.keysym.sym = p.sym;
            e.key.keysym.mod = p.mod;
            e.key.repeat = p.repeat ? 1 : 0;
            e.key.state = p.type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
            SDL_PushEvent(&e);
        }
        run.Frame();
        EXPECT_EQ(seen, row.seen);
        EXPECT_STREQ(Name(State()), Name(row.shell));
        EXPECT_EQ(window.IsFullscreen(), row.fullscreen);
        EXPECT_EQ(window.Placement().fullscreen, row.fullscreen);
        // Tells the two ways of quitting apart: Escape on the menu sets the game's quit flag but
        // leaves the window's unset, while Ctrl+Q sets the window's.
        EXPECT_EQ(window.QuitRequested(), row.windowQuit);
        if (row.windowedSizeBack) {
            EXPECT_EQ(window.Placement().rect.width, windowed.width);
            EXPECT_EQ(window.Placement().rect.height, windowed.height);
        }
    }
    // F11 gives the true and Alt+Enter the false. A repeat that toggled would add entries here
    // even if the final state happened to match.
    EXPECT_EQ(fullscreenChanges, (std::vector<bool>{true, false}));
    // Ctrl+Q alone raises this event; the earlier quit from the menu must not.
    EXPECT_EQ(quits, 1);
}

}  // namespace
}  // namespace game
