#pragma once
// The designer's values of the game effects (assets/scene/effects.json):
// timings, sizes, colours and counts of the bursts, bonus labels, banners,
// hurry label, tutorial hint and wind. Read by the scene files' one reader
// (game/util/Settings.h) through the rows in EffectSettings.cpp, which give
// each value its range (the defaults are the initializers below); a wrong
// type, a non-finite number or a value out of range rejects the file with
// "<file>: <field>: <reason>". A missing key keeps its default; an unknown key
// is logged and ignored.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Math.h"
#include "game/util/EaseType.h"
#include "game/util/Settings.h"

namespace game {

// One particle burst. Its colour is a colour of the running theme (see
// `colorRole`) times `tint`; particles fade out over their life.
struct BurstSettings {
    int count = 24;              // particles at the start
    float rate = 0.0f;           // particles per second while it plays (wind)
    float duration = 0.2f;       // seconds of emission
    bool loop = false;
    float speed = 3.0f;          // world units per second
    float size = 0.3f;           // world units
    float sizeEnd = 0.2f;        // size factor at the end of a particle's life
    float speedVariation = 0.6f; // up to this fraction slower, at random (0: all alike)
    float sizeVariation = 0.5f;  // up to this fraction smaller
    float lifetime = 0.6f;       // seconds
    float gravity = 0.0f;        // world units per second squared, down
    float spread = 180.0f;       // degrees around up; 180 = every direction
    float rotation = 0.0f;       // degrees about z of the emitter (wind blows sideways)
    int colorRole = 0;           // 0 ball, 1 trail, 2 new-floor, 3 score bonus, 4 swipe label, 5 game-over, 6 fixed
    engine::Color tint{1.0f};    // times the role's colour (the colour itself for role 6)
};

struct EffectSettings {
    static constexpr const char* FILE_NAME = "effects.json";

    // Bonus labels and gem images.
    float bonusTime = 0.7f;                     // seconds of the rise
    EaseType bonusEase = EaseType::EaseOutCubic;
    float bonusPopHeight = 1.2f;                // world units, up on screen
    float bonusFadeTime = 0.15f;                // seconds
    float extraBonusLift = 1.0f;                // world units above the ball where a "+5" starts
    float bonusFontSize = 64.0f;                // canvas units
    float fatBonusFontSize = 96.0f;
    float gemImageSize = 72.0f;
    int bonusPrefill = 4;                       // labels of each pool built up front
    int gemImagePrefill = 3;

    // Banners.
    std::vector<std::string> slideTexts{"Nice!", "Close one!", "Great!", "Wow!", "Bold!", "Risky!"};
    float slideInTime = 0.22f, slideOutTime = 0.2f, idleTime = 0.45f;
    EaseType slideInEase = EaseType::EaseOutCubic;
    EaseType slideOutEase = EaseType::EaseInCubic;
    float slideSpeedUp = 1.5f;                  // speed factor gained per request queued behind a running one
    float maxSpeedCoef = 3.0f;                  // the factor's cap
    float slideFontSize = 84.0f;
    float slideHeight = 0.76f;                  // banner line, fraction of the screen height from the bottom
    float preStageSwipeDelay = 0.25f, stageValDelay = 0.15f, stageIdle = 1.0f;
    float stageSecondOffset = -130.0f;          // canvas units below the first part
    float stageLift = -400.0f;                  // canvas units from the banner line to the stage banner's first part
    float stageFontSize = 72.0f, stageValueFontSize = 120.0f;
    float hurryOffset = -100.0f;                // canvas units below the banner line
    float hurryFontSize = 90.0f;
    float hideHurryDelay = 0.3f, hideHurryTime = 0.1f;
    float bannerBackAlpha = 0.0f;               // opacity of a strip behind banner texts (0: none)

    // Tutorial hint.
    std::string tutorialText = "Slip past the obstacle!";
    float tutorialOffset = 2.2f;                // world units above the obstacle
    float tutorialFontSize = 56.0f;
    float tutorialFadeTime = 0.25f;

    // Curve smoother cap (Curver::MAX_POINTS).
    int maxCurvePoints = 1024;

    BurstSettings landing{}, highscore{}, death{}, gameover{}, gem{}, wind{};
};

const settings::Table<BurstSettings>& SettingsFields(settings::Tag<BurstSettings>);
const settings::Table<EffectSettings>& SettingsFields(settings::Tag<EffectSettings>);

std::optional<EffectSettings> ReadEffectSettings(std::string_view text, const std::string& file, std::string& error);
std::optional<EffectSettings> LoadEffectSettings(std::string& error);

}  // namespace game
