/*
 * Fills a floor with obstacles, spawners and gems, and passes floor events on to them. Prepare has
 * to come first, since it stores the creator that the later Prepare calls draw from and Reset
 * returns pieces to. Activate and Deactivate work on the same contents; Reset empties the lists so
 * the floor can be filled again. HardStop halts the movers, at once or after a wait, until
 * ResumeAfterHardStop.
 */
#include "game/floors/CompoundFloor.h"

#include "engine/core/Random.h"
#include "engine/scene/Node.h"
#include "game/floors/Crystal.h"
#include "game/floors/CrystalController.h"
#include "game/floors/IObstacleCreator.h"
#include "game/floors/Obstacle.h"
#include "game/floors/ObstacleMove.h"
#include "game/floors/ObstacleSpawner.h"
#include "game/floors/ObstacleView.h"
#include "game/play/Sling.h"
#include "game/visuals/ColorTheme.h"

namespace game {

void CompoundFloor::Prepare(float floorHeight, IObstacleCreator* creator) {
    SetHeight(floorHeight);
    obstacleCreator = creator;
}

void CompoundFloor::PrepareObstacles(const std::vector<ObstacleData>& data) {
    if (!obstacleCreator) return;
    for (const ObstacleData& record : data) {
        // Null results are left out, so the loops elsewhere use the stored pointers unchecked.
        if (Obstacle* obstacle = obstacleCreator->ObstacleFromData(record, GetNode())) obstacles.push_back(obstacle);
    }
}

void CompoundFloor::PrepareSpawners(const std::vector<SpawnerData>& data) {
    if (!obstacleCreator) return;
    for (const SpawnerData& record : data) {
        ObstacleSpawner* spawner = obstacleCreator->SpawnerFromData(record, GetNode());
        if (!spawner) continue;
        spawner->Prepare(record, obstacleCreator);
        spawners.push_back(spawner);
    }
}

void CompoundFloor::UpdateObstacleTheme() {
    const ObstaclePreset* preset = ApplyObstaclePreset();
    if (!preset) return;
    for (Obstacle* obstacle : obstacles) {
        if (obstacle->view) obstacle->view->SetMaterial(obstMat, *preset);
    }
    for (ObstacleSpawner* spawner : spawners) spawner->SetMaterial(obstMat, *preset);
}

void CompoundFloor::Activate() {
    Floor::Activate();
    UpdateObstacleTheme();
    PlaceCrystal();
    for (Obstacle* obstacle : obstacles) obstacle->Activate();
    for (ObstacleSpawner* spawner : spawners) spawner->Activate();
}

void CompoundFloor::PlaceCrystal() {
    if (level < 4) return;
    engine::Random& random = engine::Random::Shared();
    const int r = random.Range(0, 100);
    // With a chance of 0.25, rolls 0 to 24 go on and 25 or more stop here; a chance of 0 stops
    // every roll.
    if (static_cast<float>(r) >= GEM_CHANCE * 100.0f) return;
    CrystalController* controller = CrystalController::Instance(GetScene());
    if (!controller || !sling) return;
    const float offset = crystalPosiblePossitons[static_cast<std::size_t>(random.Range(0, 3))];
    const engine::Vec3 position = sling->GetNode().Position() + engine::Vec3(offset, 0.0f, 0.0f);
    if (Crystal* crystal = controller->SpawnCrystal(position, level)) crystals.push_back(crystal);
}

void CompoundFloor::GiveBackCrystals() {
    if (CrystalController* controller = CrystalController::Instance(GetScene())) {
        for (Crystal* crystal : crystals) controller->RemoveCrystal(*crystal);
    }
    // Emptied even without a controller, so the same gems are not handed back a second time by a
    // later Deactivate or Reset.
    crystals.clear();
}

void CompoundFloor::Deactivate() {
    Floor::Deactivate();
    GiveBackCrystals();
    for (Obstacle* obstacle : obstacles) obstacle->Deactivate();
    for (ObstacleSpawner* spawner : spawners) spawner->Deactivate();
}

void CompoundFloor::OnBallTrigger(const engine::Collision* collision) {
    Floor::OnBallTrigger(collision);
    if (CrystalController* controller = CrystalController::Instance(GetScene())) {
        for (Crystal* crystal : crystals) controller->OnCollected(*crystal);
    }
    // Collected gems leave the list here; otherwise the next Deactivate would also give them back
    // through RemoveCrystal.
    crystals.clear();
}

void CompoundFloor::Reset() {
    Floor::Reset();
    GiveBackCrystals();
    // Cancels a hard stop still waiting in DelayAction, which would otherwise strike the floor's
    // next contents with an old view pointer.
    StopAllRoutines();
    for (Obstacle* obstacle : obstacles) {
        obstacle->Reset();
        if (obstacleCreator) obstacleCreator->RecycleObstacle(*obstacle);
    }
    // The recycled pieces belong to the creator again, so the floor must not keep pointers to
    // them.
    obstacles.clear();
    for (ObstacleSpawner* spawner : spawners) {
        spawner->Reset();
        if (obstacleCreator) obstacleCreator->RecycleSpawner(*spawner);
    }
    spawners.clear();
}

void CompoundFloor::HardStop(float delay, const engine::Collision* collision) {
    // The contact record does not outlive the physics callback: find the view now.
    ObstacleView* hitView = nullptr;
    if (collision && collision->node) hitView = collision->node->GetComponent<ObstacleView>();
    // A delay of zero or less stops everything within this call.
    if (delay > 0.0f) StartRoutine(DelayAction(delay, hitView));
    else HardStopNow(hitView);
}

engine::Routine CompoundFloor::DelayAction(float delay, ObstacleView* hitView) {
    co_await engine::Seconds(delay);
    HardStopNow(hitView);
}

void CompoundFloor::HardStopNow(ObstacleView* hitView) {
    for (Obstacle* obstacle : obstacles) {
        // The argument is false only for the obstacle whose view was struck. With three obstacles
        // and the second hit, the movers get true, false, true; with no view found, all get true.
        if (obstacle->mover) obstacle->mover->HardStop(!(hitView && obstacle->view == hitView));
    }
    for (ObstacleSpawner* spawner : spawners) spawner->HardStop(hitView);
}

void CompoundFloor::ResumeAfterHardStop() {
    for (Obstacle* obstacle : obstacles) {
        if (obstacle->mover) obstacle->mover->ResumeMoveAfterHardStop();
    }
    for (ObstacleSpawner* spawner : spawners) spawner->ResumeAfterHardStop();
}

void CompoundFloor::EditorRestartMove() {
    for (Obstacle* obstacle : obstacles) {
        if (obstacle->mover) obstacle->mover->Restart();
    }
    for (ObstacleSpawner* spawner : spawners) spawner->Restart();
}

void CompoundFloor::EditorAddObstacle(const ObstacleData& data) {
    if (!obstacleCreator) return;
    Obstacle* obstacle = obstacleCreator->ObstacleFromData(data, GetNode());
    if (!obstacle) return;
    if (obstacle->mover) obstacle->mover->GetNode().SetLocalPosition(engine::Vec3(0.0f));
    // A piece added by the editor may join after the floor's own Activate has run, so it is
    // started here.
    obstacle->Activate();
    obstacles.push_back(obstacle);
}

void CompoundFloor::EditorRemoveObstacleWithShape(ObstacleShape shape) {
    // Searches from the back, so of several obstacles with this shape only the one added last
    // goes.
    for (auto it = obstacles.rbegin(); it != obstacles.rend(); ++it) {
        Obstacle* obstacle = *it;
        if (!obstacle->view || obstacle->view->Shape() != shape) continue;
        obstacle->Reset();
        if (obstacleCreator) obstacleCreator->RecycleObstacle(*obstacle);
        // A reverse iterator's base lies one element further on, so the next one's base is the
        // match itself: for a match at index 1, it.base() is index 2 and this is index 1.
        obstacles.erase(std::next(it).base());
        return;
    }
}

void CompoundFloor::EditorAddSpawner(const SpawnerData& data) {
    if (!obstacleCreator) return;
    ObstacleSpawner* spawner = obstacleCreator->SpawnerFromData(data, GetNode());
    if (!spawner) return;
    spawner->Prepare(data, obstacleCreator);
    spawner->Activate();
    spawners.push_back(spawner);
}

void CompoundFloor::EditorRemoveSpawner() {
    if (spawners.empty()) return;
    ObstacleSpawner* spawner = spawners.back();
    spawner->Reset();
    if (obstacleCreator) obstacleCreator->RecycleSpawner(*spawner);
    spawners.pop_back();
}

}  // namespace game
