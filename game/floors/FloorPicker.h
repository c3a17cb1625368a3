#pragma once
// Chooses where every regular floor comes from. It owns the three shipped
// level packs and the weights built from the difficulty table of GameConfig,
// and answers, for a provider floor number: does it close a stage (a
// transition floor), which pack to draw it from (weighted by the table row),
// and which entry of that pack (uniform). It also gives the stage controller
// the length of a stage, and keeps an offset so that a run begun at a later
// stage continues the table's floor numbering.
//
// Lifetime: created after GameConfig (it reads the table on creation); packs
// load once, the weights are rebuilt on creation and whenever a remote fetch
// completes. Main thread only. Picking allocates nothing.
//
// Every shipped pack is required. A pack that is missing, does not parse,
// breaks the pack rules (the same as `validate-packs`, PackRules.h) or holds
// no floors is logged ("FAILED TO FIND PACK <file>") and reported by
// PacksLoaded() / LoadError(): the game must not start a run then. The
// table is checked when it is read (GameConfig::ReadDifficulties); the lookups
// here still stay inside their arrays for any table, so a bad one gives odd
// floors, never a crash.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Random.h"
#include "engine/scene/Component.h"
#include "game/floors/Difficulties.h"
#include "game/floors/LevelData.h"

namespace game {

struct PackProblem;

class FloorPicker : public engine::Component {
public:
    FloorPicker() = default;
    explicit FloorPicker(DifficultySource* config) : conig(config) {}

    DifficultySource* conig = nullptr;  // scene reference (the GameConfig): source of the table
    std::vector<std::optional<FloorsPack>> packs;  // index = LevelPackType value; nothing = failed to load
    std::vector<std::vector<int>> weights;          // per table row: each pack value repeated `weight` times
    engine::Random rnd;                             // seeded from the shared seed sequence
    int stageLevelsOffset = 0;                      // added to provider floor numbers before any lookup
    bool useNewFloors = false;                      // development: packs from the development folder
    std::vector<LevelPackType> floorsPaksTypes{LevelPackType::Easy, LevelPackType::Medium, LevelPackType::Hard};

    void OnCreate() override;
    void OnDestroy() override;

    // Offset for a run that begins at `stage` (counted from 1).
    void SetStage(int stage);
    LevelPackType PickRandomPack(int currentFloor);
    int PickRandomIndexFromPack(LevelPackType pack);
    // Entry `index` of pack `pack`; null when there is no such entry.
    std::shared_ptr<FloorData> GetFloor(LevelPackType pack, int index) const;
    // -1 for an ordinary floor, else the (positive) number of the stage the
    // floor closes: the floor is a transition floor.
    int IsNextState(int currentFloor) const;
    // Floors from one stage's transition floor to the next.
    int GetLevelsInStage(int stage) const;

    void ReadDifficultyConfig();
    void LoadPacks();

    // True when every pack the game draws from is there with floors.
    bool PacksLoaded() const { return loadError.empty(); }
    // Which pack files failed and why, one line each; empty when loaded.
    const std::string& LoadError() const { return loadError; }

    // Row of a table floor number: the last row whose start is at most f
    // (row 0 for a number before the table).
    int FloorToDifficultyLevelIndex(int floor) const;
    static int PackTypeToArrayIndex(LevelPackType pack) { return static_cast<int>(pack); }

private:
    const std::vector<DifficultyLevel>* Table() const;
    std::optional<FloorsPack> LoadPack(const std::string& name);
    std::optional<FloorsPack> LoadFoorsPack(LevelPackType type);
    void AddLoadError(const std::string& line);
    // The pack rules (PackRules.h) with the game's transit height: a pack
    // that breaks one is logged and refused, the first problem in LoadError.
    bool KeepsThePackRules(const std::string& source, const FloorsPack& pack,
                           const std::vector<PackProblem>& readProblems);

    std::string loadError;
    engine::EventToken remoteFetchToken;
};

}  // namespace game
