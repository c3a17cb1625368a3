// UI font files: whatever the validator accepts, the rasteriser reads within
// the file (ASan catches the first byte it reads outside) and in bounded time
// for every glyph the font calls drawable.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <stb_truetype.h>

#include "engine/ui/Font.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A copy of exactly `size` bytes, so a read past the end is caught.
    std::vector<unsigned char> bytes(data, data + size);
    std::string why;
    if (!engine::ValidateFontData(bytes.data(), bytes.size(), why)) {
        if (why.empty()) std::abort();
        return 0;
    }
    engine::Font font;
    if (!font.LoadData(std::move(bytes), &why)) return 0;
    const auto* info = static_cast<const stbtt_fontinfo*>(font.Info());
    // Sized by the em, with the padding the UI atlas uses.
    const float em = 40.0f;
    const int codepoints[] = {0, 'A', 'g', '0', '%', '+', ' ', 0xE9, 0x20AC, 0xFFFD, 0x1F600};
    for (int a : codepoints) {
        int adv = 0, lsb = 0;
        stbtt_GetCodepointHMetrics(info, a, &adv, &lsb);
        for (int b : codepoints) (void)stbtt_GetCodepointKernAdvance(info, a, b);
        if (!font.Drawable(static_cast<std::uint32_t>(a), em, 4)) continue;
        engine::Font::DistanceField field;
        if (font.MakeDistanceField(static_cast<std::uint32_t>(a), em, 4, 128, field) &&
            field.pixels.size() != static_cast<std::size_t>(field.width) * static_cast<std::size_t>(field.height))
            std::abort();
    }
    return 0;
}
