/*
 * Steps copies of the movers' motions forward in fixed steps and writes their world positions into
 * tracks. A course is taken from a live mover or started as a fresh release, then advanced step by
 * step, and each placement is put through a parent matrix into the track's array. Clear has to
 * come first, since it sets the step count, speed and step length that the Add calls read. The
 * live movers are only read, so a forecast can be repeated without disturbing the floor.
 */
#include "game/bot/ObstacleForecast.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/physics/Physics.h"
#include "engine/scene/Node.h"
#include "game/core/FloorManager.h"
#include "game/floors/CompoundFloor.h"
#include "game/floors/Obstacle.h"
#include "game/floors/ObstacleSpawner.h"
#include "game/floors/ObstacleView.h"
#include "game/util/Ease.h"

namespace game {

namespace {
int WaypointCount(const MoveStepData* path) { return path ? static_cast<int>(path->wp.size()) : 0; }

engine::Vec3 Waypoint(const MoveStepData& path, int i) {
    const engine::Vec2& p = path.wp[static_cast<std::size_t>(i)];
    return {p.x, p.y, 0.0f};
}

// A patrol has one more segment than a one-way path because it closes the loop: 4 waypoints give 4
// segments for a patrol, 3 otherwise.
int SegmentCount(MoveType type, int waypoints) { return type == MoveType::Patrol ? waypoints : waypoints - 1; }
}  // namespace

MoverCourse MoverCourse::From(const ObstacleMove& mover) {
    MoverCourse c;
    c.path = mover.mData.get();
    c.type = mover.Type();
    c.params = ObstacleMove::FixSegmentParams(c.path, SegmentCount(c.type, WaypointCount(c.path)));
    c.motion = mover.CurrentMotion();
    c.index = mover.PatrolIndex();
    c.moving = mover.IsMoving();
    c.position = mover.GetNode().LocalPosition();
    // A patrol resuming after a hard stop is not under way until it reaches
    // the waypoint it heads for, but it will go on from there; a hop ends off
    // the path plane, never on a waypoint.
    const int count = WaypointCount(c.path);
    if (c.type == MoveType::Patrol && !c.moving && c.motion.running && count >= 2 && c.index >= 0 &&
        c.index < count) {
        // Under way again only if the motion ends on the waypoint after index, wrapping at the
        // end: with 4 waypoints and index 3 that is waypoint 0. The comparison is exact, so any
        // other end point leaves the course to stop there.
        c.moving = c.motion.to == Waypoint(*c.path, c.index + 1 < count ? c.index + 1 : 0);
    }
    return c;
}

MoverCourse MoverCourse::Released(const MoveStepData& path, float speed, float dt) {
    MoverCourse c;
    c.path = &path;
    c.type = MoveType::SlaveStepMove;
    c.params = ObstacleMove::FixSegmentParams(&path, SegmentCount(c.type, WaypointCount(&path)));
    // With fewer than two waypoints there is no segment to begin, so the course stays unmoving and
    // Step does nothing to it.
    if (WaypointCount(&path) < 2) return c;
    c.position = Waypoint(path, 0) - FloorManager::BALL_LAYER_OFFSET;
    c.moving = true;
    c.Begin(0);
    // The release step already moves the obstacle, so the caller must not also call Step on it in
    // that same step.
    c.motion.elapsed += dt * speed;
    c.Place();
    return c;
}

void MoverCourse::Begin(int segment) {
    const int count = WaypointCount(path);
    index = segment;
    const engine::Vec3 from = Waypoint(*path, segment);
    const int next = segment + 1 < count ? segment + 1 : 0;
    const engine::Vec3 to = Waypoint(*path, next);
    // Duration is the planar length over the segment's own speed: 3 units at speed 2 take 1.5 s.
    // The obstacle speed is left out here because Step scales the elapsed time by it instead.
    motion = ObstacleMove::SegmentMotion{from, to, PlanarDistance(from, to) / params.Speed(*path, segment),
                                         0.0f, params.Curve(*path, segment), true};
}

// The same float operations as the segment routine, so the two agree exactly.
void MoverCourse::Place() {
    // A segment of zero length falls to the other branch, which avoids dividing by zero and puts
    // the obstacle on the end point.
    if (motion.duration > 0.0f && motion.elapsed < motion.duration) {
        const float k = motion.elapsed / motion.duration;
        position = motion.from + (motion.to - motion.from) * Ease::Evaluate(motion.ease, k) -
                   FloorManager::BALL_LAYER_OFFSET;
    } else {
        position = motion.to - FloorManager::BALL_LAYER_OFFSET;
    }
}

bool MoverCourse::NextSegment() {
    const int count = WaypointCount(path);
    if (type == MoveType::Patrol) {
        if (count < 2) return false;
        Begin(index + 1 < count ? index + 1 : 0);
        return true;
    }
    // The last one-way segment starts at the waypoint before the final one: with 4 waypoints,
    // index 2 is the last and the path ends there.
    if (index + 1 < count - 1) {
        Begin(index + 1);
        return true;
    }
    return false;
}

void MoverCourse::Step(float speed, float dt) {
    if (!motion.running) return;
    // The end is tested before time is added, so a motion that overruns rests on its end for that
    // step and the surplus is dropped. With a duration of 0.05 and steps of 0.02 the third step
    // lands on the end, and the fourth begins the next segment at 0.02, not 0.03.
    if (motion.elapsed >= motion.duration) {
        // The motion lands on its end; a path goes straight on in the same step.
        position = motion.to - FloorManager::BALL_LAYER_OFFSET;
        motion.running = false;
        if (!moving || !path) return;
        if (!NextSegment()) {
            // AddSpawner also reads this flag: a newest obstacle that has finished its path no
            // longer holds back the next release.
            moving = false;
            return;
        }
    }
    motion.elapsed += dt * speed;
    Place();
}

ObstacleForecast::ObstacleForecast() {
    // Sized once and never resized, so pointers from NewTrack and references into the list stay
    // valid.
    tracks.resize(MAX_TRACKS);
    courses.reserve(MAX_TRACKS);
    courseTrack.reserve(MAX_TRACKS);
}

void ObstacleForecast::Clear(int stepCount, float obstacleSpeed, float fixedDt) {
    count = 0;
    dropped = 0;
    // A track holds MAX_STEPS + 1 positions, step 0 included, so a larger request is cut here to
    // keep Record inside the array.
    steps = std::clamp(stepCount, 0, MAX_STEPS);
    speed = obstacleSpeed;
    dt = fixedDt;
}

// Slots are reused after Clear and the positions in them are not wiped, so the caller has to fill
// entries 0 to steps itself.
ObstacleForecast::Track* ObstacleForecast::NewTrack() {
    if (count >= MAX_TRACKS) {
        ++dropped;
        return nullptr;
    }
    Track& t = tracks[static_cast<std::size_t>(count++)];
    t.box = false;
    t.radius = 0.0f;
    t.halfSize = engine::Vec2(0.0f);
    t.steps = steps;
    t.first = 0;
    return &t;
}

bool ObstacleForecast::Outline(const ObstacleView& view, Track& track) {
    const engine::Collider* collider = view.GetCollider();
    if (!collider || !collider->IsActiveAndEnabled()) return false;
    // A mirrored node has a negative scale, which would turn the radius or half size negative.
    const engine::Vec3 scale = glm::abs(view.GetNode().LossyScale());
    if (const auto* sphere = dynamic_cast<const engine::SphereCollider*>(collider)) {
        track.box = false;
        // A sphere stays a sphere under uneven scale by taking the largest axis: radius 0.5 at
        // scale (1, 2, 1) becomes 1.
        track.radius = sphere->Radius() * std::max({scale.x, scale.y, scale.z});
        return true;
    }
    if (const auto* box = dynamic_cast<const engine::BoxCollider*>(collider)) {
        track.box = true;
        track.halfSize = engine::Vec2(box->Size().x * scale.x, box->Size().y * scale.y) * 0.5f;
        return true;
    }
    return false;
}

void ObstacleForecast::Record(Track& track, const engine::Mat4& toWorld, const engine::Vec3& local, int step) {
    const engine::Vec4 world = toWorld * engine::Vec4(local, 1.0f);
    track.at[static_cast<std::size_t>(step)] = engine::Vec2(world.x, world.y);
}

namespace {
engine::Mat4 ParentToWorld(const engine::Node& node) {
    const engine::Node* parent = node.Parent();
    return parent ? parent->LocalToWorld() : engine::Mat4(1.0f);
}
}  // namespace

bool ObstacleForecast::AddObstacle(const ObstacleMove& mover, const ObstacleView& view) {
    if (count >= MAX_TRACKS) {
        ++dropped;
        return false;
    }
    // The slot is claimed only once Outline succeeds, so an obstacle without a usable collider
    // leaves no half-filled track behind.
    Track& track = tracks[static_cast<std::size_t>(count)];
    if (!Outline(view, track)) return false;
    ++count;
    track.steps = steps;
    track.first = 0;
    // Taken once for the whole forecast, so the parent is treated as standing still while the
    // mover travels.
    const engine::Mat4 toWorld = ParentToWorld(mover.GetNode());
    MoverCourse course = MoverCourse::From(mover);
    Record(track, toWorld, course.position, 0);
    for (int j = 1; j <= steps; ++j) {
        course.Step(speed, dt);
        Record(track, toWorld, course.position, j);
    }
    return true;
}

void ObstacleForecast::AddFloor(const CompoundFloor& floor) {
    for (const Obstacle* obstacle : floor.Obstacles()) {
        if (obstacle && obstacle->mover && obstacle->view) AddObstacle(*obstacle->mover, *obstacle->view);
    }
    for (const ObstacleSpawner* spawner : floor.Spawners()) {
        if (spawner) AddSpawner(*spawner);
    }
}

void ObstacleForecast::AddSpawner(const ObstacleSpawner& spawner) {
    if (!spawner.IsInited()) return;
    courses.clear();
    courseTrack.clear();
    const engine::Mat4 toWorld = spawner.GetNode().LocalToWorld();
    Track outline;
    bool haveOutline = false;
    // Newest first in the spawner's list: the first course is the stream's target.
    for (const Obstacle* obstacle : spawner.obstacles) {
        if (!obstacle || !obstacle->mover || !obstacle->view) continue;
        if (count >= MAX_TRACKS) {
            ++dropped;
            break;
        }
        Track& track = tracks[static_cast<std::size_t>(count)];
        if (!Outline(*obstacle->view, track)) {
            // A shrinking view has no collider but its stream still counts it.
            courses.push_back(MoverCourse::From(*obstacle->mover));
            courseTrack.push_back(-1);
            continue;
        }
        if (!haveOutline) {
            // Later releases have no view to measure yet, so they borrow the outline of the first
            // obstacle that has one. With none to copy, no release is forecast.
            outline = track;
            haveOutline = true;
        }
        track.steps = steps;
        track.first = 0;
        courses.push_back(MoverCourse::From(*obstacle->mover));
        courseTrack.push_back(count);
        Record(track, toWorld, courses.back().position, 0);
        ++count;
    }
    const SpawnerData& data = spawner.data;
    // A spawner that is stopped or deactivated still has its present obstacles forecast; only new
    // releases are left out.
    const bool releases = spawner.IsSpawning() && !spawner.HardStopped() && !spawner.IsDeactivated() &&
                          data.steps && data.steps->wp.size() >= 2 && haveOutline;
    const engine::Vec2 first = releases ? data.steps->wp.front() : engine::Vec2(0.0f);
    const engine::Vec3 origin(first.x, first.y, 0.0f);
    const float spacing = glm::length(data.dist);
    std::size_t target = 0;
    for (int j = 1; j <= steps; ++j) {
        // Courses are stepped before the release test, so the spacing is measured at the end of
        // the step and a new course is not advanced twice.
        for (std::size_t c = 0; c < courses.size(); ++c) {
            courses[c].Step(speed, dt);
            if (courseTrack[c] >= 0) Record(tracks[static_cast<std::size_t>(courseTrack[c])], toWorld, courses[c].position, j);
        }
        if (!releases || courses.empty()) continue;
        const MoverCourse& newest = courses[target];
        // The next release waits until the newest obstacle is a full spacing from the path's
        // start: with spacing 2 and 0.05 units a step on a straight path, that is about 40 steps.
        if (glm::length(newest.position - origin) < spacing && newest.moving) continue;
        // The capacity test keeps the push below from reallocating the course list.
        if (count >= MAX_TRACKS || courses.size() >= courses.capacity()) {
            ++dropped;
            continue;
        }
        Track& track = tracks[static_cast<std::size_t>(count)];
        track = outline;
        track.steps = steps;
        // Set after the outline is copied over the slot, which overwrites every field. Positions
        // before this step are leftovers and must not be read.
        track.first = j;
        courses.push_back(MoverCourse::Released(*data.steps, speed, dt));
        courseTrack.push_back(count);
        // The obstacle just released becomes the one whose distance decides the next release.
        target = courses.size() - 1;
        Record(track, toWorld, courses.back().position, j);
        ++count;
    }
}

}  // namespace game
