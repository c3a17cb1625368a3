#pragma once
// The colour theme. Only what floors and obstacle views read exists so far:
// the obstacle colours of the preset last applied, the obstacle mode with its
// material and per-floor obstacle variants. The presets, the shared materials
// and the cross-fades are filled in later.

#include <memory>
#include <vector>

#include "engine/core/Event.h"
#include "engine/math/Math.h"
#include "engine/render/Render.h"
#include "engine/scene/Component.h"

namespace game {

// One obstacle colour variant.
struct ObstaclePreset {
    engine::Color obstacle{0.0f};       // body ("_Color"), the resting colour of a hit pulse
    engine::Color obstacleRim{0.0f};    // rim ("_RimColor"), the resting rim colour of a hit pulse
    engine::Color obstaclePulse{0.0f};  // peak colour of a hit pulse
};

// A full colour preset; only its obstacle colours so far.
struct ColorPreset {
    engine::Color obstacle{0.0f};
    engine::Color obstacleRim{0.0f};
    engine::Color obstaclePulse{0.0f};
    engine::Color ballTrailFXColor{1.0f};  // the ball's flight particles
    engine::Color ballDeadFXColor{1.0f};   // the ball's death burst
};

class ColorTheme : public engine::Component {
public:
    using ObstaclePreset = game::ObstaclePreset;

    // The preset last applied; all zero until the first application.
    static inline ColorPreset Current{};
    // A preset was applied; raised by the theme once its presets exist.
    static inline engine::Event<const ColorPreset&> OnApplyColorPreset;

    // Theme mode: every floor colours its obstacles with its own variant.
    bool ObstacleMode() const { return obstacleMode; }
    void SetObstacleMode(bool value) { obstacleMode = value; }
    const std::shared_ptr<engine::Material>& ObstacleMaterial() const { return obstacleMaterial; }
    void SetObstacleMaterial(std::shared_ptr<engine::Material> m) { obstacleMaterial = std::move(m); }
    const std::vector<ObstaclePreset>& ObstaclePresets() const { return obstaclePresets; }
    void SetObstaclePresets(std::vector<ObstaclePreset> presets) { obstaclePresets = std::move(presets); }
    // A new stage began. The cross-fade to the next preset is filled in later.
    virtual void NewStageTheme() {}

private:
    bool obstacleMode = false;
    std::shared_ptr<engine::Material> obstacleMaterial;
    std::vector<ObstaclePreset> obstaclePresets;
};

}  // namespace game
