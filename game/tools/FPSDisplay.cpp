/*
 * Smooths the frame time and shows it with the rate in a Text on the same node. Start must find
 * that Text before Update can write to it.
 */
#include "game/tools/FPSDisplay.h"

#include <fmt/format.h>

#include "engine/core/Time.h"
#include "engine/debug/DebugOverlay.h"
#include "engine/scene/Node.h"
#include "engine/ui/Text.h"
#include "game/tools/CustomGUI.h"

namespace game {

void FPSDisplay::Start() { text = GetNode().GetComponent<engine::Text>(); }

engine::Color FPSDisplay::ColorFor(float fps) {
    return engine::DebugOverlay::IsSlow(fps) ? SLOW_COLOR : FAST_COLOR;
}

std::string FPSDisplay::Format(float dt) {
    // A zero frame time reads as 0 fps, with no division by zero.
    const float fps = dt > 0.0f ? 1.0f / dt : 0.0f;
    return fmt::format("{:.1f} ms ({:.0f} fps)", dt * 1000.0f, fps);
}

void FPSDisplay::Update() {
    const float frame = engine::Time::unscaledDeltaTime;
    // Moves a tenth of the way to each new frame: from 16.7 ms, one 50 ms frame gives 20 ms. This
    // runs even while the label is hidden, so the average is current when it appears.
    if (frame > 0.0f) deltaTime += (frame - deltaTime) * 0.1f;
    if (!text) return;
    text->SetEnabled(CustomGUI::NeedShowDebugGUI());
    const float fps = deltaTime > 0.0f ? 1.0f / deltaTime : 0.0f;
    text->color = ColorFor(fps);
    // Formatting allocates: only while the label is on screen.
    if (text->Enabled()) text->text = Format(deltaTime);
}

}  // namespace game
