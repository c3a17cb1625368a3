#pragma once
// One storey of the tower: a band Height units tall whose base line carries a
// sling. The floor provider builds and recycles floors; the floor stack
// places them and listens to the two events. Pooled: a floor takes its screen
// frame, subscriptions and material on its first use only; its sling is laid
// out from the level data of every floor it is configured as.

#include <memory>
#include <optional>
#include <string>

#include "engine/core/Event.h"
#include "engine/physics/Physics.h"
#include "engine/render/Render.h"
#include "engine/scene/Component.h"
#include "game/floors/LevelData.h"
#include "game/play/ScreenConfig.h"

namespace game {

class ColorTheme;
struct ObstaclePreset;
class LevelIndicator;
class Sling;

class Floor : public engine::Component {
public:
    // The ball reached this floor's sling; the contact is null for a trigger entry.
    engine::Event<Floor&, const engine::Collision*> SlingTouchBall;
    engine::Event<> SlingShootBall;

    engine::Vec3 LabelOffset{1.0f, 1.0f, 2.0f};  // from the right screen edge
    // Required links, checked when the floor wakes.
    LevelIndicator* levelLabel = nullptr;          // scene-set
    Sling* sling = nullptr;                        // scene-set

    void Init(LevelPackType packType, int id, int level, const FloorData& floorData);
    void SetScreenConfig(const ScreenConfig& config, ColorTheme* theme);
    void UpdateFloorId(int id) { Id = id; }

    virtual void UpdateObstacleTheme() {}
    virtual void Activate();
    virtual void Deactivate();
    virtual void Reset();
    virtual void HardStop(float /*delay*/, const engine::Collision* /*collision*/) {}
    virtual void ResumeAfterHardStop() {}
    virtual void OnBallTrigger(const engine::Collision* collision);
    virtual void OnTransitBall() {}
    virtual void OnShootBall();

    void OnCreate() override;

    Sling* GetSling() const { return sling; }
    int Level() const { return level; }
    int GetId() const { return Id; }
    float Height() const { return height; }
    const std::string& FloorName() const { return floorName; }
    LevelPackType CurrentPackType() const { return currentPackType; }
    const FloorData& CurrentFloorData() const { return currentFloorData; }
    const ScreenConfig& GetScreenConfig() const { return screenConfig; }
    // This floor's own obstacle material in theme mode; null otherwise.
    const engine::Material* ObstacleMaterial() const { return obstMat.get(); }

protected:
    void SetHeight(float value) { height = value; }
    // Obstacle preset of this floor's level when the theme colours obstacles;
    // null otherwise. Writes the floor material's colours.
    const ObstaclePreset* ApplyObstaclePreset();

    ScreenConfig screenConfig;
    ColorTheme* colorTheme = nullptr;
    std::shared_ptr<engine::Material> obstMat;
    std::shared_ptr<SlingData> fullWidthSling;  // reused by every plain configuration
    FloorData currentFloorData;
    LevelPackType currentPackType = LevelPackType::Empty;
    std::string floorName;
    int Id = 0;
    int level = 0;
    float height = 0.0f;
};

}  // namespace game
