#pragma once
// The round obstacle view.

#include "game/floors/ObstacleView.h"

namespace game {

class SphereView final : public ObstacleView {
public:
    SphereView() : ObstacleView(ObstacleShape::Sphere) {}
    void Init() { SetShape(ObstacleShape::Sphere); }
};

}  // namespace game
