#pragma once
// Shared by the overlay's two halves (the headless one and the window's).

#include <imgui.h>

namespace engine::debug_overlay {

// Keeps another ImGui context (another overlay, a tool) undisturbed.
struct ContextScope {
    explicit ContextScope(ImGuiContext* c) : previous(ImGui::GetCurrentContext()) { ImGui::SetCurrentContext(c); }
    ~ContextScope() { ImGui::SetCurrentContext(previous); }
    ContextScope(const ContextScope&) = delete;
    ContextScope& operator=(const ContextScope&) = delete;
    ImGuiContext* previous;
};

}  // namespace engine::debug_overlay
