/*
 * Places, turns and scales the aiming arrow: aligning puts it at the ball with zero depth, and
 * each direction update then turns and stretches it and gives it depth.
 */
#include "game/play/AimArrow.h"

#include <cmath>

#include "engine/scene/Node.h"

namespace game {

void AimArrow::AllignWithObject(const engine::Node& tr) {
    engine::Node& node = GetNode();
    node.SetPosition(tr.Position() + offset);
    node.SetLocalRotation(engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
    node.SetLocalScale(engine::Vec3(minScale.x, minScale.y, 0.0f));
}

void AimArrow::UpdateDirection(engine::Vec2 shootDirection, float tension) {
    engine::Node& node = GetNode();
    if (engine::IsFinite(shootDirection) && glm::length(shootDirection) > 1e-6f) {
        // Turning (0, 1) into the direction within the x-y plane is a turn about z.
        const float degrees = std::atan2(-shootDirection.x, shootDirection.y) * engine::RAD2DEG;
        // Direction (1, 0) gives atan2(-1, 0), or -90 degrees: a clockwise turn from up to right.
        node.SetLocalRotation(engine::AngleAxisDegrees(degrees, engine::Vec3(0, 0, 1)));
    }
    // A non-finite tension counts as 0. With the default scales, 0.5 gives x 0.475 and y 0.69.
    const float t = engine::IsFinite(tension) ? engine::Clamp01(tension) : 0.0f;
    node.SetLocalScale(engine::Vec3(engine::Lerp(minScale.x, maxScale.x, t), engine::Lerp(minScale.y, maxScale.y, t), 1.0f));
}

void AimArrow::Hide() { GetNode().SetLocalPosition(engine::Vec3(HIDDEN_X, 0.0f, 0.0f)); }

}  // namespace game
