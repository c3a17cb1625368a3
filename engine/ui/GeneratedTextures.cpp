#include "engine/ui/GeneratedTextures.h"

#include <chrono>
#include <map>
#include <utility>

#include "engine/core/BackgroundWork.h"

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
    if (e.pending.valid()) {
        // Without threads its work may still be queued for after the first
        // frame: done now, as nothing else would do it while we wait.
        if (e.pending.wait_for(std::chrono::seconds(0)) == std::future_status::timeout) RunQueuedWork();
        e.image = e.pending.get();
    }
    return &e.image;
}

void Clear() { Store().clear(); }

}  // namespace engine::GeneratedTextures
