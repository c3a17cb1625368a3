#pragma once
// Where level packs and the editor's working copies are read and written.
//   shipped packs:      game resources ("easyPack" = <assets>/resources/easyPack.txt)
//   development packs:  read  Assets/Resources/Floors/<name>.json  (relative to the working folder)
//                       write <application data folder>/Resources/Floors/<name>.json
//   working copies:     <persistent data folder>/<fileName>
// Main thread. Nothing here throws; failures are logged and answered with
// nothing / false.
//
// Names come from the editor, the command line or data files, so every name
// is checked before it becomes a path: an empty name, an absolute path or a
// ".." part is refused, which keeps every read and write inside its folder.

#include <optional>
#include <string>
#include <vector>

#include "game/floors/LevelData.h"

namespace game {

struct PackProblem;

class FileHelper {
public:
    // The text of the game resource of that name, or nothing.
    static std::optional<std::string> LoadTextAssetResource(const std::string& name);

    // A shipped pack by file name ("easyPack.txt"): the resource named without
    // the last four characters, parsed. Problems inside a readable pack go to
    // `problems` when given (the picker holds the pack to the pack rules),
    // else are logged as warnings; no resource, or text that is not a pack,
    // logs "FAILED TO FIND PACK <fileName>" and gives nothing.
    static std::optional<FloorsPack> LoadPack(const std::string& fileName,
                                              std::vector<PackProblem>* problems = nullptr);

    // The text of Assets/Resources/Floors/<name>.json, or nothing.
    static std::optional<std::string> LoadFloorsFromFile(const std::string& name);
    // The development pack of a type, named after it ("Easy"): a missing or
    // empty file gives an empty pack of that type; a file that is not a pack
    // is logged and gives nothing.
    static std::optional<FloorsPack> LoadFloorsPack(LevelPackType type, std::vector<PackProblem>* problems = nullptr);
    // Writes <application data folder>/Resources/Floors/<name>.json; nothing
    // when either argument is empty. Failures log "ERROR save floors <name>\n<why>".
    static void SaveFloors(const std::string& name, const std::string& json);

    // <persistent data folder>/<fileName>, or nothing when it does not exist.
    static std::optional<std::string> LoadTextFromFile(const std::string& fileName);
    // Replaces <persistent data folder>/<fileName>; false (and logged) on failure.
    static bool SaveTextToFile(const std::string& fileName, const std::string& text);

    // True for a relative name that stays inside its folder.
    static bool IsSafeName(const std::string& name);

    static std::string FloorsReadPath(const std::string& name);
    static std::string FloorsWritePath(const std::string& name);
};

}  // namespace game
