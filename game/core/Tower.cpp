/*
 * Runs a play session by wiring events between the ball, the floor stack and the presentation
 * objects. OnCreate subscribes once; CreateTower and DeleteTower then bracket each run, and
 * landings in between reach OnMovedToNextFloor. Obstacle hits, side zones and a ball lost above
 * the column all lead to SendPlayerDied. The flags gameoverSent and ballLostAbove hold a death
 * until CreateTower or RessurectPlayer clears them, while isDeathCountdown and idleTime drive the
 * idle limit in Update.
 */
#include "game/core/Tower.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Render.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/core/DeathZone.h"
#include "game/core/FloorManager.h"
#include "game/core/GameConfig.h"
#include "game/core/StageController.h"
#include "game/floors/CrystalController.h"
#include "game/floors/Floor.h"
#include "game/floors/FloorProvider.h"
#include "game/floors/ObstacleMove.h"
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

// An alias, not a copy: writes through it land in the float that ObstacleMove holds.
float& Tower::ObstacleSpeed = ObstacleMove::ObstacleSpeed;

ScreenConfig Tower::CreateScreenConfig(engine::Camera* camera) {
    ScreenConfig config;
    const float aspect = camera ? camera->Aspect() : 9.0f / 16.0f;
    if (camera && camera->orthographic) {
        const float s0 = camera->orthographicSize;
        // Rescales the orthographic size so the visible width becomes 8 units. At aspect 0.5625
        // and size 5 the width is 5.625, the factor about 1.422, the new size about 7.11 and the
        // height 14.22. A second call leaves the size as it is, bar rounding.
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
    if (!RequireWired("Tower", {{"popupManager", popupManager},
                                {"flooring", flooring},
                                {"deathZones[0]", deathZones[0]},
                                {"deathZones[1]", deathZones[1]},
                                {"cam", cam},
                                {"ball", ball},
                                {"floorManager", floorManager},
                                {"bg", bg},
                                {"stageController", stageController},
                                {"theme", theme}})) {
        return;
    }
    wired = true;
    screenConfig = CreateScreenConfig(GetNode().GetScene().MainCamera());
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
    flooring->Position(GetNode(), screenConfig.Width);
    PlaceDeathZones();
    for (std::size_t i = 0; i < deathZones.size(); ++i) {
        zoneTokens[i] = deathZones[i]->Enter.Subscribe([this] { OnDeathZoneEnter(); });
    }
}

void Tower::OnDestroy() {
    if (!wired) return;
    floorManager->MovedToNext.Unsubscribe(movedToken);
    floorManager->ShootBall.Unsubscribe(shootToken);
    for (std::size_t i = 0; i < deathZones.size(); ++i) deathZones[i]->Enter.Unsubscribe(zoneTokens[i]);
    ball->ObstacleHit.Unsubscribe(obstacleToken);
}

void Tower::CreateTower(bool createTutorial, bool createFirstFloorEmpty) {
    if (!wired) return;
    stageController->Init();
    stage = GeneralSettings::CurrentStage(GetScene());
    gameoverSent = false;
    ballLostAbove = false;
    ball->GetNode().SetPosition(engine::Vec3(0.0f));
    // Dropping the previous subscription first keeps a second CreateTower without a DeleteTower
    // from reporting each obstacle hit twice.
    ball->ObstacleHit.Unsubscribe(obstacleToken);
    obstacleToken = ball->ObstacleHit.Subscribe([this](const engine::Collision* c) { OnBallObstacle(c); });
    floorManager->CreateFloors(*ball, createFirstFloorEmpty, createTutorial);
    PlaceDeathZones();
    SetStageSpeed(stage);
    SetIsDeathCountdown(false);
}

void Tower::DeleteTower() {
    if (!wired) return;
    ball->ObstacleHit.Unsubscribe(obstacleToken);
    // The blank token replaces the spent one, so the next Unsubscribe in CreateTower or OnDestroy
    // does not present it again.
    obstacleToken = {};
    floorManager->DeleteFloors();
    if (CrystalController* crystals = CrystalController::Instance(GetScene())) crystals->Reset();
    cam->MoveToInitialPosition();
    transitStageRunning = false;
    SetIsDeathCountdown(false);
}

void Tower::PlaceDeathZones() {
    // Beside the active floor, wherever the tower has grown to: zones placed
    // once in world space end a few dozen floors up, and a ball shot sideways
    // above them would fly on for ever. Their lower end stays half a unit
    // above the floor line: lower, a sideways pull near the screen edge would
    // drag the resting ball into a zone.
    const engine::Vec3 stack = floorManager->GetNode().Position();
    const Floor* current = floorManager->Current();
    const float minY = current ? current->GetNode().Position().y : stack.y + screenConfig.ActiveFloorPosition.y;
    deathZones[0]->Position(minY, screenConfig.Height, screenConfig.Left.x, stack.z);
    deathZones[1]->Position(minY, screenConfig.Height, screenConfig.Right.x, stack.z);
}

engine::Vec3 Tower::RestingCameraPosition() const {
    // The camera's start frames the active floor place; every later resting
    // place is that frame moved by how far the current floor sits above it.
    engine::Vec3 at = cam->initialPosition;
    const Floor* current = floorManager->Current();
    if (!current) return at;
    const float restY = floorManager->GetNode().Position().y + screenConfig.ActiveFloorPosition.y;
    // With the resting line at -2.13 and the current floor at 1.87, the camera start is raised by
    // 4. The result is built from the start position each time, so offsets from earlier climbs do
    // not add up.
    at.y += current->GetNode().Position().y - restY;
    return at;
}

// Either value restarts the idle clock, but only false also ends a running warning pulse. The
// wired test guards bg, which may be null otherwise.
void Tower::SetIsDeathCountdown(bool value) {
    isDeathCountdown = value;
    idleTime = 0.0f;
    if (!value) {
        if (bgDeathPulseStarted && wired) bg->StopDeathWarning();
        bgDeathPulseStarted = false;
    }
}

void Tower::Update() {
    // Runs before the early returns, so a lost ball is caught even while the countdown is off.
    CheckBallAboveScreen();
    if (!idleCountdown || !isDeathCountdown || ball->IsDead()) return;
    // An open popup freezes the idle clock instead of resetting it; counting goes on from the same
    // value after it closes.
    if (popupManager->AnyPopupOpened()) return;
    idleTime += engine::Time::deltaTime;
    if (idleTime > GameConfig::PULSE_AFTER_IDLE_TIME && !bgDeathPulseStarted) {
        bgDeathPulseStarted = true;
        bg->DeathWarning();
    }
    if (idleTime > GameConfig::MAX_BALL_IDLE_TIME) {
        ball->ManualExplode();
        // Ends the countdown at once, so the next frame does not explode the ball again.
        SetIsDeathCountdown(false);
    }
}

void Tower::CheckBallAboveScreen() {
    // The ball flies without gravity: a miss that passes beside every sling
    // above (narrow custom ones, or the transit shot's straight line) never
    // comes back, and no side zone or countdown would end it. Above the top
    // of the column, by a screen height, it has left the playfield.
    if (ballLostAbove || ball->IsDead() || floorManager->Floors().empty()) return;
    const Floor* top = floorManager->Floors().back();
    const float columnTop = top->GetNode().Position().y + top->Height();
    // With the top floor at 30, a floor height of 4 and a screen height of 14.22, the ball counts
    // as lost from 48.22 upward.
    if (ball->GetNode().Position().y < columnTop + screenConfig.Height) return;
    ballLostAbove = true;
    OnDeathZoneEnter();
}

void Tower::OnShootBall() {
    SetIsDeathCountdown(false);
    cam->ShootShake();
}

// Sorts a landing by the height of the floor just left, then by the type of the floor landed on:
// stage end, stage start or ordinary climb. The height test comes first, so it wins if both hold.
void Tower::OnMovedToNextFloor(float lastFloorHeight) {
    const engine::Vec3 climb(0.0f, lastFloorHeight, 0.0f);
    PlaceDeathZones();
    // The margin of 1 absorbs small differences in height: for a transition height of 20, anything
    // above 19 counts. An ordinary floor that tall would be taken for a stage end.
    if (lastFloorHeight > FloorProvider::TRANSIT_FLOOR_HEIGHT - 1.0f) {
        // The ball left a transition floor: the stage is over.
        transitStageRunning = false;
        if (Score* score = Score::Instance(GetScene())) score->NewStage();
        // The follow leaves the camera wherever the ball's flight put it;
        // the climb goes to the landed floor's own place instead of
        // adding the skipped height to that.
        cam->StopFollow();
        cam->ClimbTo(RestingCameraPosition());
        cam->StageEnddShake();
        stageController->NewStage();
        UpdateSpeed();
        AdvertisingManager* ads = AdvertisingManager::InstanceIfExist(GetScene());
        if (GeneralSettings::CurrentStage(GetScene()) >
                RemoteConfigManager::GetInt(GetScene(), "FirstInterstitialAfterStageCount") &&
            ads && ads->IsInterstitialAvailable()) {
            ads->ShowInterstitial(nullptr);
        }
        SetIsDeathCountdown(false);
    } else if (dynamic_cast<TransitionFloor*>(floorManager->Current())) {
        transitStageRunning = true;
        cam->StageStartedShake();
        stageController->NewLevel();
        stage = GeneralSettings::CurrentStage(GetScene());
        // Holds the new colours back until the background's rise, fall and idle times have passed,
        // plus a tenth of a second.
        const float delay = bg->StageStartPulseUpTime + bg->StageStartPulseDownTime + bg->StageIdleTime + 0.1f;
        ColorTheme* colorTheme = theme;
        StartRoutine(DelayAction([colorTheme] { colorTheme->NewStageTheme(); }, delay));
        if (GameFX* fx = GameFX::Instance(GetScene())) fx->SwipeStage(stage);
        cam->FollowWithOffset(ball, climb);
        bg->TransitStartPulse();
        if (AudioManager* audio = AudioManager::Instance(GetScene())) audio->NextStageStarted();
        SetIsDeathCountdown(false);
    } else {
        cam->ClimbTo(RestingCameraPosition());
        bg->NewFloorPulse();
        stageController->NewLevel();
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
    // Set before Raise, so a listener that causes another death does not raise the event again.
    // With no listeners the flag stays clear and the death is not used up.
    gameoverSent = true;
    Score* score = Score::Instance(GetScene());
    PlayerDied.Raise(score ? score->ScoreValue() : 0);
}

void Tower::OnBallObstacle(const engine::Collision* collision) {
    cam->HitShake();
    bg->GameoverPulse();
    floorManager->HardStopObstacle(collision);
    SendPlayerDied();
}

void Tower::OnDeathZoneEnter() {
    cam->OutOfBoundsShake();
    bg->GameoverPulse();
    engine::LogInfo("Dead");
    SendPlayerDied();
}

bool Tower::RessurectPlayer() {
    const bool revived = wired && floorManager->RessurectBallToLastFloor();
    // Both death latches are cleared only on success, so a failed revival cannot let the same
    // death be reported twice. The idle clock starts anew for the revived ball.
    if (revived) {
        gameoverSent = false;
        ballLostAbove = false;
        isDeathCountdown = true;
        idleTime = 0.0f;
    }
    return revived;
}

void Tower::UpdateColorTheme() {
    if (wired) floorManager->UpdateColorTheme();
}

void Tower::SetStageSpeed(int stageNumber) {
    ObstacleSpeed = 1.0f;
    // Stage 1 skips the loop and keeps 1. With a step of 1.05 and a maximum of 1.2, stage 3 gives
    // 1.10, and from stage 5 on the speed stays at 1.2.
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
    // The action is a by-value parameter and so lives in the coroutine frame; a reference could
    // dangle across the wait.
    co_await engine::Seconds(delay);
    action();
}

}  // namespace game
