/*
 * Uses cross products to find where a line crosses a segment and the signed angle between two
 * vectors.
 */
#include "game/util/Extensions.h"

#include <cmath>
#include <limits>

namespace game {

bool StuffUtility::IntersectionLineAndLineSegment(engine::Vec2 lineStart, engine::Vec2 lineEnd, engine::Vec2 segmentStart,
                                                  engine::Vec2 segmentEnd, engine::Vec2& intersection) {
    const engine::Vec2 d = lineEnd - lineStart;
    const float lineC = lineStart.y * d.x - lineStart.x * d.y;
    auto side = [&](engine::Vec2 p) { return p.y * d.x - p.x * d.y - lineC; };
    // Ends on opposite sides give a negative product. A line of zero length gives 0 and is refused
    // too, leaving intersection unchanged.
    if (side(segmentStart) * side(segmentEnd) >= 0.0f) return false;
    const engine::Vec2 e = segmentEnd - segmentStart;
    const float segC = segmentStart.y * e.x - segmentStart.x * e.y;
    auto q = [&](engine::Vec2 p) { return p.y * e.x - p.x * e.y - segC; };
    const float qs = q(lineStart);
    // Line (0,0)-(4,0) and segment (1,-1)-(1,1) give 2 / (2 + 6) = 0.25, so the crossing is (1,0).
    const float t = qs / (qs - q(lineEnd));
    intersection = lineStart + t * d;
    return true;
}

float StuffUtility::Angle(engine::Vec2 v1, engine::Vec2 v2) {
    // Cross over dot needs no unit vectors.
    const float degrees = std::atan2(v1.x * v2.y - v1.y * v2.x, v1.x * v2.x + v1.y * v2.y) * engine::RAD2DEG;
    return std::fabs(degrees) < std::numeric_limits<float>::denorm_min() ? 0.0f : degrees;
}

}  // namespace game
