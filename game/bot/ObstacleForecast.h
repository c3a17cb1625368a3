#pragma once
// Where the obstacles will be over the coming fixed steps. Each mover's
// course is stepped with the same arithmetic as its routines (segment
// motion, eases, per-segment speeds, the loop of a patrol, the end of a
// one-way path, Tower::ObstacleSpeed), starting from the motion it has under
// way, so the forecast of a mover left alone matches where it goes. Spawner
// streams also get the obstacles they will release during the forecast.
//
// A hop after a hard stop is forecast as a stop at its far point, and the
// one-frame pause of a resumed one-way mover is not modelled: neither
// happens while the ball can be shot.
//
// Storage is reserved once; Clear and Add* do not allocate. Main thread.

#include <array>
#include <vector>

#include "engine/math/Math.h"
#include "game/floors/ObstacleMove.h"

namespace engine {
class Node;
}

namespace game {

class CompoundFloor;
class ObstacleSpawner;
class ObstacleView;

// One mover's course, stepped like its routines step it. Positions are in
// the mover's parent space.
struct MoverCourse {
    const MoveStepData* path = nullptr;
    MoveType type = MoveType::Patrol;
    ObstacleMove::SegmentParams params{};
    ObstacleMove::SegmentMotion motion{};
    int index = 0;        // the segment in progress
    bool moving = false;  // carries on along its path when the motion ends
    engine::Vec3 position{0.0f};

    static MoverCourse From(const ObstacleMove& mover);
    // A stream's obstacle as it is released: its first placement done.
    static MoverCourse Released(const MoveStepData& path, float speed, float dt);

    // One fixed step of dt seconds at obstacle speed `speed`.
    void Step(float speed, float dt);

private:
    void Begin(int segment);
    void Place();
    bool NextSegment();
};

class ObstacleForecast {
public:
    static constexpr int MAX_TRACKS = 64;
    static constexpr int MAX_STEPS = 96;

    // An obstacle's collider outline in the x-y plane and its world centre
    // now (step 0) and after each forecast step.
    struct Track {
        bool box = false;
        float radius = 0.0f;              // sphere
        engine::Vec2 halfSize{0.0f};      // box, axis-aligned
        int steps = 0;
        int first = 0;  // steps before it have no obstacle yet (a stream's later release)
        std::array<engine::Vec2, MAX_STEPS + 1> at{};
    };

    ObstacleForecast();

    // Forget every track; the next forecasts cover `steps` fixed steps of
    // `dt` seconds at obstacle speed `speed`.
    void Clear(int steps, float speed, float dt);
    // The floor's obstacles and streams whose colliders are on.
    void AddFloor(const CompoundFloor& floor);
    void AddSpawner(const ObstacleSpawner& spawner);
    // False when the track list is full or the obstacle has no collider.
    bool AddObstacle(const ObstacleMove& mover, const ObstacleView& view);

    int Count() const { return count; }
    const Track& Get(int i) const { return tracks[static_cast<std::size_t>(i)]; }
    int Steps() const { return steps; }
    // Obstacles left out because the list was full.
    int Dropped() const { return dropped; }

    // A track added directly (tests, callers with their own movers).
    Track* NewTrack();

private:
    static bool Outline(const ObstacleView& view, Track& track);
    static void Record(Track& track, const engine::Mat4& toWorld, const engine::Vec3& local, int step);

    std::vector<Track> tracks;
    // Streams forecast together: their courses live here during AddSpawner.
    std::vector<MoverCourse> courses;
    std::vector<int> courseTrack;
    int count = 0;
    int steps = 0;
    float speed = 1.0f;
    float dt = 0.02f;
    int dropped = 0;
};

}  // namespace game
