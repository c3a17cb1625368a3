#include "app/Windowed.h"

#include "app/RunClock.h"

#include <cstdlib>
#include <iostream>
#include <string>

#include "engine/core/ExitCode.h"
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "engine/core/Application.h"
#include "engine/core/BackgroundWork.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/debug/DebugOverlay.h"
#include "engine/input/Keyboard.h"
#include "engine/input/Pointer.h"
#include "engine/platform/Window.h"
#include "engine/scene/Scene.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/ui/Font.h"
#include "engine/ui/GeneratedTextures.h"
#include "engine/ui/gl/UiRenderer.h"
#include "game/scene/ErrorScreen.h"
#include "game/scene/GameScene.h"
#include "game/scene/ShellPrefabs.h"
#include "game/core/AppManager.h"

namespace upsling {
namespace {

[[maybe_unused]] std::optional<engine::WindowPlacement> LoadPlacement(const engine::PreferenceStore* prefs) {
    if (!prefs || !prefs->HasKey(WindowPrefs::WIDTH) || !prefs->HasKey(WindowPrefs::HEIGHT)) return std::nullopt;
    engine::WindowPlacement p;
    p.rect.x = prefs->GetInt(WindowPrefs::X, 0);
    p.rect.y = prefs->GetInt(WindowPrefs::Y, 0);
    p.rect.width = prefs->GetInt(WindowPrefs::WIDTH, 0);
    p.rect.height = prefs->GetInt(WindowPrefs::HEIGHT, 0);
    p.fullscreen = prefs->GetInt(WindowPrefs::FULLSCREEN, 0) != 0;
    if (p.rect.width <= 0 || p.rect.height <= 0) return std::nullopt;
    return p;
}

void StorePlacement(engine::PreferenceStore* prefs, const engine::WindowPlacement& p) {
    if (!prefs || p.rect.width <= 0 || p.rect.height <= 0) return;
    prefs->SetInt(WindowPrefs::X, p.rect.x);
    prefs->SetInt(WindowPrefs::Y, p.rect.y);
    prefs->SetInt(WindowPrefs::WIDTH, p.rect.width);
    prefs->SetInt(WindowPrefs::HEIGHT, p.rect.height);
    prefs->SetInt(WindowPrefs::FULLSCREEN, p.fullscreen ? 1 : 0);
}

engine::WindowSettings SettingsFor(const WindowedOptions& options, [[maybe_unused]] game::GameScene& game) {
    engine::WindowSettings settings;
    settings.sidePanelWidth = options.sidePanelWidth;
    settings.title = options.title;
    const bool playerWindow = options.sidePanelWidth == 0;
    if (options.width > 0 && options.height > 0) {
        settings.width = options.width + options.sidePanelWidth;
        settings.height = options.height;
    } else if (!playerWindow) {
        settings.width += options.sidePanelWidth;
    } else {
#ifndef __EMSCRIPTEN__  // the page sizes the canvas: no display to fit, no place to remember
        settings.fitDisplay = true;
        settings.placement = LoadPlacement(game.Preferences());
#endif
    }
    return settings;
}

// Everything a windowed run holds between frames. The desktop runs its frames
// in a loop; the browser calls Step once per animation frame after main has
// returned, so there it lives on the heap for as long as the page.
class WindowedRun {
public:
    WindowedRun(const WindowedOptions& o, game::GameScene& g)
        : options(o), game(g), playerWindow(o.sidePanelWidth == 0), window(SettingsFor(o, g)), app(g.Scene()) {}

    // 0 when the window is open and the scene attached, else the exit code.
    int Open();
    // One frame; false (and nothing run) when the run is over.
    bool Step();
    // After the last frame: saves, prints the summary line, gives the exit code.
    int Finish();

private:
    WindowedOptions options;
    game::GameScene& game;
    // The editor's window (a game view and its panel) is not the player's:
    // it neither takes nor changes the remembered placement.
    bool playerWindow;
    engine::Window window;
    engine::gl::GlRenderer renderer;
    engine::UiRenderer ui;
    engine::DebugOverlay overlay;
    engine::Application app;
    engine::EventToken escapeToken{};
    float timeScaleBeforeMinimise = 1.0f;
    long long frames = 0;
    std::string exitReason = "quit";
    double frameCpuSeconds = 0.0;  // update and draw submission, the swap and the frame cap left out
    long long drawCalls = 0, triangles = 0;  // summed over the frames, for the same-load baseline
    double firstFrameSeconds = 0.0;
    bool shotFailed = false;
};

int WindowedRun::Open() {
    std::string error;
    if (!window.Open(error)) {
        std::cerr << "upsling: cannot open a window: " << error
                  << "\nWatch a headless run instead: upsling --headless --seconds 30\n";
        return engine::ToInt(engine::ExitCode::Data);
    }
    // With a stale DISPLAY, SDL falls back to a driver that shows nothing: a
    // game that runs on for ever with nothing on screen. Only when asked for
    // by name (SDL_VIDEODRIVER, as screenshot runs may) is such a driver a window.
    {
        const std::string current = window.VideoDriver();
        const char* asked = std::getenv("SDL_VIDEODRIVER");
        const bool invisible = current == "offscreen" || current == "dummy";
        if (invisible && !(asked && current == asked)) {
            std::cerr << "upsling: no display: only the invisible '" << current
                      << "' video driver could start (is DISPLAY or WAYLAND_DISPLAY stale?).\n"
                         "Watch a headless run instead: upsling --headless --seconds 30\n"
                         "or start a virtual display: xvfb-run -a upsling\n";
            return engine::ToInt(engine::ExitCode::Data);
        }
    }
    if (!renderer.Init(error)) {
        std::cerr << "upsling: cannot draw: " << error << "\n";
        return engine::ToInt(engine::ExitCode::Data);
    }
    // Without a real face every number on screen would be invisible.
    if (!engine::Fonts::Usable(error)) {
        std::cerr << "upsling: no usable UI font (" << error
                  << ").\nInstall the DejaVu fonts: sudo apt-get install fonts-dejavu-core\n";
        return engine::ToInt(engine::ExitCode::Data);
    }
    // Pictures only a window shows (the shop's tiles), drawn while the first screens play.
    engine::GeneratedTextures::DrawLaterInBackground();
    overlay.AttachWindow(window.NativeWindow(), window.GlContext());
    game.AttachOverlay(overlay);
    overlay.SetDrawCallCounter([this] { return renderer.DrawCalls() + ui.DrawCalls(); });
    // A debug advert takes touches first: it must hear a bot's or a script's
    // press, which the overlay, going by the real mouse, might hold back.
    engine::PointerInput::SetFilter(
        [this](const engine::PointerEvent& e) { return game.PassPointer(e) && overlay.PassPointer(e); });

    app.AddInputSource(&window);
    app.AddRenderer(&renderer);
    app.AddRenderer(&ui);
    app.AddRenderer(&overlay);
    engine::Time::targetFrameRate = 60;

    window.OnRawEvent.Subscribe([this](const SDL_Event& e) { overlay.ProcessEvent(e); });
    // Each right-button press toggles the overlay once, however short the
    // click (polling the button once a frame can miss a quick one).
    const bool keepOverlay = overlay.Visible() && !overlay.autoToggle;  // an editor panel lives there
    overlay.autoToggle = false;
    window.OnRightClick.Subscribe([this, keepOverlay](engine::Vec2) {
        if (keepOverlay) return;
        if (!overlay.Allowed()) return;
        overlay.UpdateToggle(true);
        overlay.UpdateToggle(false);
    });
    window.OnFocusChanged.Subscribe([this](bool focused) {
        game.Scene().BroadcastFocus(focused);
        if (!focused) {
            if (playerWindow) StorePlacement(game.Preferences(), window.Placement());
            game.SavePreferences();
        }
    });
    // The shell's application manager takes Escape (back), Space and Enter
    // from the key queue the window fills; the design tool has no shell, and
    // there Escape leaves.
    escapeToken = engine::KeyboardInput::OnKey.Subscribe([this](const engine::KeyEvent& e) {
        if (!game.Shell() && e.IsDown(engine::Key::Escape) && !e.repeat) app.RequestQuit();
    });
    // Game time stands still while the window is minimised (or the page
    // hidden), and what was played is saved: a phone may end a hidden page.
    window.OnMinimizedChanged.Subscribe([this](bool minimised) {
        game.Scene().BroadcastPause(minimised);
        if (minimised) {
            timeScaleBeforeMinimise = engine::Time::timeScale;
            engine::Time::timeScale = 0.0f;
            if (playerWindow) StorePlacement(game.Preferences(), window.Placement());
            game.SavePreferences();
        } else {
            engine::Time::timeScale = timeScaleBeforeMinimise;
        }
    });
    return 0;
}

bool WindowedRun::Step() {
    using Clock = std::chrono::steady_clock;
    if (window.QuitRequested() || app.QuitRequested()) return false;
    if (options.frames && frames >= *options.frames) { exitReason = "frames"; return false; }
    if (SecondsUsedUp(options.seconds)) { exitReason = "seconds"; return false; }
    if (game.QuitRequested()) { exitReason = game.QuitAsked() ? "quit" : "floors"; return false; }
    const Clock::time_point begin = Clock::now();
    const float frameSeconds = window.TakeFrameSeconds();
    app.Frame(options.fixedStep ? engine::Application::HEADLESS_FRAME_TIME : frameSeconds);
    const Clock::time_point end = Clock::now();
    if (frames == 0) firstFrameSeconds = std::chrono::duration<double>(end - processStart).count();
    frameCpuSeconds += std::chrono::duration<double>(end - begin).count();
    drawCalls += renderer.DrawCalls() + ui.DrawCalls();
    triangles += renderer.Stats().triangles + 2 * static_cast<long long>(ui.Quads());
    ++frames;
    const bool last = (options.frames && frames >= *options.frames) ||
                      SecondsUsedUp(options.seconds) || game.QuitRequested();
    if (last && !options.screenshot.empty()) {
        std::string shotError;
        if (!window.SaveScreenshot(options.screenshot, &shotError)) {
            engine::LogError("Screenshot {} failed: {}", options.screenshot, shotError);
            shotFailed = true;
        }
    }
    window.Present();
    return true;
}

int WindowedRun::Finish() {
    engine::PointerInput::SetFilter(nullptr);
    engine::KeyboardInput::OnKey.Unsubscribe(escapeToken);
    engine::KeyboardInput::Clear();
    if (playerWindow) StorePlacement(game.Preferences(), window.Placement());
    if (frames > 0) {
        const auto perFrame = [this](long long total) { return static_cast<double>(total) / static_cast<double>(frames); };
        engine::LogInfo("window: {} frames, {:.2f} ms CPU per frame, first frame {:.0f} ms after start, "
                        "{:.1f} draw calls and {:.0f} triangles per frame",
                        frames, 1000.0 * frameCpuSeconds / static_cast<double>(frames), 1000.0 * firstFrameSeconds,
                        perFrame(drawCalls), perFrame(triangles));
    }
    engine::GeneratedTextures::StopDrawing();
    game.Shutdown();
    game.DetachOverlay();
    overlay.DetachWindow();
    // The same last line as a headless run, so a windowed run can be checked too.
    std::cout << game.SummaryLine(frames, exitReason) << std::endl;
    // The screenshot was asked for: a run without it has failed.
    if (shotFailed) return engine::ToInt(engine::ExitCode::Data);
    return engine::ToInt(game.ProgressLost() ? engine::ExitCode::NotSaved : engine::ExitCode::Ok);
}

#ifdef __EMSCRIPTEN__
game::GameScene* pageGame = nullptr;  // the page's one game, for the calls below
long long pageFrames = 0;

// The page's hooks: the first frame is drawn; the run has ended with a code.
EM_JS(void, TellPageFirstFrame, (), { if (Module["upslingFirstFrame"]) Module["upslingFirstFrame"](); });
EM_JS(void, TellPageFinished, (int code), { if (Module["upslingFinished"]) Module["upslingFinished"](code); });
// A moment of the start on the page's timeline, for tests/web/first-frame.mjs.
EM_JS(void, MarkPage, (const char* name), { performance.mark(UTF8ToString(name)); });

void BrowserFrame(void* arg) {
    auto* run = static_cast<WindowedRun*>(arg);
    static bool first = true;
    // The work left for after the first frame, now that it is on screen.
    if (!first) engine::RunQueuedWork();
    if (run->Step()) {
        ++pageFrames;
        if (first) {
            first = false;
            TellPageFirstFrame();
        }
        return;
    }
    emscripten_cancel_main_loop();
    // The run stays: its canvas keeps the last frame for the player to see.
    TellPageFinished(run->Finish());
}
#endif

}  // namespace

int RunWindowed(const WindowedOptions& options, game::GameScene& game) {
#ifdef __EMSCRIPTEN__
    MarkPage("upsling:built");
    auto* run = new WindowedRun(options, game);
    if (const int code = run->Open()) {
        delete run;
        return code;
    }
    MarkPage("upsling:opened");
    pageGame = &game;
    // The browser's frame callback; this call does not come back.
    emscripten_set_main_loop_arg(BrowserFrame, run, 0, true);
    return 0;
#else
    WindowedRun run(options, game);
    if (const int code = run.Open()) return code;
    while (run.Step()) {
    }
    return run.Finish();
#endif
}

int RunErrorWindow(const WindowedOptions& options, const std::string& file, const std::string& reason,
                   const std::string& logPath) {
    constexpr int EXIT_DATA = engine::ToInt(engine::ExitCode::Data);
    engine::Window window;
    std::string error;
    if (!window.Open(error)) {
        std::cerr << "upsling: cannot open a window: " << error << "\n";
        return EXIT_DATA;
    }
    engine::Scene scene;
    bool quit = false;
    game::BuildErrorScreen(scene, {file, reason, logPath}, [&quit] { quit = true; });
    engine::UiRenderer ui;
    engine::Application app(scene);
    app.AddInputSource(&window);
    app.AddRenderer(&ui);
    long long frames = 0;
    while (!quit && !window.QuitRequested() && !app.QuitRequested()) {
        if (options.frames && frames >= *options.frames) break;
        if (SecondsUsedUp(options.seconds)) break;
        app.Frame(window.TakeFrameSeconds());
        ++frames;
        const bool last = (options.frames && frames >= *options.frames) ||
                          SecondsUsedUp(options.seconds);
        if (last && !options.screenshot.empty()) {
            std::string shotError;
            if (!window.SaveScreenshot(options.screenshot, &shotError)) {
                engine::LogError("Screenshot {} failed: {}", options.screenshot, shotError);
            }
        }
        window.Present();
    }
    return EXIT_DATA;
}

}  // namespace upsling
#ifdef __EMSCRIPTEN__
// Called by the page (app/web/shell.html).
extern "C" {
// Saves now: before another tab takes over the saves.
EMSCRIPTEN_KEEPALIVE void upsling_save() {
    if (upsling::pageGame) upsling::pageGame->SavePreferences();
}
// The page cannot be played as it is (a phone held sideways): a run in play
// waits behind the pause popup.
EMSCRIPTEN_KEEPALIVE void upsling_pause() {
    const game::ShellParts* shell = upsling::pageGame ? upsling::pageGame->Shell() : nullptr;
    if (shell && shell->app) shell->app->PauseInBackground();
}
// The run so far, as the summary line gives it at the end: what the page's
// checks read while it plays.
EMSCRIPTEN_KEEPALIVE const char* upsling_state() {
    static std::string line;
    line = upsling::pageGame ? upsling::pageGame->SummaryLine(upsling::pageFrames, "running") : std::string("{}");
    return line.c_str();
}
}
#endif
