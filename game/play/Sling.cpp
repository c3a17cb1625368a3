/*
 * Carries a ball through one stay on a sling: contact, landing, pull, and then a shot or a cancel.
 * OnContact announces the touch, and ReceiveBall seats the ball and fixes the rest position that
 * pulls are measured from. PrepareForAim must come before Aim, which stores the tension that Shoot
 * judges and MakeShoot turns into force and spin. The flags shotMade and ballTriggerSent block a
 * second pull and a second announcement until they are cleared.
 */
#include "game/play/Sling.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/Physics.h"
#include "engine/scene/Node.h"
#include "game/play/AimArrow.h"
#include "game/play/Ball.h"
#include "game/play/LineSling.h"
#include "game/util/Extensions.h"
#include "game/visuals/GameFX.h"
#include "game/visuals/Score.h"

namespace game {

namespace {

// Shorter vectors count as having no direction, which avoids dividing by almost nothing: Aim then
// shows a zero direction, MakeShoot fires straight up.
constexpr float MIN_DIRECTION_LENGTH = 0.00001f;

engine::Vec3 ClampLength(engine::Vec3 v, float maxLength) {
    const float length = glm::length(v);
    if (length > maxLength && length > 0.0f) return v * (maxLength / length);
    return v;
}

// Angle of the node's x axis about world z, degrees.
float ZAngleDegrees(const engine::Node& node) {
    const engine::Vec3 right = node.Right();
    return std::atan2(right.y, right.x) * engine::RAD2DEG;
}

}  // namespace

bool Sling::CanShoot() const { return ball && !ball->IsDead() && !shotMade; }

void Sling::SetSlingData(std::shared_ptr<SlingData> slingData, const ScreenConfig& config) {
    screenConfig = config;
    currentSlingData = std::move(slingData);
    if (currentSlingData && currentSlingData->useCustomSling) {
        // The record's points are crossed over: its left point holds the right anchor.
        rightPointPosition = currentSlingData->leftPointPosition;
        leftPointPosition = currentSlingData->rightPointPosition;
    } else {
        rightPointPosition = config.Right;
        leftPointPosition = config.Left;
    }
    rightAnchor->GetNode().SetLocalPosition(rightPointPosition);
    leftAnchor->GetNode().SetLocalPosition(leftPointPosition);
    // Comes last because an override lays itself out from the points and frame stored above.
    InternalInit();
}

void Sling::PrepareForAim(engine::Vec2 /*touchStart*/) {
    // Set when the pull begins, not when the ball leaves, so CanShoot is false for the whole
    // gesture.
    shotMade = true;
    DisableCollider();
    if (ball) aimArrow->AllignWithObject(ball->GetNode());
    // A release without any Aim is judged at tension 0, which cancels if MIN_SLING_TENSION is
    // above 0.
    tension = 0.0f;
}

void Sling::Aim(engine::Vec2 touchEnd) {
    if (!ball || ball->IsDead()) return;
    // A pull the input could not measure moves nothing.
    if (!engine::IsFinite(touchEnd)) return;
    const float length = glm::length(touchEnd);
    const engine::Vec2 shootDirection = length < MIN_DIRECTION_LENGTH ? engine::Vec2(0.0f) : -touchEnd / length;

    // The pull arrives in world axes but the ball is placed in the sling's frame. On a sling
    // tilted by 30 degrees, a pull of (0, -1) becomes about (-0.5, -0.87). The arrow's direction
    // keeps world axes.
    const engine::Quat unTilt = engine::AngleAxisDegrees(-ZAngleDegrees(GetNode()), engine::Vec3(0, 0, 1));
    engine::Vec3 pull = unTilt * engine::Vec3(touchEnd.x, touchEnd.y, 0.0f);
    // Clamping first keeps tension within 0..1: with a radius of 2, a pull of length 1 gives 0.5
    // and one of length 3 gives 1.
    pull = ClampLength(pull, AIM_RADIUS);
    // Not a number while AIM_RADIUS is 0 (configuration not loaded): Shoot then cancels.
    tension = glm::length(pull) / AIM_RADIUS;

    ball->GetNode().SetLocalPosition(ballInitialPosition + engine::Vec3(pull.x, pull.y, 0.0f));
    aimArrow->UpdateDirection(shootDirection, tension);
    UpdateView();
}

void Sling::Shoot(engine::Vec3 touchEnd) {
    if (!ball || ball->IsDead()) {
        // Winds the state back without CancelShoot, whose override would start an animation for a
        // ball that is gone or dead.
        shotMade = false;
        aimArrow->OnShoot();
        UpdateView();
        return;
    }
    // Steepness of the pull: (5, -0.4) gives 0.08 and cancels, (5, -1) gives 0.2 and passes. A
    // vertical pull divides by zero to infinity and passes; (0, 0) gives not a number, which fails
    // the comparison and leaves the decision to the tension.
    const double quotient = std::fabs(static_cast<double>(touchEnd.y) / static_cast<double>(touchEnd.x));
    // Written so that a tension that is not a number cancels too.
    const bool tenseEnough = tension >= MIN_SLING_TENSION;
    if (quotient < 0.1 || !tenseEnough || !engine::IsFinite(touchEnd)) {
        CancelShoot();
        return;
    }
    MakeShoot(touchEnd);
}

void Sling::MakeShoot(engine::Vec3 touchEnd) {
    // Strength comes from the last Aim; touchEnd supplies just the direction. With forces 33 and
    // 15, tension 0.8 gives 26.4, while 0.3 gives 9.9 and is raised to 15.
    const float strength = std::max(tension * MAX_FORCE, MIN_FORCE);
    ShotFired.Raise();

    engine::Vec2 direction(-touchEnd.x, -touchEnd.y);
    // A shot never points downward: an upward pull of (1, 2) is turned round and fires along (1,
    // 2).
    if (direction.y < 0.0f) direction = -direction;
    const float length = glm::length(direction);
    direction = length < MIN_DIRECTION_LENGTH ? engine::Vec2(0.0f, 1.0f) : direction / length;

    if (ball) {
        ball->Shoot(engine::Vec3(direction.x, direction.y, 0.0f), strength);
        const float speed =
            LineSling::MinRotationSpeed + (LineSling::MaxRotationSpeed - LineSling::MinRotationSpeed) * tension;
        ball->Rotate(LineSling::RotationAxes, speed);
    }
    aimArrow->OnShoot();
    ShootBall.Raise();
}

void Sling::CancelShoot() {
    shotMade = false;
    aimArrow->OnShoot();
}

void Sling::SetBall(Ball* newBall) {
    if (!newBall) return;
    newBall->GetNode().SetParent(&GetNode());
    // Centred before ReceiveBall, whose landing test reads the ball's world x.
    newBall->GetNode().SetLocalPosition(engine::Vec3(0.0f));
    ReceiveBall(newBall, engine::Vec3(0.0f));
}

bool Sling::LandedBetween(float ballX, engine::Vec2 leftAnchorPoint, engine::Vec2 rightAnchorPoint) {
    engine::Vec2 crossing;
    return StuffUtility::IntersectionLineAndLineSegment(engine::Vec2(ballX, -10.0f), engine::Vec2(ballX, 10.0f),
                                                        leftAnchorPoint, rightAnchorPoint, crossing);
}

void Sling::ReceiveBall(Ball* newBall, engine::Vec3 /*position*/) {
    DisableCollider();
    // Stored before the landing test, so a ball that misses is still held, but it is neither
    // reparented nor given a new rest position.
    ball = newBall;
    if (!ball) return;

    const engine::Node* floor = GetNode().Parent();
    const engine::Vec3 origin = floor ? floor->Position() : engine::Vec3(0.0f);
    // The anchor points are floor-local; adding the floor's position brings them to the world
    // space of the ball's x.
    const engine::Vec3 left = origin + leftPointPosition;
    const engine::Vec3 right = origin + rightPointPosition;
    engine::Node& ballNode = ball->GetNode();
    if (!LandedBetween(ballNode.Position().x, engine::Vec2(left), engine::Vec2(right))) return;

    ball->FitFloor();
    ballNode.SetParent(&GetNode());
    // Read after reparenting, so x runs along the sling. A ball at local (1.3, 0.2, 0) comes to
    // rest at (1.3, 0, 0).
    ballInitialPosition = engine::Vec3(ballNode.LocalPosition().x, 0.0f, 0.0f);
    ballNode.SetLocalPosition(ballInitialPosition);
    ball->SlingFit();
    const engine::Vec3 here = GetNode().Position();
    if (GameFX* fx = GameFX::Instance(GetScene())) fx->NextFloor(here);
    if (Score* score = Score::Instance(GetScene())) score->CheckIsNewHighscore(here);
}

void Sling::Reset() {
    ball = nullptr;
    ballTriggerSent = false;
    shotMade = false;
    aimArrow->Hide();
}

void Sling::EnableCollider() { SetColliders(true); }
void Sling::DisableCollider() { SetColliders(false); }

void Sling::SetColliders(bool enabled) {
    ownCollider->SetEnabled(enabled);
    leftAnchor->SetEnabled(enabled);
    rightAnchor->SetEnabled(enabled);
}

bool Sling::RecoverBall() {
    if (!ball) return false;
    ball->Resurrect();
    ballTriggerSent = false;
    shotMade = false;
    ball->GetNode().SetLocalPosition(engine::Vec3(0.0f));
    ball->rb->SetVelocity(engine::Vec3(0.0f));
    // Seats the ball again through the normal landing path, so the colliders go off and a passed
    // landing test repeats the floor effect and the highscore check.
    SetBall(ball);
    return true;
}

void Sling::OnCreate() {
    RequireWired("Sling", {{"aimArrow", aimArrow},
                           {"leftAnchor", leftAnchor},
                           {"rightAnchor", rightAnchor},
                           {"ownCollider", ownCollider}});
    highscoreToken = Score::OnNewHighscore.Subscribe([this](engine::Vec3 p) { Score_OnNewHighscore(p); });
}

// The subscribed lambda captures this, so it must not outlive the sling.
void Sling::OnDestroy() { Score::OnNewHighscore.Unsubscribe(highscoreToken); }

void Sling::Score_OnNewHighscore(engine::Vec3 position) {
    if (GameFX* fx = GameFX::Instance(GetScene())) fx->Highscore(engine::Vec3(position.x, position.y, 0.0f));
}

void Sling::OnCollisionEnter(const engine::Collision& collision) { OnContact(&collision); }
void Sling::OnTriggerEnter(engine::Collider& /*other*/) { OnContact(nullptr); }

void Sling::OnContact(const engine::Collision* collision) {
    if (ballTriggerSent) return;
    // Set before raising, so a contact reported during the handlers, or a collision and a trigger
    // from one landing, raises nothing more. Reset and RecoverBall clear it.
    ballTriggerSent = true;
    BallTrigger.Raise(collision);
}

}  // namespace game
