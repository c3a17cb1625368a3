// Legibility of every text on every theme, computed from the shipped theme
// table and text sizes: large text (24 canvas units and up) needs 3:1 against
// everything it can sit on, smaller text 4.5:1.

#include <gtest/gtest.h>

#include <string>

#include "engine/io/Paths.h"
#include "engine/ui/Contrast.h"
#include "game/scene/FloorPrefabs.h"
#include "game/visuals/ColorTheme.h"

namespace {

using engine::Color;

TEST(Contrast, RatiosFollowTheAccessibilityFormula) {
    struct Case {
        Color a, b;
        float ratio;
    };
    const Case cases[] = {
        {Color(0, 0, 0, 1), Color(1, 1, 1, 1), 21.0f},
        {Color(1, 1, 1, 1), Color(0, 0, 0, 1), 21.0f},
        {Color(0.3f, 0.6f, 0.2f, 1), Color(0.3f, 0.6f, 0.2f, 1), 1.0f},
        {Color(118 / 255.0f, 118 / 255.0f, 118 / 255.0f, 1), Color(1, 1, 1, 1), 4.54f},  // #767676, the known threshold grey
        {Color(1, 1, 1, 1), Color(1.0f, 176 / 255.0f, 122 / 255.0f, 1), 1.79f},           // white on the salmon theme's top
    };
    for (const Case& c : cases) EXPECT_NEAR(engine::ContrastRatio(c.a, c.b), c.ratio, 0.01f);
    EXPECT_EQ(engine::RequiredContrast(23.9f), 4.5f);
    EXPECT_EQ(engine::RequiredContrast(24.0f), 3.0f);
    const Color half = engine::BlendOver(Color(1, 1, 1, 0.5f), Color(0, 0, 0, 1));
    EXPECT_NEAR(half.r, 0.5f, 1e-6f);
    EXPECT_EQ(half.a, 1.0f);
}

TEST(Contrast, EveryTextReadsOnEveryShippedTheme) {
    const std::string previous = engine::Paths::AssetsPath();
    engine::Paths::SetAssetsPath(UPSLING_TEST_ASSETS);
    std::string error;
    const auto loaded = game::LoadPrefabSettings(error);
    engine::Paths::SetAssetsPath(previous);
    ASSERT_TRUE(loaded) << error;
    const game::PrefabSettings& s = *loaded;
    ASSERT_FALSE(s.themes.presets.empty());

    using P = game::ColorPreset;
    struct Role {
        const char* name;
        Color P::*color;
        float alpha;     // the text's own opacity over the colour
        float fontSize;  // the smallest size this role is set at
        bool popup;      // on a popup's backdrop (the theme's top colour) rather than the field
    };
    const float smallestBanner = std::min({s.effects.slideFontSize, s.effects.stageFontSize, s.effects.hurryFontSize});
    const Role roles[] = {
        {"score", &P::hudText, 1.0f, s.visuals.score.scoreFontSize, false},
        {"gem count", &P::hudText, 1.0f, s.visuals.score.gemFontSize, false},
        {"stage bar", &P::hudText, 1.0f, s.visuals.stageBar.fontSize, false},
        {"floor number", &P::hudText, s.visuals.levelIndicator.color.a, s.visuals.levelIndicator.fontSize, false},
        {"menu title, best, drag hint", &P::hudText, 1.0f, 64.0f, false},
        {"tutorial hint", &P::hudText, 1.0f, s.effects.tutorialFontSize, false},
        {"bonus", &P::scoreBonus, 1.0f, std::min(s.effects.bonusFontSize, s.effects.fatBonusFontSize), false},
        {"praise, stage, hurry", &P::swipeLabel, 1.0f, smallestBanner, false},
        {"popup texts", &P::hudText, 1.0f, 44.0f, true},
        {"popup captions", &P::hudText, 0.7f, 44.0f, true},
    };
    for (std::size_t i = 0; i < s.themes.presets.size(); ++i) {
        const P& p = s.themes.presets[i];
        for (const Role& role : roles) {
            // The field is the gradient between its two ends (each sample is a mix of
            // them); a popup's backdrop is the top colour nearly opaque over the field.
            for (int k = 0; k <= 4; ++k) {
                const float t = static_cast<float>(k) / 4.0f;
                Color under = glm::mix(p.backTop, p.backBottom, t);
                under.a = 1.0f;
                if (role.popup) {
                    const Color top = p.backTop;
                    under = engine::BlendOver(Color(top.r, top.g, top.b, game::ColorTheme::POPUP_BG_ALPHA), under);
                }
                const Color c = p.*role.color;
                const Color text = engine::BlendOver(Color(c.r, c.g, c.b, role.alpha), under);
                const float ratio = engine::ContrastRatio(text, under);
                EXPECT_GE(ratio, engine::RequiredContrast(role.fontSize))
                    << "theme " << i << ", " << role.name << " at " << role.fontSize << " units, gradient at " << t;
            }
        }
    }
}

}  // namespace
