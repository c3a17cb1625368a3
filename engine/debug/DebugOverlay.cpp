/*
 * Runs one ImGui frame per Render call in a context of its own, with an attached window's backend
 * supplying input and drawing, or with stored headless values when there is none. Render first
 * updates the smoothed frame time and the toggle switch, and stops there while hidden. Otherwise
 * it draws the stats window, then raises the callbacks, which can therefore read this frame's
 * StatsBottom. Whether ImGui wanted the mouse is kept afterwards, and PassPointer judges later
 * presses by it.
 */
#include "engine/debug/DebugOverlay.h"
#include "engine/debug/OverlayContext.h"

#include <imgui.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

using debug_overlay::ContextScope;

DebugOverlay::DebugOverlay() {
    ImGuiContext* previous = ImGui::GetCurrentContext();
    context = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // no imgui.ini next to wherever we were started
    io.LogFilename = nullptr;
    ImGui::SetCurrentContext(previous);
}

DebugOverlay::~DebugOverlay() {
    DetachWindow();
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::DestroyContext(context);
    // When this context was the current one, previous now points at freed memory and must not be
    // restored.
    if (previous != context) ImGui::SetCurrentContext(previous);
}

void DebugOverlay::DetachWindow() {
    if (!backend) return;
    ContextScope scope(context);
    backend->shutdown();
    backend = nullptr;
}

void DebugOverlay::SetVisible(bool value) {
    // Compares the combined state: SetVisible(true) while not allowed is remembered without an
    // event, and a later SetAllowed(true) raises it.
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
    // Decided only on Down, so later phases repeat the answer even if WantsPointer changes
    // mid-gesture.
    if (e.phase == PointerPhase::Down) gameOwnsGesture = !WantsPointer();
    return gameOwnsGesture;
}

void DebugOverlay::DrawStats() {
    const float fps = smoothedDelta > 0.0f ? 1.0f / smoothedDelta : 0.0f;
    // Pinned to the corner: the other overlay windows lay themselves out below it.
    const float top = std::max(STATS_Y, statsTopFraction * ImGui::GetIO().DisplaySize.y);
    // With a fraction of 0.1 on a 720-pixel display the top is 72; with 0 it is STATS_Y.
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
    // Moves a tenth of the way to each new frame: at 0.020 s, one 0.120 s frame gives 0.030.
    if (dt > 0.0f) smoothedDelta += (dt - smoothedDelta) * 0.1f;
    if (backend && autoToggle && allowed) UpdateToggle(backend->switchPressed());
    if (!Visible()) {
        wantMouse = false;
        return;
    }
    ContextScope scope(context);
    ImGuiIO& io = ImGui::GetIO();
    if (backend) {
        backend->newFrame();
        // Must follow the backend's newFrame, which may set its own position, and precede
        // ImGui::NewFrame, which consumes it.
        if (haveEventMouse) io.MousePos = ImVec2(eventMouse[0], eventMouse[1]);
    } else {
        const int w = headlessDisplay[0] > 0 ? headlessDisplay[0] : Screen::width;
        const int h = headlessDisplay[1] > 0 ? headlessDisplay[1] : Screen::height;
        io.DisplaySize = ImVec2(static_cast<float>(std::max(w, 1)), static_cast<float>(std::max(h, 1)));
        io.DeltaTime = dt > 0.0f ? dt : 1.0f / 60.0f;
        io.MousePos = ImVec2(headlessMouse[0], headlessMouse[1]);
        io.MouseDown[0] = headlessDown;
        // Built on the first headless frame rather than at construction: a
        // window builds its own atlas from the UI font, and most runs never show the overlay.
        if (!io.Fonts->IsBuilt()) {
            // Called for its side effect of building the atlas, which NewFrame needs; the pixels
            // are unused.
            unsigned char* pixels = nullptr;
            int w = 0, h = 0;
            io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
        }
    }
    ImGui::NewFrame();
    DrawStats();
    inPass = true;
    callbacks.Raise();
    inPass = false;
    ImGui::Render();
    if (backend) backend->render();
    wantMouse = io.WantCaptureMouse;
}

}  // namespace engine
