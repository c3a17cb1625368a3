#pragma once
// A floor's stream of identical one-way obstacles along one path. Each
// released obstacle walks the path once (a SlaveMove); the next one is
// released when the newest has moved `dist` from the start of the path, and
// finished ones go back to the pools. Every obstacle, mover and view comes
// from the creator, so a stream holds no more than fit on its path at once.
//
// Lifecycle: Unprepared -> Prepare -> Activate (spawning) <-> HardStop /
// ResumeAfterHardStop; Deactivate keeps the stream running with new
// obstacles deactivated at once; Reset returns everything and unprepares.
// Every operation but Prepare is a no-op while unprepared. Pooled. Main thread.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/Math.h"
#include "engine/render/Render.h"
#include "engine/scene/Component.h"
#include "game/floors/LevelData.h"
#include "game/visuals/ColorTheme.h"

namespace game {

class IObstacleCreator;
class Obstacle;
class ObstacleMove;
class ObstacleView;

class ObstacleSpawner : public engine::Component {
public:
    ObstacleSpawner();

    SpawnerData data;                  // shared with the level data
    std::vector<Obstacle*> obstacles;  // out on the path, newest first

    void Prepare(const SpawnerData& sData, IObstacleCreator* obsCreator);
    void SetMaterial(std::shared_ptr<engine::Material> obstMat, const ColorTheme::ObstaclePreset& colorPreset);
    void Activate();
    void Deactivate();
    void Reset();
    void Restart();
    // view: the view the ball hit, or null; that obstacle stops dead, the
    // others hop.
    void HardStop(ObstacleView* view);
    void ResumeAfterHardStop();

    // Null when unprepared or when the data cannot make a stream.
    const SpawnerData* GetData() const;
    bool IsInited() const { return obstacleCreator != nullptr; }

    bool IsSpawning() const { return isSpawning; }
    bool IsDeactivated() const { return isDeactivated; }
    bool HardStopped() const { return hardStopped; }
    std::uint32_t InstanceId() const { return instanceId; }

    void Update() override;

private:
    void CreateSpawn();
    void CreateNextObstacle();
    void RecycleAll();

    IObstacleCreator* obstacleCreator = nullptr;
    ObstacleMove* target = nullptr;  // mover of the newest obstacle
    engine::Vec3 origin{0.0f};       // the first waypoint
    float dist = 0.0f;               // spacing of the stream
    bool isSpawning = false;
    bool isDeactivated = false;
    bool hardStopped = false;
    bool sendMat = false;
    std::shared_ptr<engine::Material> obstMat;
    ColorTheme::ObstaclePreset colorPreset{};
    std::uint32_t instanceId;
};

}  // namespace game
