/*
 * Turns a parsed pack into a list of faults plus counts of what it holds. Check builds one
 * Checker, feeds it the reader's problems, then runs the floors through it in index order and
 * takes the sorted list from Finish. Two members link these steps: current, the floor a new
 * problem is filed under, and judged, the floor and field pairs to leave alone. Fields are matched
 * by their path text, so a path built here must be spelled exactly as the reader spells it.
 */
#include "game/floors/PackRules.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

#include <fmt/format.h>

namespace game {
namespace {

// Checks of one pack. A field the reader already complained about is not
// judged again: its empty value would only repeat the same fault.
class Checker {
public:
    Checker(const PackLimits& limits, PackCounts& counts) : limits(limits), counts(counts) {}

    // Has to run before the first Floor call: the rules look in judged as they go, and Finish
    // relies on these entries being first in the list.
    void NoteReadProblems(const std::vector<PackProblem>& problems) {
        for (const auto& p : problems) {
            found.push_back(p);
            judged.emplace(p.floor, p.field);
        }
    }

    // In floor order; within a floor, the reader's first.
    std::vector<PackProblem> Finish() {
        // The sort compares floors only, so it must be stable to keep the order of discovery
        // within a floor.
        std::stable_sort(found.begin(), found.end(),
                         [](const PackProblem& a, const PackProblem& b) { return a.floor < b.floor; });
        // found is a member, so without the move it would be copied. The checker is spent
        // afterwards.
        return std::move(found);
    }

    void Floor(int index, const FloorData& floor) {
        current = index;
        if (!Judged("height")) {
            // Written as a negation so that NaN, which fails every comparison, is reported too.
            if (!(floor.height > 0.0f)) {
                Problem("height", fmt::format("height {} is not positive", floor.height));
            } else if (floor.height > limits.transitFloorHeight - 1.0f) {
                Problem("height", fmt::format("height {} is taller than {} (transit floor height {} less 1)",
                                              floor.height, limits.transitFloorHeight - 1.0f,
                                              limits.transitFloorHeight));
            }
        }
        for (std::size_t i = 0; i < floor.obst.size(); ++i) Obstacle(fmt::format("obst[{}]", i), floor.obst[i]);
        for (std::size_t i = 0; i < floor.spawners.size(); ++i)
            Spawner(fmt::format("spawners[{}]", i), floor.spawners[i]);
        // A sling record with useCustomSling off is neither counted nor checked.
        if (floor.slingData && floor.slingData->useCustomSling) {
            ++counts.customSlings;
            Sling("slingData", *floor.slingData);
        }
        counts.obstacles += static_cast<int>(floor.obst.size());
        counts.spawners += static_cast<int>(floor.spawners.size());
    }

    void Obstacle(const std::string& at, const ObstacleData& o) {
        // A complaint about the record as a whole silences every rule below it.
        if (Judged(at)) return;
        const bool patrol = o.moveType == MoveType::Patrol;
        if (!patrol && o.moveType != MoveType::SlaveStepMove && !Judged(at + ".moveType"))
            Problem(at + ".moveType", fmt::format("move type {} is unknown: no mover is built for it",
                                                  static_cast<int>(o.moveType)));
        // Looked up under .view, where the reader would have complained, but filed under the
        // obstacle itself. The missing patrolData below works the same way, so an obstacle lacking
        // both yields two problems with one path.
        if (!o.view && !Judged(at + ".view")) Problem(at, "empty obstacle: no view");
        if (!o.patrolData && !Judged(at + ".patrolData")) Problem(at, "empty obstacle: no patrolData");
        if (o.patrolData) {
            if (o.patrolData->wp.size() < 2 && !Judged(at + ".patrolData.wp"))
                Problem(at + ".patrolData.wp",
                        fmt::format("empty obstacle: fewer than 2 waypoints ({})", o.patrolData->wp.size()));
            // An unknown move type is checked as an open path, without the closing segment.
            Path(at + ".patrolData", *o.patrolData, patrol);
        }
        if (o.view) Shape(at + ".view", *o.view);
    }

private:
    bool Judged(const std::string& field) const { return judged.count({current, field}) > 0; }

    // Does not add to judged, so several rules may report the same field.
    void Problem(const std::string& field, std::string reason) {
        PackProblem p;
        p.floor = current;
        p.field = field;
        p.reason = std::move(reason);
        found.push_back(std::move(p));
    }

    void Spawner(const std::string& at, const SpawnerData& s) {
        if (Judged(at)) return;
        if (!s.view && !Judged(at + ".view")) Problem(at, "empty spawner: no view");
        if (!s.steps && !Judged(at + ".steps")) Problem(at, "empty spawner: no steps");
        // Length of the offset vector: (0, 3, 4) gives a spacing of 5.
        const float spacing = std::sqrt(s.dist.x * s.dist.x + s.dist.y * s.dist.y + s.dist.z * s.dist.z);
        if (!(spacing >= 0.01f) && !JudgedPrefix(at + ".dist"))
            Problem(at + ".dist", fmt::format("empty spawner: spacing {} is shorter than 0.01", spacing));
        if (s.steps) {
            if (s.steps->wp.size() < 2 && !Judged(at + ".steps.wp"))
                Problem(at + ".steps.wp",
                        fmt::format("empty spawner: fewer than 2 waypoints ({})", s.steps->wp.size()));
            Path(at + ".steps", *s.steps, false);
            float length = 0.0f;
            // Sums the open path, with no way back to the start: (0,0,0), (3,0,0), (3,4,0) gives
            // 7, so a spacing of 7 passes and 8 is reported.
            for (std::size_t i = 1; i < s.steps->wp.size(); ++i) length += glm::length(s.steps->wp[i] - s.steps->wp[i - 1]);
            // The first two conditions keep this from adding a second complaint to a path or
            // spacing already reported above as too short.
            if (s.steps->wp.size() >= 2 && spacing >= 0.01f && spacing > length && !JudgedPrefix(at + ".dist"))
                Problem(at + ".dist", fmt::format("spacing {} is longer than the path ({}): the stream stalls",
                                                  spacing, length));
        }
        if (s.view) Shape(at + ".view", *s.view);
    }

    void Shape(const std::string& at, const ShapeData& shape) {
        if (IsEmpty(shape) && !JudgedPrefix(at + ".size")) Problem(at + ".size", "empty shape: size is (0, 0, 0)");
    }

    // The speeds the mover uses (a complete list entry by entry, a shorter one
    // falls back to max(0.01, vel[0]) for every segment) and every curve.
    void Path(const std::string& at, const MoveStepData& path, bool loops) {
        // Runs before the waypoint test, so curves are checked even on a path too short to have a
        // segment.
        for (std::size_t i = 0; i < path.ease.size(); ++i) {
            const std::string field = fmt::format("{}.ease[{}]", at, i);
            const int e = static_cast<int>(path.ease[i]);
            if (!Judged(field) && (e < 0 || e >= EASE_TYPE_COUNT))
                Problem(field, fmt::format("easing curve {} is not one of the {} (0 to {})", e, EASE_TYPE_COUNT,
                                           EASE_TYPE_COUNT - 1));
        }
        // Also protects the subtraction below, which would wrap to a huge unsigned number for an
        // empty list.
        if (path.wp.size() < 2) return;
        // A loop has one more segment, last waypoint to first: 4 waypoints make 4 segments, or 3
        // on an open path.
        const std::size_t segments = loops ? path.wp.size() : path.wp.size() - 1;
        // For 3 segments, 2 speeds mean only vel[0] is judged, 5 speeds mean the first 3, and an
        // empty list means none.
        const std::size_t used = path.vel.size() < segments ? std::min<std::size_t>(path.vel.size(), 1) : segments;
        for (std::size_t i = 0; i < used; ++i) {
            const std::string field = fmt::format("{}.vel[{}]", at, i);
            if (Judged(field)) continue;
            const float v = path.vel[i];
            // A short list falls back to max(0.01, vel[0]): a crawl of a hundredth of a unit per second.
            const char* what = used < segments ? "leaves the obstacle all but standing" : "never ends the segment";
            // Must come first: NaN would slip through both comparisons below.
            if (!std::isfinite(v)) Problem(field, "speed is not a finite number");
            else if (v == 0.0f) Problem(field, fmt::format("speed 0 {}", what));
            else if (v < 0.0f) Problem(field, fmt::format("negative speed {} {}", v, what));
        }
    }

    void Sling(const std::string& at, const SlingData& s) {
        const float left = s.leftPointPosition.x;
        const float right = s.rightPointPosition.x;
        if (JudgedPrefix(at + ".leftPointPosition") || JudgedPrefix(at + ".rightPointPosition")) return;
        // Tested before the order, so anchors at 1.005 and 1.0 count as zero width and not as
        // reversed.
        if (std::fabs(right - left) < 0.01f) {
            Problem(at, fmt::format("zero-width custom sling: both anchors at x = {}", left));
        } else if (right < left) {
            Problem(at, fmt::format("reversed custom sling: the left anchor (x = {}) is right of the right one (x = {})",
                                    left, right));
        }
        // Each anchor is tested on its own, in addition to the width and order above. With a half
        // width of 4, x = -4 passes and -4.5 is reported.
        for (const auto& [name, x] : {std::pair{".leftPointPosition.x", left}, std::pair{".rightPointPosition.x", right}}) {
            if (std::fabs(x) > limits.halfWidth)
                Problem(at + name, fmt::format("anchor x = {} is off the screen (the playfield spans -{} to {})", x,
                                               limits.halfWidth, limits.halfWidth));
        }
    }

    // For vectors: the reader names the component (dist.x), we name the vector.
    bool JudgedPrefix(const std::string& field) const {
        // The empty suffix covers a complaint about the vector as a whole.
        for (const char* c : {"", ".x", ".y", ".z"})
            if (Judged(field + c)) return true;
        return false;
    }

    // Held by reference, like counts: both must outlive the checker.
    const PackLimits& limits;
    PackCounts& counts;
    // Stays -1 when Obstacle is called without Floor, as CheckObstacle does, and its problems then
    // carry that floor number.
    int current = -1;
    std::vector<PackProblem> found;
    std::set<std::pair<int, std::string>> judged;
};

}  // namespace

std::vector<PackProblem> PackRules::Check(const FloorsPack& pack, const std::vector<PackProblem>& readProblems,
                                          const PackLimits& limits, PackCounts* counts) {
    PackCounts local;
    PackCounts& c = counts ? *counts : local;
    // Floor only adds to the totals, so a struct the caller used before must be cleared first.
    c = PackCounts{};
    Checker checker(limits, c);
    checker.NoteReadProblems(readProblems);
    // Without a floor list the reader's problems are still returned.
    if (pack.floors) {
        for (std::size_t i = 0; i < pack.floors->size(); ++i) {
            const auto& floor = (*pack.floors)[i];
            // A null entry is judged as a default FloorData, not skipped. The temporary lives
            // until the call returns, and the checker keeps no reference to it.
            checker.Floor(static_cast<int>(i), floor ? *floor : FloorData{});
        }
    }
    c.floors = pack.FloorCount();
    return checker.Finish();
}

// No reader problems are passed in, so nothing is suppressed. The default limits are enough
// because Obstacle does not consult them.
std::vector<PackProblem> PackRules::CheckObstacle(const ObstacleData& obstacle, const std::string& at) {
    PackCounts counts;
    const PackLimits limits;
    Checker checker(limits, counts);
    checker.Obstacle(at, obstacle);
    return checker.Finish();
}

}  // namespace game
