/*
 * Turns a label's UTF-8 text into placed glyphs. LayoutInRect drives the work: FittedSize settles
 * the font size, BreakLines cuts the string into byte spans, and the spans are then walked glyph
 * by glyph from the top line down. The spans sit in the mutable member lines, which FittedSize and
 * BreakLines both overwrite, so they describe only the latest call, and the const layout methods
 * must not run on one Text from two threads at once. MeasureText works from its arguments alone.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <charconv>

#include "engine/ui/Font.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t'; }

// Returns the end of s[begin, end) without its trailing blanks; a range of nothing but blanks
// gives begin, an empty span.
std::size_t TrimEnd(std::string_view s, std::size_t begin, std::size_t end) {
    while (end > begin && IsSpace(s[end - 1])) --end;
    return end;
}

}  // namespace

const Font& Text::GetFont() const { return Fonts::Get(Face()); }

// A line is counted before the test for a further '\n', so "a\n" measures two lines high, while an
// empty string measures zero.
Vec2 MeasureText(const Font& font, std::string_view s, float size, float lineSpacing) {
    if (s.empty()) return Vec2(0.0f);
    float width = 0.0f;
    int lineCount = 0;
    std::size_t pos = 0;
    while (true) {
        const std::size_t nl = s.find('\n', pos);
        const std::size_t end = nl == std::string_view::npos ? s.size() : nl;
        width = std::max(width, font.LineWidth(s.substr(pos, end - pos), size));
        ++lineCount;
        if (nl == std::string_view::npos) break;
        pos = nl + 1;
    }
    return Vec2(width, static_cast<float>(lineCount) * font.LineHeight(size) * lineSpacing);
}

Vec2 Text::PreferredSize() const { return MeasureText(GetFont(), text, fontSize, lineSpacing); }

// Fills lines with byte ranges into text and their widths; they go stale as soon as text changes.
// An empty string gives no lines, but an empty paragraph still gives an empty one.
void Text::BreakLines(const Font& font, float maxWidth, float size) const {
    lines.clear();
    const std::string_view s = text;
    if (s.empty()) return;
    const bool wrapping = wrap && maxWidth > 0.0f;
    std::size_t pos = 0;
    while (true) {
        const std::size_t nl = s.find('\n', pos);
        const std::size_t paraEnd = nl == std::string_view::npos ? s.size() : nl;
        std::size_t lineStart = pos;
        if (wrapping) {
            float lineWidth = 0.0f;
            std::size_t i = pos;
            while (i < paraEnd) {
                // A chunk is a word with the blanks before it. If only "aa bb" of "aa bb cc" fits,
                // the chunk " cc" overflows: bytes 0 to 5 become a line and the scan resumes at
                // byte 6, so the new line starts without the blank.
                std::size_t j = i;
                while (j < paraEnd && IsSpace(s[j])) ++j;
                while (j < paraEnd && !IsSpace(s[j])) ++j;
                const float wordWidth = font.LineWidth(s.substr(i, j - i), size);
                // Requiring something on the line keeps an overlong word whole and lets the loop
                // advance: after a break lineWidth is 0, so the next chunk is accepted whatever
                // its width.
                if (lineWidth > 0.0f && lineWidth + wordWidth > maxWidth) {
                    const std::size_t end = TrimEnd(s, lineStart, i);
                    lines.push_back({lineStart, end, font.LineWidth(s.substr(lineStart, end - lineStart), size)});
                    while (i < paraEnd && IsSpace(s[i])) ++i;
                    lineStart = i;
                    lineWidth = 0.0f;
                    continue;
                }
                lineWidth += wordWidth;
                i = j;
            }
        }
        const std::size_t end = wrapping ? TrimEnd(s, lineStart, paraEnd) : paraEnd;
        lines.push_back({lineStart, end, font.LineWidth(s.substr(lineStart, end - lineStart), size)});
        if (nl == std::string_view::npos) break;
        pos = nl + 1;
    }
}

Vec2 Text::Layout(std::vector<PlacedGlyph>& out) const {
    const RectTransform* rt = GetRectTransform();
    return LayoutInRect(rt ? rt->LocalRect() : Rect{}, out);
}

void Text::SetNumber(long long n, std::string_view suffix, std::string_view prefix) {
    // The longest value, -9223372036854775808, takes 20 characters, so to_chars cannot run out of
    // room.
    char digits[24];
    const auto res = std::to_chars(digits, digits + sizeof digits, n);
    const std::size_t count = static_cast<std::size_t>(res.ptr - digits);
    // assign/append reuse the capacity the label already has.
    text.assign(prefix);
    text.append(digits, count);
    text.append(suffix);
}

void Text::SetText(std::string_view value) {
    if (text != value) text.assign(value);
}

// Reads the spans left by BreakLines, which must have run with the same font and size.
Vec2 Text::BlockSize(const Font& font, float size) const {
    float width = 0.0f;
    for (const LineSpan& l : lines) width = std::max(width, l.width);
    return Vec2(width, font.LineHeight(size) * lineSpacing * static_cast<float>(lines.size()));
}

float Text::FittedSize(const Rect& rect) const {
    if (!shrinkToFit || text.empty() || !(fontSize > minFontSize)) return fontSize;
    const Font& font = GetFont();
    float size = fontSize;
    // Without wrapping the block scales with the size, so one step is exact;
    // wrapped text reflows, so it steps down until it fits.
    for (int step = 0; step < 12; ++step) {
        BreakLines(font, rect.width, size);
        const Vec2 block = BlockSize(font, size);
        const bool fits = block.x <= rect.width + 1e-3f && block.y <= rect.height + 1e-3f;
        if (fits || size <= minFontSize) break;
        float k = 1.0f;
        if (block.x > rect.width && block.x > 0.0f) k = std::min(k, rect.width / block.x);
        if (block.y > rect.height && block.y > 0.0f) k = std::min(k, rect.height / block.y);
        // For a block twice too wide at size 40, unwrapped text drops straight to 20, while
        // wrapped text goes to 40 * 0.8991, about 36, and is broken again.
        if (wrap) k = std::max(k, 0.9f) * 0.999f;  // reflowing: small steps
        size = std::max(minFontSize, size * k);
    }
    return size;
}

Vec2 Text::LayoutInRect(const Rect& rect, std::vector<PlacedGlyph>& out) const {
    out.clear();
    const Font& font = GetFont();
    const float size = FittedSize(rect);
    // FittedSize may return without breaking lines, or leave them broken at a larger size than it
    // returns.
    BreakLines(font, rect.width, size);
    if (lines.empty()) return Vec2(0.0f);
    const float lineHeight = font.LineHeight(size) * lineSpacing;
    float blockWidth = 0.0f;
    for (const LineSpan& l : lines) blockWidth = std::max(blockWidth, l.width);
    const float blockHeight = lineHeight * static_cast<float>(lines.size());

    const int a = static_cast<int>(alignment);
    // The anchors are numbered row by row: LowerCenter is 7, so column 1 and row 2.
    const int column = a % 3, row = a / 3;  // 0 left/upper, 1 centre, 2 right/lower
    float top = rect.y + rect.height;
    if (row == 1) top = rect.y + rect.height * 0.5f + blockHeight * 0.5f;
    else if (row == 2) top = rect.y + blockHeight;

    const std::string_view s = text;
    float baseline = top - font.Ascent(size);
    for (const LineSpan& l : lines) {
        float x = rect.x;
        if (column == 1) x = rect.x + (rect.width - l.width) * 0.5f;
        else if (column == 2) x = rect.x + rect.width - l.width;
        std::uint32_t prev = 0;
        for (std::size_t i = l.begin; i < l.end;) {
            // Cutting the view at l.end keeps the decoder inside the line, while starting it at 0
            // keeps i an offset into the whole text.
            const std::uint32_t cp = DecodeUtf8(s.substr(0, l.end), i);
            x += font.Kerning(prev, cp, size);
            out.push_back({cp, Vec2(x, baseline), size});
            x += font.Advance(cp, size);
            prev = cp;
        }
        baseline -= lineHeight;
    }
    return Vec2(blockWidth, blockHeight);
}

}  // namespace engine
