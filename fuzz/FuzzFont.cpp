// UI font files: whatever the validator accepts, the rasteriser reads within
// the file (ASan catches the first byte it reads outside).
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
    stbtt_fontinfo info{};
    if (!stbtt_InitFont(&info, bytes.data(), 0)) return 0;
    const float scale = stbtt_ScaleForPixelHeight(&info, 24.0f);
    const int codepoints[] = {0, 'A', 'g', '0', '%', '+', ' ', 0xE9, 0x20AC, 0xFFFD, 0x1F600};
    for (int a : codepoints) {
        int adv = 0, lsb = 0;
        stbtt_GetCodepointHMetrics(&info, a, &adv, &lsb);
        for (int b : codepoints) (void)stbtt_GetCodepointKernAdvance(&info, a, b);
        int w = 0, h = 0, x = 0, y = 0;
        unsigned char* sdf = stbtt_GetCodepointSDF(&info, scale, a, 4, 128, 32.0f, &w, &h, &x, &y);
        stbtt_FreeSDF(sdf, nullptr);
    }
    return 0;
}
