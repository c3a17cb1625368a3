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
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return (std::filesystem::path(xdg) / "upsling").string();
    const char* home = std::getenv("HOME");
    return (std::filesystem::path(home && *home ? home : ".") / ".local" / "share" / "upsling").string();
}

std::string FindAssetsDir(const std::string& executablePath) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path exe = fs::weakly_canonical(fs::path(executablePath), ec);
    // Walk up from the executable: build/app/upsling finds <root>/assets.
    for (fs::path dir = exe.parent_path(); !dir.empty(); dir = dir.parent_path()) {
        if (fs::is_directory(dir / "assets" / "resources", ec)) return (dir / "assets").string();
        if (dir == dir.parent_path()) break;
    }
#ifdef UPSLING_SOURCE_ASSETS
    return UPSLING_SOURCE_ASSETS;
#else
    return "assets";
#endif
}

}  // namespace engine::Paths
