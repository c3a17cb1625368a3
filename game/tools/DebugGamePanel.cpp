/*
 * Builds the debug panel for themes, time scale and the auto-player. Draw opens the CustomGUI
 * panel, lets registered components add their controls while it is open, then adds its own and
 * closes it. Time scale and bot state are read afresh on each draw and changed through the
 * setters, so the widgets follow changes made elsewhere.
 */
#include "game/tools/DebugGamePanel.h"

#include <algorithm>
#include <cmath>

#include <imgui.h>

#include "engine/core/Time.h"
#include "engine/debug/DebugOverlay.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/bot/AutoPlayer.h"
#include "game/tools/CustomGUI.h"
#include "game/visuals/ColorTheme.h"

namespace game {

void DebugGamePanel::Draw(const engine::DebugOverlay& overlay) {
    // No panel was opened here, so EndPanel is not due.
    if (!CustomGUI::BeginPanel(overlay.StatsBottom() + 6.0f)) return;
    // Registered controls first: each component draws its own buttons here.
    if (CustomGUI* gui = scene ? CustomGUI::InstanceIfExist(*scene) : nullptr) gui->onDebugGUI.Raise();
    if (DebugCoinsHook.HasListeners()) {
        ImGui::Separator();
        DebugCoinsHook.Raise();
    }
    ImGui::Separator();
    if (theme) {
        if (ImGui::Button("next colour theme", ImVec2(-1.0f, 0.0f))) NextTheme();
        if (ImGui::Button("debug colour preset", ImVec2(-1.0f, 0.0f))) theme->ApplyDebug();
        ImGui::Checkbox("themes from the debug list", &theme->isDebugMode);
    }
    // The slider edits a copy, because ImGui lets a typed value leave the slider's range;
    // SetTimeScale limits it.
    float scale = engine::Time::timeScale;
    if (ImGui::SliderFloat("time scale", &scale, 0.0f, MAX_TIME_SCALE, "%.2f")) SetTimeScale(scale);
    if (ImGui::Button("x1", ImVec2(60.0f, 0.0f))) SetTimeScale(1.0f);
    bool bot = AutoPlayerOn();
    if (tower && ImGui::Checkbox("auto-player", &bot)) SetAutoPlayer(bot);
    const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
    CustomGUI::lastRects["auto-player"] = engine::Rect{min.x, min.y, max.x - min.x, max.y - min.y};
    CustomGUI::EndPanel();
}

void DebugGamePanel::SetTimeScale(float scale) {
    // clamp would let NaN through, since its comparisons are all false. Infinity is refused too,
    // keeping the old scale, while -1 becomes 0.
    if (!std::isfinite(scale)) return;
    engine::Time::timeScale = std::clamp(scale, 0.0f, MAX_TIME_SCALE);
}

void DebugGamePanel::NextTheme() {
    if (theme) theme->NewStageTheme();
}

bool DebugGamePanel::AutoPlayerOn() const {
    const AutoPlayer* bot = scene ? scene->FindComponent<AutoPlayer>(true) : nullptr;
    // A bot switched off stays in the scene with its node inactive, so finding one is not enough.
    return bot && bot->GetNode().ActiveSelf();
}

void DebugGamePanel::SetAutoPlayer(bool on) {
    if (!scene || !tower) return;
    AutoPlayer* bot = scene->FindComponent<AutoPlayer>(true);
    // The bot is created the first time it is switched on; later calls only toggle its node.
    // Switching off without a bot does nothing.
    if (!bot) {
        if (on) AddAutoPlayer(*scene, *tower);
        return;
    }
    bot->GetNode().SetActive(on);
}

}  // namespace game
