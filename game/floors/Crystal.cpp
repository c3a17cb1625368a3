/*
 * Animates a gem by moving and turning its view node from one coroutine. StartAnimation launches
 * the loop, which chains two straight legs until StopAnimation or a new start ends it.
 */
#include "game/floors/Crystal.h"

#include "engine/scene/Links.h"
#include "engine/core/Time.h"
#include "engine/scene/Node.h"
#include "game/util/Ease.h"

namespace game {

void Crystal::DeclareLinks(engine::Links& links) const { links.Require("view", view); }

void Crystal::StartAnimation() {
    StopRoutine(animation);
    animation = StartRoutine(BobbingCoroutine());
}

void Crystal::StopAnimation() {
    StopRoutine(animation);
    animation = {};
}

void Crystal::Turn(engine::Node& node) const {
    const float degrees = rotateSpeed * engine::Time::deltaTime;
    node.SetLocalRotation(node.LocalRotation() * engine::AngleAxisDegrees(degrees, engine::Vec3(0.0f, 1.0f, 0.0f)));
}

engine::Routine Crystal::BobbingCoroutine() {
    // With amplitude 1 the view travels between z 0 and z -1, centred on -0.5.
    const engine::Vec3 a(0.0f, 0.0f, amplitude * 0.5f - 0.5f);
    const engine::Vec3 b(0.0f, 0.0f, -amplitude * 0.5f - 0.5f);
    while (true) {
        co_await MoveStepCoroutine(*view, a, b, duration, EaseType::Linear);
        co_await MoveStepCoroutine(*view, b, a, duration, EaseType::Linear);
        // With a duration of zero both legs finish without waiting, so this wait is what keeps the
        // loop from hanging the frame.
        co_await engine::NextFrame();
    }
}

engine::Routine Crystal::MoveStepCoroutine(engine::Node& node, engine::Vec3 from, engine::Vec3 to, float seconds,
                                           EaseType easing) {
    float t = 0.0f;
    while (true) {
        t += engine::Time::deltaTime;
        // A zero-length leg ends at once rather than dividing by zero.
        const float k = seconds > 0.0f ? t / seconds : 2.0f;
        if (k > 1.0f) break;
        node.SetLocalPosition(engine::LerpVec(from, to, Ease::Evaluate(easing, k)));
        Turn(node);
        co_await engine::NextFrame();
    }
    // Lands exactly on the end point, since the step that overshoots leaves the loop before it is
    // applied.
    node.SetLocalPosition(to);
    Turn(node);
}

}  // namespace game
