/*
 * Runs a four-state loop from LateUpdate: Idle presses the screen once the ball is seated, Pulling
 * drags a provisional pull, Aiming asks the planner until a pull may be released, and Flying waits
 * for the outcome. An open popup comes first and resets the loop to Idle; then comes the optional
 * shop visit, then the shot. MeasurePanel fixes the press point and scale that Push uses for the
 * whole gesture, so it must run before the press. aimedSling ties a gesture to one sling, and
 * buttonCooldown is shared by popup and shop presses.
 */
#include "game/core/MenuScreen.h"
#include "game/storage/GeneralSettings.h"
#include "game/ui/ButtonNames.h"
#include "game/ui/RewardCollectPopup.h"
#include "game/ui/Shop.h"
#include "game/ui/ShopItemBtn.h"
#include "game/bot/AutoPlayer.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/Time.h"
#include "game/bot/AdvertViewer.h"
#include "game/services/AdvertisingManager.h"
#include "game/services/DebugMediation.h"
#include "game/services/HouseAdverts.h"
#include "engine/input/Pointer.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/core/FloorManager.h"
#include "game/core/GameConfig.h"
#include "game/core/Tower.h"
#include "game/floors/CompoundFloor.h"
#include "game/floors/Floor.h"
#include "game/play/Ball.h"
#include "game/play/CameraController.h"
#include "game/play/Sling.h"
#include "game/play/TouchHandler.h"
#include "game/play/TouchInput.h"
#include "game/play/TransitSling.h"
#include "game/bot/UiButtons.h"
#include "game/ui/GamePopupManager.h"

namespace game {

namespace {
constexpr float REST_SPEED = 1e-3f;              // world units per second: the ball is seated
constexpr float PROVISIONAL_TENSION = 0.6f;      // the pull held while the bot looks
// Distance between the probe points in MeasurePanel; the measured differences are divided by it
// again, so it does not scale the result.
constexpr float PROBE_PIXELS = 100.0f;

// Scales a sphere's radius by its largest axis, sign ignored: a scale of (1, -2, 0.5) gives 2.
float MaxComponent(engine::Vec3 v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }
}  // namespace

bool AutoPlayer::ReadyToShoot(const Sling* sling, const Ball* ball) const {
    if (!sling || !ball || !sling->CanShoot() || sling->GetBall() != ball) return false;
    // A transit sling is never aimed from, even when it holds the ball and could shoot.
    if (dynamic_cast<const TransitSling*>(sling)) return false;
    // Held but not seated: the ball crossed this sling outside its anchors and flies on.
    if (ball->GetNode().Parent() != &sling->GetNode()) return false;
    // A player aims at what is on screen: wait for the camera to finish its climb.
    if (tower && tower->cam && tower->cam->IsClimbing()) return false;
    // A ball without a rigid body has no speed to test and counts as seated.
    return !ball->rb || glm::length(ball->rb->Velocity()) < REST_SPEED;
}

// True while the press made in Idle still has its effect. aimedSling was checked non-null before
// the press, so equality with it also rules out a null sling before ShotMade is called.
bool AutoPlayer::GestureHolds(const Sling* sling, const Ball* ball) const {
    return sling == aimedSling && ball && !ball->IsDead() && sling->ShotMade();
}

void AutoPlayer::MeasurePanel() {
    const float width = static_cast<float>(engine::Screen::width);
    const float height = static_cast<float>(engine::Screen::height);
    startScreen = engine::Vec2(width, height) * 0.5f;
    // Whatever the panel's scaling, a pull is a difference of panel points.
    const float fallback = width / TouchInput::REFERENCE_WIDTH;
    pixelsPerCanvas = engine::Vec2(fallback);
    if (!touchInput) return;
    const engine::Vec2 c = touchInput->TranslateToCanvas(startScreen);
    const engine::Vec2 x = touchInput->TranslateToCanvas(startScreen + engine::Vec2(PROBE_PIXELS, 0.0f));
    const engine::Vec2 y = touchInput->TranslateToCanvas(startScreen + engine::Vec2(0.0f, PROBE_PIXELS));
    const float ax = (x.x - c.x) / PROBE_PIXELS;
    const float ay = (y.y - c.y) / PROBE_PIXELS;
    // A near-zero slope would make the inverse blow up, so the width-based fallback stays unless
    // both axes measured properly.
    if (std::fabs(ax) > 1e-6f && std::fabs(ay) > 1e-6f) pixelsPerCanvas = engine::Vec2(1.0f / ax, 1.0f / ay);
}

// Turns a pull in world units into canvas units, then pixels, as an offset from the press point. A
// zero pull therefore lands exactly on startScreen.
void AutoPlayer::Push(int phase, engine::Vec2 pull) const {
    const engine::Vec2 canvas = pull / TouchHandler::CANVAS_TO_WORLD;
    engine::PointerEvent e;
    e.phase = static_cast<engine::PointerPhase>(phase);
    e.position = startScreen + canvas * pixelsPerCanvas;
    engine::PointerInput::Push(e);
}

// While the countdown runs, the tower's idle time decides; otherwise the time spent in Aiming
// does. Reads tower unchecked, as Plan does, so callers test it first.
bool AutoPlayer::MustShoot() const {
    if (tower->IsDeathCountdown()) return tower->IdleTime() + FORCE_LEAD_SECONDS >= GameConfig::MAX_BALL_IDLE_TIME;
    return waited >= MAX_WAIT_SECONDS;
}

bool AutoPlayer::Plan(ShotChoice& choice) {
    FloorManager* stack = tower->floorManager;
    const Ball* ball = tower->ball;
    const auto& floors = stack->Floors();
    const int index = stack->CurrentIndex();
    // The shot needs a floor above to land on: with 5 floors, index 4 has no target and no plan is
    // made.
    if (index < 0 || index + 1 >= static_cast<int>(floors.size())) return false;
    const Floor* next = floors[static_cast<std::size_t>(index + 1)];
    const Sling* nextSling = next ? next->GetSling() : nullptr;
    if (!nextSling || !ball->sphereCollider || !ball->rb) return false;

    ShotSetup s;
    s.rest = rest;
    s.ballRadius = ball->sphereCollider->Radius() * MaxComponent(ball->GetNode().LossyScale());
    s.ballMass = ball->rb->Mass();
    s.aimRadius = Sling::AIM_RADIUS;
    s.minForce = Sling::MIN_FORCE;
    s.maxForce = Sling::MAX_FORCE;
    s.minTension = Sling::MIN_SLING_TENSION;
    // The landing test's anchor points: the floor's position plus the sling's points.
    const engine::Vec3 origin = next->GetNode().Position();
    s.nextLeft = engine::Vec2(origin + nextSling->LeftPointPosition());
    s.nextRight = engine::Vec2(origin + nextSling->RightPointPosition());
    // The left anchor's size stands for both; if it is not a sphere, anchorRadius keeps its
    // default.
    if (const auto* anchor = dynamic_cast<const engine::SphereCollider*>(nextSling->leftAnchor)) {
        s.anchorRadius = anchor->Radius() * MaxComponent(anchor->GetNode().LossyScale());
    }
    const engine::BoxCollider& box = *nextSling->ownCollider;
    s.slingHalfHeight = 0.5f * box.Size().y * std::fabs(box.GetNode().LossyScale().y);
    const ScreenConfig& screen = tower->GetScreenConfig();
    // The screen edges are offsets, so they are shifted by the current floor's x to become world
    // positions.
    const float centre = stack->Current() ? stack->Current()->GetNode().Position().x : 0.0f;
    s.screenLeft = centre + screen.Left.x;
    s.screenRight = centre + screen.Right.x;
    s.dt = engine::Time::fixedDeltaTime;

    // Clear forgets the old tracks and sets the length and step, so it must come before AddFloor.
    forecast.Clear(planner.StepsNeeded(s), Tower::ObstacleSpeed, s.dt);
    // The ball starts below its floor's line and ends on the next one.
    for (int i = std::max(0, index - 1); i <= index + 1; ++i) {
        if (const auto* floor = dynamic_cast<const CompoundFloor*>(floors[static_cast<std::size_t>(i)])) {
            forecast.AddFloor(*floor);
        }
    }
    ++stats.looks;
    choice = planner.Choose(s, forecast);
    lastChoice = choice;
    return choice.found;
}

// Makes the null checks that Plan relies on. In the other states the held pull may have moved the
// ball, so the rest point taken at the press is kept.
bool AutoPlayer::Look(ShotChoice& choice) {
    if (!tower || !tower->floorManager || !tower->ball) return false;
    // While no pull is held the ball is where it rests.
    if (state == State::Idle) rest = engine::Vec2(tower->ball->GetNode().Position());
    return Plan(choice);
}

bool AutoPlayer::PressShellButtons() {
    if (buttonCooldown > 0) {
        --buttonCooldown;
        return false;
    }
    // As a player would: take the revive when it is offered, else restart.
    bool pressed = false;
    // The chain stops at the first button that could be pressed, so at most one press goes out per
    // call.
    if (takeRevive && PushButtonPress(GetNode().GetScene(), ButtonNames::REVIVE)) {
        ++stats.revivesTaken;
        pressed = true;
    } else if (takeRevive && PushButtonPress(GetNode().GetScene(), ButtonNames::RESURRECT_REVIVE)) {
        ++stats.revivesTaken;
        pressed = true;
    } else if (PushButtonPress(GetNode().GetScene(), ButtonNames::RESTART) || PushButtonPress(GetNode().GetScene(), ButtonNames::RESUME)) {
        ++stats.buttons;
        pressed = true;
    }
    // Set only after a press: the next 20 calls just count down, and the 21st looks for buttons
    // again. With nothing to press, the search repeats on the next call.
    if (pressed) buttonCooldown = BUTTON_COOLDOWN_FRAMES;
    return pressed;
}

// True means the visit has used this frame and LateUpdate must not start a shot. Each call presses
// one button at most, so a visit spreads over many frames.
bool AutoPlayer::VisitShop() {
    const bool shopOpen = shop && shop->GetNode().ActiveInHierarchy();
    if (!menu || (!menu->IsOpened() && !shopOpen)) {
        // Leaving both menu and shop rearms the visit for the next time the menu opens.
        menuVisited = false;
        return false;
    }
    // A gesture already under way is left to finish rather than interrupted by a button press.
    if (state != State::Idle) return false;
    if (reward && reward->IsBusy()) return true;
    if (buttonCooldown > 0) {
        --buttonCooldown;
        return true;
    }
    if (shopOpen) {
        const int gems = GeneralSettings::GemsCount(GetScene());
        const ShopItemBtn* cheapest = nullptr;
        for (const ShopItemBtn* tile : shop->SkinBtns()) {
            // With 100 gems and locked tiles at 150, 80 and 60, the 60 tile is chosen; on equal
            // prices the first stays. The balance is read again on each call, so buying goes on
            // until nothing is affordable.
            if (tile->IsLocked && tile->Price <= gems && (!cheapest || tile->Price < cheapest->Price)) cheapest = tile;
        }
        if (cheapest && PushButtonPress(GetScene(), EconomyNames::Skin(cheapest->SkinId))) ++stats.purchases;
        else PushButtonPress(GetScene(), EconomyNames::CLOSE);
        buttonCooldown = BUTTON_COOLDOWN_FRAMES;
        return true;
    }
    if (menuVisited) return false;
    if (PushButtonPress(GetScene(), ButtonNames::GIFT)) {
        ++stats.gifts;
        buttonCooldown = BUTTON_COOLDOWN_FRAMES;
        return true;
    }
    if (shop && shop->CanPurchaseSomething() && PushButtonPress(GetScene(), ButtonNames::SHOP)) {
        buttonCooldown = BUTTON_COOLDOWN_FRAMES;
        return true;
    }
    // Set only once neither gift nor shop could be pressed; from then on the menu no longer holds
    // back the first shot.
    menuVisited = true;
    return false;
}

void AutoPlayer::LateUpdate() {
    if (!tower || !tower->floorManager || !tower->ball) return;
    // A popup covers the play field: answer it through its buttons.
    if (tower->popupManager && tower->popupManager->AnyPopupOpened()) {
        if (state == State::Pulling || state == State::Aiming) {
            // Lifts the pointer at the press point before the gesture is forgotten, so that no
            // press stays down without an owner.
            Push(static_cast<int>(engine::PointerPhase::Up), engine::Vec2(0.0f));
        }
        state = State::Idle;
        PressShellButtons();
        return;
    }
    if (visitShop && VisitShop()) return;
    const TouchHandler* handler = tower->floorManager->Handler();
    Sling* sling = handler ? handler->sling : nullptr;
    Ball* ball = tower->ball;

    switch (state) {
        case State::Idle:
            if (!ReadyToShoot(sling, ball)) return;
            aimedSling = sling;
            rest = engine::Vec2(ball->GetNode().Position());
            waited = 0.0f;
            frame = 0;
            MeasurePanel();
            Push(static_cast<int>(engine::PointerPhase::Down), engine::Vec2(0.0f));
            state = State::Pulling;
            return;

        case State::Pulling: {
            // The press was refused or the run moved on: start over.
            if (!GestureHolds(sling, ball)) {
                state = State::Idle;
                return;
            }
            ++frame;
            // With two drag frames the share is 0.5, then 1, so the downward pull grows from 0.3
            // to 0.6 of the aim radius.
            const float share = static_cast<float>(frame) / static_cast<float>(DRAG_FRAMES);
            Push(static_cast<int>(engine::PointerPhase::Drag),
                 engine::Vec2(0.0f, -PROVISIONAL_TENSION * Sling::AIM_RADIUS * share));
            if (frame >= DRAG_FRAMES) {
                state = State::Aiming;
                cooldown = 0;
            }
            return;
        }

        case State::Aiming: {
            if (!GestureHolds(sling, ball)) {
                state = State::Idle;
                return;
            }
            // Counted before the cooldown check, so frames between looks also bring the forced
            // release nearer.
            waited += engine::Time::deltaTime;
            if (cooldown > 0) {
                --cooldown;
                return;
            }
            // Skips the planner and the safety test, and is cleared before use so that the
            // following shot is planned again.
            if (forcedPull) {
                const engine::Vec2 pull = *forcedPull;
                forcedPull.reset();
                Push(static_cast<int>(engine::PointerPhase::Drag), pull);
                Push(static_cast<int>(engine::PointerPhase::Up), pull);
                ++stats.shots;
                state = State::Flying;
                return;
            }
            ShotChoice choice;
            const bool found = Plan(choice);
            // Running out of time permits an unsafe pull but not a missing one: if the planner
            // found nothing, the bot keeps holding and looks again after the cooldown.
            if (!found || !(choice.safe || MustShoot())) {
                cooldown = RETRY_FRAMES;
                return;
            }
            // The last drag sets the tension and where the ball starts; the release the direction.
            Push(static_cast<int>(engine::PointerPhase::Drag), choice.pull);
            Push(static_cast<int>(engine::PointerPhase::Up), choice.pull);
            ++stats.shots;
            if (!choice.safe) ++stats.unsafeShots;
            state = State::Flying;
            return;
        }

        case State::Flying:
            // The same sling able to shoot again means the release did not launch the ball. A
            // different or null sling, or a dead ball, ends the flight; otherwise the bot stays in
            // this state.
            if (sling == aimedSling && sling && sling->CanShoot()) {
                ++stats.cancelled;
                state = State::Idle;
            } else if (sling != aimedSling || ball->IsDead()) {
                state = State::Idle;
            }
            return;
    }
}

// Side +1 at 30 degrees gives about (-0.87, -0.5) times the aim radius, which sends the ball up
// and to the right. The length equals the aim radius at any angle.
engine::Vec2 AutoPlayer::SidewaysPull(int side, float degrees) {
    // The shot leaves opposite to the pull.
    const float a = degrees * engine::DEG2RAD;
    return Sling::AIM_RADIUS * engine::Vec2(-static_cast<float>(side) * std::cos(a), -std::sin(a));
}

AutoPlayer& AddAutoPlayer(engine::Scene& scene, Tower& tower) {
    engine::Node& node = scene.CreateNode("AutoPlayer");
    // The node stays off until the bot's pointers are set, so it is not active half-wired.
    node.SetActive(false);
    AutoPlayer& bot = node.AddComponent<AutoPlayer>();
    bot.tower = &tower;
    bot.touchInput = tower.floorManager ? tower.floorManager->touchInput : nullptr;
    bot.menu = scene.FindComponent<MenuScreen>(true);
    bot.shop = scene.FindComponent<Shop>(true);
    bot.reward = scene.FindComponent<RewardCollectPopup>(true);
    node.SetActive(true);
    // It watches house adverts to the end, as a patient player does: a
    // revive pays only once the card is closed.
    HouseAdverts* adverts = scene.FindComponent<HouseAdverts>();
    DebugMediation* debugAdverts = nullptr;
    if (AdvertisingManager* ads = scene.FindComponent<AdvertisingManager>()) {
        // Any other kind of mediation gives null here, and the viewer then handles house adverts
        // alone.
        debugAdverts = dynamic_cast<DebugMediation*>(ads->Mediation());
    }
    if (adverts || debugAdverts) {
        AdvertViewer& viewer = node.AddComponent<AdvertViewer>();
        viewer.adverts = adverts;
        viewer.debugAdverts = debugAdverts;
    }
    return bot;
}

}  // namespace game
