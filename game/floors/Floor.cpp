#include "game/floors/Floor.h"

#include "engine/scene/Links.h"
#include "game/play/Sling.h"
#include "game/visuals/ColorTheme.h"
#include "game/visuals/LevelIndicator.h"

namespace game {

void Floor::DeclareLinks(engine::Links& links) const { links.Require("levelLabel", levelLabel).Require("sling", sling); }

void Floor::Init(LevelPackType packType, int id, int floorLevel, const FloorData& floorData) {
    currentPackType = packType;
    Id = id;
    level = floorLevel;
    levelLabel->SetNumber(floorLevel);
    // Assignment keeps the vectors' capacity: a reused floor allocates nothing here.
    currentFloorData = floorData;
    floorName = floorData.name;
}

void Floor::SetScreenConfig(const ScreenConfig& config, ColorTheme* theme) {
    if (screenConfig.Empty()) {
        screenConfig = config;
        levelLabel->GetNode().SetLocalPosition(config.Right - LabelOffset);
        // The sling lives in this floor's subtree, so these never outlive the floor.
        sling->BallTrigger.Subscribe([this](const engine::Collision* c) { OnBallTrigger(c); });
        sling->ShootBall.Subscribe([this] { OnShootBall(); });
        sling->TransitBall.Subscribe([this] { OnTransitBall(); });
        colorTheme = theme;
        if (theme && theme->ObstacleMode() && theme->ObstacleMaterial()) {
            obstMat = std::make_shared<engine::Material>(*theme->ObstacleMaterial());
        }
    }
    // The sling is part of the level data: a reused floor lays it out for the
    // floor it now shows, never keeps the one of its first use.
    if (!currentFloorData.slingData || !currentFloorData.slingData->useCustomSling) {
        if (!fullWidthSling) fullWidthSling = std::make_shared<SlingData>();
        fullWidthSling->leftPointPosition = screenConfig.Left;
        fullWidthSling->rightPointPosition = screenConfig.Right;
        currentFloorData.slingData = fullWidthSling;
    }
    sling->SetSlingData(currentFloorData.slingData, screenConfig);
}

void Floor::Activate() {
    sling->EnableCollider();
}

void Floor::Deactivate() {
    sling->DisableCollider();
}

void Floor::Reset() {
    sling->Reset();
}

void Floor::OnBallTrigger(const engine::Collision* collision) {
    levelLabel->Pulse();
    SlingTouchBall.Raise(*this, collision);
}

void Floor::OnShootBall() { SlingShootBall.Raise(); }

const ObstaclePreset* Floor::ApplyObstaclePreset() {
    if (!colorTheme || !colorTheme->ObstacleMode() || level < 0) return nullptr;
    const auto& presets = colorTheme->ObstaclePresets();
    if (presets.empty()) return nullptr;
    const ObstaclePreset& preset = presets[static_cast<std::size_t>(level) % presets.size()];
    if (obstMat) {
        obstMat->SetColor("_Color", preset.obstacle);
        obstMat->SetColor("_RimColor", preset.obstacleRim);
    }
    return &preset;
}

}  // namespace game
