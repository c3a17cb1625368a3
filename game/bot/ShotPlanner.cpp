/*
 * Searches pulls for the auto-player. Choose pairs every tension with every direction, Prepare
 * flies each pair to the next sling and works out the score parts that need no obstacles, and
 * Evaluate walks the flight against the forecast. Clearance can only shrink along that walk, so a
 * candidate is dropped once Bar::Open says that even its present values cannot win. BoundTracks
 * has to run before Evaluate, which reads the shared scratch in `bounds`. Because the const
 * methods write to that scratch, two searches on one planner must not overlap.
 */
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
// Against MAX_ANGLE_DEGREES this gives 64 / 4 = 16 steps a side, so 33 directions and, with six
// tensions, at most 198 candidates.
constexpr float ANGLE_STEP_DEGREES = 4.0f;
constexpr float TENSIONS[] = {0.0f, 0.45f, 0.55f, 0.7f, 0.85f, 1.0f};
constexpr float TENSION_ABOVE_MINIMUM = 0.01f;  // keeps rounding from cancelling the weakest pull

// Projects p onto the segment and clamps to its ends. A segment of no length takes t = 0, which
// gives the distance to a.
float PointSegmentDistance(engine::Vec2 p, engine::Vec2 a, engine::Vec2 b) {
    const engine::Vec2 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    const float t = len2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::length(p - (a + ab * t));
}

// Signed distance from the box outline, with q relative to the centre. Inside it is negative, the
// depth to the nearest side: half (1, 0.5) and q (0.8, 0) give max(-0.2, -0.5) = -0.2.
float BoxDistance(engine::Vec2 q, engine::Vec2 half) {
    const float dx = std::fabs(q.x) - half.x;
    const float dy = std::fabs(q.y) - half.y;
    if (dx <= 0.0f && dy <= 0.0f) return std::max(dx, dy);
    const float ox = std::max(dx, 0.0f), oy = std::max(dy, 0.0f);
    return std::sqrt(ox * ox + oy * oy);  // no overflow to guard against at play sizes; hypot is several times slower
}
}  // namespace

// Exact for a circle, sampled for a box. Samples lie at most 0.08 apart, so a box gap can come out
// up to 0.04 too large. The result is negative when the path enters the outline.
float SegmentGap(engine::Vec2 a, engine::Vec2 b, engine::Vec2 centre, bool box, float radius, engine::Vec2 halfSize) {
    if (!box) return PointSegmentDistance(centre, a, b) - radius;
    const float length = glm::length(b - a);
    // At least one interval, so a path of no length does not divide by zero. A length of 0.2 gives
    // 3 intervals and 4 samples.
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
    candidates.reserve(directions.size() * tensions.size());
    // Indexed by track without growing, so a forecast may not hold more than MAX_TRACKS tracks.
    bounds.resize(ObstacleForecast::MAX_TRACKS);
    near.resize(ObstacleForecast::MAX_TRACKS);
}

// Returns an invalid flight when the mass is not positive, when the ball does not close on the
// catching line, or when that line is already behind it.
ShotPlanner::Flight ShotPlanner::Fly(const ShotSetup& s, engine::Vec2 pull, float tension) {
    Flight f;
    if (!(s.ballMass > 0.0f)) return f;
    // A weak pull still gets minForce: with 15 and 33, tension 0.3 gives 15 rather than 9.9, and
    // tension 0.7 gives 23.1.
    const float strength = std::max(tension * s.maxForce, s.minForce);
    engine::Vec2 direction = -pull;
    // A shot goes upward even if the pull did too, and a pull of almost no length shoots straight
    // up instead of dividing by zero.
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
    // Speed at which the vertical gap to the line shrinks. On a tilted line sideways motion counts
    // too: slope 0.5 and velocity (4, 10) close at 8.
    const float closing = f.velocity.y - slope * f.velocity.x;
    if (!(closing > 1e-4f)) return f;
    // Solves for the time when the ball's centre is `offset` below the line. For a level sling at
    // y 5, offset 0.35, start y 0.65 and closing speed 10, t = 4 / 10 = 0.4 s.
    const float t = (l.y - offset + (f.start.x - l.x) * slope - f.start.y) / closing;
    if (!(t >= 0.0f) || !std::isfinite(t)) return f;
    f.landTime = t;
    f.land = f.start + f.velocity * t;
    f.valid = true;
    return f;
}

// Takes the worst case of lowest start, higher anchor, widest angle and weakest shot. A rise of 6
// at speed 15 and dt 0.02 is 13.7 units or 46 steps, and 12 hold steps plus one make 59. Returns 0
// when speed or step is not positive.
int ShotPlanner::StepsNeeded(const ShotSetup& s) const {
    const float slowest = s.ballMass > 0.0f ? s.minForce / s.ballMass : 0.0f;
    if (!(slowest > 0.0f) || !(s.dt > 0.0f)) return 0;
    // The widest angle flies furthest to the line above.
    const float rise = std::max(s.nextLeft.y, s.nextRight.y) - (s.rest.y - s.aimRadius);
    const float distance = std::max(rise, 0.0f) / std::cos(MAX_ANGLE_DEGREES * engine::DEG2RAD);
    return static_cast<int>(std::ceil(distance / slowest / s.dt)) + holdSteps + 1;
}

ShotPlanner::Candidate ShotPlanner::Prepare(const ShotSetup& s, engine::Vec2 pull, float tension, int order) const {
    Candidate c;
    c.order = order;
    c.pull = pull;
    c.tension = tension;
    c.flight = Fly(s, pull, tension);
    if (!c.flight.valid) return c;
    const Flight& f = c.flight;
    // Range of ball centres that clear both anchors. With anchors at -1 and 1, anchor radius 0.1
    // and ball radius 0.25 it is -0.65 to 0.65, so landing at 0.4 leaves 0.25. Outside the range
    // `landing` is negative.
    const float lowX = std::min(s.nextLeft.x, s.nextRight.x) + s.anchorRadius + s.ballRadius;
    const float highX = std::max(s.nextLeft.x, s.nextRight.x) - s.anchorRadius - s.ballRadius;
    c.landing = std::min(f.land.x - lowX, highX - f.land.x);
    // The flight is straight, so its start and landing points are its extremes in x and no point
    // between needs checking.
    c.side = std::min(s.screenRight - s.ballRadius - std::max(f.start.x, f.land.x),
                      std::min(f.start.x, f.land.x) - s.ballRadius - s.screenLeft);
    const float speedShare = std::max(tension * s.maxForce, s.minForce) / std::max(s.maxForce, s.minForce);
    c.fixedScore = 0.5f * std::min(c.landing, LANDING_CAP);
    c.speedScore = 0.1f * speedShare;
    // A true ceiling, since Evaluate starts at FAR_AWAY and only lowers the clearance. The sort
    // and the early break in Choose depend on that.
    c.topScore = Score(c, FAR_AWAY);
    return c;
}

// The slack of the tightest margin; above zero all three are kept. Clearance 0.5, landing 0.25 and
// side 1.0 with the default margins leave 0.3, 0.13 and 0.95, so the result is 0.13.
float ShotPlanner::Risk(const Candidate& c, float clearance) const {
    return std::min({clearance - obstacleMargin, c.landing - landingMargin, c.side - sideMargin});
}

// Clearance weighs most, up to 1.5, against 0.5 for landing room and 0.1 for speed. Side room
// counts only in Risk.
float ShotPlanner::Score(const Candidate& c, float clearance) {
    return std::min(clearance, CLEARANCE_CAP) + c.fixedScore + c.speedScore;
}

// Risk and score never rise as clearance falls, so a candidate that fails here at one clearance
// fails at every smaller one. Ties compare `order`, because pruning judges candidates out of their
// fixed order.
bool ShotPlanner::Bar::Open(const Candidate& c, float candidateRisk, float candidateScore) const {
    if (candidateRisk > 0.0f && (candidateScore > score || (candidateScore == score && c.order < scoreOrder))) return true;
    // Once a safe shot is in hand the least risky one is never used.
    if (safeFound) return false;
    return candidateRisk > risk || (candidateRisk == risk && c.order < riskOrder);
}

void ShotPlanner::BoundTracks(const ObstacleForecast& forecast) const {
    const int last = forecast.Steps();
    for (int i = 0; i < forecast.Count(); ++i) {
        const ObstacleForecast::Track& t = forecast.Get(i);
        TrackBound& b = bounds[static_cast<std::size_t>(i)];
        // Half the diagonal for a box, so no point of the outline lies further from the centre
        // than this.
        b.extent = t.box ? glm::length(t.halfSize) : t.radius;
        // Poses before the track's first step are left out, as Evaluate skips them too.
        const int from = std::clamp(t.first, 0, last);
        b.low = b.high = t.at[static_cast<std::size_t>(from)];
        for (int k = from + 1; k <= last; ++k) {
            b.low = glm::min(b.low, t.at[static_cast<std::size_t>(k)]);
            b.high = glm::max(b.high, t.at[static_cast<std::size_t>(k)]);
        }
    }
}

// After a false return the risk and score are still at their lowest and the clearance is not
// filled in, so the caller must discard the choice.
bool ShotPlanner::Evaluate(const ShotSetup& s, const ObstacleForecast& forecast, const Candidate& candidate,
                           const Bar* bar, ShotChoice& c, float& risk, float& score) const {
    c = ShotChoice{};
    c.pull = candidate.pull;
    c.tension = candidate.tension;
    risk = -std::numeric_limits<float>::max();
    score = risk;
    const Flight& f = candidate.flight;
    if (!f.valid) return true;
    c.found = true;
    c.landingX = f.land.x;

    // Seated where it touched, on the sling's line.
    const float dxLine = s.nextRight.x - s.nextLeft.x;
    const float lineY = std::fabs(dxLine) > 1e-6f
                            ? s.nextLeft.y + (f.land.x - s.nextLeft.x) * (s.nextRight.y - s.nextLeft.y) / dxLine
                            : s.nextLeft.y;
    const engine::Vec2 seated(f.land.x, lineY);
    // Rounded up to whole steps: landing at 0.41 s with dt 0.02 is step 21, the first one at which
    // the ball counts as seated.
    const int landStep = static_cast<int>(std::ceil(f.landTime / s.dt));
    c.flightSteps = landStep;
    // A forecast shorter than StepsNeeded cuts the check short instead of reading past its end.
    const int last = std::min(landStep + holdSteps, forecast.Steps());
    auto ballAt = [&](int j) {
        return j >= landStep ? seated : f.start + f.velocity * (s.dt * static_cast<float>(j));
    };

    float clearance = FAR_AWAY;
    if (bar && !bar->Open(candidate, Risk(candidate, clearance), Score(candidate, clearance))) return false;

    // Only obstacles whose whole course comes near the whole flight are looked at step by step.
    const engine::Vec2 low = glm::min(glm::min(f.start, f.land), seated);
    const engine::Vec2 high = glm::max(glm::max(f.start, f.land), seated);
    // Upper limit on the reach of any single step, including the one that ends with the jump from
    // the landing point up to the seat. The small extra absorbs rounding, so this filter does not
    // drop an obstacle the step test would measure.
    const float widestReach =
        0.5f * (glm::length(f.velocity) * s.dt + glm::length(seated - f.land)) + s.ballRadius + 1e-3f;
    int nearCount = 0;
    for (int i = 0; i < forecast.Count(); ++i) {
        const TrackBound& b = bounds[static_cast<std::size_t>(i)];
        const engine::Vec2 apart = glm::max(glm::max(b.low - high, low - b.high), engine::Vec2(0.0f));
        if (glm::length(apart) - widestReach - b.extent >= clearance) continue;
        near[static_cast<std::size_t>(nearCount++)] = i;
    }

    engine::Vec2 previous = ballAt(0);
    for (int j = 1; j <= last; ++j) {
        const engine::Vec2 now = ballAt(j);
        const engine::Vec2 mid = (previous + now) * 0.5f;
        const float reach = glm::length(now - previous) * 0.5f + s.ballRadius;
        for (int n = 0; n < nearCount; ++n) {
            const int i = near[static_cast<std::size_t>(n)];
            const ObstacleForecast::Track& t = forecast.Get(i);
            // The track has no pose yet at the start of this step.
            if (t.first > j - 1) continue;
            const float extent = bounds[static_cast<std::size_t>(i)].extent;
            // The physics step meets the pose the obstacle had before it; check the one after too.
            for (int k = j - 1; k <= j; ++k) {
                const engine::Vec2 centre = t.at[static_cast<std::size_t>(k)];
                // A bound first: only near passes are measured.
                const float limit = clearance + reach + extent;
                const engine::Vec2 d = centre - mid;
                // The sign needs its own test because squaring hides it: a limit of -0.5 would
                // pass as 0.25.
                if (limit <= 0.0f || glm::dot(d, d) >= limit * limit) continue;
                const float gap = SegmentGap(previous, now, centre, t.box, t.radius, t.halfSize) - s.ballRadius;
                if (!(gap < clearance)) continue;
                clearance = gap;
                // Asked again only when the clearance drops, since nothing else in the comparison
                // changes during the walk.
                if (bar && !bar->Open(candidate, Risk(candidate, clearance), Score(candidate, clearance))) return false;
            }
        }
        previous = now;
    }
    c.clearance = clearance;
    risk = Risk(candidate, clearance);
    c.safe = risk > 0.0f;
    score = Score(candidate, clearance);
    return true;
}

// Recovers the tension from the pull's length, capped at 1, and passes no bar, so the flight is
// always followed to its end.
ShotChoice ShotPlanner::Judge(const ShotSetup& s, const ObstacleForecast& forecast, engine::Vec2 pull) const {
    const float tension = s.aimRadius > 0.0f ? std::min(glm::length(pull) / s.aimRadius, 1.0f) : 0.0f;
    BoundTracks(forecast);
    ShotChoice c;
    float risk = 0.0f, score = 0.0f;
    Evaluate(s, forecast, Prepare(s, pull, tension, 0), nullptr, c, risk, score);
    return c;
}

ShotChoice ShotPlanner::Choose(const ShotSetup& s, const ObstacleForecast& forecast) const {
    ShotChoice best;
    if (!(s.aimRadius > 0.0f)) return best;
    BoundTracks(forecast);
    candidates.clear();
    int order = 0;
    for (float t : tensions) {
        // With minTension 0.3 the lowest entry becomes 0.31 and 0.45 stays. With 0.5 the first two
        // both become 0.51, and the tie goes to the earlier.
        const float tension = std::clamp(std::max(t, s.minTension + TENSION_ABOVE_MINIMUM), 0.0f, 1.0f);
        for (const engine::Vec2& direction : directions) {
            const engine::Vec2 pull = -direction * (tension * s.aimRadius);
            // The sling cancels flat pulls; none of ours is that flat, but say so.
            if (std::fabs(static_cast<double>(pull.y) / static_cast<double>(pull.x)) < 0.1) continue;
            const Candidate c = Prepare(s, pull, tension, order++);
            if (c.flight.valid) candidates.push_back(c);
        }
    }
    // The most promising first: a good shot found early cuts the rest short.
    if (prune) {
        std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
            return a.topScore > b.topScore || (a.topScore == b.topScore && a.order < b.order);
        });
    }
    Bar bar;
    // Starts at the lowest values so that the first candidate judged can set both records.
    bar.score = bar.risk = -std::numeric_limits<float>::max();
    bar.scoreOrder = bar.riskOrder = std::numeric_limits<int>::max();
    ShotChoice leastRisky;
    for (const Candidate& candidate : candidates) {
        // Sorted: no later candidate can beat the safe shot in hand either.
        if (prune && bar.safeFound && !bar.Open(candidate, 1.0f, candidate.topScore)) break;
        ShotChoice c;
        float risk = 0.0f, score = 0.0f;
        if (!Evaluate(s, forecast, candidate, prune ? &bar : nullptr, c, risk, score)) continue;
        if (c.safe && (score > bar.score || (score == bar.score && candidate.order < bar.scoreOrder))) {
            bar.safeFound = true;
            bar.score = score;
            bar.scoreOrder = candidate.order;
            best = c;
        }
        if (risk > bar.risk || (risk == bar.risk && candidate.order < bar.riskOrder)) {
            bar.risk = risk;
            bar.riskOrder = candidate.order;
            leastRisky = c;
        }
    }
    // With no flyable candidate this is a default choice whose `found` is false.
    return best.found ? best : leastRisky;
}

}  // namespace game
