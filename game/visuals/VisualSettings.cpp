#include "game/visuals/VisualSettings.h"

#include <cmath>
#include <filesystem>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/io/FileIO.h"
#include "engine/io/Paths.h"
#include "game/util/SettingsReader.h"

namespace game {

namespace {

using Json = nlohmann::json;

// The shared strict reader, plus what these files add: seconds, easing
// curves, hexadecimal colours, nested objects.
struct Reader : SettingsReader {
    bool Seconds(const Json& j, const std::string& field, float& out) { return Float(j, field, out, 0.0f, 60.0f); }
    bool Ease(const Json& j, const std::string& field, EaseType& out) {
        int v = 0;
        if (!Int(j, field, v, 0, EASE_TYPE_COUNT - 1)) return false;
        out = static_cast<EaseType>(v);
        return true;
    }
    bool Vec3(const Json& j, const std::string& field, engine::Vec3& out) { return Vector<3>(j, field, out); }
    bool Color(const Json& j, const std::string& field, engine::Color& out) {
        if (j.is_string()) return Hex(j.get<std::string>(), field, out);
        if (!j.is_array() || j.size() != 4) return Fail(field, "expected \"#rrggbb[aa]\" or an array of 4 numbers");
        return SettingsReader::Color(j, field, out);
    }
    bool Hex(const std::string& s, const std::string& field, engine::Color& out) {
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return Fail(field, "expected \"#rrggbb\" or \"#rrggbbaa\"");
        engine::Color c{0.0f, 0.0f, 0.0f, 1.0f};
        for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
            int v = 0;
            for (std::size_t k = 1 + i; k < 3 + i; ++k) {
                const char ch = s[k];
                int d = -1;
                if (ch >= '0' && ch <= '9') d = ch - '0';
                else if (ch >= 'a' && ch <= 'f') d = ch - 'a' + 10;
                else if (ch >= 'A' && ch <= 'F') d = ch - 'A' + 10;
                if (d < 0) return Fail(field, "not a hexadecimal colour: " + s);
                v = v * 16 + d;
            }
            c[static_cast<int>(i / 2)] = static_cast<float>(v) / 255.0f;
        }
        out = c;
        return true;
    }
    bool Object(const Json& j, const std::string& field) {
        if (!j.is_object()) return Fail(field, std::string("expected an object, got ") + j.type_name());
        return true;
    }
    void Unknown(const std::string& field) const { engine::LogWarning("{}: {}: unknown key, ignored", file, field); }
};

std::optional<Json> Parse(std::string_view text, Reader& r) {
    Json root = Json::parse(text.begin(), text.end(), nullptr, false);
    if (root.is_discarded()) {
        r.Fail("(text)", "not valid JSON");
        return std::nullopt;
    }
    if (!r.Object(root, "(top level)")) return std::nullopt;
    return root;
}

bool ReadCamera(const Json& j, Reader& r, CameraSettings& s) {
    if (!r.Object(j, "camera")) return false;
    for (const auto& [key, v] : j.items()) {
        const std::string f = "camera." + key;
        bool ok = true;
        if (key == "followCurve") ok = r.Ease(v, f, s.followCurve);
        else if (key == "followTime") ok = r.Seconds(v, f, s.followTime);
        else if (key == "hitTime") ok = r.Seconds(v, f, s.hitTime);
        else if (key == "hitStr") ok = r.Float(v, f, s.hitStr, 0.0f, 100.0f);
        else if (key == "shootTime") ok = r.Seconds(v, f, s.shootTime);
        else if (key == "shootStr") ok = r.Float(v, f, s.shootStr, 0.0f, 100.0f);
        else if (key == "boundsTime") ok = r.Seconds(v, f, s.boundsTime);
        else if (key == "boundsStr") ok = r.Float(v, f, s.boundsStr, 0.0f, 100.0f);
        else if (key == "stageStartTime") ok = r.Seconds(v, f, s.stageStartTime);
        else if (key == "stageStartStr") ok = r.Float(v, f, s.stageStartStr, 0.0f, 100.0f);
        else if (key == "stageEndTime") ok = r.Seconds(v, f, s.stageEndTime);
        else if (key == "stageEndStr") ok = r.Float(v, f, s.stageEndStr, 0.0f, 100.0f);
        else if (key == "shakeWaveDuration") ok = r.Seconds(v, f, s.shakeWaveDuration);
        else if (key == "maxMagnitude") ok = r.Vec3(v, f, s.maxMagnitude);
        else r.Unknown(f);
        if (!ok) return false;
    }
    return true;
}

bool ReadTheme(const Json& j, Reader& r, ThemeSettings& s) {
    if (!r.Object(j, "theme")) return false;
    for (const auto& [key, v] : j.items()) {
        const std::string f = "theme." + key;
        bool ok = true;
        if (key == "ObstacleMode") ok = r.Bool(v, f, s.ObstacleMode);
        else if (key == "isDebugMode") ok = r.Bool(v, f, s.isDebugMode);
        else if (key == "debugPresetOnly") ok = r.Bool(v, f, s.debugPresetOnly);
        else if (key == "minSteps") ok = r.Int(v, f, s.minSteps, 0, 1000);
        else if (key == "maxSteps") ok = r.Int(v, f, s.maxSteps, 0, 1000);
        else if (key == "crossFadeTime") ok = r.Seconds(v, f, s.crossFadeTime);
        else if (key == "debugColorThemeIndeces") {
            if (!v.is_array()) ok = r.Fail(f, "expected an array of integers");
            s.debugColorThemeIndeces.clear();
            for (std::size_t i = 0; ok && i < v.size(); ++i) {
                int index = 0;
                ok = r.Int(v[i], f + "[" + std::to_string(i) + "]", index, 0, 1000);
                s.debugColorThemeIndeces.push_back(index);
            }
        } else r.Unknown(f);
        if (!ok) return false;
    }
    return true;
}

bool ReadBackground(const Json& j, Reader& r, BackgroundSettings& s) {
    if (!r.Object(j, "background")) return false;
    for (const auto& [key, v] : j.items()) {
        const std::string f = "background." + key;
        bool ok = true;
        if (key == "nPulseUpTime") ok = r.Seconds(v, f, s.nPulseUpTime);
        else if (key == "nPulseDownTime") ok = r.Seconds(v, f, s.nPulseDownTime);
        else if (key == "StateStartWhiteScale") ok = r.Float(v, f, s.StateStartWhiteScale);
        else if (key == "StageStartPulseUpTime") ok = r.Seconds(v, f, s.StageStartPulseUpTime);
        else if (key == "StageStartPulseDownTime") ok = r.Seconds(v, f, s.StageStartPulseDownTime);
        else if (key == "StageIdleTime") ok = r.Seconds(v, f, s.StageIdleTime);
        else if (key == "StateEndWhiteScale") ok = r.Float(v, f, s.StateEndWhiteScale);
        else if (key == "StageEndPulseUpTime") ok = r.Seconds(v, f, s.StageEndPulseUpTime);
        else if (key == "StageEndPulseDownTime") ok = r.Seconds(v, f, s.StageEndPulseDownTime);
        else if (key == "deathPulseUpTime") ok = r.Seconds(v, f, s.deathPulseUpTime);
        else if (key == "deathPulseDownTime") ok = r.Seconds(v, f, s.deathPulseDownTime);
        else if (key == "deathWarningLabelAlpha") ok = r.Float(v, f, s.deathWarningLabelAlpha, 0.0f, 1.0f);
        else if (key == "distance") ok = r.Float(v, f, s.distance, 0.5f, 900.0f);
        else if (key == "pulseEdgeWidth") ok = r.Float(v, f, s.pulseEdgeWidth, 0.0f, 1000.0f);
        else if (key == "fogHeight") ok = r.Float(v, f, s.fogHeight, 0.0f, 1920.0f);
        else if (key == "overlayUpTime") ok = r.Seconds(v, f, s.overlayUpTime);
        else if (key == "overlayDownTime") ok = r.Seconds(v, f, s.overlayDownTime);
        else if (key == "overlayIdleTime") ok = r.Seconds(v, f, s.overlayIdleTime);
        else if (key == "overlayColor") ok = r.Color(v, f, s.overlayColor);
        else r.Unknown(f);
        if (!ok) return false;
    }
    return true;
}

bool ReadScore(const Json& j, Reader& r, ScoreSettings& s) {
    if (!r.Object(j, "score")) return false;
    for (const auto& [key, v] : j.items()) {
        const std::string f = "score." + key;
        bool ok = true;
        if (key == "ease") ok = r.Ease(v, f, s.ease);
        else if (key == "scaleFactor") ok = r.Float(v, f, s.scaleFactor, 0.0f, 10.0f);
        else if (key == "pulseUpTime") ok = r.Seconds(v, f, s.pulseUpTime);
        else if (key == "pulseDownTime") ok = r.Seconds(v, f, s.pulseDownTime);
        else if (key == "gemBounceDelay") ok = r.Seconds(v, f, s.gemBounceDelay);
        else if (key == "scoreFontSize") ok = r.Float(v, f, s.scoreFontSize, 1.0f, 1000.0f);
        else if (key == "gemFontSize") ok = r.Float(v, f, s.gemFontSize, 1.0f, 1000.0f);
        else r.Unknown(f);
        if (!ok) return false;
    }
    return true;
}

bool ReadLevelIndicator(const Json& j, Reader& r, LevelIndicatorSettings& s) {
    if (!r.Object(j, "levelIndicator")) return false;
    for (const auto& [key, v] : j.items()) {
        const std::string f = "levelIndicator." + key;
        bool ok = true;
        if (key == "pulseMaxScale") ok = r.Vec3(v, f, s.pulseMaxScale);
        else if (key == "pulseDuration") ok = r.Seconds(v, f, s.pulseDuration);
        else if (key == "fontSize") ok = r.Float(v, f, s.fontSize, 1.0f, 1000.0f);
        else if (key == "color") ok = r.Color(v, f, s.color);
        else r.Unknown(f);
        if (!ok) return false;
    }
    return true;
}

bool ReadStageBar(const Json& j, Reader& r, StageBarSettings& s) {
    if (!r.Object(j, "stageBar")) return false;
    for (const auto& [key, v] : j.items()) {
        const std::string f = "stageBar." + key;
        bool ok = true;
        if (key == "minFillWidth") ok = r.Int(v, f, s.minFillWidth, 0, 10000);
        else if (key == "maxFillWidth") ok = r.Int(v, f, s.maxFillWidth, 0, 10000);
        else if (key == "fontSize") ok = r.Float(v, f, s.fontSize, 1.0f, 1000.0f);
        else if (key == "barColor") ok = r.Color(v, f, s.barColor);
        else if (key == "fillColor") ok = r.Color(v, f, s.fillColor);
        else r.Unknown(f);
        if (!ok) return false;
    }
    return true;
}

// A preset: every colour required, at least one obstacle variant.
bool ReadPreset(const Json& j, Reader& r, const std::string& at, ColorPreset& p) {
    if (!r.Object(j, at)) return false;
    struct Field {
        const char* name;
        engine::Color ColorPreset::*member;
    };
    static const Field fields[] = {
        {"ball", &ColorPreset::ball},
        {"ballMirror", &ColorPreset::ballMirror},
        {"ballTrailFXColor", &ColorPreset::ballTrailFXColor},
        {"ballDeadFXColor", &ColorPreset::ballDeadFXColor},
        {"ballRim", &ColorPreset::ballRim},
        {"trail", &ColorPreset::trail},
        {"obstacle", &ColorPreset::obstacle},
        {"obstacleRim", &ColorPreset::obstacleRim},
        {"obstaclePulse", &ColorPreset::obstaclePulse},
        {"obstacleMirror", &ColorPreset::obstacleMirror},
        {"obstacleShine", &ColorPreset::obstacleShine},
        {"backTop", &ColorPreset::backTop},
        {"backBottom", &ColorPreset::backBottom},
        {"backGameover", &ColorPreset::backGameover},
        {"backNewFloor", &ColorPreset::backNewFloor},
        {"scoreBonus", &ColorPreset::scoreBonus},
        {"swipeLabel", &ColorPreset::swipeLabel},
        {"hudText", &ColorPreset::hudText},
    };
    for (const Field& f : fields) {
        const auto it = j.find(f.name);
        if (it == j.end()) return r.Fail(at + "." + f.name, "missing");
        if (!r.Color(*it, at + "." + f.name, p.*f.member)) return false;
    }
    const auto variants = j.find("obstaclePresets");
    const std::string vat = at + ".obstaclePresets";
    if (variants == j.end() || !variants->is_array() || variants->empty())
        return r.Fail(vat, "expected an array of at least one obstacle variant");
    auto list = std::make_shared<std::vector<ObstaclePreset>>();
    for (std::size_t i = 0; i < variants->size(); ++i) {
        const Json& v = (*variants)[i];
        const std::string where = vat + "[" + std::to_string(i) + "]";
        if (!r.Object(v, where)) return false;
        ObstaclePreset o;
        for (const auto& [name, member] : {std::pair{"obstacle", &ObstaclePreset::obstacle},
                                           std::pair{"obstacleRim", &ObstaclePreset::obstacleRim},
                                           std::pair{"obstaclePulse", &ObstaclePreset::obstaclePulse}}) {
            const auto it = v.find(name);
            if (it == v.end()) return r.Fail(where + "." + name, "missing");
            if (!r.Color(*it, where + "." + name, o.*member)) return false;
        }
        list->push_back(o);
    }
    p.obstaclePresets = std::move(list);
    for (const auto& [key, v] : j.items()) {
        bool known = key == "obstaclePresets" || key == "name";
        for (const Field& f : fields) known = known || key == f.name;
        if (!known) r.Unknown(at + "." + key);
    }
    return true;
}


}  // namespace

std::optional<VisualSettings> ReadVisualSettings(std::string_view text, const std::string& file, std::string& error) {
    Reader r{{file, error}};
    const std::optional<Json> root = Parse(text, r);
    if (!root) return std::nullopt;
    VisualSettings s;
    for (const auto& [key, v] : root->items()) {
        bool ok = true;
        if (key == "camera") ok = ReadCamera(v, r, s.camera);
        else if (key == "theme") ok = ReadTheme(v, r, s.theme);
        else if (key == "background") ok = ReadBackground(v, r, s.background);
        else if (key == "score") ok = ReadScore(v, r, s.score);
        else if (key == "levelIndicator") ok = ReadLevelIndicator(v, r, s.levelIndicator);
        else if (key == "stageBar") ok = ReadStageBar(v, r, s.stageBar);
        else r.Unknown(key);
        if (!ok) return std::nullopt;
    }
    if (s.theme.maxSteps < s.theme.minSteps) {
        r.Fail("theme.maxSteps", "must not be below theme.minSteps");
        return std::nullopt;
    }
    if (s.stageBar.maxFillWidth < s.stageBar.minFillWidth) {
        r.Fail("stageBar.maxFillWidth", "must not be below stageBar.minFillWidth");
        return std::nullopt;
    }
    return s;
}

std::optional<ThemePresets> ReadThemePresets(std::string_view text, const std::string& file, std::string& error) {
    Reader r{{file, error}};
    const std::optional<Json> root = Parse(text, r);
    if (!root) return std::nullopt;
    ThemePresets t;
    const auto presets = root->find("presets");
    if (presets == root->end() || !presets->is_array() || presets->empty()) {
        r.Fail("presets", "expected an array of at least one preset");
        return std::nullopt;
    }
    for (std::size_t i = 0; i < presets->size(); ++i) {
        ColorPreset p;
        if (!ReadPreset((*presets)[i], r, "presets[" + std::to_string(i) + "]", p)) return std::nullopt;
        t.presets.push_back(std::move(p));
    }
    if (const auto debug = root->find("debugPreset"); debug != root->end()) {
        if (!ReadPreset(*debug, r, "debugPreset", t.debugPreset)) return std::nullopt;
    }
    for (const auto& [key, v] : root->items())
        if (key != "presets" && key != "debugPreset") r.Unknown(key);
    return t;
}

std::optional<AudioSettings> ReadAudioSettings(std::string_view text, const std::string& file, std::string& error) {
    Reader r{{file, error}};
    const std::optional<Json> root = Parse(text, r);
    if (!root) return std::nullopt;
    AudioSettings s;
    for (const auto& [key, v] : root->items()) {
        bool ok = true;
        if (key == "musicVolume") ok = r.Float(v, key, s.musicVolume, 0.0f, 1.0f);
        else if (key == "effectVolume") ok = r.Float(v, key, s.effectVolume, 0.0f, 1.0f);
        else if (key == "effectChannels") ok = r.Int(v, key, s.effectChannels, 3, 16);
        else if (key == "autoPlayMusic") ok = r.Bool(v, key, s.autoPlayMusic);
        else if (key == "musicBpm") ok = r.Float(v, key, s.musicBpm, 40.0f, 240.0f);
        else r.Unknown(key);
        if (!ok) return std::nullopt;
    }
    return s;
}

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

std::optional<VisualSettings> LoadVisualSettings(std::string& error) {
    std::string file;
    const auto text = ReadSceneFile(VisualSettings::FILE_NAME, file, error);
    return text ? ReadVisualSettings(*text, file, error) : std::nullopt;
}

std::optional<ThemePresets> LoadThemePresets(std::string& error) {
    std::string file;
    const auto text = ReadSceneFile(ThemePresets::FILE_NAME, file, error);
    return text ? ReadThemePresets(*text, file, error) : std::nullopt;
}

std::optional<AudioSettings> LoadAudioSettings(std::string& error) {
    std::string file;
    const auto text = ReadSceneFile(AudioSettings::FILE_NAME, file, error);
    return text ? ReadAudioSettings(*text, file, error) : std::nullopt;
}

}  // namespace game
