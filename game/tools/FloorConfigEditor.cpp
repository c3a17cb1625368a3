/*
 * Runs the in-game pack editor: it loads a working copy of one of three level packs, changes the
 * obstacles and spawners of the floor being played, and writes that floor back to the pack on
 * request. Field edits go through EditObstacle, which takes a snapshot with CollectLive, alters it
 * and rebuilds the floor with ApplyContent, while the undo and redo stacks hold such snapshots.
 * Pack operations read the floor more strictly with ExtractData, then check it, save the file and
 * hand the pack to the provider in that order. History belongs to one floor, so an edit first
 * calls ForgetHistoryIfFloorChanged. A playtest runs as a child process on a one-floor pack, and
 * PollPlaytest has to be called repeatedly to pick up its result.
 */
#include "game/tools/FloorConfigEditor.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>

#include <fmt/format.h>
#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/io/FileIO.h"
#include "engine/io/Paths.h"
#include "engine/scene/Node.h"
#include "engine/ui/Text.h"
#include "game/core/FloorManager.h"
#include "game/floors/CompoundFloor.h"
#include "game/floors/FileHelper.h"
#include "game/floors/FloorProvider.h"
#include "game/floors/Obstacle.h"
#include "game/floors/ObstacleMove.h"
#include "game/floors/ObstacleSpawner.h"
#include "game/floors/ObstacleView.h"
#include "game/floors/PackJson.h"
#include "game/core/GameScreen.h"
#include "game/tools/PackValidator.h"

// POSIX leaves the declaration of this variable to the program; StartPlaytest passes it on so that
// the child inherits the environment.
extern char** environ;

namespace game {

namespace {
constexpr const char* NOT_INJECTED = "Error. Pack not injected.";
constexpr const char* PLAYTEST_PACK = "editor-playtest.txt";
constexpr const char* PLAYTEST_OUT = "editor-playtest.json";

const char* ShapeName(ObstacleShape shape) { return shape == ObstacleShape::Cube ? "cube" : "sphere"; }
}  // namespace

// The test for a positive pid matters, because kill treats 0 and -1 as a group of processes or
// every process it may signal. The waitpid call blocks until the child has ended and reaps it, so
// no zombie is left behind.
FloorConfigEditor::~FloorConfigEditor() {
    // A playtest still running belongs to nobody once the editor goes.
    if (playtestPid > 0) {
        kill(playtestPid, SIGTERM);
        int status = 0;
        waitpid(playtestPid, &status, 0);
    }
}

// The node is switched off before the wiring check, so an editor with missing references stays
// inactive too. An empty pack is not injected here, whereas Reinject passes one on after an edit.
void FloorConfigEditor::OnCreate() {
    GetNode().SetActive(false);
    if (!floorProvider || !floorManager) {
        engine::LogError("FloorConfigEditor: floorProvider and floorManager must be wired by the editing scene");
        return;
    }
    floorProvider->GenerateEmptyFloor(GenerateEmptyFloor);
    floorProvider->SetRandizeParams(FloorHeight);
    packData = LoadPack(packId);
    if (InjectPack && packData.FloorCount() > 0) floorProvider->InjectPack(packData);
    UpdateLabel();
}

// Opens the working copy for a slot, with the id clamped to 0..2, so 7 opens the hard pack.
// packLoaded stays false until the text has parsed or no pack was found at all; CheckPackUsable
// reads it to keep a failed load from being overwritten by a save.
FloorsPack FloorConfigEditor::LoadPack(int id) {
    const int clamped = std::clamp(id, 0, 2);
    const char* names[] = {easyPackName, mediumPackName, hardPackName};
    currentPackName = names[clamped];
    FloorsPack empty;
    empty.id = static_cast<LevelPackType>(clamped);
    packLoaded = false;
    loadError.clear();

    std::optional<std::string> text = FileHelper::LoadTextFromFile(currentPackName);
    if (!text) {
        // First use: the working copy starts as the shipped pack.
        const std::string resource = currentPackName.substr(0, currentPackName.size() - 4);
        // The resource name is the file name without its last four characters, so the pack names
        // need an extension of that length, dot included.
        text = FileHelper::LoadTextAssetResource(resource);
        if (!text) {
            engine::LogWarning("No working copy {} and no shipped pack {}; starting an empty pack", currentPackName,
                               resource);
            // Having neither a working copy nor a shipped pack is a valid start: the flag is set
            // so that the first save may create the file.
            packLoaded = true;
            return empty;
        }
        // Without a writable working copy no later save could succeed, so this returns with
        // packLoaded false and editing the pack is refused from the start.
        if (!FileHelper::SaveTextToFile(currentPackName, *text)) {
            loadError = fmt::format("the working copy {} cannot be created in {}", currentPackName,
                                    engine::Paths::PersistentDataPath());
            return empty;
        }
        engine::LogInfo("Working copy {} seeded from the shipped pack", currentPackName);
    }
    const PackReadResult read = PackJson::Read(*text);
    // A pack may come back together with problems, which means that part of it was skipped, so
    // either condition counts as a failed load. With three problems the message quotes the first
    // and adds "and 2 more".
    if (!read.pack || !read.problems.empty()) {
        // Saving what did load would drop the rest: the file stays as it is.
        const std::string first = read.problems.empty() ? "not a pack" : FormatProblem(currentPackName, read.problems[0]);
        loadError = fmt::format("{} did not load ({}{}); fix or remove the file - nothing is saved over it",
                                currentPackName, first,
                                read.problems.size() > 1 ? fmt::format(", and {} more", read.problems.size() - 1) : "");
        engine::LogError(loadError);
        message = loadError;
        return empty;
    }
    packLoaded = true;
    FloorsPack pack = *read.pack;
    // The slot decides the id, whatever the file itself says, so a pack copied from another
    // difficulty still counts as the one opened here.
    pack.id = static_cast<LevelPackType>(clamped);
    return pack;
}

void FloorConfigEditor::UpdateLabel() {
    statusLine = "packId: " + ToString(packData.id) + " index: " + std::to_string(levelIndex) +
                 " c: " + std::to_string(packData.FloorCount());
    if (statusLabel) statusLabel->text = statusLine;
}

// Shows the text in the panel and logs it; code that sets message directly leaves the logging to
// itself or does without.
void FloorConfigEditor::Say(std::string text) {
    message = std::move(text);
    engine::LogInfo(message);
}

// Gate for the editing commands. packOperation changes just the log level, error for pack commands
// and info for floor edits; the message and the refusal are the same.
bool FloorConfigEditor::CheckInjected(bool packOperation) {
    if (InjectPack) return true;
    if (packOperation) engine::LogError(NOT_INJECTED);
    else engine::LogInfo(NOT_INJECTED);
    message = NOT_INJECTED;
    return false;
}

bool FloorConfigEditor::CheckPackUsable() {
    if (packLoaded) return true;
    message = loadError.empty() ? currentPackName + " did not load; nothing is saved over it" : loadError;
    return false;
}

// Looks the floor up afresh on each call, so callers should not keep the pointer across a floor
// change. The result is null without a manager, without a current floor, or when the floor is not
// a compound one.
CompoundFloor* FloorConfigEditor::ActiveFloor() const {
    if (!floorManager) return nullptr;
    Floor* current = floorManager->Current();
    if (!current) return nullptr;
    const LevelPackType type = current->CurrentPackType();
    // The tutorial and transition floors carry the floor count as their id: never pack entries.
    if (type == LevelPackType::Tutorial || type == LevelPackType::Transit) return nullptr;
    return dynamic_cast<CompoundFloor*>(current);
}

// Uses the live floor's id as its index in the pack and returns -1 once it has told the user why
// that cannot work. With 5 floors, id 4 is accepted, while 5 is past the end and a negative id
// marks a floor that did not come from the pack.
int FloorConfigEditor::ActivePackIndex(const char* action) {
    CompoundFloor* floor = ActiveFloor();
    if (!floor) {
        Say(fmt::format("{}: the active floor is not an editable floor", action));
        return -1;
    }
    const int index = floor->GetId();
    if (index < 0) {
        Say(fmt::format("{}: the active floor is not from the pack (use Add to pack)", action));
        return -1;
    }
    if (index >= packData.FloorCount()) {
        Say(fmt::format("{}: index {} is past the end of the pack ({} floors); nothing changed", action, index,
                        packData.FloorCount()));
        return -1;
    }
    return index;
}

// Strict snapshot for writing to the pack or playtesting. One obstacle or spawner that cannot be
// recorded fails the whole floor, with the reason in message, because leaving it out would
// silently change the level. CollectLive is the lenient counterpart for history.
std::optional<FloorData> FloorConfigEditor::ExtractData() {
    CompoundFloor* floor = ActiveFloor();
    if (!floor) {
        message = "The active floor is not an editable floor";
        return std::nullopt;
    }
    FloorData data;
    data.height = floor->Height();
    // Name and a custom sling are the floor's too; writing back without them would lose them.
    data.name = floor->FloorName();
    const auto& sling = floor->CurrentFloorData().slingData;
    if (sling && sling->useCustomSling) data.slingData = std::make_shared<SlingData>(*sling);
    const auto& obstacles = floor->Obstacles();
    for (std::size_t i = 0; i < obstacles.size(); ++i) {
        const Obstacle& obstacle = *obstacles[i];
        ObstacleData record;
        if (obstacle.mover) record.moveType = obstacle.mover->Type();
        // The path is taken from a Patrol mover and no other, so an obstacle that walks step by
        // step reaches the IsEmpty test without one and gets its own explanation below.
        if (obstacle.mover && obstacle.mover->Type() == MoveType::Patrol) record.patrolData = obstacle.mover->mData;
        if (obstacle.view) record.view = std::make_shared<ShapeData>(obstacle.view->GetShapeData());
        if (IsEmpty(record)) {
            const char* shape = obstacle.view ? ShapeName(obstacle.view->Shape()) : "obstacle";
            if (obstacle.mover && obstacle.mover->Type() == MoveType::SlaveStepMove) {
                message = fmt::format(
                    "Obstacle {} ({}) walks step by step: its path is not kept in the record, so this floor "
                    "cannot be written back from the live floor",
                    i, shape);
            } else if (!record.view) {
                message = fmt::format("Obstacle {} has no view", i);
            } else {
                message = fmt::format("Obstacle {} ({}) has a path of fewer than 2 waypoints", i, shape);
            }
            return std::nullopt;
        }
        // Until here the record shares its path with the live mover; the deep copy detaches it, so
        // later edits on the floor cannot reach into the pack.
        data.obst.push_back(DeepCopy(record));
    }
    const auto& spawners = floor->Spawners();
    for (std::size_t i = 0; i < spawners.size(); ++i) {
        const SpawnerData* record = spawners[i]->GetData();
        if (!record || IsEmpty(*record)) {
            message = fmt::format("Spawner {} has no usable data (a view, a spacing of at least 0.01 and 2 waypoints "
                                  "are needed)",
                                  i);
            return std::nullopt;
        }
        data.spawners.push_back(DeepCopy(*record));
    }
    // Compares the magnitude, so a height of 0.005 or -0.005 is refused while -5 passes this test.
    if (std::fabs(data.height) < 0.01f) {
        message = "The active floor has no height";
        return std::nullopt;
    }
    return data;
}

// Lenient snapshot for history and field edits: it keeps the path of any mover type and does not
// reject incomplete records. Each obstacle gives exactly one record in the same order, so an index
// into the live list is also valid in the snapshot's obst; EditObstacle and BeginDrag depend on
// that. The custom sling is left out, as ApplyContent does not restore it.
std::optional<FloorData> FloorConfigEditor::CollectLive() const {
    CompoundFloor* floor = ActiveFloor();
    if (!floor) return std::nullopt;
    FloorData data;
    data.height = floor->Height();
    data.name = floor->FloorName();
    for (const Obstacle* obstacle : floor->Obstacles()) {
        ObstacleData record;
        if (obstacle->mover) {
            record.moveType = obstacle->mover->Type();
            record.patrolData = obstacle->mover->mData;
        }
        if (obstacle->view) record.view = std::make_shared<ShapeData>(obstacle->view->GetShapeData());
        data.obst.push_back(DeepCopy(record));
    }
    for (const ObstacleSpawner* spawner : floor->Spawners()) {
        if (spawner->IsInited()) data.spawners.push_back(DeepCopy(spawner->data));
    }
    return data;
}

// Wraps the floor in a pack of its own with the same id, so the checker sees this floor alone and
// faults elsewhere in the pack do not block the write. The list in problems is replaced on every
// call, so it empties again once a floor passes.
bool FloorConfigEditor::PassesPackRules(const FloorData& floor) {
    FloorsPack one;
    one.id = packData.id;
    one.AddLevel(floor);
    const PackValidator::FileReport report =
        PackValidator::CheckPack(currentPackName, one, {}, FloorProvider::TRANSIT_FLOOR_HEIGHT);
    problems = report.problems;
    if (problems.empty()) return true;
    message = fmt::format("The floor breaks {} pack {}; not written", problems.size(),
                          problems.size() == 1 ? "rule" : "rules");
    engine::LogWarning(message);
    for (const std::string& line : problems) engine::LogWarning(line);
    return false;
}

// Writes the whole pack, not just the floor that changed. The usability check is repeated here
// because UpdateSave comes in without having made it.
bool FloorConfigEditor::Save() {
    if (!CheckPackUsable()) return false;
    if (!FileHelper::SaveTextToFile(currentPackName, PackJson::Write(packData, 2))) {
        message = fmt::format("{} could not be written (see the log)", currentPackName);
        return false;
    }
    return true;
}

void FloorConfigEditor::Reinject() {
    // The provider keeps its own copy: floors built from now on show the change
    // (an emptied pack makes it fall back to the picker rather than to deleted floors).
    if (InjectPack && floorProvider) floorProvider->InjectPack(packData);
}

// Moves just the number shown in the label; no floor is loaded. UpdateLevel and DeleteLevel take
// their index from the active floor instead.
void FloorConfigEditor::LoadNextLevel() {
    ++levelIndex;
    UpdateLabel();
}

void FloorConfigEditor::LoadPreviousLevel() {
    --levelIndex;
    UpdateLabel();
}

void FloorConfigEditor::UpdateSave() {
    if (!CheckInjected(true)) return;
    if (Save()) Say("Saved " + currentPackName);
}

// The order is shared by the add and remove commands: first drop history that belongs to another
// floor, then push the state before the change, then change the floor. Pushing first would let the
// history reset throw the new snapshot away.
void FloorConfigEditor::AddOShoot() {
    if (!CheckInjected(false) || !floorProvider) return;
    CompoundFloor* floor = ActiveFloor();
    if (!floor) return;
    ForgetHistoryIfFloorChanged();
    if (auto before = CollectLive()) PushUndo(std::move(*before));
    floor->EditorAddSpawner(floorProvider->RandomizeSpawnerData());
}

// The empty case returns before the history is touched, since a click that removes nothing should
// neither add an undo step nor clear the redo stack.
void FloorConfigEditor::RemoveShoot() {
    if (!CheckInjected(false)) return;
    CompoundFloor* floor = ActiveFloor();
    if (!floor || floor->Spawners().empty()) return;
    ForgetHistoryIfFloorChanged();
    if (auto before = CollectLive()) PushUndo(std::move(*before));
    floor->EditorRemoveSpawner();
}

void FloorConfigEditor::AddObstacleClick(int shape) {
    if (!CheckInjected(false) || !floorProvider) return;
    CompoundFloor* floor = ActiveFloor();
    if (!floor) return;
    ForgetHistoryIfFloorChanged();
    if (auto before = CollectLive()) PushUndo(std::move(*before));
    floor->EditorAddObstacle(floorProvider->GetRandomObstacle(static_cast<ObstacleShape>(shape)));
}

void FloorConfigEditor::RemoveObstacleClick(int shape) {
    if (!CheckInjected(false)) return;
    CompoundFloor* floor = ActiveFloor();
    if (!floor) return;
    const auto& obstacles = floor->Obstacles();
    // Looks for a match first, so that a click with no obstacle of this shape leaves undo and redo
    // as they were.
    const bool any = std::any_of(obstacles.begin(), obstacles.end(), [&](const Obstacle* o) {
        return o->view && static_cast<int>(o->view->Shape()) == shape;
    });
    if (!any) return;
    ForgetHistoryIfFloorChanged();
    if (auto before = CollectLive()) PushUndo(std::move(*before));
    floor->EditorRemoveObstacleWithShape(static_cast<ObstacleShape>(shape));
    // Removal goes by shape rather than by index, so the selected index could now point at a
    // different obstacle.
    selectedObstacle = -1;
}

// Reads the pack from disk again, which discards changes in memory that were not saved. The
// history and the selection go too, because they describe floors of the run that is ending.
void FloorConfigEditor::OnRestartClick() {
    // The editing scene again: the working copy re-read, a new run.
    packData = LoadPack(packId);
    if (InjectPack && floorProvider && packData.FloorCount() > 0) floorProvider->InjectPack(packData);
    undoStack.clear();
    redoStack.clear();
    selectedObstacle = -1;
    if (game) game->StartNew(true);
    UpdateLabel();
}

void FloorConfigEditor::OnResetTimingClick() {
    if (floorManager) floorManager->EditorRestartMove();
}

// Replaces the active floor's entry in the pack. Each check returns before packData is touched,
// and Reinject follows a successful save, so the provider is not given a pack that failed to reach
// the disk.
void FloorConfigEditor::UpdateLevel() {
    if (!CheckInjected(true) || !CheckPackUsable()) return;
    const int index = ActivePackIndex("Update");
    if (index < 0) return;
    std::optional<FloorData> data = ExtractData();
    if (!data) return;
    if (!PassesPackRules(*data)) return;
    data->id = (*packData.floors)[static_cast<std::size_t>(index)]->id;  // stored, not the live floor's
    packData.UpdateLevel(index, std::move(*data));
    if (!Save()) return;
    Reinject();
    Say("Update index " + std::to_string(index));
}

void FloorConfigEditor::DeleteLevel() {
    if (!CheckInjected(true) || !CheckPackUsable()) return;
    const int id = ActivePackIndex("Delete");
    if (id < 0) return;
    // Erasing moves the later floors down by one: after deleting index 2 of 5, the old 3 and 4
    // become 2 and 3. The floor manager is told the removed id because live floors use their id as
    // a pack index.
    packData.floors->erase(packData.floors->begin() + id);
    if (floorManager) floorManager->EditorDeletedId(id);
    if (!Save()) return;
    Reinject();
    UpdateLabel();
    Say("Deleted from pack. index " + std::to_string(id));
}

void FloorConfigEditor::AddToPackClick(int /*pId*/) {
    if (!CheckInjected(true) || !CheckPackUsable()) return;
    std::optional<FloorData> data = ExtractData();
    if (!data) return;
    if (!PassesPackRules(*data)) return;
    packData.AddLevel(std::move(*data));
    // The live floor takes the index of its new entry, so a later Update or Delete finds it: added
    // to a pack of 5, it gets id 5. Without this it would keep its earlier id and those commands
    // would miss the new entry.
    if (CompoundFloor* floor = ActiveFloor()) floor->UpdateFloorId(packData.FloorCount() - 1);
    if (!Save()) return;
    Reinject();
    UpdateLabel();
    Say("Added new level");
}

// The provider is called in both cases; -1 stands for no loop and is also used when there is no
// current floor.
void FloorConfigEditor::LoopLevel(bool loop) {
    Floor* current = floorManager ? floorManager->Current() : nullptr;
    loopFloorId = loop && current ? current->GetId() : -1;
    if (floorProvider) floorProvider->SetLoopFloor(loopFloorId);
}

// Calls that come before canMoveAt are dropped rather than queued, so quick repeated presses
// advance one floor per cooldown.
void FloorConfigEditor::MoveToNextFloor() {
    if (engine::Time::time < canMoveAt) return;
    canMoveAt = engine::Time::time + MOVE_COOLDOWN;
    if (floorManager) floorManager->EditorMoveNext();
}

// ---- field edits and history ----

FloorConfigEditor::FloorKey FloorConfigEditor::ActiveKey() const {
    // The pointer alone would not tell floors apart if the same object were used again for another
    // level or run, so the level and the session count are part of the key.
    const CompoundFloor* floor = ActiveFloor();
    return FloorKey{floor, floor ? floor->Level() : 0, game ? game->sessionCount : 0};
}

// Remembers which floor the selection was made on, so that the history reset before the first edit
// can tell a fresh selection from a stale one.
void FloorConfigEditor::SelectObstacle(int obstacle) {
    selectedObstacle = obstacle;
    selectionFloor = ActiveKey();
}

// Runs at the start of every edit, undo and redo. Snapshots hold a whole floor's content, so
// applying one from an earlier floor would replace this floor's obstacles with the other's.
void FloorConfigEditor::ForgetHistoryIfFloorChanged() {
    const FloorKey key = ActiveKey();
    if (key == historyFloor) return;
    historyFloor = key;
    undoStack.clear();
    redoStack.clear();
    drag.reset();
    // A selection made on this floor before its first edit is this floor's.
    if (!(selectionFloor == key)) selectedObstacle = -1;
}

// Takes the state before a change. Beyond UNDO_DEPTH the oldest snapshot is dropped, and redo is
// cleared because its states no longer follow from the current one.
void FloorConfigEditor::PushUndo(FloorData snapshot) {
    undoStack.push_back(std::move(snapshot));
    if (undoStack.size() > UNDO_DEPTH) undoStack.erase(undoStack.begin());
    redoStack.clear();
}

// Rebuilds the floor from a snapshot by taking everything off and adding it again in record order,
// so indices stay valid but pointers to the old obstacles and spawners must not be kept. Height
// and name are not applied.
void FloorConfigEditor::ApplyContent(const FloorData& content) {
    CompoundFloor* floor = ActiveFloor();
    if (!floor) return;
    // Asks for the shape of the last obstacle, so there is one to match on every pass, whichever
    // obstacle of that shape the floor picks.
    while (!floor->Obstacles().empty()) {
        const Obstacle* last = floor->Obstacles().back();
        if (!last->view) break;  // cannot be taken off by shape; nothing else builds these
        floor->EditorRemoveObstacleWithShape(last->view->Shape());
    }
    while (!floor->Spawners().empty()) floor->EditorRemoveSpawner();
    // Fresh copies: the live movers must not share a path with the history or the pack.
    for (const ObstacleData& o : content.obst) floor->EditorAddObstacle(DeepCopy(o));
    for (const SpawnerData& s : content.spawners) floor->EditorAddSpawner(DeepCopy(s));
    // The content may have fewer obstacles than before: with 3 left, a selection of 3 is out of
    // range and is cleared, while 2 stays.
    if (selectedObstacle >= static_cast<int>(floor->Obstacles().size())) selectedObstacle = -1;
}

// Trades the live state for the newest undo snapshot. With history A, B and C live, one call
// leaves A on undo, B live and C on redo. The live state is collected before anything is popped,
// so a failure there leaves both stacks intact.
bool FloorConfigEditor::Undo() {
    ForgetHistoryIfFloorChanged();
    if (undoStack.empty()) return false;
    std::optional<FloorData> now = CollectLive();
    if (!now) return false;
    redoStack.push_back(std::move(*now));
    FloorData previous = std::move(undoStack.back());
    undoStack.pop_back();
    ApplyContent(previous);
    return true;
}

bool FloorConfigEditor::Redo() {
    ForgetHistoryIfFloorChanged();
    if (redoStack.empty()) return false;
    std::optional<FloorData> now = CollectLive();
    if (!now) return false;
    // Pushed directly, because PushUndo would clear the redo stack and lose the steps still
    // waiting in it.
    undoStack.push_back(std::move(*now));
    FloorData next = std::move(redoStack.back());
    redoStack.pop_back();
    ApplyContent(next);
    return true;
}

// Common route for the field setters. The change runs on a snapshot, never on the live floor, and
// may count on patrolData and view being set. If it returns false, neither the floor nor the
// history is altered.
bool FloorConfigEditor::EditObstacle(int obstacle, const std::function<bool(ObstacleData&)>& change) {
    if (!CheckInjected(false)) return false;
    ForgetHistoryIfFloorChanged();
    std::optional<FloorData> content = CollectLive();
    if (!content || obstacle < 0 || obstacle >= static_cast<int>(content->obst.size())) return false;
    // Paths and views are held through shared pointers, so a plain copy would change along with
    // the target and undo would restore the edited values.
    FloorData before = DeepCopy(*content);
    ObstacleData& target = content->obst[static_cast<std::size_t>(obstacle)];
    if (!target.patrolData) target.patrolData = std::make_shared<MoveStepData>();
    if (!target.view) target.view = std::make_shared<ShapeData>();
    if (!change(target)) return false;
    // While a group is open, just its first successful edit adds an undo step, so a slider dragged
    // through twenty values is undone in one go.
    if (!groupOpen || !groupPushed) PushUndo(std::move(before));
    groupPushed = true;
    ApplyContent(*content);
    return true;
}

namespace {
// Speeds and curves are per segment; a short list is first filled out with
// what the mover would use, so one edit does not change the other segments.
template <typename T>
void FillTo(std::vector<T>& list, std::size_t count, T fallback) {
    // A list that has entries is extended with its first one, and the fallback serves an empty
    // list. Speeds {3} on three waypoints become {3, 3, 3}, so setting segment 1 to 5 gives {3, 5,
    // 3}.
    const T value = list.empty() ? fallback : list[0];
    while (list.size() < count) list.push_back(value);
}
}  // namespace

// The position is local to the floor. The waypoint index is checked inside the change, where the
// path's length is known, and a bad one leaves the floor as it was.
bool FloorConfigEditor::SetWaypoint(int obstacle, int waypoint, engine::Vec2 position) {
    if (!std::isfinite(position.x) || !std::isfinite(position.y)) return false;
    return EditObstacle(obstacle, [&](ObstacleData& o) {
        if (waypoint < 0 || waypoint >= static_cast<int>(o.patrolData->wp.size())) return false;
        o.patrolData->wp[static_cast<std::size_t>(waypoint)] = position;
        return true;
    });
}

// Rejects zero, negative and non-finite speeds before any snapshot is taken. There are as many
// segments as waypoints, so a path of 3 accepts segments 0 to 2.
bool FloorConfigEditor::SetSpeed(int obstacle, int segment, float speed) {
    if (!std::isfinite(speed) || speed <= 0.0f) return false;
    return EditObstacle(obstacle, [&](ObstacleData& o) {
        const std::size_t count = o.patrolData->wp.size();
        if (segment < 0 || static_cast<std::size_t>(segment) >= count) return false;
        FillTo(o.patrolData->vel, count, 1.0f);
        o.patrolData->vel[static_cast<std::size_t>(segment)] = speed;
        return true;
    });
}

bool FloorConfigEditor::SetEase(int obstacle, int segment, EaseType ease) {
    return EditObstacle(obstacle, [&](ObstacleData& o) {
        const std::size_t count = o.patrolData->wp.size();
        if (segment < 0 || static_cast<std::size_t>(segment) >= count) return false;
        FillTo(o.patrolData->ease, count, EaseType::Linear);
        o.patrolData->ease[static_cast<std::size_t>(segment)] = ease;
        return true;
    });
}

bool FloorConfigEditor::SetSize(int obstacle, engine::Vec3 size) {
    if (!std::isfinite(size.x) || !std::isfinite(size.y) || !std::isfinite(size.z)) return false;
    return EditObstacle(obstacle, [&](ObstacleData& o) {
        o.view->size = size;
        return true;
    });
}

// Puts the new point one unit to the right of the last; an empty path counts from (0, 2) and so
// gets (1, 2).
bool FloorConfigEditor::AddWaypoint(int obstacle) {
    return EditObstacle(obstacle, [&](ObstacleData& o) {
        MoveStepData& path = *o.patrolData;
        const engine::Vec2 last = path.wp.empty() ? engine::Vec2(0.0f, 2.0f) : path.wp.back();
        const std::size_t count = path.wp.size();
        // Filling up to the old count first lines the entries up with their segments, so the new
        // one repeats the last speed: {3} on two points becomes {3, 3}, then {3, 3, 3}. An empty
        // list stays empty and leaves the default to the mover.
        if (!path.vel.empty()) FillTo(path.vel, count, 1.0f);
        if (!path.ease.empty()) FillTo(path.ease, count, EaseType::Linear);
        path.wp.push_back(last + engine::Vec2(1.0f, 0.0f));
        if (!path.vel.empty()) path.vel.push_back(path.vel.back());
        if (!path.ease.empty()) path.ease.push_back(path.ease.back());
        return true;
    });
}

bool FloorConfigEditor::RemoveWaypoint(int obstacle) {
    return EditObstacle(obstacle, [&](ObstacleData& o) {
        MoveStepData& path = *o.patrolData;
        if (path.wp.size() <= 2) return false;  // a path needs two
        path.wp.pop_back();
        // Speeds and curves are cut just when they outnumber the points; a shorter list is left
        // alone, since the segments it covers still exist.
        if (path.vel.size() > path.wp.size()) path.vel.resize(path.wp.size());
        if (path.ease.size() > path.wp.size()) path.ease.resize(path.wp.size());
        return true;
    });
}

// Starts a waypoint drag and pushes its single undo step here. DragTo adds none, so the whole
// movement is undone at once however many times it is called.
bool FloorConfigEditor::BeginDrag(int obstacle, int waypoint) {
    if (!CheckInjected(false)) return false;
    ForgetHistoryIfFloorChanged();
    std::optional<FloorData> content = CollectLive();
    if (!content || obstacle < 0 || obstacle >= static_cast<int>(content->obst.size())) return false;
    const auto& path = content->obst[static_cast<std::size_t>(obstacle)].patrolData;
    if (!path || waypoint < 0 || waypoint >= static_cast<int>(path->wp.size())) return false;
    // A deep copy, because the content moved into drag on the next line is altered by DragTo and
    // would otherwise change the undo snapshot through the shared path.
    PushUndo(DeepCopy(*content));
    drag = Drag{obstacle, waypoint, std::move(*content)};
    return true;
}

void FloorConfigEditor::DragTo(engine::Vec2 floorLocal) {
    if (!drag || !std::isfinite(floorLocal.x) || !std::isfinite(floorLocal.y)) return;
    // If the floor changed during the drag, the held content belongs to the old one and would
    // overwrite the new floor, so the drag ends instead.
    if (!(ActiveKey() == historyFloor)) {
        drag.reset();
        return;
    }
    // Two decimals, as designers write them.
    const engine::Vec2 rounded(std::round(floorLocal.x * 100.0f) / 100.0f, std::round(floorLocal.y * 100.0f) / 100.0f);
    auto& path = *drag->content.obst[static_cast<std::size_t>(drag->obstacle)].patrolData;
    // Pointer moves within the same hundredth, such as 1.231 and then 1.234, both round to 1.23
    // and skip the rebuild of the whole floor.
    if (path.wp[static_cast<std::size_t>(drag->waypoint)] == rounded) return;
    path.wp[static_cast<std::size_t>(drag->waypoint)] = rounded;
    ApplyContent(drag->content);
}

void FloorConfigEditor::EndDrag() { drag.reset(); }

// Inverse of WorldToFloor, so the layer offset is subtracted here and added there; both need to
// change together. Without an active floor the origin serves as the base.
engine::Vec3 FloorConfigEditor::FloorToWorld(engine::Vec2 local) const {
    const CompoundFloor* floor = ActiveFloor();
    const engine::Vec3 base = floor ? floor->GetNode().Position() : engine::Vec3(0.0f);
    return base + engine::Vec3(local.x, local.y, 0.0f) - FloorManager::BALL_LAYER_OFFSET;
}

engine::Vec2 FloorConfigEditor::WorldToFloor(engine::Vec3 world) const {
    const CompoundFloor* floor = ActiveFloor();
    const engine::Vec3 base = floor ? floor->GetNode().Position() : engine::Vec3(0.0f);
    const engine::Vec3 local = world - base + FloorManager::BALL_LAYER_OFFSET;
    return engine::Vec2(local.x, local.y);
}

int FloorConfigEditor::PickObstacle(engine::Vec3 world) const {
    const CompoundFloor* floor = ActiveFloor();
    if (!floor) return -1;
    int best = -1;
    float bestDistance = std::numeric_limits<float>::max();
    const auto& obstacles = floor->Obstacles();
    for (std::size_t i = 0; i < obstacles.size(); ++i) {
        const ObstacleView* view = obstacles[i]->view;
        if (!view) continue;
        const engine::Vec3 at = view->GetNode().Position();
        const engine::Vec3 scale = view->GetNode().LocalScale();
        // The hit area is a circle: half the larger side, with 0.6 as the least side, plus a
        // margin of 0.2. A scale of 2 by 1 gives 1.2, and a small obstacle of 0.2 still gives 0.5.
        // Where circles overlap, the nearest centre wins.
        const float reach = 0.5f * std::max({scale.x, scale.y, 0.6f}) + 0.2f;
        const float d = glm::length(engine::Vec2(at.x - world.x, at.y - world.y));
        if (d <= reach && d < bestDistance) {
            best = static_cast<int>(i);
            bestDistance = d;
        }
    }
    return best;
}

// Measures in world units, after converting each floor-local waypoint. The search starts from the
// radius and compares with <=, so a point exactly on it counts, and of two equally near points the
// later one is returned.
int FloorConfigEditor::PickWaypoint(int obstacle, engine::Vec3 world, float radius) const {
    const CompoundFloor* floor = ActiveFloor();
    if (!floor || obstacle < 0 || obstacle >= static_cast<int>(floor->Obstacles().size())) return -1;
    const ObstacleMove* mover = floor->Obstacles()[static_cast<std::size_t>(obstacle)]->mover;
    if (!mover || !mover->mData) return -1;
    int best = -1;
    float bestDistance = radius;
    for (std::size_t i = 0; i < mover->mData->wp.size(); ++i) {
        const engine::Vec3 at = FloorToWorld(mover->mData->wp[i]);
        const float d = glm::length(engine::Vec2(at.x - world.x, at.y - world.y));
        if (d <= bestDistance) {
            best = static_cast<int>(i);
            bestDistance = d;
        }
    }
    return best;
}

// ---- playtest ----

bool FloorConfigEditor::StartPlaytest() {
    // One playtest at a time: the pid stays positive from the spawn until PollPlaytest has reaped
    // the child, and both runs would use the same two files.
    if (playtestPid > 0) return false;
    if (playtestProgram.empty()) {
        playtestResult = "No playtest program is set";
        return false;
    }
    // Tests the floor as it stands, including edits not yet written to the pack, and fails for the
    // same reasons as UpdateLevel would while reading it.
    std::optional<FloorData> floor = ExtractData();
    if (!floor) {
        playtestResult = message;
        return false;
    }
    FloorsPack one;
    one.id = packData.id;
    one.AddLevel(std::move(*floor));
    const std::filesystem::path dir = engine::Paths::PersistentDataPath();
    playtestPack = (dir / PLAYTEST_PACK).string();
    playtestOut = (dir / PLAYTEST_OUT).string();
    std::string error;
    if (!engine::FileIO::WriteTextAtomic(playtestPack, PackJson::Write(one, 2), &error)) {
        playtestResult = "The playtest pack cannot be written: " + error;
        return false;
    }
    std::error_code ec;
    // The overload with an error code does not throw, so a missing result file, as on the first
    // run, is no obstacle.
    std::filesystem::remove(playtestOut, ec);

    // The child reads the same game data as this run.
    std::vector<std::string> args = {playtestProgram, "validate-packs", "--play", "--json",
                                     "--attempts", std::to_string(std::max(1, playtestAttempts))};
    const std::string assets = engine::Paths::AssetsPath();
    // The option goes right behind the program name, ahead of the validate-packs command.
    if (!assets.empty()) args.insert(args.begin() + 1, {"--assets", assets});
    args.push_back(playtestPack);
    std::vector<char*> argv;
    // These pointers lead into the strings held by args, so args must be complete by now and stay
    // unchanged until the spawn; another insertion could move the strings.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's output goes to a file, which needs no reader while it runs; a pipe nobody
    // emptied could fill up and block the child.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, playtestOut.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    // posix_spawn does not search PATH, so playtestProgram has to be a usable path. It returns the
    // error number itself, which is why the message uses rc and not errno.
    const int rc = posix_spawn(&pid, playtestProgram.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        playtestResult = fmt::format("The playtest could not start: {}", std::strerror(rc));
        return false;
    }
    playtestPid = pid;
    playtestResult = "Playtest running...";
    return true;
}

void FloorConfigEditor::PollPlaytest() {
    // WNOHANG makes the wait return 0 while the child is still running, so this can be called
    // every frame without stalling the game.
    if (playtestPid <= 0) return;
    int status = 0;
    if (waitpid(playtestPid, &status, WNOHANG) != playtestPid) return;
    // Cleared before the result is read, so a new playtest can start even if one of the returns
    // below is taken.
    playtestPid = -1;
    const auto text = engine::FileIO::ReadText(playtestOut);
    // With exceptions turned off, missing or malformed text yields a discarded value, which is not
    // an object and so ends in the "no result" message.
    const auto root = nlohmann::json::parse(text ? *text : std::string(), nullptr, false);
    const nlohmann::json* floor = nullptr;
    if (root.is_object() && root.contains("packs") && root["packs"].is_array() && !root["packs"].empty()) {
        const auto& pack = root["packs"][0];
        if (pack.contains("floors") && pack["floors"].is_array() && !pack["floors"].empty()) {
            floor = &pack["floors"][0];
        }
    }
    if (!floor || !(*floor).contains("rate")) {
        // An exit code exists just for a child that ended by itself; one stopped by a signal is
        // shown as -1.
        playtestResult = fmt::format("The playtest gave no result (exit {})", WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        return;
    }
    std::string failures;
    if ((*floor).contains("failures") && (*floor)["failures"].is_object()) {
        // Causes with a count of zero are left out. A rate of 0.65 with 13 passes in 20 attempts
        // and 7 failures under "cube" reads "Pass rate 65% (13/20): 7 cube".
        for (const auto& [cause, count] : (*floor)["failures"].items()) {
            if (count.is_number_integer() && count.get<int>() > 0) {
                failures += fmt::format("{}{} {}", failures.empty() ? "" : ", ", count.get<int>(), cause);
            }
        }
    }
    playtestResult = fmt::format("Pass rate {:.0f}% ({}/{}){}{}", (*floor)["rate"].get<double>() * 100.0,
                                 (*floor).value("passes", 0), (*floor).value("attempts", 0),
                                 failures.empty() ? "" : ": ", failures);
    engine::LogInfo("Playtest: {}", playtestResult);
}

}  // namespace game
