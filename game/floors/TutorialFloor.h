#pragma once
// The single scene-placed floor of the first run: one demonstration
// obstacle, and a hint shown when the ball lands on it.

#include "game/floors/Floor.h"

namespace game {

class IObstacleCreator;
class Obstacle;

class TutorialFloor : public Floor {
public:
    ObstacleData data;  // scene-set: the demonstration obstacle

    void Prepare(float floorHeight, IObstacleCreator* creator);

    void UpdateObstacleTheme() override;
    void Activate() override;
    void Deactivate() override;
    void Reset() override;
    void OnBallTrigger(const engine::Collision* collision) override;

    Obstacle* GetObstacle() const { return obstacle; }

private:
    IObstacleCreator* obstacleCreator = nullptr;
    Obstacle* obstacle = nullptr;
};

}  // namespace game
