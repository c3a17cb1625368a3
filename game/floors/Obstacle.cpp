/*
 * Passes each stage of an obstacle's life to its mover and view, skipping a part that is null;
 * Init supplies both before the first Activate.
 */
#include "game/floors/Obstacle.h"

#include <memory>

#include "engine/scene/Node.h"
#include "game/floors/ObstacleMove.h"
#include "game/floors/ObstacleView.h"

namespace game {

void Obstacle::Init(ObstacleMove* m, ObstacleView* v) {
    mover = m;
    view = v;
    if (view) view->GetNode().SetLocalPosition(engine::Vec3(0.0f));
}

void Obstacle::Activate() {
    if (view) view->Activated();
    if (mover) mover->StartMove();
}

void Obstacle::Deactivate() {
    if (view) view->Deactivated();
}

void Obstacle::Reset() {
    if (mover) mover->StopMove();
    if (view) view->Reset();
}

ObstacleData Obstacle::CollectData() const {
    ObstacleData data;
    if (mover) {
        data.moveType = mover->Type();
        // The path stays shared with the mover, while the shape becomes a fresh record; DeepCopy
        // the result before editing its path.
        data.patrolData = mover->mData;
    }
    if (view) data.view = std::make_shared<ShapeData>(view->GetShapeData());
    return data;
}

}  // namespace game
