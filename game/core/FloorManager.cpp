/*
 * Keeps a sliding column of floors ordered from bottom to top, with currentIndex marking the one
 * whose sling is in play. Init has to come before CreateFloors, since it stores the screen
 * position, makes the touch handler and sets up the provider. A landing reported by a floor's
 * sling removes the bottom floor, adds one on top, makes the landed floor current and hands it the
 * ball. Floors are borrowed from the provider: they are subscribed to when fetched and
 * unsubscribed before they are recycled.
 */
#include "game/core/FloorManager.h"

#include <algorithm>

#include "engine/scene/Node.h"
#include "game/floors/CompoundFloor.h"
#include "game/floors/Floor.h"
#include "game/floors/FloorProvider.h"
#include "game/floors/ObstacleMove.h"
#include "game/play/Ball.h"
#include "game/play/Sling.h"
#include "game/play/TouchHandler.h"
#include "game/play/TouchInput.h"
#include "game/services/AdvertisingManager.h"
#include "game/storage/GeneralSettings.h"

namespace game {

// An alias, not a copy, so a change to the movers' offset is seen here too.
const engine::Vec3& FloorManager::BALL_LAYER_OFFSET = ObstacleMove::BALL_LAYER_OFFSET;

FloorManager::FloorManager() {
    // Room for the floors below, the active one, those above and one spare, so the vectors need
    // not grow while the column slides.
    floors.reserve(BOTTOM_FLOORS_PRELOAD + 1 + FLOORS_ABOVE + 1);
    subscriptions.reserve(floors.capacity());
}

// Defined here because the header only forward-declares TouchHandler, and unique_ptr needs the
// full type to delete it.
FloorManager::~FloorManager() = default;

void FloorManager::OnCreate() { RequireWired("FloorManager", {{"floorProvider", floorProvider}}); }

void FloorManager::Init(const ScreenConfig& config) {
    screenConfig = config;
    handler = std::make_unique<TouchHandler>();
    // The touch input only borrows the handler; this object owns it.
    if (touchInput) touchInput->Init(handler.get(), nullptr, nullptr);
    floorProvider->Init(config);
}

int FloorManager::Level() const { return current ? current->Level() : 0; }

void FloorManager::Subscribe(Floor& floor) {
    subscriptions.push_back({&floor,
                             floor.SlingTouchBall.Subscribe([this](Floor& f, const engine::Collision* c) {
                                 OnSlingTouchBall(f, c);
                             }),
                             floor.SlingShootBall.Subscribe([this] { OnSlingShootBall(); })});
}

// Finds the floor's record by address and returns right after erasing it, as the iterator is then
// invalid. A floor without a record is left alone.
void FloorManager::Unsubscribe(Floor& floor) {
    for (auto it = subscriptions.begin(); it != subscriptions.end(); ++it) {
        if (it->floor != &floor) continue;
        floor.SlingTouchBall.Unsubscribe(it->touch);
        floor.SlingShootBall.Unsubscribe(it->shoot);
        subscriptions.erase(it);
        return;
    }
}

// Empty wins over tutorial when both are asked for. The result may be null, and callers check for
// it.
Floor* FloorManager::GetFloor(bool isEmpty, bool isTutorial) {
    Floor* floor = isEmpty ? floorProvider->GetEmptyFloor(GetNode())
                 : isTutorial ? floorProvider->GetTutorialFloor(GetNode())
                              : floorProvider->GetFloor(GetNode());
    if (floor) Subscribe(*floor);
    return floor;
}

void FloorManager::CreateInitialFloors(bool createFirstFloorEmpty, bool createTutorial) {
    if (Floor* filler = GetFloor(true, false)) {
        // Lowered by its own height, so the next position up is ActiveFloorPosition: with that at
        // y = 0 and a filler 5 high, it sits at -5.
        filler->GetNode().SetLocalPosition(screenConfig.ActiveFloorPosition - engine::Vec3(0.0f, filler->Height(), 0.0f));
        filler->Activate();
        floors.push_back(filler);
    }
    // Index 0 is the filler, so the active floor is at 1.
    currentIndex = 1;
    engine::Vec3 p = screenConfig.ActiveFloorPosition;
    // Five floors: the active one and FLOORS_ABOVE over it. Each starts where the one below ends,
    // so heights 10 and 8 give offsets 0, 10 and 18.
    for (int i = 0; i <= FLOORS_ABOVE; ++i) {
        Floor* floor = GetFloor(i == 0 && createFirstFloorEmpty, i == 1 && createTutorial);
        if (!floor) continue;
        floor->GetNode().SetLocalPosition(p);
        p += engine::Vec3(0.0f, floor->Height(), 0.0f);
        floor->Activate();
        floors.push_back(floor);
    }
    if (static_cast<int>(floors.size()) > currentIndex) SetCurrent(floors[static_cast<std::size_t>(currentIndex)]);
    lastFloorHeight = current ? current->Height() : 0.0f;
}

void FloorManager::SetCurrent(Floor* floor) {
    if (floor == current) return;
    current = floor;
    if (handler && floor) handler->sling = floor->GetSling();
}

void FloorManager::CreateFloors(Ball& ball, bool createFirstFloorEmpty, bool createTutorial) {
    CreateInitialFloors(createFirstFloorEmpty, createTutorial);
    if (!current || !current->GetSling()) return;
    current->GetSling()->SetBall(&ball);
    ball.Init();
    if (handler) handler->sling = current->GetSling();
}

// The column must not be empty. Unsubscribing comes before recycling because GetFloor subscribes
// again when the provider hands the same floor out.
void FloorManager::RemoveBottomFloor() {
    Floor* bottom = floors.front();
    Unsubscribe(*bottom);
    floors.erase(floors.begin());
    floorProvider->RecycleFloor(*bottom);
}

void FloorManager::DeleteFloors() {
    while (!floors.empty()) RemoveBottomFloor();
    // The floors have gone back to the provider, so neither this pointer nor the handler's sling
    // may keep pointing into them.
    current = nullptr;
    if (handler) handler->sling = nullptr;
    floorProvider->Reset();
}

// The two counters rise before the guards, so a landing counts even when the column cannot follow
// it.
void FloorManager::OnSlingTouchBall(Floor& newFloor, const engine::Collision* /*collision*/) {
    GeneralSettings::SetFloorCountPerDeath(GetScene(), GeneralSettings::FloorCountPerDeath(GetScene()) + 1);
    if (AdvertisingManager* ads = AdvertisingManager::InstanceIfExist(GetScene())) {
        ads->SetFloorsCountWithoutInterstitial(ads->FloorsCountWithoutInterstitial() + 1);
    }
    if (!current || floors.empty()) return;
    lastFloorHeight = current->Height();
    // Taken now, because current is another floor by the time the ball is handed over.
    Ball* ball = current->GetSling() ? current->GetSling()->GetBall() : nullptr;
    current->Deactivate();

    // Worked through: with X, A, B, C, D, E and A current, landing on B drops X and adds F,
    // leaving A, B, C, D, E, F with B at index 1 again. Landing on C instead would leave it at
    // index 2.
    RemoveBottomFloor();

    const Floor* last = floors.empty() ? nullptr : floors.back();
    const engine::Vec3 top = last ? last->GetNode().LocalPosition() + engine::Vec3(0.0f, last->Height(), 0.0f)
                                  : screenConfig.ActiveFloorPosition;
    if (Floor* added = GetFloor(false, false)) {
        added->GetNode().SetLocalPosition(top);
        added->Activate();
        floors.push_back(added);
    }

    const auto found = std::find(floors.begin(), floors.end(), &newFloor);
    // A landing on a floor that has just been recycled cannot be followed.
    if (found == floors.end()) return;
    currentIndex = static_cast<int>(found - floors.begin());
    SetCurrent(&newFloor);

    // Raised after SetCurrent, so listeners see the new floor and level, while the height passed
    // is that of the floor just left.
    MovedToNext.Raise(lastFloorHeight);

    if (ball && current->GetSling()) {
        const std::size_t above = static_cast<std::size_t>(currentIndex) + 1;
        // Set before the ball arrives; null when the landed floor is the top one.
        current->GetSling()->SetNextSling(above < floors.size() ? floors[above]->GetSling() : nullptr);
        current->GetSling()->ReceiveBall(ball, engine::Vec3(0.0f));
    }
}

void FloorManager::OnSlingShootBall() {
    if (ShootBall.HasListeners()) ShootBall.Raise();
}

void FloorManager::HardStopObstacle(const engine::Collision* collision) {
    for (std::size_t i = 0; i < floors.size(); ++i) {
        // The first argument grows by 0.1 per floor from the bottom: 0, 0.1, 0.2. Only index 1,
        // the slot where a new column has its active floor, is given the collision.
        floors[i]->HardStop(0.1f * static_cast<float>(i), i == 1 ? collision : nullptr);
    }
}

bool FloorManager::RessurectBallToLastFloor() {
    if (!current || !current->GetSling()) return false;
    Sling* sling = current->GetSling();
    // The ball is recovered first: if that fails, the obstacles stay stopped and nothing else has
    // changed.
    if (!sling->RecoverBall()) return false;
    if (handler) handler->sling = sling;
    for (Floor* floor : floors) floor->ResumeAfterHardStop();
    sling->ReceiveBall(sling->GetBall(), engine::Vec3(0.0f));
    return true;
}

void FloorManager::UpdateColorTheme() {
    for (Floor* floor : floors) floor->UpdateObstacleTheme();
}

void FloorManager::EditorRestartMove() {
    for (Floor* floor : floors) {
        if (auto* compound = dynamic_cast<CompoundFloor*>(floor)) compound->EditorRestartMove();
    }
}

// Plays a landing without physics: the next sling gets the ball, then the usual landing handler
// runs with no collision, so its counters rise as well.
void FloorManager::EditorMoveNext() {
    const std::size_t next = static_cast<std::size_t>(currentIndex) + 1;
    if (!current || next >= floors.size()) return;
    Floor* nextFloor = floors[next];
    Sling* from = current->GetSling();
    if (from && from->GetBall() && nextFloor->GetSling()) nextFloor->GetSling()->SetBall(from->GetBall());
    OnSlingTouchBall(*nextFloor, nullptr);
}

void FloorManager::EditorDeletedId(int id) {
    for (Floor* floor : floors) {
        // Closes the gap in the numbering: after id 5 is deleted, 5 becomes -1, 7 becomes 6 and 3
        // stays.
        if (floor->GetId() == id) floor->UpdateFloorId(-1);
        else if (floor->GetId() > id) floor->UpdateFloorId(floor->GetId() - 1);
    }
}

}  // namespace game
