#pragma once
// The debug overlay's game panel, drawn below the frame-time stats while the
// overlay is shown: the registered debug controls (the scene's CustomGUI:
// the stage controller's reset, the mediation adapter's buttons, the shop's
// coins when it registers them), then the colour theme's debug cycle, the
// time scale and the auto-player switch. Main thread, inside the pass.

#include "engine/core/Event.h"

namespace engine {
class DebugOverlay;
class Scene;
}  // namespace engine

namespace game {

class ColorTheme;
class Tower;

class DebugGamePanel {
public:
    static constexpr float MAX_TIME_SCALE = 4.0f;

    // Where the economy's DebugCoins draws its gem buttons once the shop
    // exists (nothing registers yet); a section of its own, under the
    // registered controls.
    static inline engine::Event<> DebugCoinsHook;

    engine::Scene* scene = nullptr;
    Tower* tower = nullptr;       // the auto-player plays this tower
    ColorTheme* theme = nullptr;  // may be null

    // One pass of the panel under the stats of `overlay`.
    void Draw(const engine::DebugOverlay& overlay);

    // What the controls do, callable without ImGui.
    void SetAutoPlayer(bool on);
    bool AutoPlayerOn() const;
    void NextTheme();
    static void SetTimeScale(float scale);
};

}  // namespace game
