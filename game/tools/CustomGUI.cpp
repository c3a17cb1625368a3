#include "game/tools/CustomGUI.h"

#include <string>

#include <imgui.h>

#include "engine/debug/DebugOverlay.h"

namespace game {

bool CustomGUI::Button(const engine::Rect& rect, std::string_view label) {
    // Outside the overlay's pass there is no frame to draw into.
    if (!engine::DebugOverlay::InImGuiPass()) return false;
    const std::string text(label);
    ImGui::SetNextWindowPos(ImVec2(rect.x, rect.y), ImGuiCond_Always);
    ImGui::Begin(text.c_str(), nullptr,
                 ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_AlwaysAutoResize |
                     ImGuiWindowFlags_NoSavedSettings);
    const bool pressed = ImGui::Button(text.c_str(), ImVec2(rect.width, rect.height));
    ImGui::End();
    return pressed;
}

}  // namespace game
