/*
 * Turns names into paths and moves level packs and text between files, resources and memory. Packs
 * go through PackJson, which yields a pack, possibly with problems, or no pack at all; the first
 * case is returned with its problems passed on or logged, the second is an error. Folder reads and
 * writes by a caller's name pass IsSafeName before the path is built.
 */
#include "game/floors/FileHelper.h"

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/io/FileIO.h"
#include "engine/io/Paths.h"
#include "engine/io/Resources.h"
#include "game/floors/PackJson.h"

namespace game {
namespace {

namespace fs = std::filesystem;

std::string InPersistentFolder(const std::string& fileName) {
    // Joining with an absolute name would discard the folder, so callers must have checked the
    // name first.
    return (fs::path(engine::Paths::PersistentDataPath()) / fileName).string();
}

}  // namespace

bool FileHelper::IsSafeName(const std::string& name) {
    // A null character could cut the path short at the system call, so the file opened would
    // differ from the name checked.
    if (name.empty() || name.find('\0') != std::string::npos) return false;
    const fs::path path(name);
    // The root name test also catches a Windows name such as "C:pack", which is not absolute yet
    // leaves the folder.
    if (path.is_absolute() || path.has_root_name() || path.has_root_directory()) return false;
    for (const auto& part : path) {
        // Whole parts are compared: "a/../b" is refused even though it ends up inside, while
        // "a..b" is accepted.
        if (part == "..") return false;
    }
    return true;
}

std::string FileHelper::FloorsReadPath(const std::string& name) {
    return (fs::path("Assets") / "Resources" / "Floors" / (name + ".json")).string();
}

std::string FileHelper::FloorsWritePath(const std::string& name) {
    return (fs::path(engine::Paths::AssetsPath()) / "Resources" / "Floors" / (name + ".json")).string();
}

std::optional<std::string> FileHelper::LoadTextAssetResource(const std::string& name) {
    return engine::Resources::LoadText(name);
}

std::optional<FloorsPack> FileHelper::LoadPack(const std::string& fileName, std::vector<PackProblem>* problems) {
    // "easyPack.txt" has 12 characters, so the first 8 remain. A name of four characters or fewer
    // leaves nothing to look up and ends as a missing pack.
    const std::string resource = fileName.size() > 4 ? fileName.substr(0, fileName.size() - 4) : std::string();
    std::optional<std::string> text;
    if (!resource.empty()) text = LoadTextAssetResource(resource);
    if (!text) {
        engine::LogError("FAILED TO FIND PACK " + fileName);
        return std::nullopt;
    }
    PackReadResult read = PackJson::Read(*text);
    if (!read.pack) {
        // With no pack to return, the problems go to the log as errors even when the caller passed
        // a list, which stays untouched.
        for (const auto& p : read.problems) engine::LogError(FormatProblem(fileName, p));
        engine::LogError("FAILED TO FIND PACK " + fileName);
        return std::nullopt;
    }
    // The caller's list is replaced, not added to, so earlier entries are lost.
    if (problems) *problems = std::move(read.problems);
    else
        for (const auto& p : read.problems) engine::LogWarning(FormatProblem(fileName, p));
    // A member of a local is not moved implicitly on return; the explicit move avoids copying the
    // whole pack.
    return std::move(read.pack);
}

std::optional<std::string> FileHelper::LoadFloorsFromFile(const std::string& name) {
    if (!IsSafeName(name)) return std::nullopt;
    const std::string path = FloorsReadPath(name);
    if (!engine::FileIO::Exists(path)) return std::nullopt;
    return engine::FileIO::ReadText(path);
}

std::optional<FloorsPack> FileHelper::LoadFloorsPack(LevelPackType type, std::vector<PackProblem>* problems) {
    const std::string name = ToString(type);
    const std::optional<std::string> text = LoadFloorsFromFile(name);
    if (!text || text->empty()) {
        // The type is set by hand because there is no text to read it from.
        FloorsPack empty;
        empty.id = type;
        return empty;
    }
    const std::string file = FloorsReadPath(name);
    PackReadResult read = PackJson::Read(*text);
    if (!read.pack) {
        for (const auto& p : read.problems) engine::LogError(FormatProblem(file, p));
        return std::nullopt;
    }
    if (problems) *problems = std::move(read.problems);
    else
        for (const auto& p : read.problems) engine::LogWarning(FormatProblem(file, p));
    return std::move(read.pack);
}

void FileHelper::SaveFloors(const std::string& name, const std::string& json) {
    // Empty arguments return silently before the name check, so an existing file is not
    // overwritten with nothing.
    if (name.empty() || json.empty()) return;
    if (!IsSafeName(name)) {
        engine::LogError("ERROR save floors " + name + "\n" + "the name must stay inside the floors folder");
        return;
    }
    std::string error;
    if (!engine::FileIO::WriteTextAtomic(FloorsWritePath(name), json, &error))
        engine::LogError("ERROR save floors " + name + "\n" + error);
}

std::optional<std::string> FileHelper::LoadTextFromFile(const std::string& fileName) {
    // A refused name and a missing file give the same answer, and neither is logged here.
    if (!IsSafeName(fileName)) return std::nullopt;
    const std::string path = InPersistentFolder(fileName);
    if (!engine::FileIO::Exists(path)) return std::nullopt;
    return engine::FileIO::ReadText(path);
}

bool FileHelper::SaveTextToFile(const std::string& fileName, const std::string& text) {
    if (!IsSafeName(fileName)) {
        engine::LogError("ERROR save text " + fileName + "\n" + "the name must stay inside the data folder");
        return false;
    }
    std::string error;
    // Empty text is written like any other, unlike in SaveFloors.
    if (!engine::FileIO::WriteTextAtomic(InPersistentFolder(fileName), text, &error)) {
        engine::LogError("ERROR save text " + fileName + "\n" + error);
        return false;
    }
    return true;
}

}  // namespace game
