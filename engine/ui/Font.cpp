#include "engine/ui/Font.h"

#include <fontconfig/fontconfig.h>
#include <stb_truetype.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/core/Log.h"

namespace engine {

Font::Font() = default;
Font::~Font() = default;

bool Font::Load(const std::string& file) {
    info.reset();
    data.clear();
    path.clear();
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty()) return false;
    const int offset = stbtt_GetFontOffsetForIndex(bytes.data(), 0);
    if (offset < 0) return false;
    auto fi = std::make_shared<stbtt_fontinfo>();
    data = std::move(bytes);
    if (!stbtt_InitFont(fi.get(), data.data(), offset)) {
        data.clear();
        return false;
    }
    stbtt_GetFontVMetrics(fi.get(), &ascent, &descent, &lineGap);
    // stbtt scales by pixels per em through this call; keep units per em for our own sums.
    unitsPerEm = 1.0f / stbtt_ScaleForMappingEmToPixels(fi.get(), 1.0f);
    for (int c = 0; c < 128; ++c) {
        int adv = 0, lsb = 0;
        stbtt_GetCodepointHMetrics(fi.get(), c, &adv, &lsb);
        asciiAdvance[c] = static_cast<float>(adv);
    }
    info = std::move(fi);
    path = file;
    return true;
}

void Font::SetFixed(float advanceEm) {
    info.reset();
    data.clear();
    path.clear();
    fixedAdvanceEm = advanceEm;
}

float Font::ScaleForSize(float size) const { return info ? size / unitsPerEm : size; }

float Font::Ascent(float size) const { return info ? ascent * ScaleForSize(size) : 0.8f * size; }
float Font::Descent(float size) const { return info ? descent * ScaleForSize(size) : -0.2f * size; }
float Font::LineHeight(float size) const {
    return info ? (ascent - descent + lineGap) * ScaleForSize(size) : 1.2f * size;
}

float Font::Advance(std::uint32_t codepoint, float size) const {
    if (!info) return fixedAdvanceEm * size;
    if (codepoint < 128) return asciiAdvance[codepoint] * ScaleForSize(size);
    int adv = 0, lsb = 0;
    stbtt_GetCodepointHMetrics(static_cast<const stbtt_fontinfo*>(info.get()), static_cast<int>(codepoint), &adv, &lsb);
    return static_cast<float>(adv) * ScaleForSize(size);
}

float Font::Kerning(std::uint32_t left, std::uint32_t right, float size) const {
    if (!info || left == 0) return 0.0f;
    const int k = stbtt_GetCodepointKernAdvance(static_cast<const stbtt_fontinfo*>(info.get()),
                                                static_cast<int>(left), static_cast<int>(right));
    return static_cast<float>(k) * ScaleForSize(size);
}

float Font::LineWidth(std::string_view utf8, float size) const {
    float w = 0.0f;
    std::uint32_t prev = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        const std::uint32_t cp = DecodeUtf8(utf8, i);
        w += Kerning(prev, cp, size) + Advance(cp, size);
        prev = cp;
    }
    return w;
}

std::uint32_t DecodeUtf8(std::string_view s, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = byte(i);
    int extra = 0;
    std::uint32_t cp = 0;
    if (c < 0x80) { ++i; return c; }
    if ((c & 0xE0) == 0xC0) { extra = 1; cp = c & 0x1F; }
    else if ((c & 0xF0) == 0xE0) { extra = 2; cp = c & 0x0F; }
    else if ((c & 0xF8) == 0xF0) { extra = 3; cp = c & 0x07; }
    else { ++i; return 0xFFFD; }
    if (i + static_cast<std::size_t>(extra) >= s.size()) {  // cut short
        ++i;
        return 0xFFFD;
    }
    for (int k = 1; k <= extra; ++k) {
        const unsigned char cc = byte(i + static_cast<std::size_t>(k));
        if ((cc & 0xC0) != 0x80) { ++i; return 0xFFFD; }
        cp = (cp << 6) | (cc & 0x3F);
    }
    i += static_cast<std::size_t>(extra) + 1;
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0xFFFD;
    return cp;
}

namespace {

struct FontState {
    Font faces[2];
    bool loaded[2] = {false, false};
    std::string configured[2];
    bool warned = false;
};

FontState& State() {
    static FontState s;
    return s;
}

const char* const PACKAGE_FILES[2] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                      "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"};

// fontconfig may answer with another family when DejaVu is missing; only a
// DejaVu Sans answer is taken, since layouts were made for its metrics.
std::string MatchDejaVu(bool bold) {
    std::string result;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(bold ? "DejaVu Sans:bold" : "DejaVu Sans:regular"));
    if (!pattern) return result;
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult res = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &res);
    if (match) {
        FcChar8* file = nullptr;
        FcChar8* family = nullptr;
        int weight = 0;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
            FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch &&
            FcPatternGetInteger(match, FC_WEIGHT, 0, &weight) == FcResultMatch &&
            std::string_view(reinterpret_cast<const char*>(family)) == "DejaVu Sans" &&
            (weight >= FC_WEIGHT_BOLD) == bold) {
            result = reinterpret_cast<const char*>(file);
        }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return result;
}

// Both faces in one fontconfig session, asked once per process: loading its
// configuration is slow, and FcFini hands back everything it allocated.
const std::string& FindWithFontconfig(bool bold) {
    static std::string found[2];
    static bool asked = false;
    if (!asked) {
        asked = true;
        if (FcInit()) {
            found[0] = MatchDejaVu(false);
            found[1] = MatchDejaVu(true);
            FcFini();
        }
    }
    return found[bold ? 1 : 0];
}

}  // namespace

namespace Fonts {

const Font& Get(bool bold) {
    FontState& s = State();
    const int k = bold ? 1 : 0;
    if (s.loaded[k]) return s.faces[k];
    s.loaded[k] = true;
    bool ok = false;
    if (!s.configured[k].empty()) {
        ok = s.faces[k].Load(s.configured[k]);
    } else {
        const std::string found = FindWithFontconfig(bold);
        ok = (!found.empty() && s.faces[k].Load(found)) || s.faces[k].Load(PACKAGE_FILES[k]);
    }
    if (!ok) {
        const std::string wanted = s.configured[k].empty() ? PACKAGE_FILES[k] : s.configured[k];
        if (!s.warned) LogWarning("UI font not found ({}): text is measured with a fixed advance", wanted);
        s.warned = true;
        // Bold placeholder runs a little wider, as the real face does.
        s.faces[k].SetFixed(bold ? 0.65f : 0.6f);
    }
    return s.faces[k];
}

void Configure(std::string regularPath, std::string boldPath) {
    FontState& s = State();
    s.configured[0] = std::move(regularPath);
    s.configured[1] = std::move(boldPath);
    s.loaded[0] = s.loaded[1] = false;
    s.warned = false;
    s.faces[0].SetFixed(0.6f);
    s.faces[1].SetFixed(0.65f);
}

}  // namespace Fonts

}  // namespace engine
