/*
 * Runs a floor with one obstacle, built from the scene-set data through the creator given to
 * Prepare. Activation themes the obstacle before starting it, and Reset returns it to the creator,
 * so Prepare has to run again before the floor has an obstacle. A missing obstacle is tolerated
 * throughout.
 */
#include "game/floors/TutorialFloor.h"

#include "engine/scene/Node.h"
#include "game/floors/IObstacleCreator.h"
#include "game/floors/Obstacle.h"
#include "game/floors/ObstacleMove.h"
#include "game/floors/ObstacleView.h"
#include "game/visuals/ColorTheme.h"
#include "game/visuals/GameFX.h"

namespace game {

void TutorialFloor::Prepare(float floorHeight, IObstacleCreator* creator) {
    obstacleCreator = creator;
    SetHeight(floorHeight);
    // A repeated Prepare keeps the obstacle already built; only after Reset is a new one
    // requested.
    if (obstacleCreator && !obstacle) obstacle = obstacleCreator->ObstacleFromData(data, GetNode());
}

void TutorialFloor::UpdateObstacleTheme() {
    const ObstaclePreset* preset = ApplyObstaclePreset();
    if (preset && obstacle && obstacle->view) obstacle->view->SetMaterial(obstMat, *preset);
}

void TutorialFloor::Activate() {
    Floor::Activate();
    UpdateObstacleTheme();
    if (obstacle) obstacle->Activate();
}

void TutorialFloor::Deactivate() {
    Floor::Deactivate();
    if (obstacle) obstacle->Deactivate();
    if (GameFX* fx = GameFX::Instance(GetScene())) fx->HideTutorialText();
}

void TutorialFloor::Reset() {
    Floor::Reset();
    if (obstacle) {
        obstacle->Reset();
        if (obstacleCreator) obstacleCreator->RecycleObstacle(*obstacle);
        // Dropped once recycled, since the creator may hand it out again and the next Prepare
        // builds only when this is null.
        obstacle = nullptr;
    }
    if (GameFX* fx = GameFX::Instance(GetScene())) fx->HideTutorialText();
}

void TutorialFloor::OnBallTrigger(const engine::Collision* collision) {
    Floor::OnBallTrigger(collision);
    if (!obstacle || !obstacle->mover) return;
    if (GameFX* fx = GameFX::Instance(GetScene())) fx->ShowObstTutorialText(obstacle->mover->GetNode().Position());
}

}  // namespace game
