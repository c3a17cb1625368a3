#pragma once
// The desktop window: SDL2 with an OpenGL 3.3 core context. It owns the GL
// context, keeps Screen (the portrait play area, see WindowLayout.h) fitted
// in the drawable (less a side panel when one is asked for), turns mouse and
// touch into PointerInput events in play-area pixels and keys into
// KeyboardInput events. It handles its own shortcuts: F11 and Alt+Enter
// toggle fullscreen, Ctrl+Q asks to quit like the close button. Main thread only.
//
// Intended use (windowed mode):
//   engine::Window window;
//   std::string error;
//   if (!window.Open(error)) { LogError(error); return ToInt(ExitCode::Data); }   // no display / no GL 3.3
//   engine::GlRenderer renderer;
//   if (!renderer.Init(error)) { ... }
//   app.AddInputSource(&window);        // Poll() = PollEvents()
//   app.AddRenderer(&renderer);         // then the UI pass, then the overlay pass
//   window.OnFocusChanged.Subscribe([&](bool focus) { scene.BroadcastFocus(focus); if (!focus) prefs.Save(); });
//   window.OnMinimizedChanged.Subscribe([&](bool m) { scene.BroadcastPause(m); });
//   window.OnRawEvent.Subscribe([](const SDL_Event& e) { ImGui_ImplSDL2_ProcessEvent(&e); });
//   // at exit: store window.Placement() and hand it back in settings.placement next time
//   while (!window.QuitRequested() && !app.QuitRequested()) {
//       app.Frame(window.TakeFrameSeconds());
//       window.Present();               // swap, then hold the frame rate
//   }
// The ImGui backend takes NativeWindow() (SDL_Window*) and GlContext()
// (SDL_GLContext). The window must outlive the renderers that use its context.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Event.h"
#include "engine/math/Math.h"
#include "engine/platform/WindowLayout.h"

union SDL_Event;
struct SDL_Window;

namespace engine {

struct WindowSettings {
    int width = 540;   // window size in screen points; the drawable may be larger on high-DPI screens
    int height = 960;
    std::string title = "Upsling";
    bool vsync = true;
    bool resizable = true;
    // Multisampling on a GPU; 0 for none; falls back to none when the driver
    // refuses. A software renderer draws without it unless msaaOnSoftware:
    // there it costs about half the frame's CPU and a third of the start.
    int msaaSamples = 4;
    bool msaaOnSoftware = false;
    // Points at the right edge kept for tool panels (the overlay draws there):
    // Screen::width, the 3D view and the UI stop short of them.
    int sidePanelWidth = 0;
    // Open at the largest portrait size the display's usable area holds,
    // instead of width × height.
    bool fitDisplay = false;
    // Where the player left the window last time; used when it still fits a
    // display (it wins over fitDisplay and width × height).
    std::optional<WindowPlacement> placement;
};

class Window final : public IInputSource {
public:
    explicit Window(WindowSettings settings = {});
    ~Window() override;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Opens the window and makes its context current. False, with a one-line
    // reason, when there is no display or no OpenGL 3.3 core.
    bool Open(std::string& error);
    // The SDL video driver serving the window ("x11", "wayland", "offscreen"...); empty before Open.
    std::string VideoDriver() const;
    void Close();
    bool IsOpen() const { return window != nullptr; }

    // Drains SDL's queue: pointer events go to PointerInput::Push (drawable
    // pixels, origin bottom-left), window changes raise the events below.
    void PollEvents();
    void Poll() override { PollEvents(); }

    // Swaps buffers, then sleeps as needed so the frame rate stays at
    // Time::targetFrameRate (60 when unset) where vsync does not hold it.
    void Present();
    // Real seconds since the previous call (the first call: one frame).
    float TakeFrameSeconds();

    // Reads the default framebuffer as RGBA, top row first. Call after the
    // render passes and before Present (the back buffer is undefined after a swap).
    bool ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) const;
    // Writes the default framebuffer to a PNG; false with a reason on failure.
    bool SaveScreenshot(const std::string& path, std::string* error = nullptr) const;

    bool QuitRequested() const { return quitRequested; }
    void ClearQuitRequest() { quitRequested = false; }
    bool HasFocus() const { return focused; }
    bool Minimized() const { return minimized; }
    int DrawableWidth() const { return drawableWidth; }
    int DrawableHeight() const { return drawableHeight; }
    // The portrait play area inside the drawable (pixels, origin bottom-left).
    const IntRect& PlayArea() const { return playArea; }

    // Borderless fullscreen on the window's display, or back to the window.
    void SetFullscreen(bool on);
    bool IsFullscreen() const { return fullscreen; }
    // The window's size and place to restore next time (its windowed
    // rectangle even while fullscreen), and whether it is fullscreen.
    WindowPlacement Placement() const;
    // The GL driver's renderer string, for logs.
    const std::string& GlRendererName() const { return glRendererName; }
    // Samples per pixel of the window's framebuffer, as the driver reports (0: none).
    int MsaaSamples() const { return msaaSamples; }
    // Whether a GL_RENDERER string names a CPU rasteriser (llvmpipe and kin).
    static bool IsSoftwareRenderer(std::string_view glRenderer);
    // The samples to ask for on that renderer with these settings.
    static int ChooseMsaaSamples(const WindowSettings& settings, std::string_view glRenderer);

    void* NativeWindow() const { return window; }  // SDL_Window*
    void* GlContext() const { return context; }    // SDL_GLContext
    // Changes whenever a window's GL context is made or destroyed: what was
    // known of the current context's state (gl::GlState) no longer holds.
    static std::uint64_t ContextSerial() { return contextSerial; }

    Event<> OnQuit;
    Event<bool> OnFocusChanged;      // true: focus gained
    Event<bool> OnMinimizedChanged;  // true: minimised, false: restored
    Event<Vec2> OnRightClick;        // drawable pixels, origin bottom-left
    Event<int, int> OnResized;       // new drawable size in pixels
    Event<bool> OnFullscreenChanged;  // true: now fullscreen
    Event<const SDL_Event&> OnRawEvent;  // every SDL event, before our handling

private:
    void Handle(const SDL_Event& e);
    void RefreshDrawableSize();
    void RememberWindowedRect();
    void PlaceAtOpening();
    void CheckPlacement();  // after the frame is known: fit it to the work area, undo a title-bar shift
    std::vector<IntRect> UsableAreas() const;
    Vec2 ToPixels(float windowX, float windowY) const;  // window points -> play-area pixels
    Vec2 FingerToPixels(float x, float y) const;        // SDL's 0-1 touch position -> play-area pixels
    bool InPlayArea(Vec2 p) const;
    bool CreateWithSamples(int samples, std::uint32_t flags);
    // Hidden (minimised, or a page in a background tab) and shown again.
    void SetMinimized(bool value);
    void ReleasePointer();  // ends a drag that would otherwise never see its finger lift
#ifdef __EMSCRIPTEN__
    static int OnVisibilityChange(int eventType, const void* event, void* self);
#endif

    WindowSettings settings;
    SDL_Window* window = nullptr;
    void* context = nullptr;
    std::string glRendererName;
    int msaaSamples = 0;
    int drawableWidth = 0;
    int drawableHeight = 0;
    int windowWidth = 0;
    int windowHeight = 0;
    IntRect playArea;
    IntRect windowedRect;  // last size and place while neither fullscreen nor maximised
    WindowBorders placedBorders;  // the frame the opening place allowed for
    static inline std::uint64_t contextSerial = 0;
    static constexpr int PLACEMENT_CHECK_FRAMES = 120;
    static constexpr int MAX_PLACEMENT_FIXES = 3;
    int placementChecks = 0;
    int placementFixes = 0;
    bool fullscreen = false;
    bool quitRequested = false;
    bool focused = true;
    bool minimized = false;
    bool mouseDown = false;
    std::int64_t activeFinger = -1;  // the finger that drives the pointer, -1 when none
    Vec2 lastPointer{0.0f};
    bool vsyncOn = false;
    bool sdlVideoInit = false;
    std::uint64_t lastFrameCounter = 0;
    std::uint64_t nextPresentCounter = 0;
};

// A small message window of the system's own with an OK button; returns once
// it is closed. False when there is no display to show it on.
bool ShowMessageWindow(const std::string& title, const std::string& text);

}  // namespace engine
