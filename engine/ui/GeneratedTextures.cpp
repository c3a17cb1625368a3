#include "engine/ui/GeneratedTextures.h"

#include <map>

namespace engine::GeneratedTextures {

namespace {
std::map<std::string, PixelImage>& Store() {
    static std::map<std::string, PixelImage> store;
    return store;
}
}  // namespace

void Put(const std::string& name, PixelImage image) { Store()[name] = std::move(image); }

const PixelImage* Find(const std::string& name) {
    const auto it = Store().find(name);
    return it == Store().end() ? nullptr : &it->second;
}

void Clear() { Store().clear(); }

}  // namespace engine::GeneratedTextures
