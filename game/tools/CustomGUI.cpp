/*
 * Draws debug buttons and the game panel with ImGui and notes in lastRects, by label, where each
 * one landed. Between BeginPanel and EndPanel the inPanel flag sends Button into the open panel;
 * otherwise each button gets a window of its own, and columnTop carries the top of the next one
 * down the column. ScreenButton uses neither and is placed by its play-area rectangle. A
 * BeginPanel that returned true needs its EndPanel in the same pass, because ImGui pairs each
 * Begin with an End.
 */
#include "game/tools/CustomGUI.h"

#include <algorithm>
#include <string>

#include <imgui.h>

#include "engine/debug/DebugOverlay.h"
#include "engine/input/Pointer.h"

namespace game {

bool CustomGUI::Button(const engine::Rect& rect, std::string_view label) {
    // Outside the overlay's pass there is no frame to draw into.
    if (!engine::DebugOverlay::InImGuiPass()) return false;
    const std::string text(label);
    // A height of 0 or less becomes 28, 100 is cut to 28, and 20 stays 20.
    const float height = std::min(rect.height > 0.0f ? rect.height : BUTTON_HEIGHT, BUTTON_HEIGHT);
    // Must run right after the button: ImGui reports the rectangle of the last item submitted.
    const auto remember = [&] {
        const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
        lastRects[text] = engine::Rect{min.x, min.y, max.x - min.x, max.y - min.y};
    };
    if (inPanel) {
        // A width of -1 stretches the button to the panel's right edge.
        const bool pressed = ImGui::Button(text.c_str(), ImVec2(rect.width > 0.0f ? rect.width : -1.0f, height));
        remember();
        return pressed;
    }
    ImGui::SetNextWindowPos(ImVec2(COLUMN_X, columnTop), ImGuiCond_Always);
    ImGui::Begin(text.c_str(), nullptr,
                 ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_AlwaysAutoResize |
                     ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoMove);
    const bool pressed = ImGui::Button(text.c_str(), ImVec2(rect.width, height));
    remember();
    // Read before End, while this window is still the current one. A window at 80 that is 44 high
    // puts the next at 128.
    columnTop = ImGui::GetWindowPos().y + ImGui::GetWindowSize().y + 4.0f;
    ImGui::End();
    return pressed;
}

bool CustomGUI::ScreenButton(const engine::Rect& rect, std::string_view label) {
    if (!engine::DebugOverlay::InImGuiPass()) return false;
    // Play-area pixels sit in the drawable at Screen::x, y (from the bottom);
    // ImGui counts window points from the top.
    const ImGuiIO& io = ImGui::GetIO();
    // A scale not yet set falls back to 1, which avoids dividing by zero.
    const float sx = io.DisplayFramebufferScale.x > 0.0f ? io.DisplayFramebufferScale.x : 1.0f;
    const float sy = io.DisplayFramebufferScale.y > 0.0f ? io.DisplayFramebufferScale.y : 1.0f;
    const ImVec2 size(rect.width / sx, rect.height / sy);
    // The rectangle's top edge is flipped. With scale 2, a display 800 points high, Screen::y 0, y
    // 100 and height 60, the edge is 160 pixels or 80 points up, so the window starts at 720.
    const ImVec2 pos((static_cast<float>(engine::Screen::x) + rect.x) / sx,
                     io.DisplaySize.y - (static_cast<float>(engine::Screen::y) + rect.y + rect.height) / sy);
    const std::string text(label);
    ImGui::SetNextWindowPos(pos, ImGuiCond_Always);
    ImGui::SetNextWindowSize(size, ImGuiCond_Always);
    // Without padding and border the button fills its window exactly. Begin reads these values, so
    // they are pushed before it.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0f, 0.0f));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    // The prefix keeps this window apart from a free-standing button's window with the same label.
    ImGui::Begin(("##screen " + text).c_str(), nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoBackground);
    const bool pressed = ImGui::Button(text.c_str(), size);
    const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
    lastRects[text] = engine::Rect{min.x, min.y, max.x - min.x, max.y - min.y};
    ImGui::End();
    ImGui::PopStyleVar(2);
    return pressed;
}

bool CustomGUI::BeginPanel(float top) {
    if (!engine::DebugOverlay::InImGuiPass()) return false;
    columnTop = top;
    ImGui::SetNextWindowPos(ImVec2(COLUMN_X, top), ImGuiCond_Always);
    ImGui::SetNextWindowBgAlpha(0.75f);
    ImGui::Begin("Game", nullptr,
                 ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoMove);
    ImGui::PushItemWidth(200.0f);
    inPanel = true;
    return true;
}

void CustomGUI::EndPanel() {
    // Makes the call harmless after a BeginPanel that returned false, when there is no width to
    // pop and no window to end.
    if (!inPanel) return;
    inPanel = false;
    ImGui::PopItemWidth();
    const ImVec2 pos = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
    lastRects["Game"] = engine::Rect{pos.x, pos.y, size.x, size.y};
    columnTop = ImGui::GetWindowPos().y + ImGui::GetWindowSize().y + 8.0f;
    ImGui::End();
}

}  // namespace game
