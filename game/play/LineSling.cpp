/*
 * Draws the sling as a three-point line and moves its middle point through pull, cancel and shot.
 * InternalInit lays out the ends, the node and the trigger box, then UpdateView puts the middle on
 * a live ball or halfway between the ends. While aiming, the base class places the ball and asks
 * for a redraw; after a cancel or a shot, a routine redraws each frame. A running routine is
 * stopped before its replacement starts or Reset rebuilds the layout.
 */
#include "game/play/LineSling.h"

#include "engine/scene/Links.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/render/Render.h"
#include "engine/scene/Node.h"
#include "game/play/Ball.h"
#include "game/services/SystemUtils.h"
#include "game/util/Ease.h"
#include "game/util/Extensions.h"

namespace game {

bool LineSling::IsCancelAnimating() const { return IsRoutineRunning(cancelRoutine); }
bool LineSling::IsFollowing() const { return IsRoutineRunning(followRoutine); }

void LineSling::SetSlingData(std::shared_ptr<SlingData> slingData, const ScreenConfig& config) {
    Sling::SetSlingData(std::move(slingData), config);
}

void LineSling::DeclareLinks(engine::Links& links) const {
    Sling::DeclareLinks(links);
    links.Require("line", line).Require("lineMirror", lineMirror);
}

void LineSling::InternalInit() {
    engine::BoxCollider* box = ownCollider;
    if (currentSlingData && currentSlingData->useCustomSling) {
        const engine::Vec2 left(leftPointPosition);
        const engine::Vec2 right(rightPointPosition);
        // The base class crosses the record's points, so an untilted sling has right - left along
        // -x, hence the reference (-1, 0). A record with left (-2, 1) and right (2, 1) gives a
        // difference of (-4, 0), no tilt, middle (0, 1) and ends at x = -2 and 2.
        const float angle = StuffUtility::Angle(engine::Vec2(-1.0f, 0.0f), right - left);
        const float distance = glm::distance(left, right);
        // The mean of the two points: the same middle as walking half the
        // distance from the left point, without dividing by a zero length.
        const engine::Vec2 middle = (left + right) * 0.5f;
        GetNode().SetRotation(engine::AngleAxisDegrees(angle, engine::Vec3(0, 0, 1)));
        GetNode().SetLocalPosition(engine::Vec3(middle.x, middle.y, 0.0f));
        points = {engine::Vec3(-distance * 0.5f, 0.0f, 0.0f), engine::Vec3(0.0f),
                  engine::Vec3(distance * 0.5f, 0.0f, 0.0f)};
        box->SetSize(engine::Vec3(distance, box->Size().y, box->Size().z));
    } else {
        // Level with the floor line: a reused sling may still carry the tilt
        // and middle of the custom sling it showed before.
        GetNode().SetRotation(engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
        GetNode().SetLocalPosition(engine::Vec3(0.0f));
        points = {leftPointPosition, (leftPointPosition + rightPointPosition) * 0.5f, rightPointPosition};
        box->SetSize(engine::Vec3(screenConfig.Width, box->Size().y, box->Size().z));
    }
    // Must follow both branches: the mirror is placed in world space from the node's final
    // position.
    lineMirror->GetNode().SetPosition(GetNode().Position() + engine::Vec3(0.0f, mirrorOffset, 0.0f));
    UpdateView();
}

void LineSling::UpdateView() {
    if (ball && !ball->IsDead()) points[1] = GetNode().InverseTransformPoint(ball->GetNode().Position());
    else points[1] = MeanOfEnds();
    DrawLines();
}

void LineSling::DrawLines() {
    for (engine::LineRenderer* renderer : {line, lineMirror}) {
        if (renderer->PositionCount() != 3) renderer->SetPositionCount(3);
        for (int i = 0; i < 3; ++i) renderer->SetPosition(i, points[static_cast<std::size_t>(i)]);
    }
}

void LineSling::PrepareForAim(engine::Vec2 touchStart) {
    Sling::PrepareForAim(touchStart);
    // The new pull starts from wherever the animation left the ball.
    StopRoutine(cancelRoutine);
    cancelRoutine = {};
}

void LineSling::CancelShoot() {
    // The base call clears shotMade at once, so a new pull may begin while the ball is still
    // easing back.
    Sling::CancelShoot();
    StopRoutine(cancelRoutine);
    cancelRoutine = StartRoutine(CancelCoroutine(DEMP_TIME));
}

engine::Routine LineSling::CancelCoroutine(float duration) {
    const engine::Vec3 from = ball ? ball->GetNode().LocalPosition() : engine::Vec3(0.0f);
    float elapsed = 0.0f;
    float k = 0.0f;
    // With a duration of 0.3 and frames of 0.2 seconds, k runs 0.67, then 1.33, and the loop ends.
    // A zero duration gives k = 2 and a single pass.
    while (k <= 1.0f && ball && !ball->IsDead()) {
        elapsed += engine::Time::deltaTime;
        k = duration > 0.0f ? elapsed / duration : 2.0f;
        // Clamped so that overshooting curves stop at the rest position.
        const float blend = engine::Clamp01(Ease::Evaluate(EASE_TYPE, k));
        ball->GetNode().SetLocalPosition(engine::LerpVec(from, ballInitialPosition, blend));
        UpdateView();
        co_await engine::NextFrame();
    }
    if (ball) ball->GetNode().SetLocalPosition(ballInitialPosition);
    UpdateView();
    cancelRoutine = {};
}

void LineSling::MakeShoot(engine::Vec3 touchEnd) {
    Sling::MakeShoot(touchEnd);
    StopRoutine(followRoutine);
    followRoutine = StartRoutine(FollowCoroutine());
    SystemUtils::LightVibro(GetScene());
}

engine::Routine LineSling::FollowCoroutine() {
    while (ball && !ball->IsDead()) {
        const engine::Vec3 local = GetNode().InverseTransformPoint(ball->GetNode().Position());
        // The rest line is y = 0 in the sling's own frame, tilted or not: heights -0.8 and -0.1
        // are followed, 0.3 releases the line.
        if (local.y >= 0.0f) break;
        points[1] = local;
        DrawLines();
        co_await engine::NextFrame();
    }
    // UpdateView would put the middle back on the flying ball, so the straight line is set here
    // directly.
    points[1] = MeanOfEnds();
    DrawLines();
    followRoutine = {};
}

void LineSling::Reset() {
    // The base call drops the ball first, so the redraw in InternalInit gives a straight line.
    // Sling data and frame are kept and laid out again.
    Sling::Reset();
    StopRoutine(cancelRoutine);
    StopRoutine(followRoutine);
    cancelRoutine = {};
    followRoutine = {};
    InternalInit();
}

}  // namespace game
