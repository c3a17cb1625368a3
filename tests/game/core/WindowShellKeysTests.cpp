// The shell's keys through a real window: SDL key events pushed into the
// window's queue reach the game scene as a player's keys would, frame by
// frame. Skipped where no window can be opened (ctest also runs these under
// xvfb-run).

#include <gtest/gtest.h>

#include <string>

#include <SDL2/SDL.h>

#include "engine/input/Pointer.h"
#include "engine/platform/Window.h"
#include "game/core/MenuScreen.h"
#include "game/scene/ShellPrefabs.h"
#include "game/ui/GamePopupManager.h"
#include "tests/game/bot/GameRun.h"

namespace game {
namespace {

class WindowShellKeys : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(run.built);
        std::string error;
        if (!window.Open(error)) GTEST_SKIP() << "no window: " << error;
        run.app->AddInputSource(&window);
        Wait(0.5);  // the first run starts behind the menu
    }
    void TearDown() override { window.Close(); }

    static void PushKey(Uint32 type, SDL_Keycode sym, Uint16 mod = KMOD_NONE, bool repeat = false) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = sym;
        e.key.keysym.mod = mod;
        e.key.repeat = repeat ? 1 : 0;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        SDL_PushEvent(&e);
    }
    // One press and release, and the frame that reads them.
    void Tap(SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
        PushKey(SDL_KEYDOWN, sym, mod);
        PushKey(SDL_KEYUP, sym, mod);
        run.Frame();
    }
    void Wait(double seconds) { run.RunUntil([] { return false; }, static_cast<long long>(seconds * 60.0)); }
    bool Until(const std::function<bool()>& done, double seconds) {
        return run.RunUntil(done, static_cast<long long>(seconds * 60.0));
    }
    // A pull from the middle of the screen to `to` (reference canvas units), released.
    void Pull(engine::Vec2 to) {
        const auto at = [](engine::Vec2 c) {
            return engine::Vec2(c.x * engine::Screen::width / 1080.0f, c.y * engine::Screen::height / 1920.0f);
        };
        const engine::Vec2 from(540, 1000);
        for (auto [phase, p] : {std::pair{engine::PointerPhase::Down, from}, {engine::PointerPhase::Drag, (from + to) * 0.5f},
                                {engine::PointerPhase::Drag, to}, {engine::PointerPhase::Up, to}}) {
            engine::PointerInput::Push({phase, at(p), 0});
            run.Frame();
        }
    }
    const ShellParts& Parts() const { return *run.game.Shell(); }
    FMPopup* Active() const { return Parts().popups->ActivePopup(); }

    upsling_test::GameRun run{11};
    engine::Window window;
};

TEST_F(WindowShellKeys, EscapeGoesBackSpaceAndEnterPressTheButtonOnScreen) {
    const ShellParts& p = Parts();
    ASSERT_TRUE(p.menu->IsOpened());

    Tap(SDLK_SPACE);
    EXPECT_FALSE(p.menu->IsOpened()) << "Space presses the menu's play button";
    Wait(1.0);

    Tap(SDLK_ESCAPE);
    EXPECT_EQ(Active(), p.popups->pause) << "playing: Escape pauses";
    PushKey(SDL_KEYDOWN, SDLK_ESCAPE, KMOD_NONE, true);
    run.Frame();
    EXPECT_EQ(Active(), p.popups->pause) << "a held Escape's repeats do not go back again";
    PushKey(SDL_KEYUP, SDLK_ESCAPE);
    Tap(SDLK_ESCAPE, KMOD_LSHIFT);
    EXPECT_EQ(Active(), p.popups->pause) << "Shift+Escape is not Back";
    Tap(SDLK_ESCAPE);
    EXPECT_EQ(Active(), nullptr) << "Escape closes the top popup";

    Tap(SDLK_ESCAPE);
    ASSERT_EQ(Active(), p.popups->pause);
    Wait(0.4);  // the popup's buttons take input once it has opened
    Tap(SDLK_KP_ENTER);
    EXPECT_EQ(Active(), nullptr) << "Enter presses the pause popup's resume";
    EXPECT_FALSE(run.game.QuitAsked());

    Pull({900, 750});  // sideways: the life ends
    ASSERT_TRUE(Until([&] { return Active() == p.popups->gameover; }, 5.0));
    Tap(SDLK_ESCAPE);
    EXPECT_TRUE(p.menu->IsOpened()) << "Escape on the result leaves it for the menu";
    EXPECT_EQ(Active(), nullptr);
    EXPECT_FALSE(run.game.QuitAsked());
    Tap(SDLK_ESCAPE);
    EXPECT_TRUE(run.game.QuitAsked()) << "Escape on the menu quits";
}

}  // namespace
}  // namespace game
