#pragma once
// The cube obstacle view. A cube does not break when hit.

#include "game/floors/ObstacleView.h"

namespace game {

class CubeView final : public ObstacleView {
public:
    CubeView() : ObstacleView(ObstacleShape::Cube) {}
    void Init() { SetShape(ObstacleShape::Cube); }
    void BreakObject(engine::Vec3, engine::Vec3) override {}
};

}  // namespace game
