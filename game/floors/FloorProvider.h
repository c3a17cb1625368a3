#pragma once
// Decides what the next floor of the tower is and builds it: the filler and
// empty floors, the tutorial floor, transition floors, pack floors chosen by
// the picker, and in development random floors or an injected pack. Builds
// and recycles obstacle parts through its ObstacleCreator; every reusable
// object lives in a pool. One per scene; main thread.

#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Random.h"
#include "engine/scene/Component.h"
#include "game/floors/LevelData.h"
#include "game/floors/ObstacleCreator.h"
#include "game/play/ScreenConfig.h"

namespace game {

class ColorTheme;
class CompoundFloor;
class Floor;
class FloorPicker;
class ObjectContainer;
class Obstacle;
class TransitionFloor;
class TutorialFloor;

class FloorProvider : public engine::Component {
public:
    static constexpr float MIN_TRANSIT_FLOOR_HEIGHT = 16.0f;
    // The transit floor's height for a configured one: never below the minimum.
    static constexpr float TransitHeightFor(float configured) {
        return configured > MIN_TRANSIT_FLOOR_HEIGHT ? configured : MIN_TRANSIT_FLOOR_HEIGHT;
    }
    static inline float TRANSIT_FLOOR_HEIGHT = 16.0f;  // max(16, GameConfig.TransitFloorHeight) at start
    // Floors the stack keeps below the active one; the floor count starts at
    // minus this (FloorManager::BOTTOM_FLOORS_PRELOAD).
    static constexpr int BOTTOM_FLOORS_PRELOAD = 1;

    // Scene references.
    FloorPicker* floorPicker = nullptr;
    ColorTheme* theme = nullptr;
    TutorialFloor* tutorialFloor = nullptr;
    ObjectContainer* transitFloorContainer = nullptr;
    ObjectContainer* compoundFloorContainer = nullptr;
    ObjectContainer* spawnerContainer = nullptr;
    ObjectContainer* patrolMoveContainer = nullptr;
    ObjectContainer* slaveMoveContainer = nullptr;
    ObjectContainer* sphereViewContainer = nullptr;
    ObjectContainer* cubeViewContainer = nullptr;

    float floorHeight = 5.5f;  // height of random floors

    FloorProvider();
    ~FloorProvider() override;

    void Init(const ScreenConfig& config);

    Floor* GetEmptyFloor(engine::Node& parent);
    Floor* GetTutorialFloor(engine::Node& parent);
    Floor* GetFloor(engine::Node& parent);
    Floor* GetTransitFloor(engine::Node& parent);
    void RecycleFloor(Floor& floor);
    void Reset();

    // Development.
    void GenerateEmptyFloor(bool value) { genEmptyFloor = value; }
    void SetRandizeParams(float height) { floorHeight = height; }
    void SetLoopFloor(int loopId) { loopFloorId = loopId; }
    void InjectPack(FloorsPack pack) { injectedPack = std::move(pack); }
    ObstacleData GetRandomObstacle(ObstacleShape shape);
    SpawnerData RandomizeSpawnerData();

    int FloorCount() const { return floorCount; }
    IObstacleCreator* Creator() const { return obstacleCreator.get(); }
    const ScreenConfig& GetScreenConfig() const { return screenConfig; }

    // The shared source of every random draw of the provider.
    static engine::Random& Rng();

private:
    CompoundFloor* FloorGetCompundFloor(LevelPackType packType, int id, const FloorData& floorData,
                                        engine::Node& parent);
    CompoundFloor* GetRandomizedFloor(engine::Node& parent);
    std::shared_ptr<MoveStepData> RandomMoveData(int count, float width, float height);
    void Configure(Floor& floor);

    ObstacleMove* MoveFromData(MoveType type, const std::shared_ptr<MoveStepData>& data, engine::Node& parent);
    Obstacle* ObstacleFromData(const ObstacleData& data, engine::Node& parent);
    Obstacle* ObstacleFromParts(ObstacleMove* move, ObstacleView* view);
    ObstacleView* ViewFromData(const ShapeData& shape, engine::Node& parent);
    ObstacleSpawner* SpawnerFromData(const SpawnerData& data, engine::Node& parent);
    void RecycleObstacle(Obstacle& obstacle);
    void RecycleSpawner(ObstacleSpawner& spawner);

    int floorCount;
    ScreenConfig screenConfig;
    std::unique_ptr<ObstacleCreator> obstacleCreator;
    std::optional<FloorsPack> injectedPack;
    int loopFloorId = -1;
    bool genEmptyFloor = false;

    // Obstacle records: owned here, reused through the free list.
    std::vector<std::unique_ptr<Obstacle>> obstacleRecords;
    std::vector<Obstacle*> freeObstacles;
    // Level records of generated floors, reused so a floor cycle allocates nothing.
    FloorData generatedFloor;
};

}  // namespace game
