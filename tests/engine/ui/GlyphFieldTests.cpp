#include <gtest/gtest.h>
#include <stb/stb_truetype.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/ui/Font.h"

namespace {

constexpr float SIZE = 40.0f;  // the UI atlas's glyph size and reach
constexpr int PADDING = 5;
constexpr unsigned char ON_EDGE = 128;

struct Difference {
    int worstOnEdge = 0;  // within half a pixel of the outline: where the shader puts the edge
    int worst = 0;
    double mean = 0.0;
    int swapped = 0;  // pixels over a pixel from the outline on the wrong side of it
};

// Ours against the rasteriser's exact field over the band the UI shader reads
// (within 2.5 pixels of the outline), which is what decides how an edge looks.
Difference AgainstExact(const engine::Font& font, std::uint32_t cp, const engine::Font::DistanceField& ours) {
    const auto* info = static_cast<const stbtt_fontinfo*>(font.Info());
    int w = 0, h = 0, xoff = 0, yoff = 0;
    unsigned char* exact = stbtt_GetCodepointSDF(info, font.ScaleForSize(SIZE), static_cast<int>(cp), PADDING, ON_EDGE,
                                                 static_cast<float>(ON_EDGE) / PADDING, &w, &h, &xoff, &yoff);
    EXPECT_NE(exact, nullptr);
    if (!exact) return {};
    EXPECT_EQ(ours.width, w);
    EXPECT_EQ(ours.height, h);
    EXPECT_EQ(ours.xoff, xoff);
    EXPECT_EQ(ours.yoff, yoff);
    Difference d;
    long sum = 0, count = 0;
    const int onePixel = ON_EDGE / PADDING;
    for (int i = 0; i < w * h && ours.pixels.size() == static_cast<std::size_t>(w * h); ++i) {
        const int e = exact[i], o = ours.pixels[static_cast<std::size_t>(i)];
        if ((e > ON_EDGE + onePixel && o < ON_EDGE) || (e < ON_EDGE - onePixel && o > ON_EDGE)) ++d.swapped;
        if (e < 64 || e > 192) continue;
        const int diff = std::abs(e - o);
        if (std::abs(e - ON_EDGE) <= onePixel / 2) d.worstOnEdge = std::max(d.worstOnEdge, diff);
        d.worst = std::max(d.worst, diff);
        sum += diff;
        ++count;
    }
    d.mean = count ? static_cast<double>(sum) / static_cast<double>(count) : 0.0;
    stbtt_FreeSDF(exact, nullptr);
    return d;
}

TEST(GlyphField, FollowsTheExactFieldAtTheEdgesOfRoundThinAndCrossingShapes) {
    // Round (o, 0, @), thin stems and serifs (i, l, 1), diagonals and crossings
    // (A, x, %, &), an accent apart from its letter (é), holes (e, g, B, €).
    const std::u32string glyphs = U"Aagoeil01x%&@B\u00e9\u20ac";
    for (const bool bold : {false, true}) {
        const engine::Font& font = engine::Fonts::Get(bold);
        ASSERT_NE(font.Info(), nullptr) << "the DejaVu fonts are part of the build's packages";
        engine::Font::DistanceField field;
        for (const char32_t cp : glyphs) {
            ASSERT_TRUE(font.MakeDistanceField(cp, SIZE, PADDING, ON_EDGE, field)) << static_cast<int>(cp);
            const Difference d = AgainstExact(font, cp, field);
            const std::string what = "U+" + std::to_string(static_cast<int>(cp)) + (bold ? " bold" : "");
            // A level is 1/25.6 pixel. Measured on DejaVu: at most 13 on the
            // outline and 19 in the band, 6 on average; a field that slid by a
            // pixel or lost its sub-pixel edges is far past these.
            EXPECT_LE(d.worstOnEdge, 16) << what;
            EXPECT_LE(d.worst, 24) << what;
            EXPECT_LE(d.mean, 6.5) << what;
            EXPECT_EQ(d.swapped, 0) << what;
        }
    }
}

TEST(GlyphField, NothingToDrawGivesNoField) {
    engine::Font::DistanceField field;
    const engine::Font& font = engine::Fonts::Get(false);
    EXPECT_FALSE(font.MakeDistanceField(' ', SIZE, PADDING, ON_EDGE, field)) << "a space has no outline";
    engine::Font fixed;
    fixed.SetFixed(0.6f);
    EXPECT_FALSE(fixed.MakeDistanceField('A', SIZE, PADDING, ON_EDGE, field)) << "no font file, no outline";
    EXPECT_TRUE(font.MakeDistanceField('.', SIZE, 0, ON_EDGE, field)) << "no padding still draws";
    EXPECT_EQ(field.pixels.size(), static_cast<std::size_t>(field.width * field.height));
}

// Every character the game's data and code put on screen has a field: a
// face missing one would leave a hole in a label.
TEST(GlyphField, TheShippedFacesDrawEveryCharacterTheGameShows) {
    std::u32string shown;
    for (char32_t c = 0x21; c < 0x7f; ++c) shown += c;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(UPSLING_TEST_ASSETS)) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (std::size_t i = 0; i < text.size();) {
            const std::uint32_t cp = engine::DecodeUtf8(text, i);
            if (cp >= 0x80 && shown.find(static_cast<char32_t>(cp)) == std::u32string::npos) shown += static_cast<char32_t>(cp);
        }
    }
    // The display face sets titles and numbers: the printable ASCII ones.
    std::u32string ascii;
    for (char32_t c = 0x21; c < 0x7f; ++c) ascii += c;
    ASSERT_TRUE(engine::Fonts::HasDisplayFace()) << "the build writes the display face (fonts-league-spartan)";
    for (const engine::FontFace face : {engine::FontFace::Regular, engine::FontFace::Bold, engine::FontFace::Display}) {
        const engine::Font& font = engine::Fonts::Get(face);
        const auto* info = static_cast<const stbtt_fontinfo*>(font.Info());
        ASSERT_NE(info, nullptr);
        engine::Font::DistanceField field;
        for (const char32_t cp : face == engine::FontFace::Display ? ascii : shown) {
            EXPECT_NE(stbtt_FindGlyphIndex(info, static_cast<int>(cp)), 0) << "missing U+" << static_cast<int>(cp);
            EXPECT_TRUE(font.Drawable(cp, SIZE, PADDING));
            EXPECT_TRUE(font.MakeDistanceField(cp, SIZE, PADDING, ON_EDGE, field)) << static_cast<int>(cp);
            int inside = 0;
            for (const unsigned char v : field.pixels) inside += v > ON_EDGE;
            EXPECT_GT(inside, 0) << "U+" << static_cast<int>(cp) << " has an outline but nothing inside it";
        }
    }
}

}  // namespace
