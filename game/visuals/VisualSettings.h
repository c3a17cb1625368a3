#pragma once
// The designer's values of the camera, colour theme, backdrop, score, floor
// labels, stage bar and audio, as plain settings structs with their defaults,
// and their strict loaders:
//   assets/scene/visuals.json  -> VisualSettings (one object per component)
//   assets/scene/themes.json   -> ThemePresets (the colour presets)
//   assets/scene/audio.json    -> AudioSettings
// Read by the scene files' strict reader (game/util/Settings.h): a wrong
// type, a non-finite number, a value out of range or text that is not JSON
// rejects the whole file with "<file>: <field>: <reason>" in error. A missing
// key keeps its default; an unknown key is logged and ignored. Every colour
// of a preset is required.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Math.h"
#include "game/util/EaseType.h"
#include "game/util/Settings.h"
#include "game/visuals/ColorTheme.h"

namespace game {

// Defaults and ranges: the rows of each struct's table in VisualSettings.cpp.
struct CameraSettings {
    CameraSettings();
    EaseType followCurve{};
    float followTime{};  // seconds
    float hitTime{}, hitStr{};
    float shootTime{}, shootStr{};
    float boundsTime{}, boundsStr{};
    float stageStartTime{}, stageStartStr{};
    float stageEndTime{}, stageEndStr{};
    float shakeWaveDuration{};    // seconds between extremes
    engine::Vec3 maxMagnitude{};
};

struct ThemeSettings {
    ThemeSettings();
    bool ObstacleMode{};
    bool isDebugMode{};
    std::vector<int> debugColorThemeIndeces;
    bool debugPresetOnly{};
    int minSteps{};
    int maxSteps{};  // not below minSteps
    float crossFadeTime{};  // seconds
};

struct BackgroundSettings {
    BackgroundSettings();
    float nPulseUpTime{}, nPulseDownTime{};
    float StateStartWhiteScale{};
    float StageStartPulseUpTime{}, StageStartPulseDownTime{}, StageIdleTime{};
    float StateEndWhiteScale{};
    float StageEndPulseUpTime{}, StageEndPulseDownTime{};
    float deathPulseUpTime{}, deathPulseDownTime{};
    float deathWarningLabelAlpha{};
    float distance{};             // world units in front of the camera
    float pulseEdgeWidth{};       // canvas units of the new-floor glow along each edge
    float fogHeight{};            // canvas units on the 1920-tall reference screen
    // The overlay's pulse.
    float overlayUpTime{}, overlayDownTime{}, overlayIdleTime{};
    engine::Color overlayColor{};
};

struct ScoreSettings {
    ScoreSettings();
    EaseType ease{};
    float scaleFactor{};
    float pulseUpTime{}, pulseDownTime{};
    float gemBounceDelay{};
    float scoreFontSize{};  // canvas units
    float gemFontSize{};
};

struct LevelIndicatorSettings {
    LevelIndicatorSettings();
    engine::Vec3 pulseMaxScale{};
    float pulseDuration{};
    float fontSize{};
    engine::Color color{};
    float hudClearance{};
    float hudFade{};
    float bannerClearance{};
};

struct StageBarSettings {
    StageBarSettings();
    int minFillWidth{};
    int maxFillWidth{};  // not below minFillWidth
    float fontSize{};
    engine::Color barColor{};
    engine::Color fillColor{};
};

// Which labels are set in the display face (titles and numbers); the rest
// stay in the body face. Each entry names a label's node, and may name some
// of its ancestors before it, in order ("MenuCanvas/Title": a node "Title"
// anywhere under "MenuCanvas").
struct FaceSettings {
    std::vector<std::string> display;
};

struct VisualSettings {
    static constexpr const char* FILE_NAME = "visuals.json";
    CameraSettings camera;
    ThemeSettings theme;
    BackgroundSettings background;
    ScoreSettings score;
    LevelIndicatorSettings levelIndicator;
    StageBarSettings stageBar;
    FaceSettings faces;
};

// The audio manager's values (game/ui/AudioManager.h).
struct AudioSettings {
    static constexpr const char* FILE_NAME = "audio.json";
    AudioSettings();
    float musicVolume{};   // 0..1
    float effectVolume{};  // 0..1
    int effectChannels{};  // the game plays on channels 0, 1 and 2
    bool autoPlayMusic{};
    float musicBpm{};      // tempo of the synthesised track
};

struct ThemePresets {
    static constexpr const char* FILE_NAME = "themes.json";
    std::vector<ColorPreset> presets;  // at least one, each with at least one obstacle variant
    ColorPreset debugPreset{};
};

// The rows of each file (and of its sections).
const settings::Table<VisualSettings>& SettingsFields(settings::Tag<VisualSettings>);
const settings::Table<ThemePresets>& SettingsFields(settings::Tag<ThemePresets>);
const settings::Table<CameraSettings>& SettingsFields(settings::Tag<CameraSettings>);
const settings::Table<ThemeSettings>& SettingsFields(settings::Tag<ThemeSettings>);
const settings::Table<BackgroundSettings>& SettingsFields(settings::Tag<BackgroundSettings>);
const settings::Table<ScoreSettings>& SettingsFields(settings::Tag<ScoreSettings>);
const settings::Table<LevelIndicatorSettings>& SettingsFields(settings::Tag<LevelIndicatorSettings>);
const settings::Table<StageBarSettings>& SettingsFields(settings::Tag<StageBarSettings>);
const settings::Table<FaceSettings>& SettingsFields(settings::Tag<FaceSettings>);
const settings::Table<ColorPreset>& SettingsFields(settings::Tag<ColorPreset>);
const settings::Table<ObstaclePreset>& SettingsFields(settings::Tag<ObstaclePreset>);
const settings::Table<AudioSettings>& SettingsFields(settings::Tag<AudioSettings>);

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
