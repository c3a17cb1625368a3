#include "engine/ui/GeneratedTextures.h"

#include <map>
#include <utility>

namespace engine::GeneratedTextures {

namespace {
struct Entry {
    PixelImage image;
    std::future<PixelImage> pending;
};
std::map<std::string, Entry>& Store() {
    static std::map<std::string, Entry> store;
    return store;
}
}  // namespace

void Put(const std::string& name, PixelImage image) { Store()[name] = Entry{std::move(image), {}}; }

void PutPending(const std::string& name, std::future<PixelImage> image) {
    Store()[name] = Entry{{}, std::move(image)};
}

const PixelImage* Find(const std::string& name) {
    const auto it = Store().find(name);
    if (it == Store().end()) return nullptr;
    Entry& e = it->second;
    if (e.pending.valid()) e.image = e.pending.get();
    return &e.image;
}

void Clear() { Store().clear(); }

}  // namespace engine::GeneratedTextures
