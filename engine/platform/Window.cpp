#include "engine/platform/Window.h"

#include <algorithm>
#include <cstring>

#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#include <link.h>
#endif

#include <SDL.h>
#include <stb_image_write.h>
#ifdef __EMSCRIPTEN__
#include <emscripten/html5.h>
#endif

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Keyboard.h"
#include "engine/input/Pointer.h"
#include "engine/platform/GlApi.h"

namespace engine {

Window::Window(WindowSettings s) : settings(std::move(s)) {}

// Close checks each resource, so this also suits a window that never opened or is closed already.
Window::~Window() { Close(); }

namespace {

// Attributes affect only windows and contexts made afterwards, so this must run before
// SDL_CreateWindow. The reset clears what an earlier attempt asked for.
void SetGlAttributes(int samples) {
    SDL_GL_ResetAttributes();
#ifdef __EMSCRIPTEN__
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);  // WebGL2
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples > 0 ? samples : 0);
}

Key KeyFromSdl(SDL_Keycode sym) {
    // The three ranges need Key to hold A to Z, Num0 to Num9 and F1 to F12 in unbroken order, as
    // SDL's codes do: SDLK_c is SDLK_a + 2 and becomes Key::A + 2.
    if (sym >= SDLK_a && sym <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (sym - SDLK_a));
    if (sym >= SDLK_0 && sym <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Num0) + (sym - SDLK_0));
    if (sym >= SDLK_F1 && sym <= SDLK_F12) return static_cast<Key>(static_cast<int>(Key::F1) + (sym - SDLK_F1));
    switch (sym) {
    case SDLK_ESCAPE: return Key::Escape;
    case SDLK_RETURN:
    case SDLK_RETURN2:
    case SDLK_KP_ENTER: return Key::Enter;
    case SDLK_SPACE: return Key::Space;
    case SDLK_TAB: return Key::Tab;
    case SDLK_BACKSPACE: return Key::Backspace;
    case SDLK_DELETE: return Key::Delete;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_HOME: return Key::Home;
    case SDLK_END: return Key::End;
    case SDLK_PAGEUP: return Key::PageUp;
    case SDLK_PAGEDOWN: return Key::PageDown;
    // Handle drops Unknown, so a key not mapped here reaches neither the shortcuts nor
    // KeyboardInput.
    default: return Key::Unknown;
    }
}

// Each KMOD mask used here covers both the left and the right key, so either side sets the same
// flag.
std::uint8_t ModsFromSdl(Uint16 mod) {
    std::uint8_t m = KeyModNone;
    if (mod & KMOD_SHIFT) m |= KeyModShift;
    if (mod & KMOD_CTRL) m |= KeyModCtrl;
    if (mod & KMOD_ALT) m |= KeyModAlt;
    if (mod & KMOD_GUI) m |= KeyModSuper;
    return m;
}

#ifndef __EMSCRIPTEN__
// Keeps every library loaded so far (the GL driver among them) mapped until
// exit. Mesa unloads its driver when the context goes, and the leak checker
// then sees the driver's global caches as leaks it cannot even name.
int PinLibrary(dl_phdr_info* info, std::size_t, void*) {
    // RTLD_NOLOAD keeps dlopen from loading anything new, and RTLD_NODELETE marks the library
    // already mapped to stay. An entry with an empty name, such as the main program's, is skipped.
    if (info->dlpi_name && info->dlpi_name[0] != '\0') dlopen(info->dlpi_name, RTLD_NOLOAD | RTLD_NODELETE | RTLD_LAZY);
    // Zero tells dl_iterate_phdr to go on to the next library; any other value would end the walk.
    return 0;
}
#endif

}  // namespace

// Looks for the name anywhere in the text, since drivers add details around it, as in "llvmpipe
// (LLVM, 256 bits)". The match is case-sensitive.
bool Window::IsSoftwareRenderer(std::string_view glRenderer) {
    for (std::string_view name : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer", "SwiftShader", "lavapipe"}) {
        if (glRenderer.find(name) != std::string_view::npos) return true;
    }
    return false;
}

// With msaaSamples at 4, a GPU gets 4 and llvmpipe gets 0 unless msaaOnSoftware is set. An empty
// renderer name counts as hardware.
int Window::ChooseMsaaSamples(const WindowSettings& s, std::string_view glRenderer) {
    if (s.msaaSamples <= 0) return 0;
    if (IsSoftwareRenderer(glRenderer) && !s.msaaOnSoftware) return 0;
    return s.msaaSamples;
}

// Multisampling belongs to the window's pixel format, so another sample count takes a new window
// and not just a new context. A window whose context fails is destroyed here, so a failed attempt
// leaves window null and the caller can try again.
bool Window::CreateWithSamples(int samples, std::uint32_t flags) {
    SetGlAttributes(samples);
    window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, settings.width,
                              settings.height, flags);
    if (!window) return false;
    context = SDL_GL_CreateContext(window);
    if (context) return true;
    SDL_DestroyWindow(window);
    window = nullptr;
    return false;
}

std::string Window::VideoDriver() const {
    const char* driver = sdlVideoInit ? SDL_GetCurrentVideoDriver() : nullptr;
    return driver ? driver : "";
}

bool Window::Open(std::string& error) {
    if (window) return true;
    // Touch drives the pointer directly; SDL's mouse copies of touches would
    // double every press.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no display: ") + SDL_GetError();
        return false;
    }
    sdlVideoInit = true;
    if (settings.width < MIN_WINDOW_WIDTH || settings.height < MIN_WINDOW_HEIGHT) {
        LogWarning("window {}x{} is below the smallest size; opening at least {}x{}", settings.width, settings.height,
                   MIN_WINDOW_WIDTH, MIN_WINDOW_HEIGHT);
        settings.width = std::max(settings.width, MIN_WINDOW_WIDTH);
        settings.height = std::max(settings.height, MIN_WINDOW_HEIGHT);
    }

    // Hidden until it has its size and place, so it never shows up twice.
    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN |
                         (settings.resizable ? static_cast<Uint32>(SDL_WINDOW_RESIZABLE) : 0u);
    // The renderer is known only once a context exists: open without
    // multisampling, and open again with it when the renderer and the
    // settings want it (a GPU's context costs little to make twice). Not on
    // the offscreen (EGL pbuffer) driver: Mesa never frees a multisampled
    // pbuffer there, and it only serves screenshots.
    msaaSamples = 0;
    CreateWithSamples(0, flags);
    if (context) {
        const auto* probed = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        const char* driver = SDL_GetCurrentVideoDriver();
        const bool offscreen = driver && std::strcmp(driver, "offscreen") == 0;
        const int wanted = offscreen ? 0 : ChooseMsaaSamples(settings, probed ? probed : "");
        if (wanted > 0) {
            SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context));
            SDL_DestroyWindow(window);
            context = nullptr;
            window = nullptr;
            // Some drivers have no such visual: then without it after all.
            if (!CreateWithSamples(wanted, flags)) CreateWithSamples(0, flags);
        }
        // What the driver gave, which may differ from what was asked.
        if (context && SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &msaaSamples) != 0) msaaSamples = 0;
    }
    if (!window) {
        error = std::string("cannot open an OpenGL 3.3 core window: ") + SDL_GetError();
        Close();
        return false;
    }
#ifdef __EMSCRIPTEN__
    if (SDL_GL_MakeCurrent(window, context) != 0) {
        error = std::string("WebGL2 is not available: ") + SDL_GetError();
        Close();
        return false;
    }
#else
    if (SDL_GL_MakeCurrent(window, context) != 0 || epoxy_gl_version() < 33) {
        error = "OpenGL 3.3 core is not available (driver offers " + std::to_string(epoxy_gl_version() / 10) + "." +
                std::to_string(epoxy_gl_version() % 10) + ")";
        Close();
        return false;
    }
    dl_iterate_phdr(PinLibrary, nullptr);
#endif
    const auto* rendererName = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    glRendererName = rendererName ? rendererName : "unknown";
    ++contextSerial;

#ifdef __EMSCRIPTEN__
    vsyncOn = true;  // frames come from the browser's animation frame callback
#else
    vsyncOn = false;
    if (settings.vsync) vsyncOn = SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
    else SDL_GL_SetSwapInterval(0);
#endif

    fullscreen = false;
    SDL_SetWindowMinimumSize(window, MIN_WINDOW_WIDTH, MIN_WINDOW_HEIGHT);
    PlaceAtOpening();
    SDL_ShowWindow(window);
    if (settings.placement && settings.placement->fullscreen) SetFullscreen(true);
    RefreshDrawableSize();
    focused = true;
    minimized = false;
    quitRequested = false;
    lastFrameCounter = SDL_GetPerformanceCounter();
    nextPresentCounter = lastFrameCounter;
#ifdef __EMSCRIPTEN__
    // A hidden page gets no animation frames, so SDL's own hidden event would
    // arrive only once the page is back: too late to save or pause. The
    // browser calls this at once, while the page is still running.
    emscripten_set_visibilitychange_callback(this, false, [](int type, const EmscriptenVisibilityChangeEvent* e, void* self) {
        return OnVisibilityChange(type, e, self);
    });
#endif
    LogInfo("window {}x{} pixels, GL {} on {}, {}", drawableWidth, drawableHeight,
            reinterpret_cast<const char*>(glGetString(GL_VERSION)), glRendererName,
            msaaSamples > 0 ? std::to_string(msaaSamples) + "x multisampling" : std::string("no multisampling"));
    return true;
}

void Window::Close() {
#ifdef __EMSCRIPTEN__
    if (window) emscripten_set_visibilitychange_callback(nullptr, false, nullptr);
#endif
    if (context) {
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context));
        context = nullptr;
        ++contextSerial;
    }
    if (window) {
        SDL_DestroyWindow(window);
        window = nullptr;
    }
    if (sdlVideoInit) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        sdlVideoInit = false;
    }
}

std::vector<IntRect> Window::UsableAreas() const {
    std::vector<IntRect> usable;
    const int displays = SDL_GetNumVideoDisplays();
    for (int i = 0; i < displays; ++i) {
        SDL_Rect r;
        if (SDL_GetDisplayUsableBounds(i, &r) == 0 && r.w > 0 && r.h > 0) usable.push_back({r.x, r.y, r.w, r.h});
    }
    // The display the window was created on goes first: it is where a new
    // window belongs.
    const int own = SDL_GetWindowDisplayIndex(window);
    if (own > 0 && own < static_cast<int>(usable.size())) std::swap(usable[0], usable[static_cast<std::size_t>(own)]);
    return usable;
}

void Window::PlaceAtOpening() {
    if (!settings.fitDisplay && !settings.placement) {
        SDL_GetWindowPosition(window, &windowedRect.x, &windowedRect.y);
        SDL_GetWindowSize(window, &windowedRect.width, &windowedRect.height);
        return;
    }
    // Unknown before the window manager has framed the window on some
    // systems (then zero): CheckPlacement places it again once they are known.
    SDL_GetWindowBordersSize(window, &placedBorders.top, &placedBorders.left, &placedBorders.bottom,
                             &placedBorders.right);
    const IntRect r = OpeningRect(UsableAreas(), placedBorders, settings.placement);
    SDL_SetWindowSize(window, r.width, r.height);
    SDL_SetWindowPosition(window, r.x, r.y);
    windowedRect = r;
    placementChecks = PLACEMENT_CHECK_FRAMES;
    placementFixes = 0;
}

void Window::CheckPlacement() {
    if (placementChecks <= 0 || !window || fullscreen) return;
    --placementChecks;
    WindowBorders now;
    if (SDL_GetWindowBordersSize(window, &now.top, &now.left, &now.bottom, &now.right) != 0) return;
    if (now.top == 0 && now.left == 0 && now.bottom == 0 && now.right == 0) return;  // no frame (yet)
    if (placementFixes >= MAX_PLACEMENT_FIXES) {
        placementChecks = 0;
        return;
    }
    if (now.top != placedBorders.top || now.left != placedBorders.left || now.bottom != placedBorders.bottom ||
        now.right != placedBorders.right) {
        // The frame is known now: the window with it must fit the work area.
        placedBorders = now;
        const IntRect r = OpeningRect(UsableAreas(), now, settings.placement);
        SDL_SetWindowSize(window, r.width, r.height);
        SDL_SetWindowPosition(window, r.x, r.y);
        windowedRect = r;
        ++placementFixes;
        return;
    }
    // The place is the client area's: a window manager that took it for the
    // frame's put the client lower by the title bar. Put it back, once or twice.
    IntRect at;
    SDL_GetWindowPosition(window, &at.x, &at.y);
    if (at.x != windowedRect.x || at.y != windowedRect.y) {
        SDL_SetWindowPosition(window, windowedRect.x, windowedRect.y);
        ++placementFixes;
        return;
    }
    placementChecks = 0;
}

// Records the rectangle only in the plain windowed state. Otherwise the bounds of a maximised or
// fullscreen window would replace the size that SetFullscreen(false) and Placement give back.
void Window::RememberWindowedRect() {
    if (!window || fullscreen) return;
    // SDL is asked as well as the member, because the user can maximise or minimise without going
    // through this class.
    const Uint32 flags = SDL_GetWindowFlags(window);
    if (flags & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED | SDL_WINDOW_FULLSCREEN)) return;
    IntRect r;
    SDL_GetWindowPosition(window, &r.x, &r.y);
    SDL_GetWindowSize(window, &r.width, &r.height);
    if (r.width > 0 && r.height > 0) windowedRect = r;
}

// Asking for the present state does nothing and raises no event. The rectangle is remembered
// before the switch, while the window still has its windowed size, and listeners are told last,
// when the sizes are fresh.
void Window::SetFullscreen(bool on) {
    if (!window || on == fullscreen) return;
    if (on) RememberWindowedRect();
    // The desktop variant covers the screen at its current resolution instead of changing the
    // video mode. A refusal returns before the member changes, so no listener hears of it.
    if (SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        LogWarning("fullscreen {} refused: {}", on ? "on" : "off", SDL_GetError());
        return;
    }
    fullscreen = on;
#ifndef __EMSCRIPTEN__  // the page sizes its canvas
    // Not every window manager (none at all, under a virtual display) gives
    // the window its size back: ask for the remembered one ourselves.
    if (!on && windowedRect.width > 0 && windowedRect.height > 0) {
        SDL_SetWindowSize(window, windowedRect.width, windowedRect.height);
        SDL_SetWindowPosition(window, windowedRect.x, windowedRect.y);
    }
#endif
    RefreshDrawableSize();
    OnFullscreenChanged.Raise(on);
}

// In fullscreen the rectangle is still the windowed one to go back to, not the screen's.
WindowPlacement Window::Placement() const { return WindowPlacement{windowedRect, fullscreen}; }

void Window::RefreshDrawableSize() {
    if (!window) return;
    SDL_GL_GetDrawableSize(window, &drawableWidth, &drawableHeight);
    SDL_GetWindowSize(window, &windowWidth, &windowHeight);
    // A minimised window reports 0×0; keep the last real size so the camera
    // never divides by zero.
    if (drawableWidth > 0 && drawableHeight > 0) {
        // The panel width is in window units and must be scaled: a window 1000 units wide with
        // 2000 pixels has scale 2, so a panel of 300 takes 600 pixels and leaves 1400. A panel
        // wider than the window leaves a width of 1 to fit into.
        const float scale = windowWidth > 0 ? static_cast<float>(drawableWidth) / static_cast<float>(windowWidth) : 1.0f;
        const int panel = static_cast<int>(static_cast<float>(settings.sidePanelWidth) * scale);
        // The play area fits what the tool panel leaves, at the left.
        playArea = FitAspect(std::max(1, drawableWidth - panel), drawableHeight);
        // Code that reads Screen sees the play area, not the whole window, so these four must
        // change together with playArea.
        Screen::width = playArea.width;
        Screen::height = playArea.height;
        Screen::x = playArea.x;
        Screen::y = playArea.y;
    }
}

// Scales to pixels, flips y and subtracts the play area's corner. With a 1000×500 window, a
// 2000×1000 drawable and the play area at (200, 0), the point (300, 100) gives x = 600 − 200 = 400
// and y = 1000 − 200 − 0 = 800. Points left of or below the area come out negative.
Vec2 Window::ToPixels(float windowX, float windowY) const {
    const float sx = windowWidth > 0 ? static_cast<float>(drawableWidth) / static_cast<float>(windowWidth) : 1.0f;
    const float sy = windowHeight > 0 ? static_cast<float>(drawableHeight) / static_cast<float>(windowHeight) : 1.0f;
    return Vec2(windowX * sx - static_cast<float>(playArea.x),
                static_cast<float>(drawableHeight) - windowY * sy - static_cast<float>(playArea.y));
}

// The far edges are outside: in an area 1280 wide, x = 1279.5 is in and x = 1280 is not.
bool Window::InPlayArea(Vec2 p) const {
    return p.x >= 0.0f && p.y >= 0.0f && p.x < static_cast<float>(playArea.width) && p.y < static_cast<float>(playArea.height);
}

// SDL gives finger positions as fractions of the window, so they multiply the drawable size
// directly. In a drawable 1000 pixels high, y = 0.25 lies 750 pixels above the bottom, before
// playArea.y is taken off.
Vec2 Window::FingerToPixels(float x, float y) const {
    return Vec2(x * static_cast<float>(drawableWidth) - static_cast<float>(playArea.x),
                (1.0f - y) * static_cast<float>(drawableHeight) - static_cast<float>(playArea.y));
}

void Window::ReleasePointer() {
    if (mouseDown || activeFinger >= 0) {
        PointerInput::Push(PointerEvent{PointerPhase::Up, lastPointer, 0});
        mouseDown = false;
        activeFinger = -1;
    }
}

void Window::SetMinimized(bool value) {
    if (value == minimized) return;
    minimized = value;
    if (value) ReleasePointer();
    // The time spent away is no frame of play.
    else lastFrameCounter = 0;
    OnMinimizedChanged.Raise(value);
}

#ifdef __EMSCRIPTEN__
int Window::OnVisibilityChange(int, const void* event, void* self) {
    static_cast<Window*>(self)->SetMinimized(static_cast<const EmscriptenVisibilityChangeEvent*>(event)->hidden != 0);
    return 0;
}
#endif

void Window::PollEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        OnRawEvent.Raise(e);
        Handle(e);
    }
    CheckPlacement();
}

void Window::Handle(const SDL_Event& e) {
    switch (e.type) {
    case SDL_QUIT:
        quitRequested = true;
        OnQuit.Raise();
        break;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            if (!focused) {
                focused = true;
                OnFocusChanged.Raise(true);
            }
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            if (focused) {
                focused = false;
                ReleasePointer();
                OnFocusChanged.Raise(false);
            }
            break;
#ifndef __EMSCRIPTEN__  // the page's visibility arrives through OnVisibilityChange
        case SDL_WINDOWEVENT_HIDDEN:
#endif
        case SDL_WINDOWEVENT_MINIMIZED:
            SetMinimized(true);
            break;
#ifndef __EMSCRIPTEN__
        case SDL_WINDOWEVENT_SHOWN:
#endif
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            SetMinimized(false);
            RefreshDrawableSize();
            break;
        case SDL_WINDOWEVENT_MOVED:
            RememberWindowedRect();
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED: {
            const int w = drawableWidth, h = drawableHeight;
            RememberWindowedRect();
            RefreshDrawableSize();
            if (w != drawableWidth || h != drawableHeight) OnResized.Raise(drawableWidth, drawableHeight);
            break;
        }
        default:
            break;
        }
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        KeyEvent key;
        key.phase = e.type == SDL_KEYDOWN ? KeyPhase::Down : KeyPhase::Up;
        key.key = KeyFromSdl(e.key.keysym.sym);
        key.mods = ModsFromSdl(e.key.keysym.mod);
        key.repeat = e.key.repeat != 0;
        if (key.key == Key::Unknown) break;
        const WindowShortcut shortcut = ShortcutFor(key);
        if (shortcut != WindowShortcut::None && key.phase == KeyPhase::Down) {
            if (key.repeat) break;
            if (shortcut == WindowShortcut::ToggleFullscreen) SetFullscreen(!fullscreen);
            if (shortcut == WindowShortcut::Quit) {
                quitRequested = true;
                OnQuit.Raise();
            }
            break;
        }
        KeyboardInput::Push(key);
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.which == SDL_TOUCH_MOUSEID) break;
        if (e.button.button == SDL_BUTTON_LEFT && activeFinger < 0) {
            const Vec2 p = ToPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            if (!InPlayArea(p)) break;  // the backdrop is not the game
            mouseDown = true;
            lastPointer = p;
            PointerInput::Push(PointerEvent{PointerPhase::Down, lastPointer, 0});
        } else if (e.button.button == SDL_BUTTON_RIGHT) {
            OnRightClick.Raise(ToPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        }
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown) break;
        lastPointer = ToPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
        PointerInput::Push(PointerEvent{PointerPhase::Drag, lastPointer, 0});
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown) break;
        mouseDown = false;
        lastPointer = ToPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        PointerInput::Push(PointerEvent{PointerPhase::Up, lastPointer, 0});
        break;
    case SDL_FINGERDOWN:
        // One finger at a time: later fingers are ignored until the first lifts.
        if (activeFinger >= 0 || mouseDown) break;
        if (!InPlayArea(FingerToPixels(e.tfinger.x, e.tfinger.y))) break;
        activeFinger = static_cast<std::int64_t>(e.tfinger.fingerId);
        lastPointer = FingerToPixels(e.tfinger.x, e.tfinger.y);
        PointerInput::Push(PointerEvent{PointerPhase::Down, lastPointer, 0});
        break;
    case SDL_FINGERMOTION:
        if (static_cast<std::int64_t>(e.tfinger.fingerId) != activeFinger) break;
        lastPointer = FingerToPixels(e.tfinger.x, e.tfinger.y);
        PointerInput::Push(PointerEvent{PointerPhase::Drag, lastPointer, 0});
        break;
    case SDL_FINGERUP:
        if (static_cast<std::int64_t>(e.tfinger.fingerId) != activeFinger) break;
        activeFinger = -1;
        lastPointer = FingerToPixels(e.tfinger.x, e.tfinger.y);
        PointerInput::Push(PointerEvent{PointerPhase::Up, lastPointer, 0});
        break;
    default:
        break;
    }
}

void Window::Present() {
    if (!window) return;
    SDL_GL_SwapWindow(window);
#ifdef __EMSCRIPTEN__
    // The browser calls each frame at its display's rate: never sleep here.
    return;
#else
    // Xvfb and some compositors accept a swap interval and never block, so the
    // cap is ours; with a working vsync at the target rate it rarely sleeps.
    const int fps = Time::targetFrameRate > 0 ? Time::targetFrameRate : 60;
    const std::uint64_t freq = SDL_GetPerformanceFrequency();
    const std::uint64_t period = freq / static_cast<std::uint64_t>(fps);
    std::uint64_t now = SDL_GetPerformanceCounter();
    // The deadline moves on from the previous deadline and not from now, so small delays do not
    // add up. With a counter of 1,000,000 ticks a second and 60 frames, the period is 16,666
    // ticks.
    nextPresentCounter += period;
    // With that period and a deadline of 100,000, arriving at 110,000 only skips the sleep and
    // keeps the schedule, while arriving at 120,000 is past 116,666 and starts the schedule
    // afresh.
    if (nextPresentCounter + period < now) {
        nextPresentCounter = now;  // fell far behind (a stall): do not rush to catch up
    } else if (now < nextPresentCounter) {
        // Rounded down to whole milliseconds: 5,700 ticks left of 1,000,000 a second sleep 5 ms,
        // and less than 1 ms is not slept at all.
        const std::uint64_t waitMs = (nextPresentCounter - now) * 1000 / freq;
        if (waitMs > 0) SDL_Delay(static_cast<Uint32>(waitMs));
    }
#endif
}

// Returns the time since the previous call, or since Open for the first, and restarts the count,
// so a second call in the same frame would get almost nothing. A long stall comes back at full
// length. When the counter has not advanced, the fixed headless step is used instead.
float Window::TakeFrameSeconds() {
    const std::uint64_t now = SDL_GetPerformanceCounter();
    const std::uint64_t freq = SDL_GetPerformanceFrequency();
    float dt = lastFrameCounter != 0 && now > lastFrameCounter
                   ? static_cast<float>(static_cast<double>(now - lastFrameCounter) / static_cast<double>(freq))
                   : Application::HEADLESS_FRAME_TIME;
    lastFrameCounter = now;
    return dt;
}

// Reads the back buffer, whose content is undefined after a swap, so call it after drawing and
// before Present. The read framebuffer binding and the pack alignment stay as set here.
bool Window::ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) const {
    if (!window || drawableWidth <= 0 || drawableHeight <= 0) return false;
    width = drawableWidth;
    height = drawableHeight;
    const auto rowBytes = static_cast<std::size_t>(width) * 4;
    rgba.resize(rowBytes * static_cast<std::size_t>(height));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // By now width, height and rgba have been overwritten, so callers must go by the return value.
    if (glGetError() != GL_NO_ERROR) return false;
    // GL's first row is the bottom one; images start at the top.
    std::vector<std::uint8_t> row(rowBytes);
    for (int y = 0; y < height / 2; ++y) {
        // Row y changes places with row height − 1 − y: for a height of 5, rows 0 and 4 swap, then
        // 1 and 3, and row 2 stays.
        std::uint8_t* a = rgba.data() + static_cast<std::size_t>(y) * rowBytes;
        std::uint8_t* b = rgba.data() + static_cast<std::size_t>(height - 1 - y) * rowBytes;
        std::memcpy(row.data(), a, rowBytes);
        std::memcpy(a, b, rowBytes);
        std::memcpy(b, row.data(), rowBytes);
    }
    return true;
}

// The pixels come from ReadPixels, so this too belongs between drawing and Present. error may be
// null, and is written only on failure.
bool Window::SaveScreenshot(const std::string& path, std::string* error) const {
    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
    if (!ReadPixels(rgba, w, h)) {
        if (error) *error = "no window to read pixels from";
        return false;
    }
    // Opaque: the window has no use for the alpha a blend left behind.
    for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    if (stbi_write_png(path.c_str(), w, h, 4, rgba.data(), w * 4) == 0) {
        if (error) *error = "cannot write " + path;
        return false;
    }
    return true;
}

bool ShowMessageWindow(const std::string& title, const std::string& text) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    const bool shown =
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), text.c_str(), nullptr) == 0;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return shown;
}

}  // namespace engine
