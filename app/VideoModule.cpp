/*
 * Turns the program's own path into candidate module paths and opens the window layer from the
 * first that loads, or calls the linked-in entry when no module is configured. The HTTP module's
 * paths are built from the same two folders but only handed to the engine, not opened here.
 */
#include "app/VideoModule.h"

#include <filesystem>
#include <utility>
#include <vector>

#include "engine/io/Http.h"

#ifdef UPSLING_VIDEO_MODULE
#include <dlfcn.h>
#endif

namespace upsling {

#ifdef UPSLING_VIDEO_MODULE
namespace {
// Beside the program (a build folder), else in the installed library folder.
std::vector<std::filesystem::path> ModuleCandidates(const std::string& exe, const char* name = UPSLING_VIDEO_MODULE) {
    const std::filesystem::path dir = std::filesystem::path(exe).parent_path();
    return {dir / name, dir / ".." / UPSLING_VIDEO_LIBDIR / name};
}
}  // namespace

void NameHttpModule(const std::string& exe) {
    std::vector<std::string> paths;
    for (const std::filesystem::path& p : ModuleCandidates(exe, UPSLING_HTTP_MODULE)) paths.push_back(p.lexically_normal().string());
    engine::SetHttpModuleCandidates(std::move(paths));
}

const VideoEntry* LoadVideo(const std::string& exe, std::string& error) {
    static const VideoEntry* entry = nullptr;
    // Only a success is remembered: after a failure, the next call searches again.
    if (entry) return entry;
    std::string tried;
    for (const std::filesystem::path& candidate : ModuleCandidates(exe)) {
        const std::string path = candidate.lexically_normal().string();
        const auto note = [&tried, &path](const std::string& why) { tried += (tried.empty() ? "" : ", ") + path + " (" + why + ")"; };
        std::error_code ec;
        if (!std::filesystem::exists(path, ec)) {
            note("missing");
            continue;
        }
        // RTLD_NOW makes an unresolved symbol fail here, where the next candidate can still be
        // tried, instead of at a later call into the module.
        void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            note(::dlerror());
            continue;
        }
        using EntryFn = const VideoEntry* (*)();
        const auto find = reinterpret_cast<EntryFn>(::dlsym(module, "upsling_video_entry"));
        if (!find) {
            note("no entry point");
            continue;
        }
        // The module is never closed, since the returned table and its function pointers live
        // inside it.
        entry = find();
        return entry;
    }
    error = "the window layer did not load: " + tried;
    return nullptr;
}
#else
// The error text stays untouched here.
const VideoEntry* LoadVideo(const std::string&, std::string&) { return upsling_video_entry(); }
void NameHttpModule(const std::string&) {}
#endif

}  // namespace upsling
