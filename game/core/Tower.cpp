#include "game/core/Tower.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Render.h"
#include "engine/scene/Node.h"
#include "game/core/DeathZone.h"
#include "game/core/FloorManager.h"
#include "game/core/GameConfig.h"
#include "game/core/StageController.h"
#include "game/floors/CrystalController.h"
#include "game/floors/Floor.h"
#include "game/floors/FloorProvider.h"
#include "game/floors/TransitionFloor.h"
#include "game/play/Ball.h"
#include "game/play/CameraController.h"
#include "game/play/TouchHandler.h"
#include "game/services/AdvertisingManager.h"
#include "game/services/RemoteConfigManager.h"
#include "game/storage/GeneralSettings.h"
#include "game/ui/AudioManager.h"
#include "game/ui/GamePopupManager.h"
#include "game/visuals/Background.h"
#include "game/visuals/ColorTheme.h"
#include "game/visuals/GameFX.h"
#include "game/visuals/Score.h"

namespace game {

ScreenConfig Tower::CreateScreenConfig() {
    ScreenConfig config;
    engine::Camera* camera = engine::Camera::Main();
    const float aspect = camera ? camera->Aspect() : 9.0f / 16.0f;
    if (camera && camera->orthographic) {
        const float s0 = camera->orthographicSize;
        camera->orthographicSize = (8.0f / (2.0f * s0 * aspect)) * camera->orthographicSize;
        config.Height = 2.0f * camera->orthographicSize;
        config.Width = config.Height * aspect;
    } else {
        config.Width = 8.0f;
        config.Height = 8.0f / aspect;
    }
    config.Left = engine::Vec3(-0.5f * config.Width, 0.0f, 0.0f);
    config.Right = engine::Vec3(0.5f * config.Width, 0.0f, 0.0f);
    config.ActiveFloorPosition = engine::Vec3(0.0f, 0.35f * config.Height - 0.5f * config.Height, 0.0f);
    return config;
}

void Tower::OnCreate() {
    screenConfig = CreateScreenConfig();
    if (!floorManager) {
        engine::LogError("Tower has no floor manager; nothing to play");
        return;
    }
    floorManager->Init(screenConfig);
    movedToken = floorManager->MovedToNext.Subscribe([this](float h) { OnMovedToNextFloor(h); });
    shootToken = floorManager->ShootBall.Subscribe([this] { OnShootBall(); });
    if (TouchHandler* handler = floorManager->Handler()) {
        handler->StartAim.Subscribe([this] {
            if (floorManager->Current() && floorManager->Current()->Level() == 1 && FirstMove.HasListeners()) {
                FirstMove.Raise();
            }
        });
    }
    if (flooring) flooring->Position(GetNode(), screenConfig.Width);
    const float z = floorManager->GetNode().Position().z;
    const float minY = screenConfig.ActiveFloorPosition.y;
    if (deathZones[0]) deathZones[0]->Position(minY, screenConfig.Height, screenConfig.Left.x, z);
    if (deathZones[1]) deathZones[1]->Position(minY, screenConfig.Height, screenConfig.Right.x, z);
    for (std::size_t i = 0; i < deathZones.size(); ++i) {
        if (deathZones[i]) zoneTokens[i] = deathZones[i]->Enter.Subscribe([this] { OnDeathZoneEnter(); });
    }
}

void Tower::OnDestroy() {
    if (floorManager) {
        floorManager->MovedToNext.Unsubscribe(movedToken);
        floorManager->ShootBall.Unsubscribe(shootToken);
    }
    for (std::size_t i = 0; i < deathZones.size(); ++i) {
        if (deathZones[i]) deathZones[i]->Enter.Unsubscribe(zoneTokens[i]);
    }
    if (ball) ball->ObstacleHit.Unsubscribe(obstacleToken);
}

void Tower::CreateTower(bool createTutorial, bool createFirstFloorEmpty) {
    if (stageController) stageController->Init();
    stage = GeneralSettings::CurrentStage();
    gameoverSent = false;
    if (!ball || !floorManager) return;
    ball->GetNode().SetPosition(engine::Vec3(0.0f));
    ball->ObstacleHit.Unsubscribe(obstacleToken);
    obstacleToken = ball->ObstacleHit.Subscribe([this](const engine::Collision* c) { OnBallObstacle(c); });
    floorManager->CreateFloors(*ball, createFirstFloorEmpty, createTutorial);
    SetStageSpeed(stage);
    SetIsDeathCountdown(false);
}

void Tower::DeleteTower() {
    if (ball) ball->ObstacleHit.Unsubscribe(obstacleToken);
    obstacleToken = {};
    if (floorManager) floorManager->DeleteFloors();
    if (CrystalController* crystals = CrystalController::Instance()) crystals->Reset();
    if (cam) cam->MoveToInitialPosition();
    transitStageRunning = false;
    SetIsDeathCountdown(false);
}

void Tower::SetIsDeathCountdown(bool value) {
    isDeathCountdown = value;
    idleTime = 0.0f;
    if (!value) {
        if (bgDeathPulseStarted && bg) bg->StopDeathWarning();
        bgDeathPulseStarted = false;
    }
}

void Tower::Update() {
    if (!idleCountdown || !isDeathCountdown || !ball || ball->IsDead()) return;
    if (popupManager && popupManager->AnyPopupOpened()) return;
    idleTime += engine::Time::deltaTime;
    if (idleTime > GameConfig::PULSE_AFTER_IDLE_TIME && !bgDeathPulseStarted) {
        bgDeathPulseStarted = true;
        if (bg) bg->DeathWarning();
    }
    if (idleTime > GameConfig::MAX_BALL_IDLE_TIME) {
        ball->ManualExplode();
        SetIsDeathCountdown(false);
    }
}

void Tower::OnShootBall() {
    SetIsDeathCountdown(false);
    if (cam) cam->ShootShake();
}

void Tower::OnMovedToNextFloor(float lastFloorHeight) {
    const engine::Vec3 climb(0.0f, lastFloorHeight, 0.0f);
    if (lastFloorHeight > FloorProvider::TRANSIT_FLOOR_HEIGHT - 1.0f) {
        // The ball left a transition floor: the stage is over.
        transitStageRunning = false;
        if (Score* score = Score::Instance()) score->NewStage();
        if (cam) {
            cam->StopFollow();
            cam->StageEnddShake();
        }
        if (stageController) stageController->NewStage();
        UpdateSpeed();
        AdvertisingManager* ads = AdvertisingManager::InstanceIfExist();
        if (GeneralSettings::CurrentStage() > RemoteConfigManager::GetInt("FirstInterstitialAfterStageCount") && ads &&
            ads->IsInterstitialAvailable()) {
            ads->ShowInterstitial(nullptr);
        }
        SetIsDeathCountdown(false);
    } else if (dynamic_cast<TransitionFloor*>(floorManager->Current())) {
        transitStageRunning = true;
        if (cam) cam->StageStartedShake();
        if (stageController) stageController->NewLevel();
        stage = GeneralSettings::CurrentStage();
        const float delay =
            bg ? bg->StageStartPulseUpTime + bg->StageStartPulseDownTime + bg->StageIdleTime + 0.1f : 0.1f;
        ColorTheme* colorTheme = theme;
        StartRoutine(DelayAction([colorTheme] {
            if (colorTheme) colorTheme->NewStageTheme();
        }, delay));
        if (GameFX* fx = GameFX::Instance()) fx->SwipeStage(stage);
        if (cam) cam->FollowWithOffset(ball, climb);
        if (bg) bg->TransitStartPulse();
        if (AudioManager* audio = AudioManager::Instance()) audio->NextStageStarted();
        SetIsDeathCountdown(false);
    } else {
        if (cam) cam->Offset(climb);
        if (bg) bg->NewFloorPulse();
        if (stageController) stageController->NewLevel();
        if (!transitStageRunning) {
            isDeathCountdown = true;
            idleTime = 0.0f;
        } else {
            SetIsDeathCountdown(false);
        }
    }
}

void Tower::SendPlayerDied() {
    if (!PlayerDied.HasListeners() || gameoverSent) return;
    gameoverSent = true;
    Score* score = Score::Instance();
    PlayerDied.Raise(score ? score->ScoreValue() : 0);
}

void Tower::OnBallObstacle(const engine::Collision* collision) {
    if (cam) cam->HitShake();
    if (bg) bg->GameoverPulse();
    if (floorManager) floorManager->HardStopObstacle(collision);
    SendPlayerDied();
}

void Tower::OnDeathZoneEnter() {
    if (cam) cam->OutOfBoundsShake();
    if (bg) bg->GameoverPulse();
    engine::LogInfo("Dead");
    SendPlayerDied();
}

bool Tower::RessurectPlayer() {
    const bool revived = floorManager && floorManager->RessurectBallToLastFloor();
    if (revived) {
        gameoverSent = false;
        isDeathCountdown = true;
        idleTime = 0.0f;
    }
    return revived;
}

void Tower::UpdateColorTheme() {
    if (floorManager) floorManager->UpdateColorTheme();
}

void Tower::SetStageSpeed(int stageNumber) {
    ObstacleSpeed = 1.0f;
    for (int i = 1; i < stageNumber; ++i) {
        const float before = ObstacleSpeed;
        UpdateSpeed();
        if (ObstacleSpeed == before) break;  // settled at a bound: a huge stored stage costs nothing
    }
}

void Tower::UpdateSpeed() {
    // A configured maximum below 1 would invert the range.
    ObstacleSpeed = std::clamp(ObstacleSpeed + (SpeedStep - 1.0f), 1.0f, std::max(1.0f, MaxSpeed));
}

engine::Routine Tower::DelayAction(std::function<void()> action, float delay) {
    co_await engine::Seconds(delay);
    action();
}

}  // namespace game
