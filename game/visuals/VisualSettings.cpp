/*
 * Describes each settings struct as a table of rows, one per JSON key, holding the member it fills
 * and its default, limits or reader. The same tables serve two paths: constructors of the structs
 * with defaults apply them, and the Read and Load functions parse JSON text through them. Nested
 * structs are reached through their own tables, so a file's whole shape follows from its top
 * table. What depends on two files at once cannot be a row and is checked by CheckThemeSetup after
 * both are read.
 */
#include "game/visuals/VisualSettings.h"

#include <memory>

namespace game {

using namespace settings;

namespace {
// Shared limits. SECONDS lets a duration be zero, so code that divides by one of these times has
// to handle that; a time that must be positive needs AboveUpTo instead.
const Range SECONDS = Between(0, 60);
const Range STRENGTH = Between(0, 100);
const Range FONT_SIZE = Between(1, 1000);
}  // namespace

// The Tag argument only selects the overload for a struct. The table is a static local, built on
// the first call and shared afterwards, so the returned reference stays valid. Building it must
// not create a CameraSettings: that constructor calls back here, and re-entering the
// initialisation of a static local is undefined. The same goes for the other structs with default
// constructors below.
const Table<CameraSettings>& SettingsFields(Tag<CameraSettings>) {
    using S = CameraSettings;
    // shakeWaveDuration alone excludes zero. At the defaults a hit of 0.4 seconds spans about nine
    // waves of 0.045.
    static const Table<S> table{{
        Row("followCurve", &S::followCurve, EaseType::EaseInOutSine),
        Row("followTime", &S::followTime, 0.8f, SECONDS),
        Row("hitTime", &S::hitTime, 0.4f, SECONDS),
        Row("hitStr", &S::hitStr, 2.0f, STRENGTH),
        Row("shootTime", &S::shootTime, 0.12f, SECONDS),
        Row("shootStr", &S::shootStr, 0.5f, STRENGTH),
        Row("boundsTime", &S::boundsTime, 0.35f, SECONDS),
        Row("boundsStr", &S::boundsStr, 1.5f, STRENGTH),
        Row("stageStartTime", &S::stageStartTime, 0.3f, SECONDS),
        Row("stageStartStr", &S::stageStartStr, 0.8f, STRENGTH),
        Row("stageEndTime", &S::stageEndTime, 0.35f, SECONDS),
        Row("stageEndStr", &S::stageEndStr, 1.0f, STRENGTH),
        Row("shakeWaveDuration", &S::shakeWaveDuration, 0.045f, AboveUpTo(0, 60)),
        Row("maxMagnitude", &S::maxMagnitude, engine::Vec3(0.2f, 0.2f, 0.0f), Between(0, 100)),
    }};
    return table;
}

const Table<ThemeSettings>& SettingsFields(Tag<ThemeSettings>) {
    using S = ThemeSettings;
    // The second list holds rules between fields, which no single row can express. Since a missing
    // key keeps its default, a file that sets only minSteps to 6 leaves maxSteps at 5 and breaks
    // the rule. The limit of 1000 on the debug indices is only coarse; CheckThemeSetup compares
    // them with the real number of presets.
    static const Table<S> table{
        {
            Row("ObstacleMode", &S::ObstacleMode, true),
            Row("isDebugMode", &S::isDebugMode, false),
            ListRow("debugColorThemeIndeces", &S::debugColorThemeIndeces, {}, Between(0, 1000), 0),
            Row("debugPresetOnly", &S::debugPresetOnly, false),
            Row("minSteps", &S::minSteps, 3, Between(0, 1000)),
            Row("maxSteps", &S::maxSteps, 5, Between(0, 1000)),
            Row("crossFadeTime", &S::crossFadeTime, 1.2f, SECONDS),
        },
        {NotBelow("maxSteps", &S::maxSteps, "minSteps", &S::minSteps)}};
    return table;
}

const Table<BackgroundSettings>& SettingsFields(Tag<BackgroundSettings>) {
    using S = BackgroundSettings;
    // These values feed both MakeBackground and MakeOverlay. The lower limit on distance keeps the
    // gradient quad in front of the camera, and the upper one on fogHeight is the full reference
    // height. A pulseEdgeWidth of 0 is allowed because EdgeVignette raises it to 1 before
    // dividing.
    static const Table<S> table{{
        Row("nPulseUpTime", &S::nPulseUpTime, 0.08f, SECONDS),
        Row("nPulseDownTime", &S::nPulseDownTime, 0.35f, SECONDS),
        Row("StateStartWhiteScale", &S::StateStartWhiteScale, 0.45f, Between(0, 1)),
        Row("StageStartPulseUpTime", &S::StageStartPulseUpTime, 0.25f, SECONDS),
        Row("StageStartPulseDownTime", &S::StageStartPulseDownTime, 0.6f, SECONDS),
        Row("StageIdleTime", &S::StageIdleTime, 0.3f, SECONDS),
        Row("StateEndWhiteScale", &S::StateEndWhiteScale, 0.3f, Between(0, 1)),
        Row("StageEndPulseUpTime", &S::StageEndPulseUpTime, 0.2f, SECONDS),
        Row("StageEndPulseDownTime", &S::StageEndPulseDownTime, 0.5f, SECONDS),
        Row("deathPulseUpTime", &S::deathPulseUpTime, 0.12f, SECONDS),
        Row("deathPulseDownTime", &S::deathPulseDownTime, 0.25f, SECONDS),
        Row("deathWarningLabelAlpha", &S::deathWarningLabelAlpha, 0.35f, Between(0, 1)),
        Row("distance", &S::distance, 40.0f, Between(0.5, 900)),
        Row("pulseEdgeWidth", &S::pulseEdgeWidth, 70.0f, Between(0, 1000)),
        Row("fogHeight", &S::fogHeight, 140.0f, Between(0, 1920)),
        Row("overlayUpTime", &S::overlayUpTime, 0.15f, SECONDS),
        Row("overlayDownTime", &S::overlayDownTime, 0.45f, SECONDS),
        Row("overlayIdleTime", &S::overlayIdleTime, 0.15f, SECONDS),
        Row("overlayColor", &S::overlayColor, engine::Color(1.0f, 1.0f, 1.0f, 0.35f)),
    }};
    return table;
}

const Table<ScoreSettings>& SettingsFields(Tag<ScoreSettings>) {
    using S = ScoreSettings;
    // The font sizes also set the sizes of the boxes in AttachScoreUi, so changing one resizes the
    // layout around it.
    static const Table<S> table{{
        Row("ease", &S::ease, EaseType::EaseOutBack),
        Row("scaleFactor", &S::scaleFactor, 1.25f, Between(0, 10)),
        Row("pulseUpTime", &S::pulseUpTime, 0.08f, SECONDS),
        Row("pulseDownTime", &S::pulseDownTime, 0.14f, SECONDS),
        Row("gemBounceDelay", &S::gemBounceDelay, 0.2f, SECONDS),
        Row("scoreFontSize", &S::scoreFontSize, 150.0f, FONT_SIZE),
        Row("gemFontSize", &S::gemFontSize, 60.0f, FONT_SIZE),
    }};
    return table;
}

const Table<LevelIndicatorSettings>& SettingsFields(Tag<LevelIndicatorSettings>) {
    using S = LevelIndicatorSettings;
    // The two clearances and hudFade are 0 unless the file gives them. The alpha of color is also
    // copied into the indicator by AttachLevelLabel, so it sets more than the text's first colour.
    static const Table<S> table{{
        Row("pulseMaxScale", &S::pulseMaxScale, engine::Vec3(1.2f, 1.2f, 1.0f), Between(0, 100)),
        Row("pulseDuration", &S::pulseDuration, 0.2f, SECONDS),
        Row("fontSize", &S::fontSize, 44.0f, FONT_SIZE),
        Row("color", &S::color, engine::Color(1.0f, 1.0f, 1.0f, 0.8f)),
        Row("hudClearance", &S::hudClearance, 0.0f, Between(0, 10000)),
        Row("hudFade", &S::hudFade, 0.0f, Between(0, 10000)),
        Row("bannerClearance", &S::bannerClearance, 0.0f, Between(0, 10000)),
    }};
    return table;
}

const Table<StageBarSettings>& SettingsFields(Tag<StageBarSettings>) {
    using S = StageBarSettings;
    // maxFillWidth is also the width of the whole bar in MakeStageUi, so raising it widens the bar
    // along with its fill. Equal widths pass the rule below, while a minimum of 120 with a maximum
    // of 100 does not.
    static const Table<S> table{
        {
            Row("minFillWidth", &S::minFillWidth, 0, Between(0, 10000)),
            Row("maxFillWidth", &S::maxFillWidth, 551, Between(0, 10000)),
            Row("fontSize", &S::fontSize, 48.0f, FONT_SIZE),
            Row("barColor", &S::barColor, engine::Color(1.0f, 1.0f, 1.0f, 0.25f)),
            Row("fillColor", &S::fillColor, engine::Color(1.0f, 1.0f, 1.0f, 0.9f)),
        },
        {NotBelow("maxFillWidth", &S::maxFillWidth, "minFillWidth", &S::minFillWidth)}};
    return table;
}

const Table<FaceSettings>& SettingsFields(Tag<FaceSettings>) {
    using S = FaceSettings;
    // Read by hand because each entry has a format to check as well as a type. An empty array is
    // accepted and leaves no label in the display face.
    static const Table<S> table{{
        Custom<S>("display", [](Reader& r, const Json& j, S& out, const std::string& key) {
            if (!j.is_array()) return r.WrongType(key, "an array of label names", j);
            // Collected in a local list, so a bad entry halfway through leaves the settings as
            // they were.
            std::vector<std::string> names(j.size());
            for (std::size_t i = 0; i < j.size(); ++i) {
                if (!r.String(j[i], Index(key, i), names[i])) return false;
                // The test for an empty name must come first, as front and back are undefined on
                // an empty string. The rest refuse a path with an empty part: MenuCanvas/Title
                // passes, while /Title, Title/ and MenuCanvas//Title fail.
                if (names[i].empty() || names[i].front() == '/' || names[i].back() == '/' ||
                    names[i].find("//") != std::string::npos)
                    return r.Fail(Index(key, i), "expected node names joined by '/', got \"" + names[i] + "\"");
            }
            out.display = std::move(names);
            return true;
        }),
    }};
    return table;
}

const Table<VisualSettings>& SettingsFields(Tag<VisualSettings>) {
    using S = VisualSettings;
    // Each section is read by the table of its member's type. VisualSettings needs no constructor
    // of its own, since its members fill in their own defaults.
    static const Table<S> table{{
        Section<&S::camera>("camera"),
        Section<&S::theme>("theme"),
        Section<&S::background>("background"),
        Section<&S::score>("score"),
        Section<&S::levelIndicator>("levelIndicator"),
        Section<&S::stageBar>("stageBar"),
        Section<&S::faces>("faces"),
    }};
    return table;
}

const Table<ObstaclePreset>& SettingsFields(Tag<ObstaclePreset>) {
    using P = ObstaclePreset;
    // These rows carry no default to fall back on, so a variant has to give all three colours.
    static const Table<P> table{{
        Required("obstacle", &P::obstacle),
        Required("obstacleRim", &P::obstacleRim),
        Required("obstaclePulse", &P::obstaclePulse),
    }};
    return table;
}

const Table<ColorPreset>& SettingsFields(Tag<ColorPreset>) {
    using P = ColorPreset;
    // Built in a lambda because the variants field needs an extra step, setting its keys, before
    // it can go into the table.
    static const Table<P> table = [] {
        Field<P> variants = Custom<P>(
            "obstaclePresets",
            [](Reader& r, const Json& j, P& out, const std::string& key) {
                // The list is held by a shared pointer, so copies of a preset share one set of
                // variants.
                auto list = std::make_shared<std::vector<ObstaclePreset>>();
                // The 1 is the smallest number of records accepted, so a preset that was read has
                // a variant to pick.
                if (!ReadRecords(r, j, *list, key, 1)) return false;
                out.obstaclePresets = std::move(list);
                return true;
            },
            nullptr, true);
        // A custom reader hides what lies inside it, so the nested keys are supplied here, listed
        // under obstaclePresets[] by the variant's own table.
        variants.keys = [](const std::string& key, std::vector<std::string>& out) {
            SettingsFields(Tag<ObstaclePreset>{}).Keys(key + "[]", out);
        };
        return Table<P>{{
            Custom<P>("name",  // for people
                      [](Reader& r, const Json& j, P&, const std::string& key) {
                          // The name is checked to be a string and then dropped. Its row is still
                          // needed, or the key would be reported as unknown.
                          std::string ignored;
                          return r.String(j, key, ignored);
                      }),
            Required("ball", &P::ball),
            Required("ballMirror", &P::ballMirror),
            Required("ballTrailFXColor", &P::ballTrailFXColor),
            Required("ballDeadFXColor", &P::ballDeadFXColor),
            Required("ballRim", &P::ballRim),
            Required("trail", &P::trail),
            Required("obstacle", &P::obstacle),
            Required("obstacleRim", &P::obstacleRim),
            Required("obstaclePulse", &P::obstaclePulse),
            Required("obstacleMirror", &P::obstacleMirror),
            Required("obstacleShine", &P::obstacleShine),
            Required("backTop", &P::backTop),
            Required("backBottom", &P::backBottom),
            Required("backGameover", &P::backGameover),
            Required("backNewFloor", &P::backNewFloor),
            Required("scoreBonus", &P::scoreBonus),
            Required("swipeLabel", &P::swipeLabel),
            Required("hudText", &P::hudText),
            variants,
        }};
    }();
    return table;
}

const Table<ThemePresets>& SettingsFields(Tag<ThemePresets>) {
    using T = ThemePresets;
    // At least one preset must be present. The debug preset goes through the same ColorPreset
    // table, so a colour added there is demanded of it too.
    static const Table<T> table{{
        Records<&T::presets, 1>("presets", true),
        Section<&T::debugPreset>("debugPreset", false, false),  // a preset like those in the list
    }};
    return table;
}

const Table<AudioSettings>& SettingsFields(Tag<AudioSettings>) {
    using S = AudioSettings;
    // The floor of 3 on effectChannels covers the channels 0, 1 and 2 that the game plays on;
    // lowering it would admit files that lack one.
    static const Table<S> table{{
        Row("musicVolume", &S::musicVolume, 0.35f, Between(0, 1)),
        Row("effectVolume", &S::effectVolume, 0.8f, Between(0, 1)),
        Row("effectChannels", &S::effectChannels, 3, Between(3, 16)),
        Row("autoPlayMusic", &S::autoPlayMusic, true),
        Row("musicBpm", &S::musicBpm, 96.0f, Between(40, 240)),
    }};
    return table;
}

// Each constructor runs after the members' own empty initialisers, so a field without a row stays
// at zero or empty. A new field therefore needs a row in its table to get a default, and a struct
// made in code starts from the same values as one read from a file with no keys.
AudioSettings::AudioSettings() { SettingsFields(Tag<AudioSettings>{}).Defaults(*this); }
CameraSettings::CameraSettings() { SettingsFields(Tag<CameraSettings>{}).Defaults(*this); }
ThemeSettings::ThemeSettings() { SettingsFields(Tag<ThemeSettings>{}).Defaults(*this); }
BackgroundSettings::BackgroundSettings() { SettingsFields(Tag<BackgroundSettings>{}).Defaults(*this); }
ScoreSettings::ScoreSettings() { SettingsFields(Tag<ScoreSettings>{}).Defaults(*this); }
LevelIndicatorSettings::LevelIndicatorSettings() { SettingsFields(Tag<LevelIndicatorSettings>{}).Defaults(*this); }
StageBarSettings::StageBarSettings() { SettingsFields(Tag<StageBarSettings>{}).Defaults(*this); }

// Takes the text itself, with file serving to name the source in error messages. An empty result
// means the text was rejected and error says why.
std::optional<VisualSettings> ReadVisualSettings(std::string_view text, const std::string& file, std::string& error) {
    return ReadText<VisualSettings>(text, file, error);
}

std::optional<ThemePresets> ReadThemePresets(std::string_view text, const std::string& file, std::string& error) {
    return ReadText<ThemePresets>(text, file, error);
}

std::optional<AudioSettings> ReadAudioSettings(std::string_view text, const std::string& file, std::string& error) {
    return ReadText<AudioSettings>(text, file, error);
}

// Stops at the first index past the end and reports its position; with 4 presets, 3 passes and 4
// fails. An empty list passes, and error is left alone on success. Negative indices are not tested
// here, as the range in the ThemeSettings table already refuses them. The message begins at the
// theme section, so file should name the file the theme settings came from.
bool CheckThemeSetup(const ThemeSettings& theme, const ThemePresets& presets, const std::string& file,
                     std::string& error) {
    for (std::size_t i = 0; i < theme.debugColorThemeIndeces.size(); ++i) {
        if (theme.debugColorThemeIndeces[i] >= static_cast<int>(presets.presets.size())) {
            error = file + ": theme.debugColorThemeIndeces[" + std::to_string(i) + "]: not a preset index (there are " +
                    std::to_string(presets.presets.size()) + " presets)";
            return false;
        }
    }
    return true;
}

// Reads this one file only, so whoever loads both the visuals and the themes has to call
// CheckThemeSetup afterwards.
std::optional<VisualSettings> LoadVisualSettings(std::string& error) {
    return LoadSceneFile<VisualSettings>(VisualSettings::FILE_NAME, error);
}

std::optional<ThemePresets> LoadThemePresets(std::string& error) {
    return LoadSceneFile<ThemePresets>(ThemePresets::FILE_NAME, error);
}

std::optional<AudioSettings> LoadAudioSettings(std::string& error) {
    return LoadSceneFile<AudioSettings>(AudioSettings::FILE_NAME, error);
}

}  // namespace game
