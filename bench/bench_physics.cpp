// Cost of one physics step in play: a fast ball with continuous collision and
// a near-miss zone, obstacles moved by code every step, and the slings'
// colliders. Allocations per step are counted through operator new, Bullet's
// own allocator hook and malloc (bench/AllocationCounter.h).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "bench/AllocationCounter.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Scene.h"


namespace {

using engine::Node;
using engine::Vec3;

constexpr float STEP = 0.02f;
constexpr float FLOOR_HEIGHT = 10.0f;
constexpr int OBSTACLE_LAYER = 10;

struct Moving {
    Node* node;
    Vec3 centre;
    Vec3 amplitude;
    float speed;  // radians per second
    float phase;
};

// A tower section: floors of obstacles moved along paths, spawner streams
// crossing the screen, a sling (three colliders) per floor, and the ball.
struct Tower {
    explicit Tower(int floors, int obstaclesPerFloor, int streamsPerFloor) {
        engine::Time::Reset();
        for (int f = 0; f < floors; ++f) {
            Node& floor = scene.CreateNode("floor");
            floor.SetPosition({0, FLOOR_HEIGHT * static_cast<float>(f), 0});
            for (int i = 0; i < obstaclesPerFloor; ++i) {
                Node& obstacle = floor.CreateChild("obstacle");
                Node& view = obstacle.CreateChild("view");
                view.SetLayer(OBSTACLE_LAYER);
                const float fi = static_cast<float>(i);
                if (i % 2 == 0) {
                    view.AddComponent<engine::SphereCollider>().SetRadius(0.5f);
                } else {
                    view.AddComponent<engine::BoxCollider>().SetSize({0.8f, 0.8f, 0.8f});
                    view.SetLocalEulerAngles({0, 0, 20.0f * fi});
                }
                view.SetLocalScale(Vec3(0.6f + 0.05f * static_cast<float>(i % 5)));
                moving.push_back({&obstacle, {-4.0f + 0.3f * fi, 2.0f + 0.25f * fi, 0}, {2.5f, 0.5f, 0},
                                  0.8f + 0.1f * static_cast<float>(i % 7), fi});
            }
            for (int st = 0; st < streamsPerFloor; ++st) {
                for (int k = 0; k < 4; ++k) {
                    Node& item = floor.CreateChild("streamItem");
                    item.SetLayer(OBSTACLE_LAYER);
                    item.AddComponent<engine::BoxCollider>().SetSize({0.6f, 0.6f, 0.6f});
                    moving.push_back({&item, {0, 6.0f + static_cast<float>(st), 0}, {6, 0, 0}, 0.5f,
                                      static_cast<float>(k) * 1.57f});
                }
            }
            Node& sling = floor.CreateChild("sling");
            sling.SetLayer(8);
            auto& line = sling.AddComponent<engine::BoxCollider>();
            line.SetSize({6, 0.3f, 1});
            line.SetTrigger(true);
            for (float side : {-3.0f, 3.0f}) {
                Node& anchor = sling.CreateChild("anchor");
                anchor.SetLocalPosition({side, 0, 0});
                anchor.AddComponent<engine::SphereCollider>().SetRadius(0.2f);
            }
        }
        ball = &scene.CreateNode("ball");
        ball->AddComponent<engine::SphereCollider>().SetRadius(0.3f);
        body = &ball->AddComponent<engine::RigidBody>();
        body->SetContinuousCollision(true);
        body->SetDrag(0.1f);
        Node& nearMiss = ball->CreateChild("nearMiss");
        auto& zone = nearMiss.AddComponent<engine::SphereCollider>();
        zone.SetRadius(0.8f);
        zone.SetTrigger(true);
        top = FLOOR_HEIGHT * static_cast<float>(floors);
        Shoot();
    }

    // The ball is seated and shot again whenever it leaves the section, the
    // way the game re-seats it: a teleport, no rebuild.
    void Shoot() {
        body->SetPosition({0, 0.5f, 0});
        body->SetVelocity({0, 0, 0});
        body->AddForce({std::sin(static_cast<float>(shots)) * 4.0f, 30.0f, 0}, engine::ForceMode::Impulse);
        ++shots;
    }

    void Step() {
        time += STEP;
        for (const Moving& m : moving) {
            const float a = m.speed * time + m.phase;
            m.node->SetLocalPosition(m.centre + Vec3(m.amplitude.x * std::sin(a), m.amplitude.y * std::cos(a), 0));
        }
        world.Step(STEP);
        const Vec3 p = ball->Position();
        if (p.y < -2.0f || p.y > top || std::abs(p.x) > 10.0f) Shoot();
    }

    engine::PhysicsWorld world;  // before the scene, which carries it
    engine::Scene scene{{.physics = &world}};
    std::vector<Moving> moving;
    Node* ball = nullptr;
    engine::RigidBody* body = nullptr;
    float time = 0.0f;
    float top = 0.0f;
    int shots = 0;
};

void RunSteps(benchmark::State& state, int floors, int obstaclesPerFloor, int streamsPerFloor) {
    Tower tower(floors, obstaclesPerFloor, streamsPerFloor);
    for (int i = 0; i < 5000; ++i) tower.Step();  // warm-up: 100 s of play, pools and pair caches grow to size
    const long long before = allocationCount.load();
    long long steps = 0;
    for (auto _ : state) {
        tower.Step();
        ++steps;
    }
    const long long allocations = allocationCount.load() - before;
    state.counters["colliders"] = static_cast<double>(tower.moving.size() + 3u * static_cast<unsigned>(floors) + 2u);
    state.counters["allocs_per_step"] = static_cast<double>(allocations) / static_cast<double>(steps);
    state.counters["shots"] = tower.shots;
}

// One floor and its neighbour's sling: 30 moving obstacles, 6 sling colliders, the ball.
void BM_StepOneFloor(benchmark::State& state) { RunSteps(state, 2, 15, 0); }
BENCHMARK(BM_StepOneFloor)->Unit(benchmark::kMicrosecond);

// Six floors: 60 moving obstacles, 6 spawner streams of 4, 18 sling colliders, the ball.
void BM_StepSixFloors(benchmark::State& state) { RunSteps(state, 6, 10, 1); }
BENCHMARK(BM_StepSixFloors)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
