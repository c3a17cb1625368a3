/*
 * Moves floors between three forms: JSON text on disk, pack records in floorsPacksMap, and one
 * live DesignerFloor taken from a pool. Initialize has to run before a floor can be built, since
 * CreateFloor and CreateNewFloor refuse without the obstacle creator, and LoadPacks fills the map
 * they read. Changes to the live floor reach its record only through StoreCurrentFloor, and
 * records reach the disk only through SaveChanges, so a caller stores first and saves second.
 * currentType and currentIndex tie the live floor to its record.
 */
#include "game/tools/FloorEditor.h"

#include <filesystem>
#include <system_error>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/io/FileIO.h"
#include "engine/io/Paths.h"
#include "engine/scene/Node.h"
#include "game/floors/FloorProvider.h"
#include "game/floors/PackJson.h"
#include "game/tools/DesignerFloor.h"
#include "game/util/ObjectContainer.h"

namespace game {

namespace fs = std::filesystem;

std::string FloorEditor::PackPath(LevelPackType type) {
    const char* name = type == LevelPackType::Medium ? "mediumPack.txt"
                       : type == LevelPackType::Hard ? "hardPack.txt"
                                                     : "easyPack.txt";
    return (fs::path(engine::Paths::AssetsPath()) / "resources" / name).string();
}

void FloorEditor::Initialize() {
    // A second call must not add another Builder node and provider, so the first one is kept.
    if (builder) return;
    engine::Node& node = GetNode().CreateChild("Builder");
    builder = &node.AddComponent<FloorProvider>();
    // The links are handed over once, here: a pool or theme pointer assigned to this component
    // later does not reach the builder.
    builder->patrolMoveContainer = patrolMoveContainer;
    builder->slaveMoveContainer = slaveMoveContainer;
    builder->sphereViewContainer = sphereViewContainer;
    builder->cubeViewContainer = cubeViewContainer;
    builder->spawnerContainer = spawnerContainer;
    builder->theme = colorTheme;
    builder->Init(screenConfig);
    obstacleCreator = builder->Creator();
}

void FloorEditor::LoadPacks() {
    // Loading again drops the records in memory, so changes not yet saved are lost. The live floor
    // is not touched.
    floorsPacksMap.clear();
    message.clear();
    for (LevelPackType type : floorsPaksTypes) {
        // A type listed twice is not read again once its pack is in the map.
        if (floorsPacksMap.count(type)) continue;
        const std::string path = PackPath(type);
        const auto text = engine::FileIO::Exists(path) ? engine::FileIO::ReadText(path) : std::optional<std::string>();
        // A missing or empty file counts as a pack with no floors, so a new pack can be started
        // and saved from here.
        if (!text || text->empty()) {
            FloorsPack empty;
            empty.id = type;
            floorsPacksMap.emplace(type, std::move(empty));
            continue;
        }
        PackReadResult read = PackJson::Read(*text);
        // One reported problem is enough to leave the pack out, even when the rest parsed. Each
        // failure is logged, but message keeps just the last one.
        if (!read.pack || !read.problems.empty()) {
            // Left out: saving it would drop what did not read.
            message = fmt::format("{} did not load ({}); it is not shown and never saved over", path,
                                  read.problems.empty() ? "not a pack" : FormatProblem(path, read.problems[0]));
            engine::LogError(message);
            continue;
        }
        floorsPacksMap.emplace(type, std::move(*read.pack));
    }
}

// The pointer refers to the pack's own record, so do not keep it across a delete, an update or a
// reload.
const FloorData* FloorEditor::GetFloor(LevelPackType type, int index) const {
    const auto it = floorsPacksMap.find(type);
    if (it == floorsPacksMap.end() || index < 0 || index >= it->second.FloorCount()) return nullptr;
    return (*it->second.floors)[static_cast<std::size_t>(index)].get();
}

void FloorEditor::RecycleCurrent() {
    if (!currentFloor) return;
    // Pooled like every floor: back to the pool rather than destroyed.
    currentFloor->Reset();
    if (compoundFloorContainer) compoundFloorContainer->UnUseItem(currentFloor->GetNode());
    // Cleared so that StoreCurrentFloor cannot write a pooled floor into a record. currentType
    // keeps its last value and means nothing while the index is -1.
    currentFloor = nullptr;
    currentIndex = -1;
}

void FloorEditor::ShowFloor(DesignerFloor& floor) {
    floor.GetNode().SetLocalPosition(engine::Vec3(0.0f));
    floor.SetScreenConfig(screenConfig, colorTheme);
    floor.Activate();
}

bool FloorEditor::CreateFloor(LevelPackType type, int index) {
    const FloorData* data = GetFloor(type, index);
    if (!data || !compoundFloorContainer || !obstacleCreator) return false;
    DesignerFloor* floor = compoundFloorContainer->GetEntity<DesignerFloor>(GetNode());
    if (!floor) return false;
    // The id is derived from type and index: a type of value 1 at index 3 gives -1000000 - 100003
    // = -1100003. Ids stay distinct between types while a pack has fewer than 100000 floors.
    floor->Init(type, DesignerFloorId(type, index), 1, *data);
    floor->Prepare(data->height, obstacleCreator);
    if (!data->obst.empty()) floor->PrepareObstacles(data->obst);
    if (!data->spawners.empty()) floor->PrepareSpawners(data->spawners);
    // The old floor goes back only once the new one is built, so the early returns above leave the
    // floor on show untouched.
    RecycleCurrent();
    ShowFloor(*floor);
    currentFloor = floor;
    currentType = type;
    currentIndex = index;
    return true;
}

bool FloorEditor::CreateNewFloor(LevelPackType type) {
    // Checked first: without a pack the floor on show stays.
    const auto it = floorsPacksMap.find(type);
    if (it == floorsPacksMap.end() || !compoundFloorContainer || !obstacleCreator) {
        message = fmt::format("No {} pack is loaded; no new floor", ToString(type));
        return false;
    }
    FloorData record;
    record.name = "New Floor " + ToString(type);
    record.height = 6.0f;
    it->second.AddLevel(record);
    // The new record is taken to be the last one: with 12 floors before, the count is now 13 and
    // the index 12.
    const int index = it->second.FloorCount() - 1;
    DesignerFloor* floor = compoundFloorContainer->GetEntity<DesignerFloor>(GetNode());
    if (!floor) return false;
    RecycleCurrent();
    floor->Init(type, DesignerFloorId(type, index), 1, record);
    // Must be the same height as in the record above, or the live floor and its entry would
    // disagree from the start.
    floor->Prepare(6.0f, obstacleCreator);
    ShowFloor(*floor);
    currentFloor = floor;
    currentType = type;
    currentIndex = index;
    return true;
}

// Replaces the record in memory only. It refuses when no floor is shown, or when a later load left
// the pack out or made it shorter than the index.
bool FloorEditor::StoreCurrentFloor() {
    if (!currentFloor) return false;
    const auto it = floorsPacksMap.find(currentType);
    if (it == floorsPacksMap.end() || currentIndex < 0 || currentIndex >= it->second.FloorCount()) return false;
    FloorData data = DeepCopy(currentFloor->CollectFloorData());
    // A full-width sling is the default; keep the file as designers write it.
    if (data.slingData && !data.slingData->useCustomSling) data.slingData.reset();
    // The id is the entry's: the live floor carries a designer id instead.
    data.id = (*it->second.floors)[static_cast<std::size_t>(currentIndex)]->id;
    it->second.UpdateLevel(currentIndex, std::move(data));
    return true;
}

bool FloorEditor::DeleteFloor(LevelPackType type, int index) {
    const auto it = floorsPacksMap.find(type);
    if (it == floorsPacksMap.end() || index < 0 || index >= it->second.FloorCount()) return false;
    it->second.floors->erase(it->second.floors->begin() + index);
    // With its record erased, the floor on show has nothing to be stored into, so it goes back to
    // the pool.
    if (currentType == type && currentIndex == index) RecycleCurrent();
    return true;
}

bool FloorEditor::SaveChanges(LevelPackType type) {
    const auto it = floorsPacksMap.find(type);
    if (it == floorsPacksMap.end()) {
        message = fmt::format("No {} pack is loaded; nothing saved", ToString(type));
        return false;
    }
    const std::string text = PackJson::Write(it->second, 2);  // an absent floor list is written empty
    // Stops before the backup or the pack file is touched.
    if (text.empty()) return false;
    const std::string path = PackPath(type);
    std::error_code ec;
    if (fs::exists(path, ec)) {
        // One backup is kept, so each save replaces the one before. A failed copy ends the save,
        // because the pack file must not be replaced while its previous content exists nowhere
        // else.
        fs::copy_file(path, path + ".bak", fs::copy_options::overwrite_existing, ec);
        if (ec) {
            message = fmt::format("No backup of {} could be kept ({}); nothing saved", path, ec.message());
            engine::LogError(message);
            return false;
        }
    }
    std::string error;
    if (!engine::FileIO::WriteTextAtomic(path, text, &error)) {
        message = "ERROR save floors " + ToString(type) + "\n" + error;
        engine::LogError(message);
        return false;
    }
    message = fmt::format("Saved {} ({} floors; the previous file is {}.bak)", path, it->second.FloorCount(), path);
    engine::LogInfo(message);
    return true;
}

}  // namespace game
