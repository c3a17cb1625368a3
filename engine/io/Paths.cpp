/*
 * Keeps the two root folders in file-local strings, and works out default locations from the
 * environment and the executable's place on disk. ResourcesPath is built from the assets root on
 * each call, so it follows a later SetAssetsPath. FindAssetsDir only returns the folder it picks
 * from AssetsCandidates; it does not store it.
 */
#include "engine/io/Paths.h"

#include <cstdlib>
#include <filesystem>

namespace engine::Paths {
namespace {
std::string persistentPath;
std::string assetsPath;
}  // namespace

void SetPersistentDataPath(std::string path) { persistentPath = std::move(path); }
void SetAssetsPath(std::string path) { assetsPath = std::move(path); }
const std::string& PersistentDataPath() { return persistentPath; }
const std::string& AssetsPath() { return assetsPath; }
std::string ResourcesPath() { return (std::filesystem::path(assetsPath) / "resources").string(); }

std::string DefaultDataDir() {
    // A variable that is set but empty counts as unset.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return (std::filesystem::path(xdg) / "upsling").string();
    const char* home = std::getenv("HOME");
    // Without HOME the folder is relative to the working directory.
    return (std::filesystem::path(home && *home ? home : ".") / ".local" / "share" / "upsling").string();
}

std::string ExecutablePath(const char* argv0) {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec && !self.empty()) return self.string();
    return argv0 ? argv0 : "";
}

std::vector<std::string> AssetsCandidates(const std::string& executablePath) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // Links and ".." are resolved first, since the parent folders are taken from the path's text.
    const fs::path exe = fs::weakly_canonical(fs::path(executablePath), ec);
    const fs::path dir = exe.parent_path();
    std::vector<std::string> out;
#ifdef UPSLING_SOURCE_ASSETS
    if (fs::exists(dir / "CMakeCache.txt", ec) || fs::exists(dir.parent_path() / "CMakeCache.txt", ec))
        out.emplace_back(UPSLING_SOURCE_ASSETS);
#endif
    // An executable at /opt/up/bin/game gives /opt/up/share/upsling.
    out.push_back((dir.parent_path() / "share" / "upsling").string());
    return out;
}

std::string FindAssetsDir(const std::string& executablePath) {
    std::error_code ec;
    for (const std::string& c : AssetsCandidates(executablePath)) {
        if (std::filesystem::is_directory(std::filesystem::path(c) / "resources", ec)) return c;
    }
    return {};
}

}  // namespace engine::Paths
