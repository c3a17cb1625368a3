/*
 * Decodes an image file with stb_image and copies the pixels into the caller's ImageData, which is
 * changed only on success.
 */
#include "engine/io/ImageFile.h"

#include <stb_image.h>

namespace engine {

bool ReadImageFile(const std::string& path, ImageData& out, std::string& error) {
    int w = 0, h = 0, channels = 0;
    // The 4 makes stb_image convert grey or RGB files to RGBA.
    stbi_uc* pixels = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (!pixels) {
        const char* reason = stbi_failure_reason();
        error = path + ": " + (reason ? reason : "cannot be decoded");
        return false;
    }
    out.width = w;
    out.height = h;
    out.rgba.assign(pixels, pixels + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    stbi_image_free(pixels);
    return true;
}

}  // namespace engine
