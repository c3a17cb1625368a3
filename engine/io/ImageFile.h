#pragma once
// Reading image files (PNG and the other formats stb_image knows) into RGBA
// bytes, top row first. Used to check screenshots and to load textures.

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct ImageData {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4 bytes
};

// False with a reason when the file cannot be read or decoded.
bool ReadImageFile(const std::string& path, ImageData& out, std::string& error);

}  // namespace engine
