/*
 * Builds the tower's floors out of pooled parts and takes them back. Init has to run first, since
 * it stores the screen frame and creates the obstacle creator that floors are prepared with.
 * GetFloor advances the running floor count, chooses a source of level data and fills a pooled
 * floor, whose obstacles and spawners are made through callbacks into this provider. RecycleFloor,
 * RecycleObstacle and RecycleSpawner return the parts to the pools they came from.
 */
#include "game/floors/FloorProvider.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Node.h"
#include "game/floors/CompoundFloor.h"
#include "game/floors/CubeView.h"
#include "game/floors/FloorPicker.h"
#include "game/floors/Obstacle.h"
#include "game/floors/ObstacleMove.h"
#include "game/floors/ObstacleSpawner.h"
#include "game/floors/PatrolMove.h"
#include "game/floors/SlaveMove.h"
#include "game/floors/SphereView.h"
#include "game/floors/TransitionFloor.h"
#include "game/floors/TutorialFloor.h"
#include "game/util/ObjectContainer.h"

namespace game {

namespace {
// Parks the tutorial floor far off to the side while it is not in the tower.
const engine::Vec3 TUTORIAL_PARKING{200.0f, 0.0f, 0.0f};

// Scales, rounds and scales back: 1.237 becomes 124 and then 1.24.
float RoundTo2Decimals(float v) { return std::round(v * 100.0f) / 100.0f; }
}  // namespace

// Counting starts below zero so that the floors preloaded at the bottom do not use up the numbers
// of the climb.
FloorProvider::FloorProvider() : floorCount(-BOTTOM_FLOORS_PRELOAD) {}
FloorProvider::~FloorProvider() = default;

// One generator serves all providers and is seeded on the first call.
engine::Random& FloorProvider::Rng() {
    static engine::Random random(engine::Random::NextSeed());
    return random;
}

void FloorProvider::Init(const ScreenConfig& config) {
    screenConfig = config;
    // The callbacks capture this provider, so the creator must not be used after the provider is
    // destroyed. Building and recycling go through the same object, which keeps each part tied to
    // the pools here.
    obstacleCreator = std::make_unique<ObstacleCreator>(
        [this](MoveType t, const std::shared_ptr<MoveStepData>& d, engine::Node& p) { return MoveFromData(t, d, p); },
        [this](const ObstacleData& d, engine::Node& p) { return ObstacleFromData(d, p); },
        [this](ObstacleMove* m, ObstacleView* v) { return ObstacleFromParts(m, v); },
        [this](const ShapeData& s, engine::Node& p) { return ViewFromData(s, p); },
        [this](const SpawnerData& d, engine::Node& p) { return SpawnerFromData(d, p); },
        [this](Obstacle& o) { RecycleObstacle(o); }, [this](ObstacleSpawner& s) { RecycleSpawner(s); });
}

void FloorProvider::Configure(Floor& floor) { floor.SetScreenConfig(screenConfig, theme); }

CompoundFloor* FloorProvider::FloorGetCompundFloor(LevelPackType packType, int id, const FloorData& floorData,
                                                   engine::Node& parent) {
    if (!compoundFloorContainer) return nullptr;
    CompoundFloor* floor = compoundFloorContainer->GetEntity<CompoundFloor>(parent);
    if (!floor) return nullptr;
    // Init must come before Configure: the sling is laid out from the level data that Init has
    // just stored, and a pooled floor would otherwise show its previous one.
    floor->Init(packType, id, floorCount, floorData);
    Configure(*floor);
    floor->Prepare(floorData.height, obstacleCreator.get());
    if (!floorData.obst.empty()) floor->PrepareObstacles(floorData.obst);
    if (!floorData.spawners.empty()) floor->PrepareSpawners(floorData.spawners);
    return floor;
}

Floor* FloorProvider::GetEmptyFloor(engine::Node& parent) {
    const int n = floorCount;
    floorCount = n + 1;
    generatedFloor.id = -1;
    // The height follows the count before the increment and the level the count after it. At a
    // count of -1 the floor is 8 units tall and gets level 0; at 0 it is 4.5 units tall and gets
    // level 1.
    generatedFloor.height = n < 0 ? 8.0f : 4.5f;
    return FloorGetCompundFloor(LevelPackType::Empty, -1, generatedFloor, parent);
}

Floor* FloorProvider::GetTutorialFloor(engine::Node& parent) {
    floorCount += 1;
    if (!tutorialFloor) return GetEmptyFloor(parent);
    // The scratch record is shared by all generated floors. Floor::Init copies it, so overwriting
    // it here leaves floors already built unchanged.
    generatedFloor.id = -1;
    generatedFloor.height = 5.5f;
    // There is a single tutorial floor and no pool for it: it is moved into the tower here and
    // parked again by RecycleFloor.
    tutorialFloor->GetNode().SetParent(&parent);
    tutorialFloor->Init(LevelPackType::Tutorial, floorCount, floorCount, generatedFloor);
    Configure(*tutorialFloor);
    tutorialFloor->Prepare(5.5f, obstacleCreator.get());
    return tutorialFloor;
}

Floor* FloorProvider::GetTransitFloor(engine::Node& parent) {
    if (!transitFloorContainer) return nullptr;
    generatedFloor.id = -1;
    generatedFloor.height = TRANSIT_FLOOR_HEIGHT;
    TransitionFloor* floor = transitFloorContainer->GetEntity<TransitionFloor>(parent);
    if (!floor) return nullptr;
    floor->Init(LevelPackType::Transit, floorCount, floorCount, generatedFloor);
    Configure(*floor);
    floor->Prepare(TRANSIT_FLOOR_HEIGHT);
    return floor;
}

// Sources are tried in a fixed order: randomized floors, then the injected pack, then the picker.
// The count advances before the choice, so a call that ends in null has still used up a number.
Floor* FloorProvider::GetFloor(engine::Node& parent) {
    floorCount += 1;
    if (genEmptyFloor) return GetRandomizedFloor(parent);
    if (injectedPack && injectedPack->FloorCount() > 0) {
        const int count = injectedPack->FloorCount();
        // A loopFloorId of -1 draws a random entry on each call; another value repeats that one
        // entry.
        int index = loopFloorId == -1 ? Rng().Range(0, count) : loopFloorId;
        if (index < 0 || index >= count) {
            engine::LogWarning("Loop floor {} is outside the injected pack of {} floors; using 0", index, count);
            index = 0;
        }
        const auto& entry = (*injectedPack->floors)[static_cast<std::size_t>(index)];
        // A null entry falls through to the picker. Floors from an injected pack carry their bare
        // index as id.
        if (entry) return FloorGetCompundFloor(LevelPackType::Unknown, index, *entry, parent);
    }
    if (!floorPicker) return nullptr;
    // The stage check comes before the draw, so a floor that closes a stage never takes an entry
    // from a pack.
    if (floorPicker->IsNextState(floorCount) != -1) return GetTransitFloor(parent);
    const LevelPackType pack = floorPicker->PickRandomPack(floorCount);
    const int index = floorPicker->PickRandomIndexFromPack(pack);
    const std::shared_ptr<FloorData> data = floorPicker->GetFloor(pack, index);
    if (!data) {
        // The picker could not give an entry (a pack failed to load): a plain floor keeps the run going.
        engine::LogError("No floor {} in pack {}; building an empty floor", index, ToString(pack));
        generatedFloor.id = -1;
        generatedFloor.height = 4.5f;
        return FloorGetCompundFloor(LevelPackType::Empty, -1, generatedFloor, parent);
    }
    // The id combines pack and index: entry 12 of the pack with value 1 becomes 1012. Ids stay
    // distinct between packs only while each has at most 1000 floors.
    return FloorGetCompundFloor(pack, index + static_cast<int>(pack) * 1000, *data, parent);
}

void FloorProvider::RecycleFloor(Floor& floor) {
    // Reset runs while the floor is still in the tower, before its node goes back to a pool.
    floor.Reset();
    if (auto* compound = dynamic_cast<CompoundFloor*>(&floor); compound && compoundFloorContainer) {
        compoundFloorContainer->UnUseItem(floor.GetNode());
    } else if (auto* transit = dynamic_cast<TransitionFloor*>(&floor); transit && transitFloorContainer) {
        transitFloorContainer->UnUseItem(floor.GetNode());
    } else {
        // Floors with no pool to return to, such as the tutorial floor, are kept under the
        // provider's own node.
        floor.GetNode().SetParent(&GetNode());
        floor.GetNode().SetPosition(TUTORIAL_PARKING);
    }
}

// Restarts the numbering only; floors still in the tower have to be recycled separately.
void FloorProvider::Reset() { floorCount = -BOTTOM_FLOORS_PRELOAD; }

CompoundFloor* FloorProvider::GetRandomizedFloor(engine::Node& parent) {
    if (!compoundFloorContainer) return nullptr;
    CompoundFloor* floor = compoundFloorContainer->GetEntity<CompoundFloor>(parent);
    if (!floor) return nullptr;
    generatedFloor.id = -1;
    generatedFloor.height = floorHeight;
    floor->Init(LevelPackType::Randomized, -1, floorCount, generatedFloor);
    Configure(*floor);
    floor->Prepare(floorHeight, obstacleCreator.get());
    std::vector<ObstacleData> obstacles;
    // The upper bound is exclusive, so a floor gets one to three obstacles.
    const int count = Rng().Range(1, 4);
    for (int i = 0; i < count; ++i) {
        obstacles.push_back(GetRandomObstacle(Rng().Range(0, 2) == 0 ? ObstacleShape::Sphere : ObstacleShape::Cube));
    }
    floor->PrepareObstacles(obstacles);
    floor->PrepareSpawners({RandomizeSpawnerData()});
    return floor;
}

// Each pass adds one waypoint and one speed, which keeps the two lists the same length. Waypoints
// spread to both sides of x = 0 and stay between a fifth and four fifths of the height: for a
// height of 5, y is a whole number from 1 to 4. Speeds are whole numbers from 1 to 4.
std::shared_ptr<MoveStepData> FloorProvider::RandomMoveData(int count, float width, float height) {
    auto data = std::make_shared<MoveStepData>();
    for (int i = 0; i < count; ++i) {
        const float x = RoundTo2Decimals(Rng().Range(-width / 2.0f, width / 2.0f));
        const float y = std::nearbyint(Rng().Range(height / 5.0f, 0.8f * height));  // ties to even
        data->wp.emplace_back(x, y);
        data->vel.push_back(static_cast<float>(Rng().Range(1, 5)));
    }
    return data;
}

ObstacleData FloorProvider::GetRandomObstacle(ObstacleShape shape) {
    ObstacleData data;
    data.moveType = MoveType::Patrol;
    // Two to four waypoints, so the patrol has at least two points to move between.
    data.patrolData = RandomMoveData(Rng().Range(2, 5), screenConfig.Width, floorHeight);
    auto view = std::make_shared<ShapeData>();
    view->shape = shape;
    view->size = engine::Vec3(1.0f);
    view->color = engine::Color(1.0f);
    data.view = std::move(view);
    return data;
}

SpawnerData FloorProvider::RandomizeSpawnerData() {
    SpawnerData data;
    data.dist = engine::Vec3(2.5f, 0.0f, 0.0f);
    auto steps = std::make_shared<MoveStepData>();
    // The path is fixed, running from x = -6 to 6 at a height of 2; only the shape is random. The
    // three lists need one entry per waypoint, so a new point needs a speed and an ease too.
    steps->wp = {{-6.0f, 2.0f}, {6.0f, 2.0f}};
    steps->vel = {3.0f, 3.0f};
    steps->ease = {EaseType::Linear, EaseType::Linear};
    data.steps = std::move(steps);
    auto view = std::make_shared<ShapeData>();
    view->shape = Rng().Range(0, 2) == 0 ? ObstacleShape::Sphere : ObstacleShape::Cube;
    view->size = engine::Vec3(1.0f);
    data.view = std::move(view);
    return data;
}

// Gives null for a move type without a mover, and also when the matching pool is not set or has
// nothing to give. Callers must check, as ObstacleFromData does.
ObstacleMove* FloorProvider::MoveFromData(MoveType type, const std::shared_ptr<MoveStepData>& data,
                                          engine::Node& parent) {
    ObstacleMove* move = nullptr;
    if (type == MoveType::SlaveStepMove && slaveMoveContainer) move = slaveMoveContainer->GetEntity<SlaveMove>(parent);
    else if (type == MoveType::Patrol && patrolMoveContainer) move = patrolMoveContainer->GetEntity<PatrolMove>(parent);
    if (move) move->Init(data);
    return move;
}

ObstacleView* FloorProvider::ViewFromData(const ShapeData& shape, engine::Node& parent) {
    ObstacleView* view = nullptr;
    // Every shape other than Cube is built as a sphere. When the cube pool gives nothing the
    // result is null, with no fall back to a sphere.
    if (shape.shape == ObstacleShape::Cube) {
        if (CubeView* cube = cubeViewContainer ? cubeViewContainer->GetEntity<CubeView>(parent) : nullptr) {
            cube->Init();
            view = cube;
        }
    } else if (SphereView* sphere = sphereViewContainer ? sphereViewContainer->GetEntity<SphereView>(parent) : nullptr) {
        sphere->Init();
        view = sphere;
    }
    if (view) {
        // Size and colour are written on each use, because a pooled view may last have served an
        // obstacle with different ones.
        view->GetNode().SetLocalScale(shape.size);
        view->SetStoredColor(shape.color);
    }
    return view;
}

// obstacleRecords owns the records for the provider's lifetime, and freeObstacles only points at
// the idle ones. Each record is a separate allocation, so growing the owning vector leaves
// pointers to earlier records valid.
Obstacle* FloorProvider::ObstacleFromParts(ObstacleMove* move, ObstacleView* view) {
    Obstacle* obstacle = nullptr;
    if (!freeObstacles.empty()) {
        obstacle = freeObstacles.back();
        freeObstacles.pop_back();
    } else {
        obstacleRecords.push_back(std::make_unique<Obstacle>());
        obstacle = obstacleRecords.back().get();
        // Reserving room for every record here means that returning one in RecycleObstacle does
        // not allocate, provided each is returned once.
        freeObstacles.reserve(obstacleRecords.size());
    }
    obstacle->Init(move, view);
    return obstacle;
}

Obstacle* FloorProvider::ObstacleFromData(const ObstacleData& data, engine::Node& parent) {
    ObstacleMove* move = MoveFromData(data.moveType, data.patrolData, parent);
    if (!move) {
        engine::LogError("Move type {} builds no mover; obstacle skipped", static_cast<int>(data.moveType));
        return nullptr;
    }
    static const ShapeData defaultShape{ObstacleShape::Sphere, engine::Vec3(1.0f), engine::Color(1.0f)};
    // The view hangs under the mover's node, so moving that node carries the view along. Data
    // without a view gets a white sphere of size 1.
    ObstacleView* view = ViewFromData(data.view ? *data.view : defaultShape, move->GetNode());
    return ObstacleFromParts(move, view);
}

ObstacleSpawner* FloorProvider::SpawnerFromData(const SpawnerData& /*data*/, engine::Node& parent) {
    if (!spawnerContainer) return nullptr;
    ObstacleSpawner* spawner = spawnerContainer->GetEntity<ObstacleSpawner>(parent);
    // Clears the offset the spawner may have kept from its last floor, so it starts at its
    // parent's origin.
    if (spawner) spawner->GetNode().SetLocalPosition(engine::Vec3(0.0f));
    return spawner;
}

// Splits the obstacle up: the mover and the view go to their own pools and the record goes to the
// free list. Call it once per obstacle, since a record listed twice would be handed to two
// obstacles.
void FloorProvider::RecycleObstacle(Obstacle& obstacle) {
    if (obstacle.mover) {
        if (dynamic_cast<SlaveMove*>(obstacle.mover) && slaveMoveContainer) {
            slaveMoveContainer->UnUseItem(obstacle.mover->GetNode());
        } else if (dynamic_cast<PatrolMove*>(obstacle.mover) && patrolMoveContainer) {
            patrolMoveContainer->UnUseItem(obstacle.mover->GetNode());
        }
    }
    if (obstacle.view) {
        // A stream recycles views without resetting them; parked views must not collide.
        if (engine::Collider* collider = obstacle.view->GetCollider()) collider->SetEnabled(false);
        if (dynamic_cast<CubeView*>(obstacle.view) && cubeViewContainer) {
            cubeViewContainer->UnUseItem(obstacle.view->GetNode());
        } else if (dynamic_cast<SphereView*>(obstacle.view) && sphereViewContainer) {
            sphereViewContainer->UnUseItem(obstacle.view->GetNode());
        } else {
            engine::LogError("Unknown obstacle type, cant recycle");
        }
    }
    // An idle record must not point at parts that the pools may already have lent to another
    // obstacle.
    obstacle.mover = nullptr;
    obstacle.view = nullptr;
    freeObstacles.push_back(&obstacle);
}

void FloorProvider::RecycleSpawner(ObstacleSpawner& spawner) {
    if (spawnerContainer) spawnerContainer->UnUseItem(spawner.GetNode());
}

}  // namespace game
