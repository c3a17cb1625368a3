/*
 * Samples a Bézier curve by repeated blending of its control points, and spins a node at a
 * constant rate scaled by frame time.
 */
#include "game/visuals/Curver.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Node.h"

namespace game {

std::vector<engine::Vec3> Curver::MakeSmoothCurve(const std::vector<engine::Vec3>& points, float smoothness) {
    std::vector<engine::Vec3> result;
    const std::size_t n = points.size();
    if (n == 0) return result;
    // Halves round to even, as the designers' tool did; NaN counts as 1.
    const float s = std::nearbyint(smoothness >= 1.0f ? smoothness : 1.0f);
    // Computed in double and compared with the cap before the cast, so a huge or infinite product
    // never reaches the integer conversion.
    const double wanted = static_cast<double>(n) * static_cast<double>(s);
    const std::size_t cap = static_cast<std::size_t>(MAX_POINTS > 1 ? MAX_POINTS : 1);
    std::size_t m = cap;
    if (wanted <= static_cast<double>(cap)) m = static_cast<std::size_t>(wanted);
    else engine::LogWarning("Curver: {} points asked for, capped at {}", wanted, cap);
    result.reserve(m);
    std::vector<engine::Vec3> work(n);
    for (std::size_t i = 0; i < m; ++i) {
        // The last sample gets t = 1 exactly; a single sample would divide by zero, so it takes t
        // = 0.
        const float t = m > 1 ? static_cast<float>(i) / static_cast<float>(m - 1) : 0.0f;
        work = points;
        // De Casteljau's scheme: each pass blends neighbours and leaves one point fewer. At t =
        // 0.5, x values 0, 4, 4 become 2, 4 and then 3.
        for (std::size_t j = n - 1; j >= 1; --j) {
            for (std::size_t k = 0; k < j; ++k) work[k] = (1.0f - t) * work[k] + t * work[k + 1];
        }
        result.push_back(work[0]);
    }
    return result;
}

void Rotator::Update() {
    GetNode().SetLocalRotation(GetNode().LocalRotation() *
                               engine::AngleAxisDegrees(-speed * engine::Time::deltaTime, engine::Vec3(0, 0, 1)));
}

}  // namespace game
