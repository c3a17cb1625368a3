/*
 * Turns a resource name into a file below the resources folder and reads its text. LoadText gets
 * the path from Find, which first puts the name through SafeName. A refused or unmatched name
 * gives an empty path, which LoadText returns as nothing.
 */
#include "engine/io/Resources.h"

#include <filesystem>

#include "engine/io/FileIO.h"
#include "engine/io/Paths.h"

namespace engine::Resources {
namespace {

bool SafeName(std::string_view name) {
    if (name.empty() || name.front() == '/') return false;
    // Whole path parts are compared, so "a..b" is accepted and "a/../b" is not.
    for (const auto& part : std::filesystem::path(name)) {
        if (part == ".." || part == ".") return false;
    }
    return true;
}

}  // namespace

std::string Find(std::string_view name) {
    namespace fs = std::filesystem;
    if (!SafeName(name)) return {};
    const fs::path wanted = fs::path(Paths::ResourcesPath()) / fs::path(name);
    std::error_code ec;
    const fs::path dir = wanted.parent_path();
    if (!fs::is_directory(dir, ec)) return {};
    const std::string stem = wanted.filename().string();
    // Prefer the obvious text extensions, then any file of that stem.
    for (const char* ext : {".txt", ".json", ""}) {
        // The extension is appended, not substituted, so a name with a dot such as "v1.2" looks
        // for v1.2.txt.
        fs::path candidate = dir / (stem + ext);
        if (fs::is_regular_file(candidate, ec)) return candidate.string();
    }
    // Directory order is unspecified, so if several other files share the stem, any of them may be
    // returned.
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        if (entry.is_regular_file(ec) && entry.path().stem() == stem) return entry.path().string();
    }
    return {};
}

std::optional<std::string> LoadText(std::string_view name) {
    const std::string path = Find(name);
    if (path.empty()) return std::nullopt;
    return FileIO::ReadText(path);
}

}  // namespace engine::Resources
