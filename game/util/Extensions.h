#pragma once
// Small list and vector helpers shared by the sling and the colour theme.

#include <utility>
#include <vector>

#include "engine/core/Random.h"
#include "engine/math/Math.h"

namespace game {

struct Extensions {
    // In-place shuffle, walking down from the end and swapping with a uniform
    // pick among the untouched part (the pick may be the element itself).
    template <typename T>
    static void Shuffle(std::vector<T>& list, engine::Random& random = engine::Random::Shared()) {
        int n = static_cast<int>(list.size());
        while (n > 1) {
            const int k = random.Range(0, n);
            --n;
            std::swap(list[static_cast<std::size_t>(k)], list[static_cast<std::size_t>(n)]);
        }
    }
};

struct StuffUtility {
    // Where the infinite line through lineStart and lineEnd crosses the
    // segment. Touching the line at a segment end is no crossing.
    static bool IntersectionLineAndLineSegment(engine::Vec2 lineStart, engine::Vec2 lineEnd, engine::Vec2 segmentStart,
                                               engine::Vec2 segmentEnd, engine::Vec2& intersection);
    // Signed angle in degrees from v1 to v2, counter-clockwise positive.
    static float Angle(engine::Vec2 v1, engine::Vec2 v2);
};

struct VectorExtension {
    static engine::Vec2 ToVector2(const engine::Vec3& v) { return {v.x, v.y}; }
    static engine::Vec3 ToVector3(const engine::Vec2& v) { return {v.x, v.y, 0.0f}; }
};

}  // namespace game
