#pragma once
// The floor stack: the live column of floors the player sees, one below the
// active floor and four above it. Builds the column for a run, advances it
// when the ball lands on a floor above, routes the active sling to the touch
// handler, stops obstacles at a death and resumes them at a revival. Driven
// by the tower; reports through MovedToNext and ShootBall. Main thread.

#include <memory>
#include <vector>

#include "engine/core/Event.h"
#include "engine/math/Math.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Component.h"
#include "game/floors/FloorProvider.h"
#include "game/play/ScreenConfig.h"

namespace game {

class Ball;
class Floor;
class TouchHandler;
class TouchInput;

class FloorManager : public engine::Component {
public:
    // Floors kept below the active one; the provider numbers floors from minus this.
    static constexpr int BOTTOM_FLOORS_PRELOAD = FloorProvider::BOTTOM_FLOORS_PRELOAD;
    // Subtracted from every position a mover or sling sets, so the moving
    // layer can be pushed off the ball's plane in one place. The movers hold
    // it (ObstacleMove::BALL_LAYER_OFFSET).
    static const engine::Vec3& BALL_LAYER_OFFSET;
    static constexpr int FLOORS_ABOVE = 4;

    engine::Event<float> MovedToNext;  // height of the floor the ball just left
    engine::Event<> ShootBall;

    // Scene references. floorProvider is required (checked in OnCreate).
    FloorProvider* floorProvider = nullptr;
    TouchInput* touchInput = nullptr;  // optional: without it no touch drives the slings (tests drive them)

    FloorManager();
    ~FloorManager() override;

    void Init(const ScreenConfig& config);
    void CreateFloors(Ball& ball, bool createFirstFloorEmpty, bool createTutorial);
    void DeleteFloors();
    void HardStopObstacle(const engine::Collision* collision);
    bool RessurectBallToLastFloor();
    void UpdateColorTheme();

    void OnCreate() override;

    Floor* Current() const { return current; }
    int Level() const;
    TouchHandler* Handler() const { return handler.get(); }
    const std::vector<Floor*>& Floors() const { return floors; }
    int CurrentIndex() const { return currentIndex; }
    float LastFloorHeight() const { return lastFloorHeight; }

    // Floor editor.
    void EditorRestartMove();
    void EditorMoveNext();
    void EditorDeletedId(int id);

private:
    Floor* GetFloor(bool isEmpty, bool isTutorial);
    void CreateInitialFloors(bool createFirstFloorEmpty, bool createTutorial);
    void SetCurrent(Floor* floor);
    void OnSlingTouchBall(Floor& newFloor, const engine::Collision* collision);
    void OnSlingShootBall();
    void Subscribe(Floor& floor);
    void Unsubscribe(Floor& floor);
    void RemoveBottomFloor();

    struct Subscription {
        Floor* floor;
        engine::EventToken touch;
        engine::EventToken shoot;
    };

    std::vector<Floor*> floors;
    std::vector<Subscription> subscriptions;
    int currentIndex = 0;
    ScreenConfig screenConfig;
    float lastFloorHeight = 0.0f;
    Floor* current = nullptr;
    std::unique_ptr<TouchHandler> handler;
};

}  // namespace game
