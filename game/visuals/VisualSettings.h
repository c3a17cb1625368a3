#pragma once
// The designer's values of the camera, colour theme, backdrop, score, floor
// labels, stage bar and audio, as plain settings structs with their defaults,
// and their strict loaders:
//   assets/scene/visuals.json  -> VisualSettings (one object per component)
//   assets/scene/themes.json   -> ThemePresets (the colour presets)
//   assets/scene/audio.json    -> AudioSettings
// A wrong type, a non-finite number, a value out of range or text that is not
// JSON rejects the whole file with "<file>: <field>: <reason>" in error. A
// missing key keeps its default; an unknown key is logged and ignored. Every
// colour of a preset is required. Colours are "#rrggbb" / "#rrggbbaa" or
// [r, g, b, a] with channels 0..1.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Math.h"
#include "game/floors/LevelData.h"
#include "game/ui/AudioManager.h"
#include "game/visuals/ColorTheme.h"

namespace game {

struct CameraSettings {
    EaseType followCurve = EaseType::EaseInOutSine;
    float followTime = 0.8f;  // seconds
    float hitTime = 0.4f, hitStr = 2.0f;
    float shootTime = 0.12f, shootStr = 0.5f;
    float boundsTime = 0.35f, boundsStr = 1.5f;
    float stageStartTime = 0.3f, stageStartStr = 0.8f;
    float stageEndTime = 0.35f, stageEndStr = 1.0f;
    float shakeWaveDuration = 0.045f;    // seconds between extremes
    engine::Vec3 maxMagnitude{0.2f, 0.2f, 0.0f};
};

struct ThemeSettings {
    bool ObstacleMode = true;
    bool isDebugMode = false;
    std::vector<int> debugColorThemeIndeces;
    bool debugPresetOnly = false;
    int minSteps = 3;
    int maxSteps = 5;
    float crossFadeTime = 1.2f;  // seconds
};

struct BackgroundSettings {
    float nPulseUpTime = 0.08f, nPulseDownTime = 0.35f;
    float StateStartWhiteScale = 0.45f;
    float StageStartPulseUpTime = 0.25f, StageStartPulseDownTime = 0.6f, StageIdleTime = 0.3f;
    float StateEndWhiteScale = 0.3f;
    float StageEndPulseUpTime = 0.2f, StageEndPulseDownTime = 0.5f;
    float deathPulseUpTime = 0.12f, deathPulseDownTime = 0.25f;
    float deathWarningLabelAlpha = 0.35f;
    float distance = 40.0f;             // world units in front of the camera
    float pulseEdgeWidth = 70.0f;       // canvas units of the new-floor glow along each edge
    float fogHeight = 140.0f;           // canvas units on the 1920-tall reference screen
    // The overlay's pulse.
    float overlayUpTime = 0.15f, overlayDownTime = 0.45f, overlayIdleTime = 0.15f;
    engine::Color overlayColor{1.0f, 1.0f, 1.0f, 0.35f};
};

struct ScoreSettings {
    EaseType ease = EaseType::EaseOutBack;
    float scaleFactor = 1.25f;
    float pulseUpTime = 0.08f, pulseDownTime = 0.14f;
    float gemBounceDelay = 0.2f;
    float scoreFontSize = 150.0f;  // canvas units
    float gemFontSize = 60.0f;
};

struct LevelIndicatorSettings {
    engine::Vec3 pulseMaxScale{1.2f, 1.2f, 1.0f};
    float pulseDuration = 0.2f;
    float fontSize = 44.0f;
    engine::Color color{1.0f, 1.0f, 1.0f, 0.55f};
};

struct StageBarSettings {
    int minFillWidth = 0;
    int maxFillWidth = 551;
    float fontSize = 48.0f;
    engine::Color barColor{1.0f, 1.0f, 1.0f, 0.25f};
    engine::Color fillColor{1.0f, 1.0f, 1.0f, 0.9f};
};

struct VisualSettings {
    static constexpr const char* FILE_NAME = "visuals.json";
    CameraSettings camera;
    ThemeSettings theme;
    BackgroundSettings background;
    ScoreSettings score;
    LevelIndicatorSettings levelIndicator;
    StageBarSettings stageBar;
};

struct ThemePresets {
    static constexpr const char* FILE_NAME = "themes.json";
    std::vector<ColorPreset> presets;  // at least one, each with at least one obstacle variant
    ColorPreset debugPreset{};
};

std::optional<VisualSettings> ReadVisualSettings(std::string_view text, const std::string& file, std::string& error);
std::optional<ThemePresets> ReadThemePresets(std::string_view text, const std::string& file, std::string& error);
std::optional<AudioSettings> ReadAudioSettings(std::string_view text, const std::string& file, std::string& error);
// Cross-file checks: debug indices must name presets.
bool CheckThemeSetup(const ThemeSettings& theme, const ThemePresets& presets, const std::string& file,
                     std::string& error);

// From <assets>/scene/<FILE_NAME>.
std::optional<VisualSettings> LoadVisualSettings(std::string& error);
std::optional<ThemePresets> LoadThemePresets(std::string& error);
std::optional<AudioSettings> LoadAudioSettings(std::string& error);

}  // namespace game
