/*
 * Turns JSON into effect settings through two tables of rows, each row tying a key to a member.
 * The SettingsFields overloads differ only in their Tag argument, so the settings type alone picks
 * the table. ReadEffectSettings and LoadEffectSettings name EffectSettings and leave the walk over
 * the rows to the shared reader; the six Section rows nest a BurstSettings inside it. A new
 * setting therefore needs a member with a default in the header and a row here.
 */
#include "game/visuals/EffectSettings.h"

#include "engine/core/Log.h"
#include "game/util/Settings.h"

namespace game {

using namespace settings;

namespace {

// Shared by the waits and the animation lengths; zero is a usable value, which the effect code
// takes as no wait.
const Range SECONDS = Between(0, 60);
// Starts at 1, so a size of zero or below is refused; the gem image's size uses it too.
const Range FONT = Between(1, 1000);
// For canvas offsets, which may point either way: stageLift defaults to -400.
const Range BIG = Between(-1.0e5, 1.0e5);

// Reads the whole list or fails. An empty array passes here, and the check at the end of the
// effects table reports it.
bool ReadSlideTexts(Reader& r, const Json& j, EffectSettings& out, const std::string& key) {
    if (!j.is_array()) return r.WrongType(key, "an array of strings", j);
    // Filled on the side, so a bad element leaves the texts in out as they were.
    std::vector<std::string> texts(j.size());
    for (std::size_t i = 0; i < j.size(); ++i)
        if (!r.String(j[i], Index(key, i), texts[i])) return false;
    // Replaces the default praises instead of adding to them: a file with two texts gives two, not
    // eight.
    out.slideTexts = std::move(texts);
    return true;
}

}  // namespace

// Rows of one burst, used for all six bursts of the effects table. The colorRole range mirrors
// GameFX::ColorRole, whose seven values run from Ball = 0 to Fixed = 6; a role added there needs a
// higher upper bound here.
const Table<BurstSettings>& SettingsFields(Tag<BurstSettings>) {
    using B = BurstSettings;
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const Table<B> table{{
        Bounded("count", &B::count, Between(0, 500)),
        Bounded("rate", &B::rate, Between(0, 1000)),
        Bounded("duration", &B::duration, SECONDS),
        Bounded("loop", &B::loop),
        Bounded("speed", &B::speed, Between(0, 100)),
        Bounded("size", &B::size, Between(0, 10)),
        Bounded("sizeEnd", &B::sizeEnd, Between(0, 10)),
        Bounded("speedVariation", &B::speedVariation, Between(0, 1)),
        Bounded("sizeVariation", &B::sizeVariation, Between(0, 1)),
        Bounded("lifetime", &B::lifetime, SECONDS),
        Bounded("gravity", &B::gravity, Between(-100, 100)),
        Bounded("spread", &B::spread, Between(0, 180)),
        Bounded("rotation", &B::rotation, Between(-360, 360)),
        Bounded("colorRole", &B::colorRole, Between(0, 6)),
        Bounded("tint", &B::tint),
    }};
    return table;
}

// The first brace group holds the rows, the second a check over the whole struct. slideSpeedUp and
// maxSpeedCoef start at 1, so queued praise can never slow the slides down. slideHeight is a
// fraction of the screen, hence 0 to 1.
const Table<EffectSettings>& SettingsFields(Tag<EffectSettings>) {
    using E = EffectSettings;
    static const Table<E> table{
        {
            Bounded("bonusTime", &E::bonusTime, SECONDS),
            Bounded("bonusEase", &E::bonusEase),
            Bounded("bonusPopHeight", &E::bonusPopHeight, Between(-100, 100)),
            Bounded("bonusFadeTime", &E::bonusFadeTime, SECONDS),
            Bounded("extraBonusLift", &E::extraBonusLift, Between(-100, 100)),
            Bounded("bonusFontSize", &E::bonusFontSize, FONT),
            Bounded("fatBonusFontSize", &E::fatBonusFontSize, FONT),
            Bounded("gemImageSize", &E::gemImageSize, FONT),
            Bounded("bonusPrefill", &E::bonusPrefill, Between(0, 64)),
            Bounded("gemImagePrefill", &E::gemImagePrefill, Between(0, 64)),
            Custom<E>("slideTexts", ReadSlideTexts),
            Bounded("slideInTime", &E::slideInTime, SECONDS),
            Bounded("slideOutTime", &E::slideOutTime, SECONDS),
            Bounded("idleTime", &E::idleTime, SECONDS),
            Bounded("slideInEase", &E::slideInEase),
            Bounded("slideOutEase", &E::slideOutEase),
            Bounded("slideSpeedUp", &E::slideSpeedUp, Between(1, 10)),
            Bounded("maxSpeedCoef", &E::maxSpeedCoef, Between(1, 100)),
            Bounded("slideFontSize", &E::slideFontSize, FONT),
            Bounded("slideHeight", &E::slideHeight, Between(0, 1)),
            Bounded("preStageSwipeDelay", &E::preStageSwipeDelay, SECONDS),
            Bounded("stageValDelay", &E::stageValDelay, SECONDS),
            Bounded("stageIdle", &E::stageIdle, SECONDS),
            Bounded("stageSecondOffset", &E::stageSecondOffset, BIG),
            Bounded("stageLift", &E::stageLift, BIG),
            Bounded("stageFontSize", &E::stageFontSize, FONT),
            Bounded("stageValueFontSize", &E::stageValueFontSize, FONT),
            Bounded("hurryOffset", &E::hurryOffset, BIG),
            Bounded("hurryFontSize", &E::hurryFontSize, FONT),
            Bounded("hideHurryDelay", &E::hideHurryDelay, SECONDS),
            Bounded("hideHurryTime", &E::hideHurryTime, SECONDS),
            Bounded("bannerBackAlpha", &E::bannerBackAlpha, Between(0, 1)),
            Bounded("tutorialText", &E::tutorialText),
            Bounded("tutorialOffset", &E::tutorialOffset, Between(-100, 100)),
            Bounded("tutorialFontSize", &E::tutorialFontSize, FONT),
            Bounded("tutorialFadeTime", &E::tutorialFadeTime, SECONDS),
            Bounded("maxCurvePoints", &E::maxCurvePoints, Between(2, 1 << 20)),
            // One burst each; a burst's keys are documented once, in prose.
            Section<&E::landing>("landing", false, false),
            Section<&E::highscore>("highscore", false, false),
            Section<&E::death>("death", false, false),
            Section<&E::gameover>("gameover", false, false),
            Section<&E::gem>("gem", false, false),
            Section<&E::wind>("wind", false, false),
        },
        {{[](Reader& r, const E& s, const std::string&) {
            // A missing key keeps the six default praises, so this is met by a file that spells
            // out an empty array. The result is true either way: the list is logged, not refused.
            if (s.slideTexts.empty())
                engine::LogWarning("{}: slideTexts: empty, so risky landings show no praise", r.File());
            return true;
        }}}};
    return table;
}

// Works on text already in memory; file serves to name the source in messages. An empty result
// means the text was rejected and error holds the reason.
std::optional<EffectSettings> ReadEffectSettings(std::string_view text, const std::string& file, std::string& error) {
    return ReadText<EffectSettings>(text, file, error);
}

std::optional<EffectSettings> LoadEffectSettings(std::string& error) {
    return LoadSceneFile<EffectSettings>(EffectSettings::FILE_NAME, error);
}

}  // namespace game
