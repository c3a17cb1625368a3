#pragma once
// The tower: owner of one run of play. It measures the screen once, places
// the backdrop and the side death zones (which move up beside the active
// floor at every landing), hands the frame to the floor stack,
// and reacts to the stack's landings and shots: idle countdown, stage starts
// and ends, both death paths with one PlayerDied per life, revival, and the
// obstacle speed factor every mover multiplies its elapsed time by.
// Main thread; calls into the camera, background, theme, effects, audio and
// adverts are notifications.

#include <array>
#include <functional>

#include "engine/core/Event.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Component.h"
#include "game/play/ScreenConfig.h"

namespace game {

class Background;
class Ball;
class CameraController;
class ColorTheme;
class DeathZone;
class FloorManager;
class Flooring;
class GamePopupManager;
class StageController;

class Tower : public engine::Component {
public:
    static float& ObstacleSpeed;  // set here for each stage; held and read by the movers (ObstacleMove)
    static inline float SpeedStep = 1.05f;  // copied from GameConfig at start
    static inline float MaxSpeed = 1.05f;   // copied from GameConfig at start

    engine::Event<int> PlayerDied;  // the run's score; at most once per life
    engine::Event<> FirstMove;

    // Scene references, all required (checked once in OnCreate).
    GamePopupManager* popupManager = nullptr;
    Flooring* flooring = nullptr;
    std::array<DeathZone*, 2> deathZones{};  // left, right
    CameraController* cam = nullptr;
    Ball* ball = nullptr;
    FloorManager* floorManager = nullptr;
    Background* bg = nullptr;
    StageController* stageController = nullptr;
    ColorTheme* theme = nullptr;

    void CreateTower(bool createTutorial, bool createFirstFloorEmpty);
    void DeleteTower();
    bool RessurectPlayer();
    void UpdateColorTheme();

    int Stage() const { return stage; }
    bool TransitStageRunning() const { return transitStageRunning; }
    bool IsDeathCountdown() const { return isDeathCountdown; }
    void SetIsDeathCountdown(bool value);
    float IdleTime() const { return idleTime; }
    // Off in the floor editor: the ball waits in its sling while the designer works.
    bool idleCountdown = true;
    bool BgDeathPulseStarted() const { return bgDeathPulseStarted; }
    const ScreenConfig& GetScreenConfig() const { return screenConfig; }

    // From the scene's main camera (null: a 9:16 frame 8 units wide).
    static ScreenConfig CreateScreenConfig(engine::Camera* camera);
    static void SetStageSpeed(int stage);
    static void UpdateSpeed();

    void OnCreate() override;
    void Update() override;
    void OnDestroy() override;

private:
    void OnMovedToNextFloor(float lastFloorHeight);
    void OnShootBall();
    void OnDeathZoneEnter();
    void OnBallObstacle(const engine::Collision* collision);
    void SendPlayerDied();
    void PlaceDeathZones();
    // A ball a screen height above the top of the column has left the playfield.
    void CheckBallAboveScreen();
    // Where the camera rests with the current floor on the active floor place.
    engine::Vec3 RestingCameraPosition() const;
    engine::Routine DelayAction(std::function<void()> action, float delay);

    ScreenConfig screenConfig;
    int stage = 1;
    bool transitStageRunning = false;
    bool isDeathCountdown = false;
    float idleTime = 0.0f;
    bool bgDeathPulseStarted = false;
    bool gameoverSent = false;
    bool ballLostAbove = false;
    bool wired = false;  // every scene reference was set when the tower woke
    engine::EventToken movedToken, shootToken, obstacleToken;
    std::array<engine::EventToken, 2> zoneTokens{};
};

}  // namespace game
