#include "engine/debug/DebugOverlay.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/GlApi.h"
#include "engine/ui/Font.h"

namespace engine {

namespace {

// Keeps another ImGui context (another overlay, a tool) undisturbed.
struct ContextScope {
    explicit ContextScope(ImGuiContext* c) : previous(ImGui::GetCurrentContext()) { ImGui::SetCurrentContext(c); }
    ~ContextScope() { ImGui::SetCurrentContext(previous); }
    ImGuiContext* previous;
};

}  // namespace

DebugOverlay::DebugOverlay() {
    ImGuiContext* previous = ImGui::GetCurrentContext();
    context = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // no imgui.ini next to wherever we were started
    io.LogFilename = nullptr;
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);  // a headless frame needs a built atlas
    ImGui::SetCurrentContext(previous);
}

DebugOverlay::~DebugOverlay() {
    DetachWindow();
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::DestroyContext(context);
    if (previous != context) ImGui::SetCurrentContext(previous);
}

bool DebugOverlay::AttachWindow(void* sdlWindow, void* glContext) {
    if (windowed || !sdlWindow || !glContext) return windowed;
    ContextScope scope(context);
    ImGuiIO& io = ImGui::GetIO();
    const Font& font = Fonts::Get(false);
    if (font.IsLoaded()) {
        io.Fonts->Clear();
        io.Fonts->AddFontFromFileTTF(font.Path().c_str(), 16.0f);
    }
    if (!ImGui_ImplSDL2_InitForOpenGL(static_cast<SDL_Window*>(sdlWindow), glContext)) {
        LogWarning("Debug overlay: the SDL backend did not start");
        return false;
    }
    if (!ImGui_ImplOpenGL3_Init(gl::IMGUI_GLSL_VERSION)) {
        LogWarning("Debug overlay: the OpenGL backend did not start");
        ImGui_ImplSDL2_Shutdown();
        return false;
    }
    windowed = true;
    return true;
}

void DebugOverlay::DetachWindow() {
    if (!windowed) return;
    ContextScope scope(context);
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    windowed = false;
}

bool DebugOverlay::ProcessEvent(const SDL_Event& e) {
    if (!windowed) return false;
    ContextScope scope(context);
    ImGui_ImplSDL2_ProcessEvent(&e);
    // The backend polls the pointer, which some X servers leave stale while a
    // button is held; the motion events carry it either way.
    if (e.type == SDL_MOUSEMOTION) {
        eventMouse[0] = static_cast<float>(e.motion.x);
        eventMouse[1] = static_cast<float>(e.motion.y);
        haveEventMouse = true;
    } else if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_LEAVE) {
        haveEventMouse = false;
    }
    if (!Visible()) return false;
    const ImGuiIO& io = ImGui::GetIO();
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN: case SDL_MOUSEBUTTONUP: case SDL_MOUSEMOTION: case SDL_MOUSEWHEEL:
            return io.WantCaptureMouse;
        case SDL_KEYDOWN: case SDL_KEYUP: case SDL_TEXTINPUT:
            return io.WantCaptureKeyboard;
        default:
            return false;
    }
}

void DebugOverlay::SetVisible(bool value) {
    const bool before = Visible();
    visible = value;
    if (Visible() != before) VisibilityChanged.Raise(Visible());
}

void DebugOverlay::SetAllowed(bool value) {
    const bool before = Visible();
    allowed = value;
    if (Visible() != before) VisibilityChanged.Raise(Visible());
}

void DebugOverlay::UpdateToggle(bool switchPressed) {
    if (!switchPressed) {
        switchHeld = false;
        return;
    }
    if (switchHeld) return;
    switchHeld = true;
    SetVisible(!visible);
}

bool DebugOverlay::PassPointer(const PointerEvent& e) {
    if (e.phase == PointerPhase::Down) gameOwnsGesture = !WantsPointer();
    return gameOwnsGesture;
}

void DebugOverlay::DrawStats() {
    const float fps = smoothedDelta > 0.0f ? 1.0f / smoothedDelta : 0.0f;
    // Pinned to the corner: the other overlay windows lay themselves out below it.
    const float top = std::max(STATS_Y, statsTopFraction * ImGui::GetIO().DisplaySize.y);
    ImGui::SetNextWindowPos(ImVec2(STATS_X, top), ImGuiCond_Always);
    ImGui::SetNextWindowBgAlpha(0.6f);
    if (ImGui::Begin("Debug", nullptr,
                     ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings)) {
        const ImVec4 colour = IsSlow(fps) ? ImVec4(1.0f, 0.3f, 0.3f, 1.0f) : ImVec4(0.35f, 0.6f, 1.0f, 1.0f);
        ImGui::TextColored(colour, "%.1f ms (%.0f fps)", smoothedDelta * 1000.0f, fps);
        if (drawCallCounter) ImGui::Text("draw calls: %d", drawCallCounter());
        statsBottom = ImGui::GetWindowPos().y + ImGui::GetWindowSize().y;
    }
    ImGui::End();
}

void DebugOverlay::Render(Scene&) {
    const float dt = Time::unscaledDeltaTime;
    if (dt > 0.0f) smoothedDelta += (dt - smoothedDelta) * 0.1f;
    if (windowed && autoToggle && allowed) {
        UpdateToggle((SDL_GetMouseState(nullptr, nullptr) & SDL_BUTTON_RMASK) != 0);
    }
    if (!Visible()) {
        wantMouse = false;
        return;
    }
    ContextScope scope(context);
    ImGuiIO& io = ImGui::GetIO();
    if (windowed) {
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplSDL2_NewFrame();
        if (haveEventMouse) io.MousePos = ImVec2(eventMouse[0], eventMouse[1]);
    } else {
        const int w = headlessDisplay[0] > 0 ? headlessDisplay[0] : Screen::width;
        const int h = headlessDisplay[1] > 0 ? headlessDisplay[1] : Screen::height;
        io.DisplaySize = ImVec2(static_cast<float>(std::max(w, 1)), static_cast<float>(std::max(h, 1)));
        io.DeltaTime = dt > 0.0f ? dt : 1.0f / 60.0f;
        io.MousePos = ImVec2(headlessMouse[0], headlessMouse[1]);
        io.MouseDown[0] = headlessDown;
    }
    ImGui::NewFrame();
    DrawStats();
    inPass = true;
    callbacks.Raise();
    inPass = false;
    ImGui::Render();
    if (windowed) ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    wantMouse = io.WantCaptureMouse;
}

}  // namespace engine
