#pragma once
// The design-time floor tool behind `upsling edit --design`: loads the
// development packs, shows one floor at a time as a DesignerFloor built from
// its own pools, creates new floors with the default cube, sphere and
// spawner, and saves a pack back to the file it came from.
//
// The development pack of a type is <assets>/resources/<easy|medium|hard>Pack.txt,
// the file the game itself reads with --assets. Saving is atomic and keeps
// the previous file beside it as <file>.bak. A pack file that does not load
// is left out of the map, so it can never be saved over.
//
// Designer floors carry ids below DESIGNER_ID_BASE, which no floor of the
// game uses (the game's are -1, pack indices and floor counts). Main thread.

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/scene/Component.h"
#include "game/floors/LevelData.h"
#include "game/play/ScreenConfig.h"

namespace game {

class ColorTheme;
class DesignerFloor;
class FloorProvider;
class IObstacleCreator;
class ObjectContainer;

class FloorEditor : public engine::Component {
public:
    static constexpr int DESIGNER_ID_BASE = -1000000;
    static int DesignerFloorId(LevelPackType type, int index) {
        return DESIGNER_ID_BASE - (static_cast<int>(type) * 100000 + index);
    }

    std::vector<LevelPackType> floorsPaksTypes{LevelPackType::Easy, LevelPackType::Medium, LevelPackType::Hard};
    ObjectContainer* compoundFloorContainer = nullptr;  // holds DesignerFloor objects
    ObjectContainer* patrolMoveContainer = nullptr;
    ObjectContainer* slaveMoveContainer = nullptr;
    ObjectContainer* sphereViewContainer = nullptr;
    ObjectContainer* cubeViewContainer = nullptr;
    ObjectContainer* spawnerContainer = nullptr;
    ColorTheme* colorTheme = nullptr;
    ScreenConfig screenConfig;

    // Builds the obstacle creator over the pools above.
    void Initialize();
    void LoadPacks();
    // Null when the pack or the index does not exist.
    const FloorData* GetFloor(LevelPackType type, int index) const;
    // False (the previous floor stays) when the entry does not exist.
    bool CreateFloor(LevelPackType type, int index);
    // False (the floor on show stays) when there is no pack of that type.
    bool CreateNewFloor(LevelPackType type);
    // Puts the floor on show back into its pack entry (when it shows one).
    bool StoreCurrentFloor();
    bool SaveChanges(LevelPackType type);
    bool DeleteFloor(LevelPackType type, int index);

    static std::string PackPath(LevelPackType type);

    DesignerFloor* CurrentFloor() const { return currentFloor; }
    LevelPackType CurrentType() const { return currentType; }
    int CurrentIndex() const { return currentIndex; }
    const std::unordered_map<LevelPackType, FloorsPack, LevelPackTypeEnumComparer, LevelPackTypeEnumComparer>&
    FloorsPacksMap() const {
        return floorsPacksMap;
    }
    const std::string& Message() const { return message; }

private:
    void ShowFloor(DesignerFloor& floor);
    void RecycleCurrent();

    FloorProvider* builder = nullptr;  // the provider's build and recycle operations, over our pools
    IObstacleCreator* obstacleCreator = nullptr;
    DesignerFloor* currentFloor = nullptr;
    LevelPackType currentType = LevelPackType::Easy;
    int currentIndex = -1;
    std::unordered_map<LevelPackType, FloorsPack, LevelPackTypeEnumComparer, LevelPackTypeEnumComparer> floorsPacksMap;
    std::string message;
};

}  // namespace game
