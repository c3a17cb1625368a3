#pragma once
// Small helpers beside the tweens: a curve smoother, a two-point record and
// a constant spin.

#include <vector>

#include "engine/math/Math.h"
#include "engine/scene/Component.h"

namespace game {

class Curver {
public:
    // The Bézier curve whose control points are `points`, sampled at
    // n × round(max(smoothness, 1)) points from the first point to the last.
    // The count is capped at MAX_POINTS (with a warning) so that a huge
    // smoothness cannot allocate without bound. Empty in, empty out.
    static std::vector<engine::Vec3> MakeSmoothCurve(const std::vector<engine::Vec3>& points, float smoothness);

    static inline int MAX_POINTS = 1024;  // tuning, from the effects settings
};

struct Line {
    Line(engine::Vec2 a, engine::Vec2 b) : posA(a), posB(b) {}
    engine::Vec2 posA;
    engine::Vec2 posB;
};

// Turns its node about its own z axis, clockwise on screen.
class Rotator : public engine::Component {
public:
    float speed = 20.0f;  // degrees per second
    void Update() override;
};

}  // namespace game
