#include "game/bot/ShotPlanner.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

#include "game/bot/ObstacleForecast.h"

namespace game {

namespace {
constexpr float FAR_AWAY = 1.6f;         // gaps beyond this do not change a choice (above CLEARANCE_CAP)
constexpr float CLEARANCE_CAP = 1.5f;    // more room than this is no safer
constexpr float LANDING_CAP = 1.0f;
constexpr float BOX_SAMPLE = 0.08f;      // world units between samples along a step
constexpr float ANGLE_STEP_DEGREES = 4.0f;
constexpr float TENSIONS[] = {0.0f, 0.45f, 0.55f, 0.7f, 0.85f, 1.0f};
constexpr float TENSION_ABOVE_MINIMUM = 0.01f;  // keeps rounding from cancelling the weakest pull

float PointSegmentDistance(engine::Vec2 p, engine::Vec2 a, engine::Vec2 b) {
    const engine::Vec2 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    const float t = len2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::length(p - (a + ab * t));
}

float BoxDistance(engine::Vec2 q, engine::Vec2 half) {
    const float dx = std::fabs(q.x) - half.x;
    const float dy = std::fabs(q.y) - half.y;
    if (dx <= 0.0f && dy <= 0.0f) return std::max(dx, dy);
    return std::hypot(std::max(dx, 0.0f), std::max(dy, 0.0f));
}
}  // namespace

float SegmentGap(engine::Vec2 a, engine::Vec2 b, engine::Vec2 centre, bool box, float radius, engine::Vec2 halfSize) {
    if (!box) return PointSegmentDistance(centre, a, b) - radius;
    const float length = glm::length(b - a);
    const int samples = std::max(1, static_cast<int>(std::ceil(length / BOX_SAMPLE)));
    float gap = std::numeric_limits<float>::max();
    for (int i = 0; i <= samples; ++i) {
        const engine::Vec2 p = a + (b - a) * (static_cast<float>(i) / static_cast<float>(samples));
        gap = std::min(gap, BoxDistance(p - centre, halfSize));
    }
    return gap;
}

ShotPlanner::ShotPlanner() {
    const int half = static_cast<int>(MAX_ANGLE_DEGREES / ANGLE_STEP_DEGREES);
    directions.reserve(static_cast<std::size_t>(2 * half + 1));
    // Straight up first, then ever wider to both sides: ties go to the steeper shot.
    for (int i = 0; i <= half; ++i) {
        for (int side : {1, -1}) {
            if (i == 0 && side < 0) continue;
            const float radians = static_cast<float>(side * i) * ANGLE_STEP_DEGREES * engine::DEG2RAD;
            directions.emplace_back(std::sin(radians), std::cos(radians));
        }
    }
    tensions.assign(std::begin(TENSIONS), std::end(TENSIONS));
}

ShotPlanner::Flight ShotPlanner::Fly(const ShotSetup& s, engine::Vec2 pull, float tension) {
    Flight f;
    if (!(s.ballMass > 0.0f)) return f;
    const float strength = std::max(tension * s.maxForce, s.minForce);
    engine::Vec2 direction = -pull;
    if (direction.y < 0.0f) direction = -direction;
    const float length = glm::length(direction);
    direction = length < 0.00001f ? engine::Vec2(0.0f, 1.0f) : direction / length;
    f.start = s.rest + pull;
    f.velocity = direction * (strength / s.ballMass);

    // The ball meets the catching collider when its top reaches the collider's
    // underside, on a line through the two anchors.
    const engine::Vec2 l = s.nextLeft;
    const engine::Vec2 r = s.nextRight;
    const float dx = r.x - l.x;
    const float slope = std::fabs(dx) > 1e-6f ? (r.y - l.y) / dx : 0.0f;
    const float offset = s.ballRadius + s.slingHalfHeight;
    const float closing = f.velocity.y - slope * f.velocity.x;
    if (!(closing > 1e-4f)) return f;
    const float t = (l.y - offset + (f.start.x - l.x) * slope - f.start.y) / closing;
    if (!(t >= 0.0f) || !std::isfinite(t)) return f;
    f.landTime = t;
    f.land = f.start + f.velocity * t;
    f.valid = true;
    return f;
}

int ShotPlanner::StepsNeeded(const ShotSetup& s) const {
    const float slowest = s.ballMass > 0.0f ? s.minForce / s.ballMass : 0.0f;
    if (!(slowest > 0.0f) || !(s.dt > 0.0f)) return 0;
    // The widest angle flies furthest to the line above.
    const float rise = std::max(s.nextLeft.y, s.nextRight.y) - (s.rest.y - s.aimRadius);
    const float distance = std::max(rise, 0.0f) / std::cos(MAX_ANGLE_DEGREES * engine::DEG2RAD);
    return static_cast<int>(std::ceil(distance / slowest / s.dt)) + holdSteps + 1;
}

ShotChoice ShotPlanner::Evaluate(const ShotSetup& s, const ObstacleForecast& forecast, engine::Vec2 pull,
                                 float tension, float& risk, float& score) const {
    ShotChoice c;
    c.pull = pull;
    c.tension = tension;
    risk = -std::numeric_limits<float>::max();
    score = risk;
    const Flight f = Fly(s, pull, tension);
    if (!f.valid) return c;
    c.found = true;
    c.landingX = f.land.x;

    const float lowX = std::min(s.nextLeft.x, s.nextRight.x) + s.anchorRadius + s.ballRadius;
    const float highX = std::max(s.nextLeft.x, s.nextRight.x) - s.anchorRadius - s.ballRadius;
    const float landing = std::min(f.land.x - lowX, highX - f.land.x);
    const float side = std::min(s.screenRight - s.ballRadius - std::max(f.start.x, f.land.x),
                                std::min(f.start.x, f.land.x) - s.ballRadius - s.screenLeft);

    // Seated where it touched, on the sling's line.
    const float dxLine = s.nextRight.x - s.nextLeft.x;
    const float lineY = std::fabs(dxLine) > 1e-6f
                            ? s.nextLeft.y + (f.land.x - s.nextLeft.x) * (s.nextRight.y - s.nextLeft.y) / dxLine
                            : s.nextLeft.y;
    const engine::Vec2 seated(f.land.x, lineY);
    const int landStep = static_cast<int>(std::ceil(f.landTime / s.dt));
    c.flightSteps = landStep;
    const int last = std::min(landStep + holdSteps, forecast.Steps());
    auto ballAt = [&](int j) {
        return j >= landStep ? seated : f.start + f.velocity * (s.dt * static_cast<float>(j));
    };

    float clearance = FAR_AWAY;
    engine::Vec2 previous = ballAt(0);
    for (int j = 1; j <= last; ++j) {
        const engine::Vec2 now = ballAt(j);
        const engine::Vec2 mid = (previous + now) * 0.5f;
        const float reach = glm::length(now - previous) * 0.5f + s.ballRadius;
        for (int i = 0; i < forecast.Count(); ++i) {
            const ObstacleForecast::Track& t = forecast.Get(i);
            if (t.first > j - 1) continue;
            const float extent = t.box ? glm::length(t.halfSize) : t.radius;
            // The physics step meets the pose the obstacle had before it; check the one after too.
            for (int k = j - 1; k <= j; ++k) {
                const engine::Vec2 centre = t.at[static_cast<std::size_t>(k)];
                // A bound first: only near passes are measured.
                if (glm::length(centre - mid) - reach - extent >= clearance) continue;
                const float gap = SegmentGap(previous, now, centre, t.box, t.radius, t.halfSize) - s.ballRadius;
                clearance = std::min(clearance, gap);
            }
        }
        previous = now;
    }
    c.clearance = clearance;
    risk = std::min({clearance - obstacleMargin, landing - landingMargin, side - sideMargin});
    c.safe = risk > 0.0f;
    const float speedShare = std::max(tension * s.maxForce, s.minForce) / std::max(s.maxForce, s.minForce);
    score = std::min(clearance, CLEARANCE_CAP) + 0.5f * std::min(landing, LANDING_CAP) + 0.1f * speedShare;
    return c;
}

ShotChoice ShotPlanner::Judge(const ShotSetup& s, const ObstacleForecast& forecast, engine::Vec2 pull) const {
    const float tension = s.aimRadius > 0.0f ? std::min(glm::length(pull) / s.aimRadius, 1.0f) : 0.0f;
    float risk = 0.0f, score = 0.0f;
    return Evaluate(s, forecast, pull, tension, risk, score);
}

ShotChoice ShotPlanner::Choose(const ShotSetup& s, const ObstacleForecast& forecast) const {
    ShotChoice best;
    if (!(s.aimRadius > 0.0f)) return best;
    ShotChoice leastRisky;
    float bestScore = -std::numeric_limits<float>::max();
    float bestRisk = bestScore;
    for (float t : tensions) {
        const float tension = std::clamp(std::max(t, s.minTension + TENSION_ABOVE_MINIMUM), 0.0f, 1.0f);
        for (const engine::Vec2& direction : directions) {
            const engine::Vec2 pull = -direction * (tension * s.aimRadius);
            // The sling cancels flat pulls; none of ours is that flat, but say so.
            if (std::fabs(static_cast<double>(pull.y) / static_cast<double>(pull.x)) < 0.1) continue;
            float risk = 0.0f, score = 0.0f;
            const ShotChoice c = Evaluate(s, forecast, pull, tension, risk, score);
            if (!c.found) continue;
            if (c.safe && score > bestScore) {
                bestScore = score;
                best = c;
            }
            if (risk > bestRisk) {
                bestRisk = risk;
                leastRisky = c;
            }
        }
    }
    return best.found ? best : leastRisky;
}

}  // namespace game
