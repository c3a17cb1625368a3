// The shot's per-frame costs: a frame while the player aims (ball, line and
// arrow follow the pull) and a frame while the ball flies and spins. Both
// count heap allocations after warm-up (global operator new replaced here);
// steady play must allocate nothing.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>

#include "bench/AllocationCounter.h"
#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Scene.h"
#include "game/play/Ball.h"
#include "game/play/LineSling.h"
#include "game/scene/PlayPrefabs.h"

namespace {

constexpr float FRAME = engine::Application::HEADLESS_FRAME_TIME;

struct ShotScene {
    ShotScene() {
        engine::Time::Reset();
        game::Sling::AIM_RADIUS = 2.2f;
        game::Sling::MIN_SLING_TENSION = 0.3f;
        game::ConfigurePhysicsLayers(physics);
        ball = &game::MakeBall(scene.CreateNode("BallRoot"));
        // A model to spin, as a loaded skin would be.
        engine::Node& model = ball->GetNode().CreateChild("Model");
        model.AddComponent<game::SkinModel>();
        ball->view = &model;
        engine::Node& floor = scene.CreateNode("Floor");
        game::ScreenConfig config;
        config.Width = 8.0f;
        config.Left = {-4, 0, 0};
        config.Right = {4, 0, 0};
        sling = &game::MakeLineSling(floor);
        sling->SetSlingData(nullptr, config);
        sling->SetBall(ball);
        ball->Init();
    }
    ~ShotScene() {
        game::Sling::AIM_RADIUS = 0.0f;
        game::Sling::MIN_SLING_TENSION = 0.0f;
    }
    engine::Vec2 Pull(long long i) const {
        const float a = static_cast<float>(i % 360) * engine::DEG2RAD;
        return {std::sin(a) * 1.5f, -1.0f - 0.5f * std::fabs(std::cos(a))};
    }
    engine::PhysicsWorld physics;
    engine::Scene scene{{.physics = &physics}};
    engine::Application app{scene};
    game::Ball* ball = nullptr;
    game::LineSling* sling = nullptr;
};

void Report(benchmark::State& state, long long allocations, long long frames) {
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    if (allocations != 0) state.SkipWithError("steady play allocated");
}

void BM_AimingFrame(benchmark::State& state) {
    ShotScene s;
    s.sling->PrepareForAim(engine::Vec2(0.0f));
    for (int i = 0; i < 120; ++i) {
        s.sling->Aim(s.Pull(i));
        s.app.Frame(FRAME);
    }
    long long frames = 0;
    const long long before = allocationCount.load();
    for (auto _ : state) {
        s.sling->Aim(s.Pull(frames));
        s.app.Frame(FRAME);
        ++frames;
    }
    Report(state, allocationCount.load() - before, frames);
}
BENCHMARK(BM_AimingFrame)->Unit(benchmark::kMicrosecond);

void BM_FlyingSpinningFrame(benchmark::State& state) {
    ShotScene s;
    s.sling->PrepareForAim(engine::Vec2(0.0f));
    s.sling->Aim({0.3f, -2.2f});
    s.sling->Shoot({0.3f, -2.2f, 0.0f});
    for (int i = 0; i < 120; ++i) s.app.Frame(FRAME);
    long long frames = 0;
    const long long before = allocationCount.load();
    for (auto _ : state) {
        s.app.Frame(FRAME);
        // Keep the flight near the origin; the body follows its node.
        if (++frames % 600 == 0) s.ball->GetNode().SetLocalPosition(engine::Vec3(0.0f));
    }
    Report(state, allocationCount.load() - before, frames);
    state.counters["spinning"] = s.ball->IsSpinning() ? 1.0 : 0.0;
}
BENCHMARK(BM_FlyingSpinningFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
