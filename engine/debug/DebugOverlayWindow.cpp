// The debug overlay's window half: ImGui's SDL and OpenGL backends. Part of
// the window layer, so a headless run loads neither SDL nor GL for it.
#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include "engine/core/Log.h"
#include "engine/debug/DebugOverlay.h"
#include "engine/debug/OverlayContext.h"
#include "engine/platform/GlApi.h"
#include "engine/ui/Font.h"

namespace engine {

namespace {
const DebugOverlay::Backend WINDOW_BACKEND{
    [] {
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplSDL2_NewFrame();
    },
    [] { ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData()); },
    [] {
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
    },
    [] { return (SDL_GetMouseState(nullptr, nullptr) & SDL_BUTTON_RMASK) != 0; },
};
}  // namespace

bool DebugOverlay::AttachWindow(void* sdlWindow, void* glContext) {
    if (backend || !sdlWindow || !glContext) return backend != nullptr;
    debug_overlay::ContextScope scope(context);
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
    backend = &WINDOW_BACKEND;
    return true;
}

bool DebugOverlay::ProcessEvent(const SDL_Event& e) {
    if (!backend) return false;
    debug_overlay::ContextScope scope(context);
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

}  // namespace engine
