#pragma once
// Pack playtest behind `upsling validate-packs --play FILE...`: the static
// checks of PackValidator, then the auto-player plays every floor of every
// pack on its own and the pass rate of each floor is reported.
//
// One attempt builds the real headless game scene (in-memory preferences, its
// own physics world) through the builder the caller hands in, injects a
// one-floor pack so that every regular floor is the floor under test, starts
// a run and lets the auto-player play. The first
// shot, from the empty first floor onto the tested floor, only sets the scene
// up; the attempt passes when the ball, shot from the tested floor through
// its obstacles, is seated in the sling of the tested floor above and still
// lives a moment later (an obstacle sweeping the landing spot kills it). A
// death, a landing outside the anchors or the timeout fails it. Attempts differ by
// their seed, which also sets how long the bot waits before the setup shot,
// so the tested shot meets the obstacles at a different moment each time.
//
// A fresh scene per attempt, because a pooled floor keeps the sling of its
// first use: reusing the scene would test a custom sling on a floor that
// was first configured full width.
//
// Runs on the caller's thread and uses the process-wide game statics (time,
// singletons, tuning values, the current physics world and preference
// store); it leaves none of them pointing at its scenes.

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "game/floors/LevelData.h"

namespace engine {
class PhysicsWorld;
class Scene;
}  // namespace engine

namespace game {

class Ball;
class FloorManager;
class FloorProvider;
class Score;
class Tower;

struct PackPlaytestOptions {
    int attempts = 8;                   // per floor
    double threshold = 0.5;             // pass rates below this are problems
    bool json = false;                  // one JSON object on out instead of lines
    std::string png;                    // also draw the pass-rate table into this PNG when set
    unsigned long long seed = 1;        // attempt i of every floor uses seed + i
    int stage = 1;                      // play at the obstacle speed of this stage
    float timeoutSeconds = 20.0f;       // game time per attempt, from the bot's first look
    float holdSeconds = 0.5f;           // a landing counts once the seated ball has lived this long
    // The bot waits up to this before the setup shot. In play a floor starts
    // moving when it joins the top of the stack, several shots before the
    // ball arrives, so one-way walkers have often finished by then.
    float maxStartDelaySeconds = 10.0f;
};

enum class AttemptOutcome {
    Passed,
    Hit,      // touched an obstacle
    Side,     // left the screen sideways
    Idle,     // rested too long and exploded
    Missed,   // reached the sling line outside the anchors
    Setup,    // never reached the tested floor
    Timeout,
};

const char* ToString(AttemptOutcome outcome);

struct AttemptResult {
    AttemptOutcome outcome = AttemptOutcome::Timeout;
    // Seconds the ball rested on the tested floor before the bot let go: how
    // long it had to wait for an opening. Negative when it never got there.
    float waitSeconds = -1.0f;
    bool unsafeShot = false;  // the bot found no safe pull and shot anyway
};

struct FloorPlayResult {
    int index = 0;
    std::string name;
    int attempts = 0;
    int passes = 0;
    std::vector<int> outcomes;  // count per AttemptOutcome value
    int unsafeShots = 0;        // tested shots released with no safe pull
    float meanWaitSeconds = 0.0f;  // over the attempts that reached the tested floor
    float maxWaitSeconds = 0.0f;
    double Rate() const { return attempts > 0 ? static_cast<double>(passes) / attempts : 0.0; }
};

// The parts of one attempt's freshly built scene that the playtest drives.
struct PlaytestScene {
    Tower* tower = nullptr;
    FloorManager* floorManager = nullptr;
    Ball* ball = nullptr;
    FloorProvider* provider = nullptr;
    Score* score = nullptr;  // optional
};

// Builds the scene every attempt plays in. The game's own is the scene
// assembly's (game/scene/PlaytestScenes.h); the tools never see the wiring.
class PlaytestSceneBuilder {
public:
    virtual ~PlaytestSceneBuilder() = default;
    // Loads the scene data once. False with a message when it is missing or damaged.
    virtual bool Load(std::string& error) = 0;
    // Valid after Load.
    virtual float TransitFloorHeight() const = 0;
    // Which physics layers meet, set on a fresh world before its scene exists.
    virtual void ConfigurePhysics(engine::PhysicsWorld& world) const = 0;
    virtual PlaytestScene Build(engine::Scene& scene, engine::PhysicsWorld& world) const = 0;
};

class PackPlaytest {
public:
    explicit PackPlaytest(std::shared_ptr<PlaytestSceneBuilder> scenes) : scenes(std::move(scenes)) {}

    // Loads the builder's scene data once. False with a message when it is
    // missing or damaged.
    bool Load(std::string& error);

    // One attempt at one floor with the given seed.
    AttemptResult PlayFloor(const FloorData& floor, unsigned long long seed, const PackPlaytestOptions& options);
    // Every attempt at one floor.
    FloorPlayResult PlayFloorAttempts(int index, const FloorData& floor, const PackPlaytestOptions& options);
    // Every floor of a pack, in order.
    std::vector<FloorPlayResult> PlayPack(const FloorsPack& pack, const PackPlaytestOptions& options);

    float TransitFloorHeight() const { return transitFloorHeight; }

    // Totals over every attempt played so far, for a progress display.
    struct Totals {
        long long attempts = 0;
        long long landings = 0;    // on the floors under test
        double gameSeconds = 0.0;  // game time the attempts ran
    };
    const Totals& Played() const { return totals; }
    // Called after each attempt (a progress display); may be empty.
    std::function<void(int floorIndex, int floorCount)> onAttempt;

private:
    Totals totals;
    int floorCount = 0;
    std::shared_ptr<PlaytestSceneBuilder> scenes;
    bool loaded = false;
    float transitFloorHeight = 16.0f;
};

// validate-packs --play: the static checks, then the playtest. Exit code 0
// when every file is clean and every floor's pass rate reaches the threshold,
// 1 otherwise (also for a file that cannot be opened or read), 3 when the
// game's own scene data is missing or damaged.
int RunPackPlaytest(std::shared_ptr<PlaytestSceneBuilder> scenes, const std::vector<std::string>& files,
                    const PackPlaytestOptions& options, std::ostream& out);

}  // namespace game
