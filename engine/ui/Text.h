#pragma once
// A label: UTF-8 text in DejaVu Sans (regular or bold) or the display face
// (titles and numbers) laid out inside the
// node's rectangle. '\n' breaks lines; with wrap on, lines also break between
// words to fit the width (a word longer than the width stays whole). The text
// block is placed in the rectangle by alignment; overflow is drawn, not cut,
// unless shrinkToFit is on: the text is then set smaller (not below
// minFontSize) until the block fits the rectangle.
//
// SetNumber and SetText rewrite the label in place: once the string has the
// capacity, a score or a countdown updated every frame never allocates.
//
// Layout works headless; Layout() fills a reusable list of placed glyphs in
// the element's local coordinates (relative to the pivot), which the renderer
// and tests read. A Text is not a raycast target by default, so labels never
// steal the pointer from what lies beneath them.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"

namespace engine {

struct Rect;

enum class TextAnchor : std::uint8_t {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

struct PlacedGlyph {
    std::uint32_t codepoint;
    Vec2 origin;   // pen position on the baseline, local units
    float size;    // font size
};

class Text : public Graphic {
public:
    Text() : Graphic(Kind::Text) { raycastTarget = false; }

    std::string text;
    float fontSize = 40.0f;  // canvas units per em
    bool bold = false;
    bool display = false;  // the display face; bold then has no say
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1.0f;
    bool wrap = false;
    bool shrinkToFit = false;
    float minFontSize = 12.0f;  // shrinkToFit never goes below this

    // Decimal n followed by suffix ("87%"); prefix before it ("+ 50").
    void SetNumber(long long n, std::string_view suffix = {}, std::string_view prefix = {});
    // Changes the text only when it differs.
    void SetText(std::string_view value);
    // The size the text is set at inside rect (fontSize unless shrinking).
    float FittedSize(const Rect& rect) const;

    FontFace Face() const { return display ? FontFace::Display : bold ? FontFace::Bold : FontFace::Regular; }
    const Font& GetFont() const;
    // Size of the text block without wrapping.
    Vec2 PreferredSize() const;
    // Lays out into out (cleared, capacity kept) and returns the block size.
    Vec2 Layout(std::vector<PlacedGlyph>& out) const;
    // Same, inside a given local rectangle.
    Vec2 LayoutInRect(const Rect& rect, std::vector<PlacedGlyph>& out) const;

private:
    struct LineSpan { std::size_t begin, end; float width; };
    mutable std::vector<LineSpan> lines;  // scratch, reused between layouts
    void BreakLines(const Font& font, float maxWidth, float size) const;
    Vec2 BlockSize(const Font& font, float size) const;
};

// Width and height of text set in a font, '\n' breaking lines.
Vec2 MeasureText(const Font& font, std::string_view utf8, float size, float lineSpacing = 1.0f);

}  // namespace engine
