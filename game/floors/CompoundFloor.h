#pragma once
// The ordinary floor built from level data: obstacles, spawners and at most
// one gem per activation. Its content comes from and goes back to the
// obstacle creator; the lists keep their capacity across reuses.

#include <array>
#include <vector>

#include "game/floors/Floor.h"

namespace game {

class Crystal;
class IObstacleCreator;
class Obstacle;
class ObstacleSpawner;
class ObstacleView;

class CompoundFloor : public Floor {
public:
    static inline std::array<float, 3> crystalPosiblePossitons{-2.66f, 0.0f, 2.66f};
    static inline float GEM_CHANCE = 0.0f;  // GameConfig.GEM_CHANCE: copied from GameConfig at start

    void Prepare(float floorHeight, IObstacleCreator* creator);
    void PrepareObstacles(const std::vector<ObstacleData>& data);
    void PrepareSpawners(const std::vector<SpawnerData>& data);

    void UpdateObstacleTheme() override;
    void Activate() override;
    void Deactivate() override;
    void Reset() override;
    void HardStop(float delay, const engine::Collision* collision) override;
    void ResumeAfterHardStop() override;
    void OnBallTrigger(const engine::Collision* collision) override;

    void EditorRestartMove();
    void EditorAddObstacle(const ObstacleData& data);
    void EditorRemoveObstacleWithShape(ObstacleShape shape);
    void EditorAddSpawner(const SpawnerData& data);
    void EditorRemoveSpawner();

    const std::vector<Obstacle*>& Obstacles() const { return obstacles; }
    const std::vector<ObstacleSpawner*>& Spawners() const { return spawners; }
    const std::vector<Crystal*>& Crystals() const { return crystals; }

private:
    void PlaceCrystal();
    void GiveBackCrystals();
    void HardStopNow(ObstacleView* hitView);
    engine::Routine DelayAction(float delay, ObstacleView* hitView);

    std::vector<Obstacle*> obstacles;
    std::vector<ObstacleSpawner*> spawners;
    IObstacleCreator* obstacleCreator = nullptr;
    std::vector<Crystal*> crystals;
};

}  // namespace game
