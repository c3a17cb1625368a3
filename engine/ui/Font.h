#pragma once
// The UI's faces, read with stb_truetype: DejaVu Sans regular and bold for
// body text, and a display face for titles and numbers (League Spartan Bold,
// its outlines turned TrueType by the build and shipped with the game data).
// Metrics (advances, kerning, ascent) come straight from the font file, so
// text measures and lays out headless with no GL; the GL renderer rasterises
// glyphs into its atlas from the same Font.
//
// Fonts::Get finds the files in the Debian package's folder, else through
// fontconfig, on first use. When a face cannot be loaded the UI still works: one
// warning is logged and text is measured with a fixed advance per character.
// A missing display face is DejaVu Sans Bold, with one warning.
// Main thread.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Math.h"

namespace engine {

enum class FontFace : std::uint8_t { Regular, Bold, Display };

class Font {
public:
    Font();
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // False with the reason (and the font stays in fixed-advance mode) when the
    // file cannot be read or is not a sound font.
    bool Load(const std::string& path, std::string* why = nullptr);
    // The same from a font file's bytes.
    bool LoadData(std::vector<unsigned char> bytes, std::string* why = nullptr);
    // Placeholder metrics: every character advances advanceEm x size.
    void SetFixed(float advanceEm);

    bool IsLoaded() const { return info != nullptr; }
    const std::string& Path() const { return path; }

    // All in pixels (canvas units) for a font size in pixels per em.
    float Ascent(float size) const;
    float Descent(float size) const;  // negative: below the baseline
    float LineHeight(float size) const;
    float Advance(std::uint32_t codepoint, float size) const;
    float Kerning(std::uint32_t left, std::uint32_t right, float size) const;
    // Width of a single line (no line breaks considered).
    float LineWidth(std::string_view utf8, float size) const;

    // stb_truetype font info for the rasteriser; null in fixed mode.
    const void* Info() const { return info.get(); }
    float ScaleForSize(float size) const;
    // Whether rasterising this character at size (pixels per em, with padding
    // pixels round it) stays within a fixed amount of work: the rasteriser's
    // cost is its box's area times its outline's length, which a damaged glyph
    // can make take seconds. A character the font lacks is judged by glyph 0,
    // which the rasteriser draws for it.
    bool Drawable(std::uint32_t codepoint, float size, int padding = 0) const;

    // A glyph's signed distance field: one byte a pixel, onEdge on the outline,
    // rising by 128 / padding a pixel inside and falling as fast outside; the
    // box is the glyph's own padded by padding pixels on every side, its top
    // left at (xoff, yoff) from the pen (y down). False, with nothing written,
    // for a character with no outline (a space) or in fixed mode. `pixels` is
    // reused, so a caller that keeps one field allocates once.
    struct DistanceField {
        int width = 0, height = 0, xoff = 0, yoff = 0;
        std::vector<unsigned char> pixels;
        std::vector<float> toInside, toOutside, line, lineOut, breaks;  // work space
        std::vector<int> parabolas;
    };
    bool MakeDistanceField(std::uint32_t codepoint, float size, int padding, unsigned char onEdge,
                           DistanceField& out) const;

private:
    std::vector<unsigned char> data;
    std::shared_ptr<void> info;  // stbtt_fontinfo
    std::string path;
    float fixedAdvanceEm = 0.6f;
    int ascent = 0, descent = 0, lineGap = 0;  // font units
    float unitsPerEm = 1.0f;
    float asciiAdvance[128] = {};  // font units
};

namespace Fonts {
// The face for a style, loaded on first use; never null. Display is the bold
// face when the display face cannot be loaded.
const Font& Get(FontFace face);
inline const Font& Get(bool bold) { return Get(bold ? FontFace::Bold : FontFace::Regular); }
// Whether Get(Display) is the display face's own file (not the bold stand-in).
bool HasDisplayFace();
// True when both faces loaded from a real font file; else the files tried and
// why each failed. A window cannot show text without them.
bool Usable(std::string& error);
// Try these files before the system's DejaVu Sans (empty = search only);
// searchSystem false leaves only them (tests). Drops faces already loaded;
// the next Get loads again and may warn again.
void Configure(std::string regularPath, std::string boldPath, bool searchSystem = true);
// Try this file before the shipped display face (empty = the shipped one
// only); searchShipped false leaves only it (tests). Drops the display face.
void ConfigureDisplay(std::string path, bool searchShipped = true);
// Where the display face is looked for after a configured file: the game
// data's fonts/ folder, then the build tree's (a game run from its build).
std::vector<std::string> DisplayCandidates();
}  // namespace Fonts

// Walks every table the rasteriser reads (directory, cmap, metrics, glyph
// outlines and components, kerning) within the file's bytes; false with the
// first fault found. Font::Load calls it; exposed for the fuzz target.
bool ValidateFontData(const unsigned char* data, std::size_t size, std::string& why);

// UTF-8 decoding that never fails: a bad byte decodes as U+FFFD and is skipped.
std::uint32_t DecodeUtf8(std::string_view text, std::size_t& index);

}  // namespace engine
