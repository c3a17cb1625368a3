/*
 * Turns a running floor number into a level pack entry or a stage boundary. Creation loads the
 * packs and expands the difficulty table into weight lists. After that a caller asks IsNextState
 * first, then PickRandomPack, PickRandomIndexFromPack and GetFloor. SetStage stores an offset that
 * IsNextState and PickRandomPack add to the floor number, so it has to be set before a run's
 * floors are picked.
 */
#include "game/floors/FloorPicker.h"

#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "engine/scene/Links.h"
#include "engine/core/Log.h"
#include "game/floors/FileHelper.h"
#include "game/floors/FloorProvider.h"
#include "game/floors/PackJson.h"
#include "game/floors/PackRules.h"
#include "game/services/RemoteConfigManager.h"

namespace game {
namespace {

constexpr std::array<const char*, 3> SHIPPED_PACKS = {"easyPack.txt", "mediumPack.txt", "hardPack.txt"};

}  // namespace

void FloorPicker::OnCreate() {
    LoadPacks();
    ReadDifficultyConfig();
    // A finished fetch rebuilds only the weight lists; the packs stay as loaded.
    remoteFetchToken = RemoteConfigManager::OnRemoteFetchComplete.Subscribe([this] { ReadDifficultyConfig(); });
}

void FloorPicker::OnDestroy() {
    // The handler captures this picker, so it must be gone before the picker is.
    RemoteConfigManager::OnRemoteFetchComplete.Unsubscribe(remoteFetchToken);
    remoteFetchToken = {};
}

void FloorPicker::DeclareLinks(engine::Links& links) const { links.Require("conig", conig); }

const std::vector<DifficultyLevel>* FloorPicker::Table() const { return &conig->difficulties.difficulties; }

void FloorPicker::AddLoadError(const std::string& line) {
    if (!loadError.empty()) loadError += '\n';
    loadError += line;
}

// Logs every problem but keeps only the first for LoadError, with a count of the rest: three
// problems give one line ending in "and 2 more".
bool FloorPicker::KeepsThePackRules(const std::string& source, const FloorsPack& pack,
                                   const std::vector<PackProblem>& readProblems) {
    PackLimits limits;
    limits.transitFloorHeight = FloorProvider::TransitHeightFor(FloorProvider::TRANSIT_FLOOR_HEIGHT);
    const std::vector<PackProblem> problems = PackRules::Check(pack, readProblems, limits);
    if (problems.empty()) return true;
    for (const PackProblem& p : problems) engine::LogError(FormatProblem(source, p));
    std::string line = FormatProblem(source, problems.front());
    if (problems.size() > 1)
        line += fmt::format(" (and {} more; `upsling validate-packs` lists them all)", problems.size() - 1);
    AddLoadError(line);
    return false;
}

std::optional<FloorsPack> FloorPicker::LoadPack(const std::string& name) {
    std::vector<PackProblem> readProblems;
    std::optional<FloorsPack> pack = FileHelper::LoadPack(name, &readProblems);
    if (pack) {
        if (!KeepsThePackRules(name, *pack, readProblems)) return std::nullopt;
        return pack;
    }
    // FileHelper has logged the failure; work out the reason for the player.
    const std::string resource = name.size() > 4 ? name.substr(0, name.size() - 4) : std::string();
    // A name of four characters or fewer leaves no resource name, so nothing is read and the
    // failure is reported as a missing resource.
    const std::optional<std::string> text =
        resource.empty() ? std::nullopt : FileHelper::LoadTextAssetResource(resource);
    if (!text) {
        AddLoadError(name + ": no such resource \"" + resource + "\"");
    } else {
        const PackReadResult read = PackJson::Read(*text);
        AddLoadError(read.problems.empty() ? name + ": not a level pack" : FormatProblem(name, read.problems.front()));
    }
    return std::nullopt;
}

std::optional<FloorsPack> FloorPicker::LoadFoorsPack(LevelPackType type) {
    std::vector<PackProblem> readProblems;
    std::optional<FloorsPack> pack = FileHelper::LoadFloorsPack(type, &readProblems);
    if (!pack) AddLoadError(FileHelper::FloorsReadPath(ToString(type)) + ": not a level pack");
    else if (!KeepsThePackRules(FileHelper::FloorsReadPath(ToString(type)), *pack, readProblems)) return std::nullopt;
    return pack;
}

void FloorPicker::LoadPacks() {
    packs.clear();
    loadError.clear();
    std::vector<std::string> sources;
    if (!useNewFloors) {
        for (const char* name : SHIPPED_PACKS) {
            // A failed pack is stored as an empty slot, so the packs after it keep the index that
            // matches their type.
            packs.push_back(LoadPack(name));
            sources.emplace_back(name);
        }
    } else {
        for (const LevelPackType type : floorsPaksTypes) {
            if (std::optional<FloorsPack> pack = LoadFoorsPack(type)) {
                packs.push_back(std::move(pack));
                sources.push_back(FileHelper::FloorsReadPath(ToString(type)));
            }
        }
    }
    // The table may draw from any of the three: each needs floors, or picking
    // from it would have nothing to return.
    for (std::size_t i = 0; i < SHIPPED_PACKS.size(); ++i) {
        // An empty slot has already added its own line to the load error, so only a pack that
        // loaded with zero floors is reported here.
        if (i >= packs.size()) {
            AddLoadError("no pack loaded for " + ToString(static_cast<LevelPackType>(i)));
        } else if (packs[i] && packs[i]->FloorCount() == 0) {
            engine::LogError("{}: the pack has no floors", sources[i]);
            AddLoadError(sources[i] + ": the pack has no floors");
        }
    }
}

void FloorPicker::ReadDifficultyConfig() {
    weights.clear();
    const std::vector<DifficultyLevel>* table = Table();
    for (std::size_t k = 0; k < table->size(); ++k) {
        // Each table row gets a list, even an empty one, so a row index is valid in both the table
        // and the weights. Easy with weight 3 and Medium with weight 1 give 0, 0, 0, 1: a uniform
        // draw then picks Easy three times in four.
        std::vector<int>& row = weights.emplace_back();
        for (const PackWeight& w : (*table)[k].packs) {
            const int count = std::min(w.weight, MAX_PACK_WEIGHT);
            for (int i = 0; i < count; ++i) row.push_back(static_cast<int>(w.pack));
        }
        if (row.empty())
            engine::LogError("difficulty row {} has no pack with a positive weight: its floors come from the easy pack",
                             k);
    }
}

void FloorPicker::SetStage(int stage) {
    stageLevelsOffset = 0;
    const std::vector<DifficultyLevel>* table = Table();
    if (table && !table->empty() && stage > 1) {
        // The sum of the stage lengths before `stage`, stopping at the last row.
        const int last = static_cast<int>(table->size()) - 1;
        // With rows starting at 5, 15 and 30, stage 3 uses row 2 and the offset is 30 - 5 = 25.
        // Provider floor 5 then counts as table floor 30, which closes stage 3. Stages past the
        // table keep the last row's offset.
        const int row = std::min(stage - 1, last);
        stageLevelsOffset = (*table)[row].startFloor - (*table)[0].startFloor;
    }
    engine::LogInfo("stage levels offset {}", stageLevelsOffset);
}

int FloorPicker::FloorToDifficultyLevelIndex(int floor) const {
    const std::vector<DifficultyLevel>* table = Table();
    if (!table || table->empty()) return 0;
    for (std::size_t k = 0; k < table->size(); ++k) {
        // The first row that starts above the floor ends the search, and the row before it
        // applies. With starts 5, 15 and 30, floor 20 stops at row 2 and gives row 1. This relies
        // on the starts increasing.
        if (floor < (*table)[k].startFloor) return k == 0 ? 0 : static_cast<int>(k) - 1;
    }
    return static_cast<int>(table->size()) - 1;
}

LevelPackType FloorPicker::PickRandomPack(int currentFloor) {
    const int row = FloorToDifficultyLevelIndex(currentFloor + stageLevelsOffset);
    // An empty or absent weight list falls back to the easy pack, so the draw below has at least
    // one element to choose from.
    if (row < 0 || row >= static_cast<int>(weights.size()) || weights[row].empty()) return LevelPackType::Easy;
    const std::vector<int>& list = weights[row];
    return static_cast<LevelPackType>(list[rnd.Range(0, static_cast<int>(list.size()))]);
}

int FloorPicker::PickRandomIndexFromPack(LevelPackType pack) {
    const int slot = PackTypeToArrayIndex(pack);
    // A missing pack counts as zero floors. The index drawn from that empty range is not relied
    // on, because GetFloor checks its bounds again.
    const int count = slot >= 0 && slot < static_cast<int>(packs.size()) && packs[slot] ? packs[slot]->FloorCount() : 0;
    return rnd.Range(0, count);
}

std::shared_ptr<FloorData> FloorPicker::GetFloor(LevelPackType pack, int index) const {
    const int slot = PackTypeToArrayIndex(pack);
    if (slot < 0 || slot >= static_cast<int>(packs.size()) || !packs[slot]) return nullptr;
    const FloorsPack& p = *packs[slot];
    if (index < 0 || index >= p.FloorCount()) return nullptr;
    // The caller shares this entry with the pack, so changing it would change later picks of the
    // same floor.
    return (*p.floors)[index];
}

// With starts 5, 15 and 30, table floor 15 gives 2 and floor 20 gives -1. Past the table the last
// gap, 15, repeats: floor 45 is 15 past the end, so 15 / 15 + 3 gives stage 4, and floor 60 gives
// 5.
int FloorPicker::IsNextState(int currentFloor) const {
    const int f = currentFloor + stageLevelsOffset;
    // Table floor 0 is ordinary even when the first row starts at 0.
    if (f == 0) return -1;
    const std::vector<DifficultyLevel>* table = Table();
    if (!table) return -1;
    const int count = static_cast<int>(table->size());
    for (int k = 0; k < count; ++k) {
        if (f == (*table)[k].startFloor) return k + 1;
        if (f < (*table)[k].startFloor) return -1;
    }
    if (count < 2) return -1;
    const int period = (*table)[count - 1].startFloor - (*table)[count - 2].startFloor;
    // Keeps the remainder below from dividing by zero when the last two rows start at the same
    // floor.
    if (period <= 0) return -1;
    const int past = f - (*table)[count - 1].startFloor;
    return past % period == 0 ? past / period + count : -1;
}

// With starts 5, 15 and 30, stage 1 is 10 floors long, and stage 2 and every later one is 15.
// Stages below 1 count as 1, and a table with fewer than two rows has no gap to measure and gives
// 0.
int FloorPicker::GetLevelsInStage(int stage) const {
    const std::vector<DifficultyLevel>* table = Table();
    if (!table || table->size() < 2) return 0;
    const int last = static_cast<int>(table->size()) - 1;
    const int s = std::max(stage, 1);
    if (s - 1 < last) return (*table)[s].startFloor - (*table)[s - 1].startFloor;
    return (*table)[last].startFloor - (*table)[last - 1].startFloor;
}

}  // namespace game
