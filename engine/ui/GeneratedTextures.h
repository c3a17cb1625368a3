#pragma once
// Pictures made by code at run time (tile pictures rendered from meshes,
// swatches) that UI images show by name like textures from the resources
// folder: Sprite::FromTexture(name) finds a picture put here before it looks
// for a file. A picture put again under the same name replaces the old one
// for textures not yet uploaded. A picture may also be put while a worker
// still draws it: the first Find waits for it. Main thread.

#include <cstdint>
#include <future>
#include <string>
#include <vector>

namespace engine {

struct PixelImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // 4 bytes a pixel, top row first

    bool Valid() const {
        return width > 0 && height > 0 && rgba.size() == static_cast<std::size_t>(width) * height * 4;
    }
};

namespace GeneratedTextures {

void Put(const std::string& name, PixelImage image);
void PutPending(const std::string& name, std::future<PixelImage> image);
// Null when nothing of that name was put.
const PixelImage* Find(const std::string& name);
void Clear();

}  // namespace GeneratedTextures
}  // namespace engine
