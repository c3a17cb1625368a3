#pragma once
// The colour theme: owns the colour presets and paints the chosen one onto
// the shared materials of the scene (ball, obstacles, mirrors, shine, trail,
// background gradient, bonus text, stage label) and the fog image.
//
// Two modes. Rotating (ObstacleMode false): every new stage cross-fades to a
// preset drawn from a shuffled tour of all presets. Theme mode: the preset is
// the theme the player picked in the shop, and each floor colours its own
// obstacles from the preset's obstacle variants.
//
// Current holds the preset last applied (read by pulses and popups);
// OnApplyColorPreset tells listeners (the ball) to recolour what they own. An
// animated change raises it at the start and at the end of its cross-fade.
// Main thread; the cross-fade is a routine of this component.

#include <memory>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Random.h"
#include "engine/math/Math.h"
#include "engine/render/Render.h"
#include "engine/scene/Routine.h"
#include "game/util/SingletonComponent.h"

namespace engine {
class Graphic;
class Image;
}

namespace game {

// One obstacle colour variant.
struct ObstaclePreset {
    engine::Color obstacle{0.0f};       // body ("_Color"), the resting colour of a hit pulse
    engine::Color obstacleRim{0.0f};    // rim ("_RimColor"), the resting rim colour of a hit pulse
    engine::Color obstaclePulse{0.0f};  // peak colour of a hit pulse
};

// A full colour preset, copied by value; the obstacle variants are shared.
struct ColorPreset {
    engine::Color ball{0.0f};              // ball "_Color"
    engine::Color ballMirror{0.0f};        // ball mirror "_Color"
    engine::Color ballTrailFXColor{0.0f};  // the ball's flight particles
    engine::Color ballDeadFXColor{0.0f};   // the ball's death burst
    engine::Color ballRim{0.0f};           // ball "_RimColor"
    engine::Color trail{0.0f};             // trail "_Color"
    std::shared_ptr<std::vector<ObstaclePreset>> obstaclePresets{};  // theme mode variants; may be null
    engine::Color obstacle{0.0f};          // obstacle "_Color", resting colour of obstacle pulses
    engine::Color obstacleRim{0.0f};       // obstacle "_RimColor", resting rim of obstacle pulses
    engine::Color obstaclePulse{0.0f};     // peak of obstacle pulses
    engine::Color obstacleMirror{0.0f};    // sphere and cube mirrors "_Color"
    engine::Color obstacleShine{0.0f};     // obstacles' shine "_Color"
    engine::Color backTop{0.0f};           // background "_BottomColor" (sic), fog, popup backgrounds
    engine::Color backBottom{0.0f};        // background "_TopColor"
    engine::Color backGameover{0.0f};      // game-over and death-warning pulses
    engine::Color backNewFloor{0.0f};      // new-floor pulse
    engine::Color scoreBonus{0.0f};        // bonus-score text "_Color"
    engine::Color swipeLabel{0.0f};        // stage swipe label "_Color"
    engine::Color hudText{0.0f};           // score, gem counter, stage bar and sling lines
};

// A HUD graphic the theme paints with hudText, at its own opacity.
struct HudPaint {
    engine::Graphic* graphic = nullptr;
    float alpha = 1.0f;
};
// A line material the theme paints ("_Color") with hudText, at its own opacity.
struct LinePaint {
    std::shared_ptr<engine::Material> material;
    float alpha = 1.0f;
};

class ColorTheme : public SingletonComponent<ColorTheme> {
public:
    using ObstaclePreset = game::ObstaclePreset;

    // The preset last applied; all zero until the first application.
    static inline ColorPreset Current{};
    static inline engine::Event<const ColorPreset&> OnApplyColorPreset;
    static constexpr float POPUP_BG_ALPHA = 0.94f;

    // ---- scene settings ----
    bool isDebugMode = false;                       // rotating mode draws only from debugColorThemeIndeces
    std::vector<int> debugColorThemeIndeces;
    std::vector<int> usedDebugColorThemeIndeces;    // still to be drawn in this debug cycle
    bool debugPresetOnly = false;                   // always show debugPreset
    ColorPreset debugPreset{};
    std::vector<ColorPreset> presets;               // in theme mode indexed by the shop's theme id
    int minSteps = 3;
    int maxSteps = 0;
    float crossFadeTime = 0.0f;                     // seconds
    std::shared_ptr<engine::Material> trail, ball, ballMirror, obstacle, sphereMirror, cubeMirror, obstaclesShine,
        background, scoreBonus, swipeLabel;         // shared materials; any may be null
    engine::Image* fogImg = nullptr;                // optional: a scene without fog
    // Painted with hudText so they stay readable on every backdrop; may be empty.
    std::vector<HudPaint> hud;
    std::vector<LinePaint> lines;

    // Theme mode: the shop theme, and every floor colours its obstacles itself.
    bool ObstacleMode() const { return obstacleMode; }
    void SetObstacleMode(bool value) { obstacleMode = value; }
    // The shared obstacle material; floors copy it in theme mode.
    const std::shared_ptr<engine::Material>& ObstacleMaterial() const { return obstacle; }
    void SetObstacleMaterial(std::shared_ptr<engine::Material> m) { obstacle = std::move(m); }
    // The current preset's obstacle variants (theme mode); empty before the first start.
    const std::vector<ObstaclePreset>& ObstaclePresets() const;
    void SetObstaclePresets(std::vector<ObstaclePreset> list);

    void StartStep(bool animated);
    virtual void NewStageTheme();
    void Step();
    void ApplyDebug();

    int CurrentIndex() const { return currentIndex; }
    // What the HUD and sling lines show now (mid cross-fade too).
    const engine::Color& HudColor() const { return hudColor; }
    int IterationStep() const { return iterationStep; }
    int Counter() const { return counter; }
    const std::vector<int>& UsedIndexes() const { return usedIndexes; }
    void SeedForTests(std::uint64_t seed) { random.Seed(seed); }

private:
    void ApplyNext(bool animated);
    void ApplyPreset(const ColorPreset& preset, bool animated);
    void PaintAtOnce(const ColorPreset& preset);
    void PaintHud(const engine::Color& color);
    engine::Routine PresetCrossFadeCoroutine(ColorPreset preset, float animDuration, float delay);
    int RandomSteps();

    bool obstacleMode = false;
    std::shared_ptr<std::vector<ObstaclePreset>> obstaclePresets;
    int iterationStep = 0;
    int counter = 0;
    std::vector<int> usedIndexes;
    int currentIndex = 0;
    engine::Color hudColor{1.0f};  // what the HUD and lines show now
    engine::Random random;
};

}  // namespace game
