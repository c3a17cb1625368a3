#pragma once
// The debug overlay: a Dear ImGui pass drawn over everything else. Add it as
// the last renderer of the frame, after the UI:
//
//   DebugOverlay overlay;
//   overlay.AttachWindow(window.NativeWindow(), window.GlContext());  // windowed only
//   window raw events  -> overlay.ProcessEvent(e)
//   window pointer     -> PointerInput::Push(e) only if overlay.PassPointer(e)
//   app.AddRenderer(&overlay);
//
// While visible it shows the frame time (smoothed, ms and fps), the draw-call
// count if a counter was given, and then runs every registered callback
// inside its ImGui frame, so callbacks may call ImGui directly. Hidden, it
// does nothing at all. The overlay shows only where `allowed` (default: debug
// builds; SetAllowed changes it).
//
// Toggle: UpdateToggle(pressed) toggles visibility once per press of the
// switch (the secondary mouse button, or four touches on phones); holding it
// toggles once, releasing and pressing again toggles again. In windowed mode
// with autoToggle set, Render polls the right mouse button itself.
//
// Headless (no window attached) the overlay runs a real ImGui frame with no
// backend and draws nothing, so callbacks and their widgets still run in
// tests. Main thread.

#include <functional>

#include "engine/core/Application.h"
#include "engine/core/Event.h"
#include "engine/input/Pointer.h"

union SDL_Event;
struct ImGuiContext;

namespace engine {

class DebugOverlay : public IRenderer {
public:
    DebugOverlay();
    ~DebugOverlay() override;
    DebugOverlay(const DebugOverlay&) = delete;
    DebugOverlay& operator=(const DebugOverlay&) = delete;

    bool autoToggle = true;

    // SDL_Window* and its SDL_GLContext, current on this thread. False (and
    // the overlay stays headless) if the backends cannot start. Defined with
    // the window layer (DebugOverlayWindow.cpp), which headless runs never load.
    bool AttachWindow(void* sdlWindow, void* glContext);
    void DetachWindow();
    bool Windowed() const { return backend != nullptr; }
    // Raw SDL events for ImGui; true when the overlay is visible and wants it.
    bool ProcessEvent(const SDL_Event& e);

    void Render(Scene& scene) override;

    bool Allowed() const { return allowed; }
    bool Visible() const { return visible && allowed; }
    void SetVisible(bool value);
    void SetAllowed(bool value);
    void UpdateToggle(bool switchPressed);
    // Raised with Visible() whenever it changes (the switch, SetVisible, SetAllowed).
    Event<bool> VisibilityChanged;

    // The frame-time colour: at or above this rate the stats read blue, below it red.
    static constexpr float SLOW_FPS = 30.0f;
    static bool IsSlow(float fps) { return fps < SLOW_FPS; }
    // Bottom edge of the stats window in ImGui pixels (from the top), so that
    // other overlay windows can sit below it instead of over it.
    float StatsBottom() const { return statsBottom; }
    static constexpr float STATS_X = 8.0f;
    static constexpr float STATS_Y = 8.0f;
    // Where the stats window's top sits, as a fraction of the display's height
    // (the top margin STATS_Y at least): below a game's own top controls.
    float statsTopFraction = 0.0f;

    using Callback = std::function<void()>;
    EventToken AddCallback(Callback callback) { return callbacks.Subscribe(std::move(callback)); }
    void RemoveCallback(EventToken token) { callbacks.Unsubscribe(token); }
    bool HasCallbacks() const { return callbacks.HasListeners(); }

    void SetDrawCallCounter(std::function<int()> counter) { drawCallCounter = std::move(counter); }
    float SmoothedFrameTime() const { return smoothedDelta; }  // seconds

    // Visible and ImGui wanted the mouse in the last frame it drew.
    bool WantsPointer() const { return Visible() && wantMouse; }
    // Whether a pointer event should reach the game: a press the overlay wants
    // is kept from the game together with its drags and release; a press the
    // game got keeps its drags and release even if they cross the overlay.
    bool PassPointer(const PointerEvent& e);

    // Headless only: the mouse ImGui sees next frame, in pixels from the
    // top-left as ImGui counts them (tests and tools without a window).
    void SetHeadlessMouse(float x, float y, bool down) { headlessMouse[0] = x; headlessMouse[1] = y; headlessDown = down; }
    // Headless only: the display ImGui lays out in (default: the Screen), as
    // a window with a side panel would have it.
    void SetHeadlessDisplay(int width, int height) { headlessDisplay[0] = width; headlessDisplay[1] = height; }

    // True while the callbacks of some overlay are running.
    static bool InImGuiPass() { return inPass; }

    // What a window adds: ImGui's SDL and GL backends and the mouse button.
    struct Backend {
        void (*newFrame)();
        void (*render)();
        void (*shutdown)();
        bool (*switchPressed)();  // the secondary mouse button, polled
    };

private:
    void DrawStats();

#ifdef NDEBUG
    bool allowed = false;
#else
    bool allowed = true;
#endif
    ImGuiContext* context = nullptr;
    float statsBottom = 60.0f;
    const Backend* backend = nullptr;  // null: headless
    bool visible = false;
    bool switchHeld = false;
    bool wantMouse = false;
    bool gameOwnsGesture = true;
    float smoothedDelta = 1.0f / 60.0f;
    float headlessMouse[2] = {-1.0f, -1.0f};
    bool headlessDown = false;
    int headlessDisplay[2] = {0, 0};
    float eventMouse[2] = {0.0f, 0.0f};  // window points, from the last motion event
    bool haveEventMouse = false;
    Event<> callbacks;
    std::function<int()> drawCallCounter;
    static inline bool inPass = false;
};

}  // namespace engine
