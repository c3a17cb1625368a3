/*
 * Releases a stream of obstacles along one path, the next when the newest is far enough from the
 * start or has stopped, and recycles those whose movers have stopped. Prepare comes first, because
 * without a creator the other calls return at once. Activate then starts the stream, Update
 * carries it on, and Reset takes the obstacles back and drops the creator. isSpawning gates
 * Update, and target is the newest mover, by which the spacing is measured.
 */
#include "game/floors/ObstacleSpawner.h"

#include <glm/geometric.hpp>

#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "game/floors/IObstacleCreator.h"
#include "game/floors/Obstacle.h"
#include "game/floors/ObstacleMove.h"
#include "game/floors/ObstacleView.h"

namespace game {

namespace {
std::uint32_t nextSpawnerId = 1;
// Room for the obstacles that fit on a long path at a short spacing; the
// list grows past it if it must, and keeps what it grew.
constexpr std::size_t EXPECTED_STREAM_LENGTH = 16;
}  // namespace

ObstacleSpawner::ObstacleSpawner() : instanceId(nextSpawnerId++) { obstacles.reserve(EXPECTED_STREAM_LENGTH); }

void ObstacleSpawner::Prepare(const SpawnerData& sData, IObstacleCreator* obsCreator) {
    data = sData;
    obstacleCreator = obsCreator;
}

// Reaches only obstacles built after this call; those already released keep their look.
void ObstacleSpawner::SetMaterial(std::shared_ptr<engine::Material> newMat,
                                  const ColorTheme::ObstaclePreset& preset) {
    if (!obstacleCreator) return;
    obstMat = std::move(newMat);
    colorPreset = preset;
    sendMat = true;
}

const SpawnerData* ObstacleSpawner::GetData() const {
    if (!obstacleCreator || IsEmpty(data)) return nullptr;
    return &data;
}

void ObstacleSpawner::Activate() {
    if (!obstacleCreator) return;
    if (isSpawning) {
        engine::LogError("Smth prolly wrong with obs creator {}", instanceId);
        return;
    }
    // Without a path, a view and a spacing the stream would release an
    // obstacle every frame, or none that ever moves.
    if (IsEmpty(data)) {
        engine::LogWarning("ObstacleSpawner {}: no path, shape or spacing; the stream does not start", instanceId);
        return;
    }
    isSpawning = true;
    CreateSpawn();
}

// Callers have checked IsEmpty(data) first, so steps and view are not null and the path has a
// first point.
void ObstacleSpawner::CreateSpawn() {
    hardStopped = false;
    CreateNextObstacle();
    const engine::Vec2& first = data.steps->wp.front();
    origin = engine::Vec3(first.x, first.y, 0.0f);
    dist = glm::length(data.dist);
}

void ObstacleSpawner::CreateNextObstacle() {
    ObstacleMove* mover = obstacleCreator->MoveFromData(MoveType::SlaveStepMove, data.steps, GetNode());
    ObstacleView* view = mover ? obstacleCreator->ViewFromData(*data.view, mover->GetNode()) : nullptr;
    if (sendMat && view) view->SetMaterial(obstMat, colorPreset);
    Obstacle* obstacle = mover && view ? obstacleCreator->ObstacleFromParts(mover, view) : nullptr;
    if (!obstacle) {
        engine::LogError("ObstacleSpawner {}: the obstacle creator built no obstacle", instanceId);
        return;
    }
    obstacles.insert(obstacles.begin(), obstacle);
    obstacle->Activate();
    // The stream may have been deactivated before this release; the new view then has to match the
    // others.
    if (isDeactivated) obstacle->Deactivate();
    target = mover;
}

void ObstacleSpawner::Update() {
    if (!obstacleCreator || !isSpawning) return;
    if (target) {
        // Straight-line distance from the first waypoint, not length along the path. With dist 2
        // and origin (1, 0, 0), a mover at local (3.5, 0, 0) gives 2.5 and the next obstacle is
        // released.
        const float travelled = glm::length(target->GetNode().LocalPosition() - origin);
        // A path that ends closer than `dist` to its start would otherwise
        // stall the stream once its newest obstacle is recycled.
        if (travelled >= dist || !target->IsMoving()) CreateNextObstacle();
    }
    if (hardStopped) return;
    // Runs from the back, so that erasing shifts only elements already visited; a size of 3 visits
    // 2, 1, 0. The record leaves the list before it goes to the creator.
    for (std::size_t i = obstacles.size(); i-- > 0;) {
        Obstacle* obstacle = obstacles[i];
        if (obstacle->mover && obstacle->mover->IsMoving()) continue;
        obstacles.erase(obstacles.begin() + static_cast<std::ptrdiff_t>(i));
        obstacleCreator->RecycleObstacle(*obstacle);
    }
}

void ObstacleSpawner::Deactivate() {
    if (!obstacleCreator) return;
    isDeactivated = true;
    for (Obstacle* obstacle : obstacles) obstacle->Deactivate();
}

// Each obstacle is reset while its record is still held here. Clearing target keeps Update from
// reading a mover that has gone back.
void ObstacleSpawner::RecycleAll() {
    for (Obstacle* obstacle : obstacles) {
        obstacle->Reset();
        obstacleCreator->RecycleObstacle(*obstacle);
    }
    obstacles.clear();
    target = nullptr;
}

void ObstacleSpawner::Reset() {
    if (!obstacleCreator) return;
    isSpawning = false;
    isDeactivated = false;
    hardStopped = false;
    // Needs the creator, so that pointer is cleared only afterwards.
    RecycleAll();
    obstacleCreator = nullptr;
}

void ObstacleSpawner::Restart() {
    if (!obstacleCreator) return;
    RecycleAll();
    if (IsEmpty(data)) {
        isSpawning = false;
        return;
    }
    CreateSpawn();
    isSpawning = true;
    hardStopped = false;
}

// Each obstacle gets jump = true except the one that owns view; with a null view all of them do.
// While isSpawning is false, Update neither releases nor recycles.
void ObstacleSpawner::HardStop(ObstacleView* view) {
    if (!obstacleCreator) return;
    hardStopped = true;
    isSpawning = false;
    for (Obstacle* obstacle : obstacles) {
        if (obstacle->mover) obstacle->mover->HardStop(view == nullptr || view != obstacle->view);
    }
}

void ObstacleSpawner::ResumeAfterHardStop() {
    if (!obstacleCreator) return;
    for (Obstacle* obstacle : obstacles) {
        if (obstacle->mover) obstacle->mover->ResumeMoveAfterHardStop();
    }
    // Set after the movers have been told to resume, because Update recycles an obstacle whose
    // mover is not moving.
    isSpawning = true;
    hardStopped = false;
}

}  // namespace game
