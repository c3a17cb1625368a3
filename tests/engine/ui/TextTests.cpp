/*
 * Tests how text is measured and laid out, and how the font loader treats files that are missing,
 * damaged or beyond what the rasteriser can take. The faces behind Fonts::Get are shared, so tests
 * that reconfigure them hold a guard whose destructor brings the default faces back. Damaged fonts
 * are made by editing or cutting the bytes of a good one, with TableOf finding the table to
 * change. They are then handed over in memory to ValidateFontData or Font::LoadData, or through a
 * temporary file to the Fonts functions. The text of a refusal is checked too, so a font turned
 * away for another reason fails the test.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/ui/Font.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiFixture.h"
#include "tests/UniqueName.h"

namespace Fonts = engine::Fonts;
using engine::MeasureText;
using engine::Vec2;

namespace {

// Restores the system faces after a test that swapped them.
struct FontReset {
    // Runs on the early return of a failed ASSERT as well, so a swapped face can't leak into the
    // next test.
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
    // The widest line sets the width: not the first, not the last, not their sum.
    struct Block { const char* text; const char* widest; int lines; };
    const Block blocks[] = {{"Best score\nab", "Best score", 2}, {"ab\nBest score", "Best score", 2},
                            {"ab\nBest score\nx", "Best score", 3}, {"Best", "Best", 1}};
    for (const Block& b : blocks) {
        const Vec2 size = MeasureText(regular, b.text, 40);
        EXPECT_NEAR(size.x, regular.LineWidth(b.widest, 40), 1e-3f) << b.text;
        EXPECT_NEAR(size.y, static_cast<float>(b.lines) * regular.LineHeight(40), 1e-3f) << b.text;
    }
    // Empty text has no height either, although a text of one line gets a full line height.
    EXPECT_EQ(MeasureText(regular, "", 40), Vec2(0.0f));
}

TEST(TextMeasure, Utf8DecodesAndBadBytesDoNotStopTheText) {
    // The literal is split because a hex escape takes in every hex digit that follows it: \xAC
    // would run on into the a, and \xFF into the b.
    const std::string s = "\xC3\xA9\xE2\x82\xAC" "a\xFF" "b\xE2\x82";  // é € a <bad> b <cut short>
    std::vector<std::uint32_t> cps;
    // DecodeUtf8 moves i itself, so this loop ends only if it consumes at least one byte even when
    // the bytes are bad.
    for (std::size_t i = 0; i < s.size();) cps.push_back(engine::DecodeUtf8(s, i));
    // The sequence cut short, E2 82, gives two replacement characters, one for each byte. The lone
    // FF gives one, and the b after it survives.
    EXPECT_EQ(cps, (std::vector<std::uint32_t>{0xE9, 0x20AC, 'a', 0xFFFD, 'b', 0xFFFD, 0xFFFD}));
}

TEST(TextMeasure, AnUnusableFontWarnsOnceAndStillMeasures) {
    FontReset reset;
    engine::LogCapture log;
    // The last argument turns off the fall back to the system faces; with its default, these
    // missing files would be replaced by faces that do load.
    Fonts::Configure("/nonexistent/regular.ttf", "/nonexistent/bold.ttf", false);
    const engine::Font& regular = Fonts::Get(false);
    const engine::Font& bold = Fonts::Get(true);
    // Asks again for a face that has already failed: two bad faces and a repeated request must
    // still add up to the single warning counted below.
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
    // column and row pick the entry to compare in the arrays below: 0, 1, 2 stand for left,
    // centre, right and for top, middle, bottom.
    struct Case { engine::TextAnchor anchor; int column; int row; };
    const Case cases[] = {
        {engine::TextAnchor::UpperLeft, 0, 0},   {engine::TextAnchor::UpperRight, 2, 0},
        {engine::TextAnchor::MiddleCenter, 1, 1}, {engine::TextAnchor::LowerLeft, 0, 2},
        {engine::TextAnchor::LowerRight, 2, 2},
    };
    for (const Case& c : cases) {
        text.alignment = c.anchor;
        const Vec2 block = text.Layout(glyphs);
        // Five glyphs for "Hello" and six for "World!", with none for the line break, which is why
        // index 5 is the W.
        ASSERT_EQ(glyphs.size(), 11u);
        EXPECT_NEAR(block.y, 2.0f * lineHeight, 1e-3f);
        // Line two ("World!") ends where its last advance ends.
        const engine::PlacedGlyph& first = glyphs[5];
        const engine::PlacedGlyph& last = glyphs.back();
        const float lineStart = first.origin.x;
        const float lineEnd = last.origin.x + font.Advance('!', 50);
        // Origins lie on the baseline and y grows upwards, so the block's top is the first
        // baseline plus the ascent, and its bottom is block.y lower.
        const float blockTop = glyphs[0].origin.y + font.Ascent(50);
        // Measured on the second line alone: each line is aligned by its own width, so its own
        // edges or centre must meet those of the rect.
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
    // The width is taken from the font's own metrics, so the test doesn't depend on a pixel count:
    // 2.2 times "play" holds any one of the words but not the whole text.
    text.GetRectTransform()->sizeDelta = Vec2(wordWidth * 2.2f, 400);
    std::vector<engine::PlacedGlyph> glyphs;
    text.wrap = false;
    EXPECT_NEAR(text.Layout(glyphs).y, font.LineHeight(40), 1e-3f) << "without wrap the text overflows on one line";
    text.wrap = true;
    const Vec2 block = text.Layout(glyphs);
    // More than one and a half line heights means at least two lines, without fixing where the
    // breaks fall.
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

// ---- font files that must not reach the rasteriser -------------------------

std::string ReadFile(const std::string& path) {
    // A file that can't be opened gives an empty string, which the size check on the system font
    // in the next test turns into a clear failure.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const char* const DEJAVU = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Offset and length of a table, read from the directory.
std::pair<std::size_t, std::size_t> TableOf(const std::string& font, const char* tag) {
    // Font files store numbers big-endian. Each byte goes through unsigned char first, because a
    // plain char above 0x7F may be negative and would spread its sign over the higher bits.
    const auto u32 = [&](std::size_t o) {
        return (std::size_t{static_cast<unsigned char>(font[o])} << 24) |
               (std::size_t{static_cast<unsigned char>(font[o + 1])} << 16) |
               (std::size_t{static_cast<unsigned char>(font[o + 2])} << 8) | static_cast<unsigned char>(font[o + 3]);
    };
    // The table count is in bytes 4 and 5, and records of 16 bytes start at byte 12: tag,
    // checksum, offset, length. Record 1 thus starts at 28, with its offset at 36 and its length
    // at 40. The caller must pass a font with a whole directory.
    const std::size_t count = (std::size_t{static_cast<unsigned char>(font[4])} << 8) | static_cast<unsigned char>(font[5]);
    for (std::size_t i = 0; i < count; ++i)
        if (font.compare(12 + 16 * i, 4, tag) == 0) return {u32(12 + 16 * i + 8), u32(12 + 16 * i + 12)};
    // A table that isn't there has offset and length 0, which adds nothing in lastTableEnd and
    // leaves overwrite no bytes to change.
    return {0, 0};
}

TEST(FontFile, DamagedFilesAreRefusedWithTheirFaultBeforeTheRasteriserSeesThem) {
    const std::string good = ReadFile(DEJAVU);
    ASSERT_GT(good.size(), 100000u) << "DejaVu Sans (fonts-dejavu-core) is expected on this machine";
    std::string why;
    // The untouched file has to pass first, or the refusals below would prove nothing about the
    // damage.
    ASSERT_TRUE(engine::ValidateFontData(reinterpret_cast<const unsigned char*>(good.data()), good.size(), why)) << why;

    struct Case {
        const char* name;
        std::function<std::string(std::string)> damage;
        const char* fault;
    };
    // Keeps the first `keep` bytes of the table (a version stb checks, say).
    const auto overwrite = [](const char* tag, unsigned char byte, std::size_t keep = 0) {
        // Captures by value because the returned function is called after overwrite has returned.
        // The font also comes by value, so each case damages a copy of its own.
        return [tag, byte, keep](std::string f) {
            const auto [offset, length] = TableOf(f, tag);
            for (std::size_t i = offset + keep; i < offset + length; ++i) f[i] = static_cast<char>(byte);
            return f;
        };
    };
    // The end of the furthest of these tables and not of the file, since padding or other tables
    // may follow. Cutting one byte before it is sure to shorten a table in the list.
    const auto lastTableEnd = [](const std::string& f) {
        std::size_t end = 0;
        for (const char* tag : {"cmap", "glyf", "head", "hhea", "hmtx", "kern", "loca", "maxp", "GPOS"}) {
            const auto [offset, length] = TableOf(f, tag);
            end = std::max(end, offset + length);
        }
        return end;
    };
    const Case cases[] = {
        {"empty", [](std::string) { return std::string(); }, "too short"},
        {"text", [](std::string) { return std::string("this is not a font at all"); }, "not a TrueType font"},
        {"directory cut", [](std::string f) { return f.substr(0, 40); }, "table directory"},
        {"cut in half", [](std::string f) { return f.substr(0, f.size() / 2); }, "runs past the end of the file"},
        {"last byte gone", [&](std::string f) { return f.substr(0, lastTableEnd(f) - 1); }, "runs past the end of the file"},
        {"loca garbage", overwrite("loca", 0xEE), "outside 'glyf'"},
        {"cmap garbage", overwrite("cmap", 0x7F), "cmap"},
        {"glyf garbage", overwrite("glyf", 0x33), "glyph"},
        {"cmap record offset wraps round",
         [](std::string f) {
             // The cmap header takes 4 bytes and the first record follows, with the subtable's
             // offset in its last four bytes. All FF makes that 4294967295, which wraps round when
             // something is added to it in 32 bits.
             const std::size_t record = TableOf(f, "cmap").first + 4;
             for (std::size_t i = 4; i < 8; ++i) f[record + i] = '\xFF';
             return f;
         },
         "outside the table"},
        {"GPOS garbage", overwrite("GPOS", 0xF1, 4), "GPOS"},
        // Found by the fuzz target: an em of one unit made a glyph thousands of pixels wide.
        {"an em of one unit",
         [](std::string f) {
             // Bytes 18 and 19 of head are the units per em, here set to 0x0001.
             const std::size_t head = TableOf(f, "head").first;
             f[head + 18] = 0;
             f[head + 19] = 1;
             return f;
         },
         "units per em"},
        {"a line two units high",
         [](std::string f) {
             // Bytes 4 to 7 of hhea are the ascender and the descender; 00 02 00 00 makes them 2
             // and 0.
             const std::size_t hhea = TableOf(f, "hhea").first;
             for (std::size_t i = 4; i < 8; ++i) f[hhea + i] = 0;
             f[hhea + 5] = 2;
             return f;
         },
         "line height"},
    };
    for (const Case& c : cases) {
        const std::string bad = c.damage(good);
        why.clear();
        EXPECT_FALSE(engine::ValidateFontData(reinterpret_cast<const unsigned char*>(bad.data()), bad.size(), why))
            << c.name;
        EXPECT_NE(why.find(c.fault), std::string::npos) << c.name << ": " << why;
    }
}

// The fuzz seed, our own three-glyph font: it loads, and a composite glyph
// that names itself (which sends the rasteriser round for ever) is refused.
TEST(FontFile, TheTinySeedLoadsAndACompositeThatContainsItselfIsRefused) {
    const std::string seed = std::string(UPSLING_TEST_DATA) + "/fuzz/FuzzFont/tiny.ttf";
    engine::Font font;
    std::string why;
    ASSERT_TRUE(font.Load(seed, &why)) << why;
    EXPECT_GT(font.Advance('A', 40), 0.0f);

    std::string bytes = ReadFile(seed);
    const auto [glyf, length] = TableOf(bytes, "glyf");
    // The composite is the last glyph; its first component's index sits 12 bytes in.
    const std::size_t composite = bytes.rfind(std::string("\xFF\xFF", 2), glyf + length);
    ASSERT_NE(composite, std::string::npos);
    // The FF FF found above is a contour count of -1, the mark of a composite. The header takes 10
    // bytes and the component's flags 2 more, so 00 02 written at byte 12 points the last of the
    // three glyphs, index 2, at itself.
    bytes[composite + 12] = 0;
    bytes[composite + 13] = 2;
    why.clear();
    EXPECT_FALSE(engine::ValidateFontData(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), why));
    EXPECT_NE(why.find("contains itself"), std::string::npos) << why;
}

// A glyph whose box is a sound font's business but whose size would take the
// rasteriser seconds: the font loads, that glyph is left out, the others draw.
TEST(FontFile, AGlyphTooBigToRasteriseIsLeftOutAndTheRestDraw) {
    std::string bytes = ReadFile(std::string(UPSLING_TEST_DATA) + "/fuzz/FuzzFont/tiny.ttf");
    const std::size_t glyf = TableOf(bytes, "glyf").first;
    // Glyph 0 ('A') starts the table: its box as wide as a box can say, 65 em of 1 000 units.
    for (std::size_t at : {glyf + 2, glyf + 4}) {
        // 0x8000 is -32768, the lowest value xMin and yMin can hold. The next loop sets xMax and
        // yMax to 0x7FFF, 32767, so each side spans 65535 units.
        bytes[at] = '\x80';
        bytes[at + 1] = '\x00';
    }
    for (std::size_t at : {glyf + 6, glyf + 8}) {
        bytes[at] = '\x7F';
        bytes[at + 1] = '\xFF';
    }
    engine::Font font;
    std::string why;
    // Loading succeeds because size is judged glyph by glyph in Drawable, not for the file as a
    // whole.
    ASSERT_TRUE(font.LoadData(std::vector<unsigned char>(bytes.begin(), bytes.end()), &why)) << why;
    EXPECT_FALSE(font.Drawable('A', 40.0f, 5));
    EXPECT_TRUE(font.Drawable('B', 40.0f, 5));
    EXPECT_FALSE(font.Drawable('Z', 40.0f, 5)) << "a character the font lacks draws glyph 0, here the huge one";
    // The limit must not catch real text, so ordinary characters are tried at five times the size
    // used above. The space counts as drawable although it has no outline.
    const engine::Font& dejavu = engine::Fonts::Get(false);
    for (const char c : std::string("Aga0%+ "))
        EXPECT_TRUE(dejavu.Drawable(static_cast<std::uint32_t>(c), 200.0f, 5)) << "an ordinary glyph, large: " << c;
}

// Outlines the rasteriser cannot take. A contour of one point off the curve
// sent stb_truetype's outline reader past its own array (a fuzz finding, now
// in the seed corpus: with it over the system's faces the game aborted in the
// rasteriser): the font is refused. A glyph with points outside the box its
// header gives (the rasteriser sizes its bitmap by that box, and asserts on an
// edge wholly above it) is left out and the others draw; a face with nothing
// left to draw is refused.
TEST(FontFile, OutlinesTheRasteriserCannotTakeAreRefusedOrLeftOut) {
    const std::string seeds = std::string(UPSLING_TEST_DATA) + "/fuzz/FuzzFont/";
    std::string why;
    {
        // In a scope of its own so that the default faces are back before the rest of the test,
        // which works on a separate Font.
        FontReset reset;
        engine::LogCapture log;
        Fonts::Configure(seeds + "lone-off-curve-point.ttf", seeds + "lone-off-curve-point.ttf", false);
        std::string error;
        EXPECT_FALSE(Fonts::Usable(error));
        EXPECT_NE(error.find("glyph 0: a contour of one point off the curve"), std::string::npos) << error;
        EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1) << "one warning for both faces";
    }

    // The tiny seed with glyph boxes' tops lowered to 300 units, under their points.
    const std::string tiny = ReadFile(seeds + "tiny.ttf");
    const std::size_t glyf = TableOf(tiny, "glyf").first, loca = TableOf(tiny, "loca").first;
    const auto lowered = [&](std::initializer_list<std::size_t> glyphs) {
        std::string bytes = tiny;
        for (const std::size_t g : glyphs) {
            // The seed's loca has 16-bit entries that hold half the real offset, hence the
            // doubling: an entry of 00 10 means that the glyph starts 32 bytes into glyf.
            const std::size_t at = glyf + 2 * ((std::size_t{static_cast<unsigned char>(bytes[loca + 2 * g])} << 8) |
                                               static_cast<unsigned char>(bytes[loca + 2 * g + 1]));
            bytes[at + 8] = '\x01';  // yMax
            bytes[at + 9] = '\x2C';
        }
        return std::vector<unsigned char>(bytes.begin(), bytes.end());
    };
    engine::Font font;
    engine::Font::DistanceField field;
    // Glyph 1 is the B; the A, glyph 0, keeps its box and must still draw.
    ASSERT_TRUE(font.LoadData(lowered({1}), &why)) << why;
    EXPECT_TRUE(font.IsLoaded());
    EXPECT_FALSE(font.Drawable('B', 40.0f, 4));
    EXPECT_FALSE(font.MakeDistanceField('B', 40.0f, 4, 128, field));
    EXPECT_TRUE(font.Drawable('A', 40.0f, 4));
    EXPECT_FALSE(font.LoadData(lowered({0, 1, 2}), &why));
    EXPECT_NE(why.find("no printable character"), std::string::npos) << why;
}

// A font file that lives as long as the object. The unique name keeps tests that run side by side
// off each other's files, and the stream is a temporary that closes at the end of its statement,
// so the bytes are written out before the path is used.
struct TempFont {
    explicit TempFont(const std::string& bytes)
        : path(std::filesystem::temp_directory_path() / (upsling_test::UniqueName("upsling-font-") + ".ttf")) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    ~TempFont() { std::filesystem::remove(path); }
    std::filesystem::path path;
};

// A machine without the display face still starts: its titles and numbers
// take the bold face, and the log says so once, however often they are drawn.
TEST(FontFile, WithoutTheDisplayFaceTitlesAreSetInBoldWithOneWarning) {
    // Declared ahead of the log captures and so destroyed after them; it brings the default
    // display face back even if an ASSERT leaves the test early.
    struct DisplayReset {
        ~DisplayReset() { Fonts::ConfigureDisplay(""); }
    } reset;
    const std::string good = ReadFile(DEJAVU);
    // A third of the file keeps the directory but loses tables it names, so this face is there and
    // fails its check, while the other path leads to no file.
    const TempFont truncated(good.substr(0, good.size() / 3));
    const std::string missing = (std::filesystem::temp_directory_path() / "upsling-no-such-face.ttf").string();
    for (const std::string& file : {missing, truncated.path.string()}) {
        SCOPED_TRACE(file);
        engine::LogCapture log;
        Fonts::ConfigureDisplay(file, false);
        // Compares addresses: the display face must be the bold Font object itself, not another
        // one loaded from the same file.
        EXPECT_EQ(&Fonts::Get(engine::FontFace::Display), &Fonts::Get(engine::FontFace::Bold));
        EXPECT_FALSE(Fonts::HasDisplayFace());
        engine::Text title;
        title.text = "UPSLING 15000";
        title.display = true;
        engine::Text bold;
        bold.text = title.text;
        bold.bold = true;
        EXPECT_FLOAT_EQ(title.PreferredSize().x, bold.PreferredSize().x);
        EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, file));
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "DejaVu Sans Bold"));
    }
    // The shipped face, found without naming it: its own metrics, not bold's.
    engine::LogCapture log;
    // An empty path asks for the default search. The capture above starts after the loop, so the
    // count of zero warnings below covers this face alone.
    Fonts::ConfigureDisplay("");
    ASSERT_TRUE(Fonts::HasDisplayFace()) << "the build writes the display face (fonts-league-spartan)";
    const engine::Font& display = Fonts::Get(engine::FontFace::Display);
    EXPECT_NE(&display, &Fonts::Get(engine::FontFace::Bold));
    EXPECT_NE(display.LineWidth("UPSLING 15000", 100.0f), Fonts::Get(true).LineWidth("UPSLING 15000", 100.0f));
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
}

TEST(FontFile, ADamagedFontFallsBackToTheSystemFaceAndWithoutOneTheFontsAreNotUsable) {
    FontReset reset;
    const std::string good = ReadFile(DEJAVU);
    const TempFont truncated(good.substr(0, good.size() / 3));
    // Long enough not to be refused as too short, but without a font's header, so the two files
    // fail for different reasons.
    const TempFont garbage(std::string(5000, '\x5A'));
    {
        engine::LogCapture log;
        // With the fall back left on, both faces come from the system, yet each bad file must
        // still be named in a warning.
        Fonts::Configure(truncated.path.string(), garbage.path.string());
        std::string error;
        EXPECT_TRUE(Fonts::Usable(error)) << error;
        EXPECT_TRUE(Fonts::Get(false).IsLoaded());
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, truncated.path.string()));
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, garbage.path.string()));
    }
    // The same files with the fall back off: no face can load, and the one error text has to name
    // both files.
    Fonts::Configure(truncated.path.string(), garbage.path.string(), false);
    std::string error;
    EXPECT_FALSE(Fonts::Usable(error));
    EXPECT_NE(error.find(truncated.path.string()), std::string::npos) << error;
    EXPECT_NE(error.find(garbage.path.string()), std::string::npos) << error;
    EXPECT_NE(error.find("runs past the end of the file"), std::string::npos) << error;
}
