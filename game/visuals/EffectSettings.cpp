#include "game/visuals/EffectSettings.h"

#include <variant>

#include "engine/core/Log.h"
#include "game/util/SettingsReader.h"

namespace game {

namespace {

using Json = nlohmann::json;

// One row per field: its key, where it goes, and its valid range.
template <class S>
struct Row {
    struct Float {
        float S::*member;
        float min, max;
    };
    struct Int {
        int S::*member;
        int min, max;
    };
    struct Ease {
        EaseType S::*member;
    };
    struct Bool {
        bool S::*member;
    };
    struct Color {
        engine::Color S::*member;
    };
    const char* key;
    std::variant<Float, Int, Ease, Bool, Color> field;
};

constexpr float SECONDS = 60.0f;
constexpr float BIG = 1.0e5f;

using B = BurstSettings;
const Row<B> BURST_ROWS[] = {
    {"count", Row<B>::Int{&B::count, 0, 500}},
    {"rate", Row<B>::Float{&B::rate, 0.0f, 1000.0f}},
    {"duration", Row<B>::Float{&B::duration, 0.0f, SECONDS}},
    {"loop", Row<B>::Bool{&B::loop}},
    {"speed", Row<B>::Float{&B::speed, 0.0f, 100.0f}},
    {"size", Row<B>::Float{&B::size, 0.0f, 10.0f}},
    {"sizeEnd", Row<B>::Float{&B::sizeEnd, 0.0f, 10.0f}},
    {"speedVariation", Row<B>::Float{&B::speedVariation, 0.0f, 1.0f}},
    {"sizeVariation", Row<B>::Float{&B::sizeVariation, 0.0f, 1.0f}},
    {"lifetime", Row<B>::Float{&B::lifetime, 0.0f, SECONDS}},
    {"gravity", Row<B>::Float{&B::gravity, -100.0f, 100.0f}},
    {"spread", Row<B>::Float{&B::spread, 0.0f, 180.0f}},
    {"rotation", Row<B>::Float{&B::rotation, -360.0f, 360.0f}},
    {"colorRole", Row<B>::Int{&B::colorRole, 0, 6}},
    {"tint", Row<B>::Color{&B::tint}},
};

using E = EffectSettings;
const Row<E> EFFECT_ROWS[] = {
    {"bonusTime", Row<E>::Float{&E::bonusTime, 0.0f, SECONDS}},
    {"bonusEase", Row<E>::Ease{&E::bonusEase}},
    {"bonusPopHeight", Row<E>::Float{&E::bonusPopHeight, -100.0f, 100.0f}},
    {"bonusFadeTime", Row<E>::Float{&E::bonusFadeTime, 0.0f, SECONDS}},
    {"extraBonusLift", Row<E>::Float{&E::extraBonusLift, -100.0f, 100.0f}},
    {"bonusFontSize", Row<E>::Float{&E::bonusFontSize, 1.0f, 1000.0f}},
    {"fatBonusFontSize", Row<E>::Float{&E::fatBonusFontSize, 1.0f, 1000.0f}},
    {"gemImageSize", Row<E>::Float{&E::gemImageSize, 1.0f, 1000.0f}},
    {"bonusPrefill", Row<E>::Int{&E::bonusPrefill, 0, 64}},
    {"gemImagePrefill", Row<E>::Int{&E::gemImagePrefill, 0, 64}},
    {"slideInTime", Row<E>::Float{&E::slideInTime, 0.0f, SECONDS}},
    {"slideOutTime", Row<E>::Float{&E::slideOutTime, 0.0f, SECONDS}},
    {"idleTime", Row<E>::Float{&E::idleTime, 0.0f, SECONDS}},
    {"slideInEase", Row<E>::Ease{&E::slideInEase}},
    {"slideOutEase", Row<E>::Ease{&E::slideOutEase}},
    {"slideSpeedUp", Row<E>::Float{&E::slideSpeedUp, 1.0f, 10.0f}},
    {"maxSpeedCoef", Row<E>::Float{&E::maxSpeedCoef, 1.0f, 100.0f}},
    {"slideFontSize", Row<E>::Float{&E::slideFontSize, 1.0f, 1000.0f}},
    {"slideHeight", Row<E>::Float{&E::slideHeight, 0.0f, 1.0f}},
    {"preStageSwipeDelay", Row<E>::Float{&E::preStageSwipeDelay, 0.0f, SECONDS}},
    {"stageValDelay", Row<E>::Float{&E::stageValDelay, 0.0f, SECONDS}},
    {"stageIdle", Row<E>::Float{&E::stageIdle, 0.0f, SECONDS}},
    {"stageSecondOffset", Row<E>::Float{&E::stageSecondOffset, -BIG, BIG}},
    {"stageLift", Row<E>::Float{&E::stageLift, -BIG, BIG}},
    {"stageFontSize", Row<E>::Float{&E::stageFontSize, 1.0f, 1000.0f}},
    {"stageValueFontSize", Row<E>::Float{&E::stageValueFontSize, 1.0f, 1000.0f}},
    {"hurryOffset", Row<E>::Float{&E::hurryOffset, -BIG, BIG}},
    {"hurryFontSize", Row<E>::Float{&E::hurryFontSize, 1.0f, 1000.0f}},
    {"hideHurryDelay", Row<E>::Float{&E::hideHurryDelay, 0.0f, SECONDS}},
    {"hideHurryTime", Row<E>::Float{&E::hideHurryTime, 0.0f, SECONDS}},
    {"bannerBackAlpha", Row<E>::Float{&E::bannerBackAlpha, 0.0f, 1.0f}},
    {"tutorialOffset", Row<E>::Float{&E::tutorialOffset, -100.0f, 100.0f}},
    {"tutorialFontSize", Row<E>::Float{&E::tutorialFontSize, 1.0f, 1000.0f}},
    {"tutorialFadeTime", Row<E>::Float{&E::tutorialFadeTime, 0.0f, SECONDS}},
    {"maxCurvePoints", Row<E>::Int{&E::maxCurvePoints, 2, 1 << 20}},
};

struct Reader : SettingsReader {
    template <class S, std::size_t N>
    bool Field(const Row<S> (&rows)[N], const std::string& key, const Json& v, const std::string& f, S& s,
               bool& known) {
        for (const Row<S>& row : rows) {
            if (key != row.key) continue;
            known = true;
            return std::visit(
                [&](const auto& r) -> bool {
                    using T = std::decay_t<decltype(r)>;
                    if constexpr (std::is_same_v<T, typename Row<S>::Float>) return Float(v, f, s.*r.member, r.min, r.max);
                    else if constexpr (std::is_same_v<T, typename Row<S>::Int>) return Int(v, f, s.*r.member, r.min, r.max);
                    else if constexpr (std::is_same_v<T, typename Row<S>::Bool>) return Bool(v, f, s.*r.member);
                    else if constexpr (std::is_same_v<T, typename Row<S>::Color>) return AnyColor(v, f, s.*r.member);
                    else {
                        int e = 0;
                        if (!Int(v, f, e, 0, EASE_TYPE_COUNT - 1)) return false;
                        s.*r.member = static_cast<EaseType>(e);
                        return true;
                    }
                },
                row.field);
        }
        return true;
    }
    bool AnyColor(const Json& j, const std::string& field, engine::Color& out) {
        if (!j.is_string()) return Color(j, field, out);
        const std::string s = j.get<std::string>();
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return Fail(field, "expected \"#rrggbb\" or \"#rrggbbaa\"");
        engine::Color c{0.0f, 0.0f, 0.0f, 1.0f};
        for (std::size_t i = 1; i + 1 < s.size(); i += 2) {
            int v = 0;
            for (std::size_t k = i; k < i + 2; ++k) {
                const char ch = s[k];
                const int d = ch >= '0' && ch <= '9' ? ch - '0'
                              : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10
                              : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10
                                                       : -1;
                if (d < 0) return Fail(field, "not a hexadecimal colour: " + s);
                v = v * 16 + d;
            }
            c[static_cast<int>(i / 2)] = static_cast<float>(v) / 255.0f;
        }
        out = c;
        return true;
    }
    bool Text(const Json& j, const std::string& field, std::string& out) {
        if (!j.is_string()) return Fail(field, std::string("expected a string, got ") + j.type_name());
        out = j.get<std::string>();
        return true;
    }
    void Unknown(const std::string& field) const { engine::LogWarning("{}: {}: unknown key, ignored", file, field); }
};

bool ReadBurst(const Json& j, const std::string& name, Reader& r, BurstSettings& out) {
    if (!j.is_object()) return r.Fail(name, std::string("expected an object, got ") + j.type_name());
    for (const auto& [key, v] : j.items()) {
        bool known = false;
        if (!r.Field(BURST_ROWS, key, v, name + "." + key, out, known)) return false;
        if (!known) r.Unknown(name + "." + key);
    }
    return true;
}

}  // namespace

std::optional<EffectSettings> ReadEffectSettings(std::string_view text, const std::string& file, std::string& error) {
    Reader r{{file, error}};
    const auto root = r.ParseObject(text);
    if (!root) return std::nullopt;
    EffectSettings s;
    struct Burst {
        const char* key;
        BurstSettings EffectSettings::*member;
    };
    const Burst bursts[] = {{"landing", &E::landing}, {"highscore", &E::highscore}, {"death", &E::death},
                            {"gameover", &E::gameover}, {"gem", &E::gem},         {"wind", &E::wind}};
    for (const auto& [key, v] : root->items()) {
        bool known = false;
        if (!r.Field(EFFECT_ROWS, key, v, key, s, known)) return std::nullopt;
        if (known) continue;
        if (key == "slideTexts") {
            if (!v.is_array()) {
                r.Fail(key, "expected an array of strings");
                return std::nullopt;
            }
            s.slideTexts.clear();
            for (std::size_t i = 0; i < v.size(); ++i) {
                std::string t;
                if (!r.Text(v[i], key + "[" + std::to_string(i) + "]", t)) return std::nullopt;
                s.slideTexts.push_back(std::move(t));
            }
            continue;
        }
        if (key == "tutorialText") {
            if (!r.Text(v, key, s.tutorialText)) return std::nullopt;
            continue;
        }
        bool burst = false;
        for (const Burst& b : bursts) {
            if (key != b.key) continue;
            burst = true;
            if (!ReadBurst(v, key, r, s.*b.member)) return std::nullopt;
        }
        if (!burst) r.Unknown(key);
    }
    if (s.slideTexts.empty()) engine::LogWarning("{}: slideTexts: empty, so risky landings show no praise", file);
    return s;
}

std::optional<EffectSettings> LoadEffectSettings(std::string& error) {
    std::string file;
    const auto text = ReadSceneFile(EffectSettings::FILE_NAME, file, error);
    return text ? ReadEffectSettings(*text, file, error) : std::nullopt;
}

}  // namespace game
