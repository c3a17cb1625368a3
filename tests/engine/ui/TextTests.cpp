#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/ui/Font.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiFixture.h"

namespace Fonts = engine::Fonts;
using engine::MeasureText;
using engine::Vec2;

namespace {

// Restores the system faces after a test that swapped them.
struct FontReset {
    ~FontReset() { Fonts::Configure("", ""); }
};

TEST(TextMeasure, WidthFollowsTheGlyphsAndBoldIsNotNarrower) {
    const engine::Font& regular = Fonts::Get(false);
    const engine::Font& bold = Fonts::Get(true);
    ASSERT_TRUE(regular.IsLoaded()) << "DejaVu Sans (fonts-dejavu-core) is expected on this machine";
    ASSERT_TRUE(bold.IsLoaded());
    struct Pair { const char* narrow; const char* wide; };
    const Pair pairs[] = {{"iii", "WWW"}, {"1", "1000"}, {"Best", "Best score"}, {"", "a"}};
    for (const Pair& p : pairs) {
        EXPECT_LT(MeasureText(regular, p.narrow, 40).x, MeasureText(regular, p.wide, 40).x) << p.narrow << " / " << p.wide;
    }
    for (const char* s : {"Score 120", "GAME OVER", "x"}) {
        EXPECT_GE(MeasureText(bold, s, 40).x, MeasureText(regular, s, 40).x) << s;
    }
    EXPECT_NEAR(MeasureText(regular, "Score", 80).x, 2.0f * MeasureText(regular, "Score", 40).x, 1e-3f)
        << "metrics scale with the size";
    const Vec2 one = MeasureText(regular, "ab", 40);
    const Vec2 two = MeasureText(regular, "ab\nabc", 40);
    EXPECT_NEAR(two.y, 2.0f * one.y, 1e-3f);
    EXPECT_GT(two.x, one.x) << "the widest line sets the width";
    EXPECT_EQ(MeasureText(regular, "", 40), Vec2(0.0f));
}

TEST(TextMeasure, Utf8DecodesAndBadBytesDoNotStopTheText) {
    const std::string s = "\xC3\xA9\xE2\x82\xAC" "a\xFF" "b\xE2\x82";  // é € a <bad> b <cut short>
    std::vector<std::uint32_t> cps;
    for (std::size_t i = 0; i < s.size();) cps.push_back(engine::DecodeUtf8(s, i));
    EXPECT_EQ(cps, (std::vector<std::uint32_t>{0xE9, 0x20AC, 'a', 0xFFFD, 'b', 0xFFFD, 0xFFFD}));
}

TEST(TextMeasure, MissingFontWarnsOnceAndStillMeasures) {
    FontReset reset;
    engine::LogCapture log;
    Fonts::Configure("/nonexistent/regular.ttf", "/nonexistent/bold.ttf");
    const engine::Font& regular = Fonts::Get(false);
    const engine::Font& bold = Fonts::Get(true);
    Fonts::Get(false);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
    EXPECT_FALSE(regular.IsLoaded());
    EXPECT_GT(MeasureText(regular, "abc", 40).x, MeasureText(regular, "ab", 40).x);
    EXPECT_GE(MeasureText(bold, "abc", 40).x, MeasureText(regular, "abc", 40).x);
    EXPECT_GT(MeasureText(regular, "a", 40).y, 0.0f);
}

TEST(TextLayout, AlignmentPlacesTheBlockInsideTheRect) {
    enginetest::UiScene ui;
    auto& text = ui.Box("label", nullptr, {100, 100}, {600, 300}).AddComponent<engine::Text>();
    text.text = "Hello\nWorld!";
    text.fontSize = 50;
    const engine::Font& font = text.GetFont();
    const engine::Rect r = text.GetRectTransform()->LocalRect();
    const float lineHeight = font.LineHeight(50);
    std::vector<engine::PlacedGlyph> glyphs;
    struct Case { engine::TextAnchor anchor; int column; int row; };
    const Case cases[] = {
        {engine::TextAnchor::UpperLeft, 0, 0},   {engine::TextAnchor::UpperRight, 2, 0},
        {engine::TextAnchor::MiddleCenter, 1, 1}, {engine::TextAnchor::LowerLeft, 0, 2},
        {engine::TextAnchor::LowerRight, 2, 2},
    };
    for (const Case& c : cases) {
        text.alignment = c.anchor;
        const Vec2 block = text.Layout(glyphs);
        ASSERT_EQ(glyphs.size(), 11u);
        EXPECT_NEAR(block.y, 2.0f * lineHeight, 1e-3f);
        // Line two ("World!") ends where its last advance ends.
        const engine::PlacedGlyph& first = glyphs[5];
        const engine::PlacedGlyph& last = glyphs.back();
        const float lineStart = first.origin.x;
        const float lineEnd = last.origin.x + font.Advance('!', 50);
        const float blockTop = glyphs[0].origin.y + font.Ascent(50);
        const float across[3] = {lineStart, (lineStart + lineEnd) * 0.5f, lineEnd};
        const float acrossWanted[3] = {r.x, r.Center().x, r.x + r.width};
        EXPECT_NEAR(across[c.column], acrossWanted[c.column], 1e-2f) << "column " << c.column;
        const float down[3] = {blockTop, blockTop - block.y * 0.5f, blockTop - block.y};
        const float downWanted[3] = {r.y + r.height, r.Center().y, r.y};
        EXPECT_NEAR(down[c.row], downWanted[c.row], 1e-2f) << "row " << c.row;
        EXPECT_NEAR(glyphs[0].origin.y - first.origin.y, lineHeight, 1e-3f) << "second line one line lower";
    }
}

TEST(TextLayout, WrapBreaksBetweenWordsToFitTheWidth) {
    enginetest::UiScene ui;
    auto& text = ui.Box("label", nullptr, {0, 0}, {100, 400}).AddComponent<engine::Text>();
    text.fontSize = 40;
    text.text = "tap to play now";
    const engine::Font& font = text.GetFont();
    const float wordWidth = font.LineWidth("play", 40);
    text.GetRectTransform()->sizeDelta = Vec2(wordWidth * 2.2f, 400);
    std::vector<engine::PlacedGlyph> glyphs;
    text.wrap = false;
    EXPECT_NEAR(text.Layout(glyphs).y, font.LineHeight(40), 1e-3f) << "without wrap the text overflows on one line";
    text.wrap = true;
    const Vec2 block = text.Layout(glyphs);
    EXPECT_GT(block.y, font.LineHeight(40) * 1.5f);
    EXPECT_LE(block.x, wordWidth * 2.2f + 1e-3f);
    for (const auto& g : glyphs) {
        const bool lineStartsWithSpace = g.origin.x == 0.0f && g.codepoint == ' ';
        EXPECT_FALSE(lineStartsWithSpace) << "the space a line broke at is dropped";
    }

    text.text = "unbreakableword";
    text.GetRectTransform()->sizeDelta = Vec2(10, 400);
    EXPECT_NEAR(text.Layout(glyphs).y, font.LineHeight(40), 1e-3f) << "a word longer than the width stays whole";
}

}  // namespace
